#include "address/payment_uri.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace zentara::address {
namespace {

constexpr char kSapling[] = "zs1c3mv0d";
constexpr char kTransparent[] = "1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNa";

constexpr char kBadScheme[] = "Invalid URI scheme. Expected znta: or pellin:";
constexpr char kNoAddress[] = "No address specified in URI";
constexpr char kBadAddress[] = "Invalid address format";
constexpr char kNegative[] = "Invalid negative amount";
constexpr char kBadAmount[] = "Invalid amount";
constexpr char kBadLabel[] = "Invalid label: not UTF-8 text or holds a NUL character";
constexpr char kBadMemo[] = "Invalid memo: not UTF-8 text or holds a NUL character";
constexpr char kBadMessage[] = "Invalid message: not UTF-8 text or holds a NUL character";

TEST(IsPaymentUri, SchemesInAnyCase) {
    struct Case {
        std::string text;
        bool expected;
    };
    const Case cases[] = {
        {"znta:", true},          {"ZNTA:anything", true}, {"Pellin:x", true}, {"pellin:", true},
        {"znta", false},          {" znta:x", false},      {"bitcoin:x", false}, {"", false},
        {"zntа:x", false},  // Cyrillic "а"
    };
    for (const auto& c : cases) EXPECT_EQ(isPaymentUri(c.text), c.expected) << c.text;
}

struct ParseCase {
    std::string uri;
    std::string error = {};  // empty: valid
    std::string address = {};
    double amount = 0;
    std::string label = {};
    std::string memo = {};
    std::string message = {};
};

const std::string kNotPlain = "Invalid amount: not a plain decimal number with at most 8 decimal places";
std::string repeated(const std::string& name) { return "Parameter \"" + name + "\" given more than once"; }
std::string controls(const std::string& name) { return "Invalid " + name + ": holds control characters"; }

const ParseCase kParses[] = {
    // Key case, aliases, ignored keys, "=" inside a value, percent and plus decoding.
    {"ZNTA://zs1c3mv0d?AMT=2&memo=a%20b+c%ZZ%4&label=x=y&foo", "", kSapling, 2, "x=y", "a b c%ZZ%4"},
    {"pellin:1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNa?amt=2", "", kTransparent, 2},
    {"ZNTA:ZS1C3MV0D", "", "ZS1C3MV0D"},
    {"znta:zs1c3mv0d?msg=there", "", kSapling, 0, "", "", "there"},
    {"znta:zs1c3mv0d?LABEL=Shop&MeMo=Order%2042", "", kSapling, 0, "Shop", "Order 42"},
    {"znta:zs1c3mv0d?%61mount=5", "", kSapling, 0},  // a percent-encoded key is not decoded
    {"znta:zs1c3mv0d?memo=abc%", "", kSapling, 0, "", "abc%"},
    {"znta:zs1c3mv0d?memo=%G1%1", "", kSapling, 0, "", "%G1%1"},
    {"znta:zs1c3mv0d?&&noequals&=orphan&label=a=b=c", "", kSapling, 0, "a=b=c"},
    {"znta:zs1c3mv0d?", "", kSapling},
    {"znta:zs1c3mv0d?memo=%E2%82%AC%F0%9F%98%80", "", kSapling, 0, "", "\xE2\x82\xAC\xF0\x9F\x98\x80"},
    // Plain decimals, exact to the motti.
    {"znta:zs1c3mv0d?amount=21000000", "", kSapling, 21000000},
    {"znta:zs1c3mv0d?amount=0.1", "", kSapling, 0.1},
    {"znta:zs1c3mv0d?amount=.5", "", kSapling, 0.5},
    {"znta:zs1c3mv0d?amount=7.", "", kSapling, 7},
    {"znta:zs1c3mv0d?amount=007.25000000", "", kSapling, 7.25},
    {"znta:zs1c3mv0d?amount=0.00000001", "", kSapling, 0.00000001},
    {"znta:zs1c3mv0d?amount=0", "", kSapling, 0},
    // Anything else is some other amount than the link shows: refused, never read in part.
    {"znta:zs1c3mv0d?amount=1.5abc", kNotPlain, kSapling},
    {"znta:zs1c3mv0d?amount=0x10", kNotPlain, kSapling},
    {"znta:zs1c3mv0d?amount=0.000000019", kNotPlain, kSapling},
    {"znta:zs1c3mv0d?amount=abc", kNotPlain, kSapling},
    {"znta:zs1c3mv0d?amount=", kNotPlain, kSapling},
    {"znta:zs1c3mv0d?amount=.", kNotPlain, kSapling},
    {"znta:zs1c3mv0d?amount=1,5", kNotPlain, kSapling},
    {"znta:zs1c3mv0d?amount=1.2.3", kNotPlain, kSapling},
    {"znta:zs1c3mv0d?amount=%2B2", kNotPlain, kSapling},
    {"znta:zs1c3mv0d?amount=+2", kNotPlain, kSapling},  // "+" decodes to a space
    {"znta:zs1c3mv0d?amount=.5e1", kNotPlain, kSapling},
    {"znta:zs1c3mv0d?amount=1e-400", kNotPlain, kSapling},
    {"znta:zs1c3mv0d?amount=1e400", kNotPlain, kSapling},
    {"znta:zs1c3mv0d?amount=inf", kNotPlain, kSapling},
    {"znta:zs1c3mv0d?amount=-Infinity", kNotPlain, kSapling},
    {"znta:zs1c3mv0d?amount=%E2%80%8B1", kNotPlain, kSapling},  // a zero-width space first
    // A parameter given twice: which value was meant cannot be told.
    {"znta:zs1c3mv0d?amount=1&amount=999", repeated("amount"), kSapling, 1},
    {"znta:zs1c3mv0d?amount=1&AMT=2", repeated("amount"), kSapling, 1},
    {"znta:zs1c3mv0d?amount=1&amount=oops", repeated("amount"), kSapling, 1},
    {"znta:zs1c3mv0d?message=hi&msg=there", repeated("message"), kSapling, 0, "", "", "hi"},
    {"znta:zs1c3mv0d?memo=a&memo=b", repeated("memo"), kSapling, 0, "", "a"},
    {"znta:zs1c3mv0d?label=a&Label=b", repeated("label"), kSapling, 0, "a"},
    {"znta:zs1c3mv0d?foo=1&foo=2", repeated("foo"), kSapling},
    // The four errors of the format.
    {"bitcoin:1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNa?amount=1", kBadScheme},
    {"", kBadScheme},
    {"znta:", kNoAddress},
    {"znta://", kNoAddress},
    {"znta:?amount=1", kNoAddress, "", 1},
    {"znta:/zs1c3mv0d", kBadAddress, "/zs1c3mv0d"},
    {"znta:/", kBadAddress, "/"},
    {"znta:zs1c3mv0%64", kBadAddress, "zs1c3mv0%64"},
    {"znta:zivks1pzr239v03", kBadAddress, "zivks1pzr239v03"},
    {"znta:1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNb", kBadAddress, "1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNb"},
    {"znta:zs1c3mv0d?amount=-1", kNegative, kSapling, -1},
    {"znta:zs1c3mv0d?amount=-0.5", kNegative, kSapling, -0.5},
    // Amounts that cannot be paid.
    {"znta:zs1c3mv0d?amount=21000000.00000001", kBadAmount, kSapling, 21000000.00000001},
    {"znta:zs1c3mv0d?amount=99999999999999999999", kBadAmount, kSapling, HUGE_VAL},
    // Texts that later stores could not save.
    {"znta:zs1c3mv0d?label=a%00b", kBadLabel, kSapling, 0, std::string("a\0b", 3)},
    {"znta:zs1c3mv0d?memo=%FF", kBadMemo, kSapling, 0, "", "\xFF"},
    {"znta:zs1c3mv0d?memo=%E2%82", kBadMemo, kSapling, 0, "", "\xE2\x82"},
    {"znta:zs1c3mv0d?msg=%C0%80", kBadMessage, kSapling, 0, "", "", "\xC0\x80"},
    {"znta:zs1c3mv0d?msg=%ED%A0%80", kBadMessage, kSapling, 0, "", "", "\xED\xA0\x80"},
    {"znta:zs1c3mv0d?msg=%F4%90%80%80", kBadMessage, kSapling, 0, "", "", "\xF4\x90\x80\x80"},
    // Control characters the user could not see in the form: refused, not stripped.
    {"znta:zs1c3mv0d?memo=pay%0Ahidden", controls("memo"), kSapling, 0, "", "pay\nhidden"},
    {"znta:zs1c3mv0d?memo=%1B%5B2J", controls("memo"), kSapling, 0, "", "\x1B[2J"},
    {"znta:zs1c3mv0d?memo=ring%07", controls("memo"), kSapling, 0, "", "ring\a"},
    {"znta:zs1c3mv0d?memo=a%09b", controls("memo"), kSapling, 0, "", "a\tb"},
    {"znta:zs1c3mv0d?memo=a%0Db", controls("memo"), kSapling, 0, "", "a\rb"},
    {"znta:zs1c3mv0d?memo=a%7Fb", controls("memo"), kSapling, 0, "", "a\x7F" "b"},
    {"znta:zs1c3mv0d?memo=a%C2%9Bb", controls("memo"), kSapling, 0, "", "a\xC2\x9B" "b"},  // C1 CSI
    {"znta:zs1c3mv0d?label=Shop%0A", controls("label"), kSapling, 0, "Shop\n"},
    {"znta:zs1c3mv0d?msg=%1B", controls("message"), kSapling, 0, "", "", "\x1B"},
    // Unicode's own line and paragraph separators break a line as a line feed does.
    {"znta:zs1c3mv0d?memo=pay%E2%80%A8hidden", controls("memo"), kSapling, 0, "", "pay\xE2\x80\xA8hidden"},
    {"znta:zs1c3mv0d?memo=pay\xE2\x80\xA9hidden", controls("memo"), kSapling, 0, "", "pay\xE2\x80\xA9hidden"},
    {"znta:zs1c3mv0d?label=Shop%E2%80%A8", controls("label"), kSapling, 0, "Shop\xE2\x80\xA8"},
    {"znta:zs1c3mv0d?msg=%E2%80%A9", controls("message"), kSapling, 0, "", "", "\xE2\x80\xA9"},
    {"znta:zs1c3mv0d?memo=a%E2%80%A7b", "", kSapling, 0, "", "a\xE2\x80\xA7" "b"},  // U+2027 hyphenation point
    {"znta:zs1c3mv0d?memo=a%E2%80%AAb", "Invalid memo: holds invisible formatting characters", kSapling, 0, "",
     "a\xE2\x80\xAA" "b"},  // U+202A, the embedding after them
};

TEST(ParsePaymentUri, TableOfUris) {
    for (const auto& c : kParses) {
        SCOPED_TRACE(c.uri);
        const PaymentRequest r = parsePaymentUri(c.uri);
        EXPECT_EQ(r.valid, c.error.empty());
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.address, c.address);
        EXPECT_EQ(r.amount, c.amount);
        EXPECT_EQ(r.label, c.label);
        EXPECT_EQ(r.memo, c.memo);
        EXPECT_EQ(r.message, c.message);
    }
}

