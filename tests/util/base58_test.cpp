#include "util/base58.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zentara::util {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes fromHex(const std::string& hex) {
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

struct DecodeCase {
    std::string text;
    std::string hex;  // expected bytes
};

// Published Base58 vectors (Bitcoin Core's base58_encode_decode.json) and the leading-"1" rule.
const DecodeCase kDecodes[] = {
    {"", ""},
    {"1111", "00000000"},
    {"1", "00"},
    {"2g", "61"},
    {"a3gV", "626262"},
    {"aPEr", "636363"},
    {"2cFupjhnEsSn59qHXstmK2ffpLv2", "73696d706c792061206c6f6e6720737472696e67"},
    {"1NS17iag9jJgTHD1VXjvLCEnZuQ3rJDE9L", "00eb15231dfceb60925886b67d065299925915aeb172c06647"},
    {"ABnLTmg", "516b6fcd0f"},
    {"3SEo3LWLoPntC", "bf4f89001e670274dd"},
    {"3EFU7m", "572e4794"},
    {"EJDM8drfXA6uyA", "ecac89cad93923c02321"},
    {"Rt5zm", "10c8511e"},
    {"1111111111", "00000000000000000000"},
    {"5Hx15HFGyep2CfPxsJKe2fXJsCVn5DEiyoeGGF6JZjGbTRnqfiD",
     "801184cd2cdd640ca42cfc3a091c51d549b2f016d454b2774019c2b2d2e08529fd206ec97e"},
};

TEST(Base58Decode, PublishedVectors) {
    for (const auto& c : kDecodes) {
        Bytes out = {0xAA};
        EXPECT_TRUE(base58Decode(c.text, out)) << c.text;
        EXPECT_EQ(out, fromHex(c.hex)) << c.text;
    }
}

TEST(Base58Decode, RefusedTextLeavesOutputUntouched) {
    const std::string refused[] = {"0", "O", "I", "l", " 1", "1 ", "1\t", std::string("1\0" "1", 3), "3SEo3LWLoPntC\xC3\xA9", "+"};
    for (const auto& text : refused) {
        Bytes out = {1, 2, 3};
        EXPECT_FALSE(base58Decode(text, out)) << text;
        EXPECT_EQ(out, (Bytes{1, 2, 3})) << text;
    }
}

TEST(Base58Decode, OneAfterOtherDigitsIsAZeroDigit) {
    Bytes out;
    ASSERT_TRUE(base58Decode("21", out));
    EXPECT_EQ(out, Bytes{58});  // "2" = 1, then "1" = 0: 1 * 58 + 0
}

struct CheckCase {
    std::string text;
    bool valid;
    std::string payloadHex;
};

// Extended keys from the published BIP-32 / BIP-39 vectors (78-byte payloads), addresses
// and WIF keys, and texts refused for length, size or checksum.
const CheckCase kChecks[] = {
    {"xprv9s21ZrQH143K3h3fDYiay8mocZ3afhfULfb5GX8kCBdno77K4HiA15Tg23wpbeF1pLfs1c5SPmYHrEpTuuRhxMwvKDwqdKiGJS9XFKzUsAF",
     true, ""},
    {"xpub661MyMwAqRbcFtXgS5sYJABqqG9YLmC4Q1Rdap9gSE8NqtwybGhePY2gZ29ESFjqJoCu1Rupje8YtGqsefD265TMg7usUDFdp6W1EGMcet8",
     true,
     "0488b21e000000000000000000873dff81c02f525623fd1fe5167eac3a55a049de3d314bb42ee227ffed37d5080339a36013301597daef41fbe593a02cc513d0b55527ec2df1050e2e8ff49c85c2"},
    {"1111111111111111111114oLvT2", true, "000000000000000000000000000000000000000000"},
    {"1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNa", true, "0062e907b15cbf27d5425399ebf6f0fb50ebb88f18"},
    {"5HueCGU8rMjxEXxiPuD5BDku4MkFqeZyd4dZ1jvhTVqvbTLvyTJ", true,
     "800c28fca386c7a227600b2fe50b7cae11ec86d3bf1fbe471be89827e19d72aa1d"},
    {"3QJmnh", false, ""},                              // the checksum of an empty payload
    {"3QJm", false, ""},                                // 4 characters: refused before decoding
    {"1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNb", false, ""},  // last character changed
    {"1A1zP1eP5QGefi2DMPTfTL5SLmv7Divf0a", false, ""},  // not Base58
    {"11111", false, ""},                               // five zero bytes: checksum wrong
    {std::string(257, '1'), false, ""},
};

TEST(Base58Check, TableOfTexts) {
    for (const auto& c : kChecks) {
        EXPECT_EQ(isValidBase58Check(c.text), c.valid) << c.text;
        Bytes out = {7};
        EXPECT_EQ(base58CheckDecode(c.text, out), c.valid) << c.text;
        if (!c.valid) {
            EXPECT_EQ(out, Bytes{7}) << c.text;
        } else if (!c.payloadHex.empty()) {
            EXPECT_EQ(out, fromHex(c.payloadHex)) << c.text;
        }
    }
}

TEST(Base58Check, DecodingOfExactlyFourBytesIsRefused) {
    // "3QJmnh" decodes to 5df6e0e2, the correct checksum of the empty payload: with no
    // payload byte it is still refused.
    Bytes raw;
    ASSERT_TRUE(base58Decode("3QJmnh", raw));
    EXPECT_EQ(raw, fromHex("5df6e0e2"));
    EXPECT_FALSE(isValidBase58Check("3QJmnh"));
}

TEST(Base58Check, PayloadOfTheExtendedKeyStartsWithItsVersion) {
    Bytes out;
    ASSERT_TRUE(base58CheckDecode(
        "xprv9s21ZrQH143K3h3fDYiay8mocZ3afhfULfb5GX8kCBdno77K4HiA15Tg23wpbeF1pLfs1c5SPmYHrEpTuuRhxMwvKDwqdKiGJS9XFKzUsAF", out));
    ASSERT_EQ(out.size(), 78u);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), fromHex("0488ade4"));
}

TEST(Base58Check, LongestAcceptedText) {
    // 256 characters are accepted by length; this one decodes but its checksum is wrong.
    const std::string text(256, '2');
    Bytes out;
    ASSERT_TRUE(base58Decode(text, out));
    EXPECT_FALSE(isValidBase58Check(text));
}

}  // namespace
}  // namespace zentara::util
