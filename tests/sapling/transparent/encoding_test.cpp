/*
 * Checks Base58 in both directions, then the layers built on it: the checksummed form, P2PKH
 * addresses and hash160. A table of pairs is encoded and decoded, and malformed text must come
 * back as an empty optional. An address is a prefix and a 20-byte hash followed by a checksum, so
 * the address test exercises the plain codec as well.
 */
#include "sapling/transparent/encoding.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sapling/support/vectors.h"

namespace sapling::transparent {
namespace {

struct Base58Case {
    const char* hex;
    const char* text;
};

TEST(EncodingTest, Base58) {
    const Base58Case cases[] = {
        {"", ""},
        {"00", "1"},
        {"0000", "11"},
        {"61", "2g"},
        {"626262", "a3gV"},
        {"636363", "aPEr"},
        {"73696d706c792061206c6f6e6720737472696e67", "2cFupjhnEsSn59qHXstmK2ffpLv2"},
        {"00eb15231dfceb60925886b67d065299925915aeb172c06647", "1NS17iag9jJgTHD1VXjvLCEnZuQ3rJDE9L"},
        {"516b6fcd0f", "ABnLTmg"},
        {"bf4f89001e670274dd", "3SEo3LWLoPntC"},
        {"572e4794", "3EFU7m"},
        {"ecac89cad93923c02321", "EJDM8drfXA6uyA"},
        {"10c8511e", "Rt5zm"},
        {"00000000000000000000", "1111111111"},
        {"801184cd2cdd640ca42cfc3a091c51d549b2f016d454b2774019c2b2d2e08529fd206ec97e",
         "5Hx15HFGyep2CfPxsJKe2fXJsCVn5DEiyoeGGF6JZjGbTRnqfiD"},
    };
    for (const Base58Case& c : cases) {
        const auto bytes = test::fromHex(c.hex);
        EXPECT_EQ(base58Encode(bytes), c.text) << c.hex;
        EXPECT_EQ(base58Decode(c.text), bytes) << c.text;
    }
    EXPECT_FALSE(base58Decode("0OIl").has_value());
}

// No white space is skipped and no character outside the alphabet is read as anything.
TEST(EncodingTest, Base58DecodeRefusesEveryCharacterOutsideTheAlphabet) {
    // The explicit length 3 keeps the embedded zero byte, where a plain C string would end, and
    // splitting the literal stops the escape from taking in the digit 1 after it.
    const std::string refused[] = {"0", "O", "I", "l", " 1", "1 ", "1\t", std::string("1\0" "1", 3), "3SEo3LWLoPntC\xC3\xA9", "+"};
    for (const auto& text : refused) EXPECT_FALSE(base58Decode(text).has_value()) << text;
}

TEST(EncodingTest, Base58OneAfterOtherDigitsIsAZeroDigit) {
    // "2" = 1, then "1" = 0: 1 * 58 + 0.
    EXPECT_EQ(base58Decode("21"), std::vector<std::uint8_t>{58});
    // Leading ones stand for whole zero bytes, so four of them give 4 bytes and not the single
    // number 0.
    EXPECT_EQ(base58Decode("1111"), std::vector<std::uint8_t>(4, 0));
}

TEST(EncodingTest, Base58CheckAndAddresses) {
    Hash160 zero{};
    const std::uint8_t bitcoin[] = {0x00};
    EXPECT_EQ(p2pkhAddress(zero, bitcoin), "1111111111111111111114oLvT2");
    const auto payload = base58CheckDecode("1111111111111111111114oLvT2");
    ASSERT_TRUE(payload.has_value());
    // One prefix byte plus the 20-byte hash; the 4 checksum bytes are already removed.
    EXPECT_EQ(payload->size(), 21u);
    EXPECT_FALSE(base58CheckDecode("1111111111111111111114oLvT3").has_value());
    // This decodes to a single zero byte, too short to hold a 4-byte checksum.
    EXPECT_FALSE(base58CheckDecode("1").has_value());
    // hash160 of a compressed public key (the first BIP 32 account vector).
    EXPECT_EQ(test::toHex(hash160(test::fromHex("02ed638532c475f67400350fb1d6eda559cdc289a19b4319eb175140aa86893836"))),
              "6725f262bba6422fd47c305b8378c4994241c442");
    // Zentara's one-byte prefix 0x3C gives 25-byte payloads like every P2PKH address.
    const std::uint8_t zentara[] = {0x3c};
    EXPECT_EQ(base58CheckDecode(p2pkhAddress(zero, zentara))->front(), 0x3c);
}

}  // namespace
}  // namespace sapling::transparent