// Direction controls and zero-width characters would make the label and the memo read, in the
// send form and at the recipient's, otherwise than they are: refused whether the link writes
// them percent-encoded or as raw UTF-8. Scripts written right to left and visible marks pass.
TEST(ParsePaymentUri, InvisibleFormatCharactersAreRefusedInEveryText) {
    struct Case {
        std::string query;
        std::string parameter;  // empty: the link is taken
    };
    const Case cases[] = {
        {"memo=invoice%E2%80%AEfdp.exe", "memo"},             // U+202E right-to-left override
        {"memo=invoice\xE2\x80\xAE" "fdp.exe", "memo"},       // the same, raw
        {"label=Shop%E2%81%A6Bob%E2%81%A9", "label"},         // U+2066 / U+2069 isolate
        {"label=Shop\xE2\x81\xA7", "label"},                 // U+2067 right-to-left isolate, raw
        {"label=Sh%E2%80%8Bop", "label"},                     // U+200B zero width space
        {"memo=a\xE2\x80\x8D" "b", "memo"},                   // U+200D zero width joiner, raw
        {"memo=%E2%80%8Fpaid", "memo"},                       // U+200F right-to-left mark
        {"memo=%E2%80%AAx", "memo"},                          // U+202A left-to-right embedding
        {"memo=%D8%9Cx", "memo"},                             // U+061C Arabic letter mark
        {"memo=%E1%A0%8Ex", "memo"},                          // U+180E Mongolian vowel separator
        {"memo=x%E2%81%A0", "memo"},                          // U+2060 word joiner
        {"memo=x%E2%81%A4", "memo"},                          // U+2064 invisible plus
        {"memo=x%E2%81%AF", "memo"},                          // U+206F nominal digit shapes
        {"label=%EF%BB%BFShop", "label"},                     // U+FEFF byte order mark
        {"label=pay%C2%ADme", "label"},                       // U+00AD soft hyphen
        {"memo=a%EF%BF%B9hidden%EF%BF%BBb", "memo"},          // U+FFF9..U+FFFB annotation
        {"memo=a%F3%A0%81%81b", "memo"},                      // U+E0041 tag latin capital A
        {"memo=a%F3%A0%80%81", "memo"},                       // U+E0001 language tag
        {"memo=a%F0%93%90%B0b", "memo"},                      // U+13430 hieroglyph joiner
        {"msg=%E2%80%AE", "message"},
        // Fillers and a joiner that draw nothing, though they are no format characters.
        {"label=Sh%E1%85%9Fop", "label"},                     // U+115F Hangul choseong filler
        {"memo=a%E1%85%A0b", "memo"},                         // U+1160 Hangul jungseong filler
        {"memo=%E3%85%A4", "memo"},                           // U+3164 Hangul filler alone
        {"label=Shop\xEF\xBE\xA0", "label"},                 // U+FFA0 halfwidth Hangul filler, raw
        {"memo=a%CD%8Fb", "memo"},                            // U+034F combining grapheme joiner
        {"msg=%E3%85%A4", "message"},
        // Selectors that choose a glyph's variant, and blanks that draw nothing.
        {"memo=%E8%91%9B%F3%A0%84%80", "memo"},               // U+845B with U+E0100 selector 17
        {"label=Shop%F3%A0%87%AF", "label"},                  // U+E01EF selector 256
        {"memo=%E1%A0%A0%E1%A0%8B", "memo"},                  // U+1820 with U+180B Mongolian selector
        {"memo=a%E1%A0%8Fb", "memo"},                         // U+180F Mongolian selector four
        {"memo=%E2%A0%80", "memo"},                           // U+2800 blank braille pattern
        {"label=Shop%E2%A0%80", "label"},
        {"memo=a%F0%9D%85%99b", "memo"},                      // U+1D159 musical null notehead
        {"memo=a%E1%9E%B4b", "memo"},                         // U+17B4 Khmer inherent vowel
        {"memo=a%EF%B8%80", "memo"},                          // U+FE00 selector 1
        {"memo=%E2%9D%A4%EF%B8%8E", "memo"},                  // heart with the text selector
        // The emoji selector after a character with an emoji form is kept in a memo only, once.
        {"label=%E2%9D%A4%EF%B8%8F", "label"},                // heart with its emoji selector
        {"memo=a%EF%B8%8F", "memo"},                          // after a letter, which has no emoji form
        {"memo=%EF%B8%8F", "memo"},                           // alone
        {"memo=%E2%9D%A4%EF%B8%8F%EF%B8%8F", "memo"},         // twice
        {"msg=%E2%9D%A4%EF%B8%8F", "message"},
        {"memo=1%EF%B8%8F%E2%83%A3", ""},                     // keycap one
        {"memo=%F0%9F%98%80%EF%B8%8F", ""},                   // U+1F600 with the selector
        {"memo=%C2%A9%EF%B8%8F", ""},                         // copyright sign in its emoji form
        // Spaces wider than U+0020 draw a gap as it does.
        {"memo=a%E2%80%80b", ""},                             // U+2000 en quad
        {"label=Shop%E2%80%80Bob", ""},
        // Neighbours of the refused ranges and visible text.
        {"memo=a%E2%80%8Ab", ""},                             // U+200A hair space
        {"memo=a%E2%80%90b", ""},                             // U+2010 hyphen
        {"memo=a%E2%80%91b", ""},                             // U+2011 non-breaking hyphen
        {"memo=a%E2%80%AFb", ""},                             // U+202F narrow no-break space
        {"memo=a%E2%81%A5b", ""},                             // U+2065, unassigned
        {"memo=a%E2%81%B0b", ""},                             // U+2070 superscript zero
        {"memo=%D8%80%D9%A1", ""},                            // U+0600 Arabic number sign, drawn
        {"memo=a%EF%BF%BCb", ""},                             // U+FFFC object replacement
        {"memo=a%F3%A0%82%80b", ""},                          // U+E0080, after the tags
        {"label=%D7%A9%D7%9C%D7%95%D7%9D", ""},               // Hebrew, no controls
        {"label=\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", ""},  // Arabic, raw
        {"memo=%E2%9D%A4%EF%B8%8F", ""},                      // heart with its emoji selector
        {"memo=a%CD%8Eb", ""},                                // U+034E, a combining mark drawn
        {"memo=a%E1%85%A1b", ""},                             // U+1161, a Hangul vowel
        {"memo=a%E3%85%A3b", ""},                             // U+3163, a Hangul letter
        {"memo=a%EF%BE%A1b", ""},                             // U+FFA1, a halfwidth Hangul letter
        {"label=%ED%95%9C%EA%B8%80", ""},                     // Korean
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const PaymentRequest r = parsePaymentUri(std::string("znta:zs1c3mv0d?") + c.query);
        EXPECT_EQ(r.valid, c.parameter.empty());
        if (c.parameter.empty()) continue;
        EXPECT_EQ(r.problem, PaymentUriProblem::InvisibleCharacters);
        EXPECT_EQ(r.parameter, c.parameter);
        EXPECT_EQ(r.error, "Invalid " + c.parameter + ": holds invisible formatting characters");
    }
}

