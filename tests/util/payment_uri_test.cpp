#include "util/payment_uri.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace zentara::util {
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

const ParseCase kParses[] = {
    // Key case, aliases, ignored keys, a bad amount after a good one, "=" inside a value.
    {"ZNTA://zs1c3mv0d?AMT=2&amount=1.5x&memo=a%20b+c%ZZ%4&label=x=y&foo", "", kSapling, 1.5, "x=y", "a b c%ZZ%4"},
    {"pellin:1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNa?amt=2", "", kTransparent, 2},
    {"ZNTA:ZS1C3MV0D", "", "ZS1C3MV0D"},
    {"znta:zs1c3mv0d?message=hi&msg=there", "", kSapling, 0, "", "", "there"},
    {"znta:zs1c3mv0d?LABEL=Shop&MeMo=Order%2042", "", kSapling, 0, "Shop", "Order 42"},
    {"znta:zs1c3mv0d?amount=abc", "", kSapling, 0},
    {"znta:zs1c3mv0d?amount=1&amount=2", "", kSapling, 2},
    {"znta:zs1c3mv0d?amount=3xyz", "", kSapling, 3},
    {"znta:zs1c3mv0d?amount=1&amount=oops", "", kSapling, 1},
    {"znta:zs1c3mv0d?%61mount=5", "", kSapling, 0},  // a percent-encoded key is not decoded
    {"znta:zs1c3mv0d?memo=abc%", "", kSapling, 0, "", "abc%"},
    {"znta:zs1c3mv0d?memo=%G1%1", "", kSapling, 0, "", "%G1%1"},
    {"znta:zs1c3mv0d?&&noequals&=orphan&label=a=b=c", "", kSapling, 0, "a=b=c"},
    {"znta:zs1c3mv0d?", "", kSapling},
    {"znta:zs1c3mv0d?amount=%2B2", "", kSapling, 2},
    {"znta:zs1c3mv0d?amount=+2", "", kSapling, 2},      // "+" decodes to a skipped space
    {"znta:zs1c3mv0d?amount=.5e1", "", kSapling, 5},
    {"znta:zs1c3mv0d?amount=2e", "", kSapling, 2},
    {"znta:zs1c3mv0d?amount=0x10", "", kSapling, 0},    // decimal only: "0", then letters
    {"znta:zs1c3mv0d?amount=1&amount=1e-400", "", kSapling, 1},  // too small to read: ignored
    {"znta:zs1c3mv0d?amount=21000000", "", kSapling, 21000000},
    {"znta:zs1c3mv0d?amount=nan&amount=1", "", kSapling, 1},
    {"znta:zs1c3mv0d?memo=%E2%82%AC%F0%9F%98%80", "", kSapling, 0, "", "\xE2\x82\xAC\xF0\x9F\x98\x80"},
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
    // Amounts that cannot be paid.
    {"znta:zs1c3mv0d?amount=21000000.00000001", kBadAmount, kSapling, 21000000.00000001},
    {"znta:zs1c3mv0d?amount=1e400", kBadAmount, kSapling, HUGE_VAL},
    {"znta:zs1c3mv0d?amount=-1e400", kBadAmount, kSapling, -HUGE_VAL},
    {"znta:zs1c3mv0d?amount=inf", kBadAmount, kSapling, HUGE_VAL},
    {"znta:zs1c3mv0d?amount=-Infinity", kBadAmount, kSapling, -HUGE_VAL},
    // Texts that later stores could not save.
    {"znta:zs1c3mv0d?label=a%00b", kBadLabel, kSapling, 0, std::string("a\0b", 3)},
    {"znta:zs1c3mv0d?memo=%FF", kBadMemo, kSapling, 0, "", "\xFF"},
    {"znta:zs1c3mv0d?memo=%E2%82", kBadMemo, kSapling, 0, "", "\xE2\x82"},
    {"znta:zs1c3mv0d?msg=%C0%80", kBadMessage, kSapling, 0, "", "", "\xC0\x80"},
    {"znta:zs1c3mv0d?msg=%ED%A0%80", kBadMessage, kSapling, 0, "", "", "\xED\xA0\x80"},
    {"znta:zs1c3mv0d?msg=%F4%90%80%80", kBadMessage, kSapling, 0, "", "", "\xF4\x90\x80\x80"},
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

TEST(ParsePaymentUri, NotANumberIsRefused) {
    for (const char* amount : {"nan", "NaN", "-nan", "nan(123)"}) {
        const PaymentRequest r = parsePaymentUri(std::string("znta:zs1c3mv0d?amount=") + amount);
        EXPECT_FALSE(r.valid) << amount;
        EXPECT_EQ(r.error, kBadAmount) << amount;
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
        {kTransparent, 21000000, "x=y&z", "line\nbreak\ttab"},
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

TEST(UrlCoding, EncodeAndDecode) {
    EXPECT_EQ(urlEncode("aZ09-._~ +&=%/"), "aZ09-._~%20%2B%26%3D%25%2F");
    EXPECT_EQ(urlEncode(std::string("\0\xFF", 2)), "%00%FF");
    EXPECT_EQ(urlDecode("%41%6a%6A+%2b%"), "Ajj +%");
    EXPECT_EQ(urlDecode("%4"), "%4");
    EXPECT_EQ(urlDecode("%%41"), "%A");
    EXPECT_EQ(urlDecode("%00"), std::string("\0", 1));
}

}  // namespace
}  // namespace zentara::util
