/*
 * Checks decoding from text to bytes, the encoding back, and the regrouping of 5-bit values into
 * bytes that sits between them. decode splits a text into prefix and 5-bit groups, verifies the
 * checksum and then packs the groups into bytes; decodeGroups stops before the packing, so a text
 * can pass one and fail the other. A refusal is an empty optional, with the cause written to an
 * Error the caller may pass in. The tests share no state and can run in either order.
 */
#include "sapling/keys/bech32.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace sapling::bech32 {
namespace {

TEST(Bech32Test, ValidStringsOfZip173) {
    // The separator is the last '1' of the text, since '1' is not a data character. That is why a
    // prefix may contain one: in the fifth string the prefix itself is "1".
    const char* valid[] = {
        "A12UEL5L",
        "a12uel5l",
        "an83characterlonghumanreadablepartthatcontainsthenumber1andtheexcludedcharactersbio1tt5tgs",
        "abcdef1qpzry9x8gf2tvdw0s3jn54khce6mua7lmqqqxw",
        "11qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqc8247j",
        "split1checkupstagehandshakeupstreamerranterredcaperred2y9e3w",
        "?1ezyfcl",
    };
    for (const char* text : valid) {
        Error error{};
        const auto decoded = decode(text, &error);
        ASSERT_TRUE(decoded.has_value()) << text << ": " << error.describe();
        // Re-encoding gives the lower-case form back.
        std::string lower(text);
        // The cast to unsigned char matters because tolower is undefined for negative char values.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(encode(decoded->hrp, decoded->data), lower);
    }
}

struct InvalidCase {
    std::string text;
    ErrorKind kind;
    std::string description;
};

TEST(Bech32Test, InvalidStringsOfZip173) {
    // The literals that start with 0x20 and 0x7f are split in two because a hex escape swallows
    // each hex digit after it, so the '1' would become part of the escape. In "li1dgmt3" only five
    // characters follow the separator, one fewer than a checksum needs, hence a length error.
    const InvalidCase cases[] = {
        {"\x20" "1nwldj5", ErrorKind::InvalidChar, "invalid character (code= )"},
        {"\x7f" "1axkwrx", ErrorKind::InvalidChar, "invalid character (code=\x7f)"},
        {"pzry9x0s0muk", ErrorKind::MissingSeparator, "missing human-readable separator, \"1\""},
        {"1pzry9x0s0muk", ErrorKind::InvalidLength, "invalid length"},
        {"x1b4n0q5v", ErrorKind::InvalidChar, "invalid character (code=b)"},
        {"li1dgmt3", ErrorKind::InvalidLength, "invalid length"},
        {"A1G7SGD8", ErrorKind::InvalidChecksum, "invalid checksum"},
        {"10a06t8", ErrorKind::InvalidLength, "invalid length"},
        {"1qzzfhee", ErrorKind::InvalidLength, "invalid length"},
        {"bc1qw508d6qejxtdg4y5r3zarvary0c5xw7kv8f3t5", ErrorKind::InvalidChecksum, "invalid checksum"},
        {"tb1qrp33g0q5c5txsp9arysrx4k6zdkfs4nce4xj0gdcccefvpysxf3q0sL5k7", ErrorKind::MixedCase,
         "mixed-case strings not allowed"},
    };
    for (const InvalidCase& c : cases) {
        Error error{};
        EXPECT_FALSE(decode(c.text, &error).has_value()) << c.text;
        EXPECT_EQ(error.kind, c.kind) << c.text;
        EXPECT_EQ(error.describe(), c.description) << c.text;
    }
}

// decodeGroups checks what decode checks up to the checksum, and no more.
TEST(Bech32Test, GroupsDecodeWhereBytesCannot) {
    const auto bytes = decode("abcdef1qpzry9x8gf2tvdw0s3jn54khce6mua7lmqqqxw");
    // The data part spells the Bech32 alphabet in order, so group i must have the value i. The 32
    // groups hold 160 bits, exactly 20 bytes, so no padding is left. The prefix comes back in
    // lower case although the text is in upper case.
    const auto groups = decodeGroups("ABCDEF1QPZRY9X8GF2TVDW0S3JN54KHCE6MUA7LMQQQXW");
    ASSERT_TRUE(bytes.has_value() && groups.has_value());
    EXPECT_EQ(groups->hrp, "abcdef");
    ASSERT_EQ(groups->groups.size(), 32u);
    for (std::size_t i = 0; i < groups->groups.size(); ++i) EXPECT_EQ(groups->groups[i], i);
    EXPECT_EQ(convertBits(groups->groups, 5, 8, false), bytes->data);

    // Three groups leave seven bits over: the checksum holds, the bytes do not.
    Error error{};
    EXPECT_FALSE(decode("zivks1pzr239v03", &error).has_value());
    EXPECT_EQ(error.kind, ErrorKind::InvalidPadding);
    const auto padded = decodeGroups("zivks1pzr239v03");
    ASSERT_TRUE(padded.has_value());
    EXPECT_EQ(padded->hrp, "zivks");
    EXPECT_EQ(padded->groups, (std::vector<std::uint8_t>{1, 2, 3}));

    // Refused for a wrong checksum, mixed case, a Bech32m checksum (which ends in a different
    // constant) and an empty prefix.
    for (const char* refused : {"A1G7SGD8", "tb1qrp33g0q5c5txsp9arysrx4k6zdkfs4nce4xj0gdcccefvpysxf3q0sL5k7", "a1lqfn3a",
                                "1pzry9x0s0muk"}) {
        EXPECT_FALSE(decodeGroups(refused).has_value()) << refused;
    }
}

TEST(Bech32Test, NoNinetyCharacterLimit) {
    const std::vector<std::uint8_t> data(169, 0xab);
    // 169 bytes are 1352 bits, or 271 groups after padding. With 24 prefix characters, the
    // separator and 6 checksum characters the text is 302 long.
    const std::string text = encode("secret-extended-key-main", data);
    EXPECT_GT(text.size(), 90u);
    const auto decoded = decode(text);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->hrp, "secret-extended-key-main");
    EXPECT_EQ(decoded->data, data);
}