// The first and last code point of every refused range, and the ones just outside it.
TEST(InvisibleFormatCharacter, RangesEndWhereTheInvisibleCharactersEnd) {
    const char32_t refused[] = {0x00AD, 0x034F, 0x061C, 0x115F, 0x1160, 0x17B4, 0x17B5, 0x180B, 0x180E,
                                0x180F, 0x200B, 0x200F, 0x202A, 0x202E, 0x2060, 0x2064, 0x2066, 0x2069,
                                0x206F, 0x2800, 0x3164, 0xFE00, 0xFE0F, 0xFEFF, 0xFFA0, 0xFFF9, 0xFFFB,
                                0x13430, 0x1343F, 0x1BCA0, 0x1BCA3, 0x1D159, 0x1D173, 0x1D17A, 0xE0001,
                                0xE0020, 0xE007F, 0xE0100, 0xE01EF};
    const char32_t taken[] = {0x0000, 0x0020, 0x00AC, 0x00AE, 0x034E, 0x0350, 0x115E, 0x1161, 0x17B3,
                              0x17B6, 0x3163, 0x3165, 0xFF9F, 0xFFA1, 0x0600, 0x0605, 0x061B, 0x061D,
                              0x06DD, 0x070F, 0x08E2, 0x180A, 0x1810, 0x2000, 0x200A, 0x2010, 0x2011,
                              0x2065, 0x2070, 0x27FF, 0x2801, 0xFDFF, 0xFE10, 0xFEFE, 0xFF00, 0xFFF8,
                              0xFFFC, 0x110BD, 0x1342F, 0x13440, 0x1BC9F, 0x1BCA4, 0x1D158, 0x1D15A,
                              0x1D172, 0x1D17B, 0xE0000, 0xE0002, 0xE001F, 0xE0080, 0xE00FF, 0xE01F0,
                              0x10FFFF};
    for (const char32_t code : refused) EXPECT_TRUE(isInvisibleFormatCharacter(code)) << std::hex << static_cast<unsigned>(code);
    for (const char32_t code : taken) EXPECT_FALSE(isInvisibleFormatCharacter(code)) << std::hex << static_cast<unsigned>(code);
}

