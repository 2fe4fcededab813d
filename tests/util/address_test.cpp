#include "util/address.h"

#include <string>

#include <gtest/gtest.h>

namespace zentara::util {
namespace {

struct Case {
    std::string text;
    bool transparent;
    bool sapling;
};

const Case kCases[] = {
    // 21-byte payloads, whatever the version byte: 0x00 (all zero), 0x00 (Bitcoin's genesis
    // address), and the 0x05 prefix of a pay-to-script-hash address.
    {"1111111111111111111114oLvT2", true, false},
    {"1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNa", true, false},
    {"3J98t1WpEZ73CNmQviecrnyiWrnqRhWNLy", true, false},
    // Correct checksums with other payload sizes: a 33-byte WIF key, a 78-byte extended key.
    {"5HueCGU8rMjxEXxiPuD5BDku4MkFqeZyd4dZ1jvhTVqvbTLvyTJ", false, false},
    {"xpub661MyMwAqRbcFtXgS5sYJABqqG9YLmC4Q1Rdap9gSE8NqtwybGhePY2gZ29ESFjqJoCu1Rupje8YtGqsefD265TMg7usUDFdp6W1EGMcet8",
     false, false},
    {"3QJmnh", false, false},
    {"1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNb", false, false},
    // Sapling: recognised by the human-readable part alone, in either case, however short.
    {"zs1c3mv0d", false, true},
    {"ZS1C3MV0D", false, true},
    {"zs1qpzry9x8gf2tvdw0s3jn54khce6mua7lxaupmu", false, true},
    {"ztestsapling1qqqqlrplae", false, true},
    {"zregtestsapling1llgdxn4q", false, true},
    {"zivks1pzr239v03", false, false},   // a viewing key, not an address
    {"zs1c3mv0e", false, false},         // checksum broken
    {"Zs1c3mv0d", false, false},         // mixed case
    {"a12uel5l", false, false},
    {"", false, false},
};

TEST(Address, TableOfTexts) {
    for (const auto& c : kCases) {
        EXPECT_EQ(isValidTransparentAddress(c.text), c.transparent) << c.text;
        EXPECT_EQ(isSaplingAddress(c.text), c.sapling) << c.text;
        EXPECT_EQ(isValidAddress(c.text), c.transparent || c.sapling) << c.text;
    }
}

}  // namespace
}  // namespace zentara::util