TEST(Bech32Test, PaddingRules) {
    Error error{};
    // Five 5-bit values (25 bits) leave a full 5-bit group of padding: refused.
    const std::vector<std::uint8_t> tooMuchPadding = {1, 2, 3, 4, 5};
    EXPECT_FALSE(convertBits(tooMuchPadding, 5, 8, false, &error).has_value());
    EXPECT_EQ(error.kind, ErrorKind::InvalidPadding);
    // Two values (10 bits): one byte and two padding bits, which must be zero.
    const std::vector<std::uint8_t> nonZeroPadding = {0, 1};
    EXPECT_FALSE(convertBits(nonZeroPadding, 5, 8, false, &error).has_value());
    EXPECT_EQ(error.kind, ErrorKind::InvalidPadding);
    // A 5-bit group ranges from 0 to 31, so 32 is the first value out of range.
    const std::vector<std::uint8_t> outOfRange = {32};
    EXPECT_FALSE(convertBits(outOfRange, 5, 8, false, &error).has_value());
    EXPECT_EQ(error.describe(), "invalid data point (32)");
}

}  // namespace
}  // namespace sapling::bech32

namespace sapling::bech32 {
namespace {

// Damaged texts never decode to something else: every single-character change of a valid text
// is refused (Bech32 detects any one substitution).
TEST(Bech32Test, EverySubstitutionIsDetected) {
    const std::vector<std::uint8_t> data = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
    const std::string text = encode("zs", data);
    const std::string_view charset = "qpzry9x8gf2tvdw0s3jn54khce6mua7l";
    // Starts at 3 to leave "zs1" alone. The 64 data bits take 13 characters and the checksum 6, so
    // 19 positions are tried with 31 replacements each.
    for (std::size_t i = 3; i < text.size(); ++i) {
        for (char c : charset) {
            // Putting the same character back would leave a valid text, which decodes.
            if (c == text[i]) continue;
            std::string damaged = text;
            damaged[i] = c;
            EXPECT_FALSE(decode(damaged).has_value()) << damaged;
        }
    }
}

}  // namespace
}  // namespace sapling::bech32