TEST(ParsePaymentUri, NotANumberIsRefused) {
    for (const char* amount : {"nan", "NaN", "-nan", "nan(123)"}) {
        const PaymentRequest r = parsePaymentUri(std::string("znta:zs1c3mv0d?amount=") + amount);
        EXPECT_FALSE(r.valid) << amount;
        EXPECT_EQ(r.error, kNotPlain) << amount;
        EXPECT_EQ(r.problem, PaymentUriProblem::AmountNotPlain) << amount;
    }
}

// A memo holds 512 bytes, and so does the send form's memo field: a longer memo is refused, never
// cut.
TEST(ParsePaymentUri, AMemoLongerThanTheFormHoldsIsRefusedWithItsLength) {
    struct Case {
        std::string memo;  // as written in the link
        std::size_t bytes;
        bool valid;
    };
    const Case cases[] = {
        {std::string(511, 'm'), 511, true},
        {std::string(512, 'm'), 512, true},
        {std::string(513, 'm'), 513, false},
        {std::string(600, 'm'), 600, false},
    };
    for (const Case& c : cases) {
        const PaymentRequest r = parsePaymentUri("znta:zs1c3mv0d?memo=" + c.memo);
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(r.valid, c.valid);
        EXPECT_EQ(r.memo.size(), c.bytes);
        if (!c.valid) {
            EXPECT_EQ(r.problem, PaymentUriProblem::MemoTooLong);
            EXPECT_EQ(r.error, "Memo too long: " + std::to_string(c.bytes) + " bytes, at most 512");
        }
    }
    // 171 three-byte characters: 513 bytes, though the link shows 171 characters.
    std::string euros;
    for (int i = 0; i < 171; ++i) euros += "%E2%82%AC";
    const PaymentRequest r = parsePaymentUri("znta:zs1c3mv0d?memo=" + euros);
    EXPECT_FALSE(r.valid);
    EXPECT_EQ(r.memo.size(), 513u);
    EXPECT_EQ(r.problem, PaymentUriProblem::MemoTooLong);
}

