#include "util/bech32.h"

#include <string>

#include <gtest/gtest.h>

namespace zentara::util {
namespace {

struct Case {
    std::string text;
    bool valid;
    std::string hrp;  // expected getBech32Hrp, empty when invalid
};

const Case kCases[] = {
    // Valid strings of BIP-173 / ZIP 173.
    {"A12UEL5L", true, "a"},
    {"a12uel5l", true, "a"},
    {"an83characterlonghumanreadablepartthatcontainsthenumber1andtheexcludedcharactersbio1tt5tgs", true,
     "an83characterlonghumanreadablepartthatcontainsthenumber1andtheexcludedcharactersbio"},
    {"abcdef1qpzry9x8gf2tvdw0s3jn54khce6mua7lmqqqxw", true, "abcdef"},
    {"11qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqc8247j", true, "1"},
    {"split1checkupstagehandshakeupstreamerranterredcaperred2y9e3w", true, "split"},
    {"?1ezyfcl", true, "?"},
    {"BC1QW508D6QEJXTDG4Y5R3ZARVARY0C5XW7KV8F3T4", true, "bc"},
    // Invalid strings of BIP-173 / ZIP 173.
    {"\x20" "1nwldj5", false, ""},
    {"\x7f" "1axkwrx", false, ""},
    {"\x80" "1eym55h", false, ""},
    {"pzry9x0s0muk", false, ""},
    {"1pzry9x0s0muk", false, ""},
    {"x1b4n0q5v", false, ""},
    {"li1dgmt3", false, ""},
    {"de1lg7wt\xff", false, ""},
    {"A1G7SGD8", false, ""},
    {"10a06t8", false, ""},
    {"1qzzfhee", false, ""},
    {"bc1qw508d6qejxtdg4y5r3zarvary0c5xw7kv8f3t5", false, ""},
    {"tb1qrp33g0q5c5txsp9arysrx4k6zdkfs4nce4xj0gdcccefvpysxf3q0sL5k7", false, ""},
    // Only the checksum is checked, not the segwit payload rules: these two pass.
    {"bc1zw508d6qejxtdg4y5r3zarvaryvqyzf3du", true, "bc"},
    {"tb1qrp33g0q5c5txsp9arysrx4k6zdkfs4nce4xj0gdcccefvpysxf3pjxtptv", true, "tb"},
    // Bech32m (BIP-350) is refused.
    {"A1LQFN3A", false, ""},
    {"a1lqfn3a", false, ""},
    // Length limits: 7 and 201 characters refused, 8 and 200 accepted.
    {"a12uel5", false, ""},
    {"a1qpzry9x8gf2tvdw0s3jn54khce6mua7lqpzry9x8gf2tvdw0s3jn54khce6mua7lqpzry9x8gf2tvdw0s3jn54khce6mua7lqpzry9x8gf2tvdw0s3jn54khce6mua7lqpzry9x8gf2tvdw0s3jn54khce6mua7lqpzry9x8gf2tvdw0s3jn54khce6mua7lla7tsa",
     true, "a"},
    {"a1qpzry9x8gf2tvdw0s3jn54khce6mua7lqpzry9x8gf2tvdw0s3jn54khce6mua7lqpzry9x8gf2tvdw0s3jn54khce6mua7lqpzry9x8gf2tvdw0s3jn54khce6mua7lqpzry9x8gf2tvdw0s3jn54khce6mua7lqpzry9x8gf2tvdw0s3jn54khce6mua7lqhjs5k2",
     false, ""},
    // Case: mixed refused, all upper accepted and reported in lower case.
    {"A12uel5l", false, ""},
    {"ZS1C3MV0D", true, "zs"},
    {"zs1c3mv0d", true, "zs"},
    // A space, a NUL, and too few characters after the last "1".
    {"a12 uel5l", false, ""},
    {std::string("a12uel5l\0", 9), false, ""},
    {"abc1defgh", false, ""},
    {"zs1qpzry9x8gf2tvdw0s3jn54khce6mua7lxaupmu", true, "zs"},
    {"zivks1pzr239v03", true, "zivks"},
};

TEST(Bech32, TableOfTexts) {
    for (const auto& c : kCases) {
        EXPECT_EQ(isValidBech32(c.text), c.valid) << c.text;
        EXPECT_EQ(getBech32Hrp(c.text), c.hrp) << c.text;
    }
}

}  // namespace
}  // namespace zentara::util