TEST(ParsePaymentUri, TheProblemNamesItsParameter) {
    struct Case {
        std::string uri;
        PaymentUriProblem problem;
        std::string parameter;
    };
    const Case cases[] = {
        {"x:y", PaymentUriProblem::Scheme, ""},
        {"znta:", PaymentUriProblem::NoAddress, ""},
        {"znta:zzz", PaymentUriProblem::BadAddress, ""},
        {"znta:zs1c3mv0d?amt=1x", PaymentUriProblem::AmountNotPlain, "amount"},
        {"znta:zs1c3mv0d?amount=-1", PaymentUriProblem::NegativeAmount, "amount"},
        {"znta:zs1c3mv0d?amount=21000001", PaymentUriProblem::AmountTooLarge, "amount"},
        {"znta:zs1c3mv0d?msg=a&message=b", PaymentUriProblem::RepeatedParameter, "message"},
        {"znta:zs1c3mv0d?label=%FF", PaymentUriProblem::NotText, "label"},
        {"znta:zs1c3mv0d?msg=%0A", PaymentUriProblem::ControlCharacters, "message"},
        {"znta:zs1c3mv0d?label=%E2%80%AE", PaymentUriProblem::InvisibleCharacters, "label"},
        {"znta:zs1c3mv0d?memo=ok", PaymentUriProblem::None, ""},
    };
    for (const Case& c : cases) {
        const PaymentRequest r = parsePaymentUri(c.uri);
        EXPECT_EQ(r.problem, c.problem) << c.uri;
        EXPECT_EQ(r.parameter, c.parameter) << c.uri;
    }
}

TEST(BuildPaymentUri, Texts) {
    struct Case {
        std::string address;
        double amount;
        std::string label;
        std::string memo;
        std::string expected;
    };
    const Case cases[] = {
        {"zs1c3mv0d", 1.5, "my label", "a&b", "znta:zs1c3mv0d?amount=1.50000000&label=my%20label&memo=a%26b"},
        {"", 1.5, "x", "y", ""},
        {"zs1c3mv0d", 0, "", "", "znta:zs1c3mv0d"},
        {"zs1c3mv0d", -3, "", "", "znta:zs1c3mv0d"},
        {"zs1c3mv0d", 0, "Caf\xC3\xA9", "", "znta:zs1c3mv0d?label=Caf%C3%A9"},
        {"zs1c3mv0d", 0, "", "100%+=~", "znta:zs1c3mv0d?memo=100%25%2B%3D~"},
        {kTransparent, 0.001, "", "", "znta:1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNa?amount=0.00100000"},
    };
    for (const auto& c : cases) EXPECT_EQ(buildPaymentUri(c.address, c.amount, c.label, c.memo), c.expected);
}

TEST(BuildPaymentUri, ParsesBackToTheSameValues) {
    struct Case {
        std::string address;
        double amount;
        std::string label;
        std::string memo;
    };
    const Case cases[] = {
        {"zs1c3mv0d", 1.5, "my label", "a&b"},
        {"ZS1C3MV0D", 0, "", ""},
        {kTransparent, 21000000, "x=y&z", "two  spaces"},
        {kTransparent, 0.123456789, "+plus+", "%41 stays %41"},
        {"zs1c3mv0d", 0.00000001, "\xE4\xB8\xAD\xE6\x96\x87", "\xF0\x9F\x98\x80 ~-._"},
    };
    for (const auto& c : cases) {
        const std::string uri = buildPaymentUri(c.address, c.amount, c.label, c.memo);
        SCOPED_TRACE(uri);
        const PaymentRequest r = parsePaymentUri(uri);
        EXPECT_TRUE(r.valid) << r.error;
        EXPECT_EQ(r.address, c.address);
        EXPECT_DOUBLE_EQ(r.amount, std::round(c.amount * 1e8) / 1e8);
        EXPECT_EQ(r.label, c.label);
        EXPECT_EQ(r.memo, c.memo);
    }
}

}  // namespace
}  // namespace zentara::address
