// What a pasted key is, from its text alone.
#include "address/key_kinds.h"

#include <openssl/sha.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sapling/keys/bech32.h"

namespace zentara::address {
namespace {

// Base58Check of `payload` (double SHA-256 checksum), written here so the test does not lean on
// the decoder it checks.
std::string base58Check(std::vector<uint8_t> payload) {
    uint8_t first[SHA256_DIGEST_LENGTH];
    uint8_t second[SHA256_DIGEST_LENGTH];
    SHA256(payload.data(), payload.size(), first);
    // The checksum is the first four bytes of the hash of the hash, and both hashes must be taken
    // before those bytes are appended to the payload.
    SHA256(first, sizeof first, second);
    payload.insert(payload.end(), second, second + 4);
    static const char* kAlphabet = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";
    // Base-58 digits of the whole payload read as one big-endian number, least significant digit
    // first.
    std::vector<uint8_t> digits;
    for (uint8_t byte : payload) {
        int carry = byte;
        // Multiplies the number so far by 256 and adds the new byte. For the bytes 01 00 the
        // digits go from {1} to {24, 4}, as 256 = 4 * 58 + 24, which is written "5R".
        for (uint8_t& digit : digits) {
            carry += digit * 256;
            digit = static_cast<uint8_t>(carry % 58);
            carry /= 58;
        }
        while (carry > 0) {
            digits.push_back(static_cast<uint8_t>(carry % 58));
            carry /= 58;
        }
    }
    std::string text;
    // Leading zero bytes add nothing to the number and left no digits above, so each is written as
    // a '1'; otherwise the payload would decode too short.
    for (uint8_t byte : payload) {
        if (byte != 0) break;
        text += '1';
    }
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) text += kAlphabet[*it];
    return text;
}

// `size` counts the version byte and must be at least 1, since the first byte is overwritten.
std::vector<uint8_t> payload(uint8_t version, size_t size) {
    std::vector<uint8_t> bytes(size, 0x42);
    bytes[0] = version;
    return bytes;
}

TEST(KeyKinds, PrivateKeysByPrefixOrByTheirBase58CheckPayload) {
    struct Case {
        std::string text;
        bool privateKey;
    };
    // The first two texts carry no checksum and pass by prefix alone. The 34-byte payload ends in
    // the filler 0x42, so its last byte is not held to a special value.
    const Case cases[] = {
        {"secret-extended-key-main1qqqq", true},
        {"SKxabc", true},
        {base58Check(payload(0x80, 33)), true},
        {base58Check(payload(0xBC, 34)), true},
        {base58Check(payload(0x81, 33)), false},
        {base58Check(payload(0x80, 21)), false},  // an address's size
        {"", false},
        {"zs1notakey", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isValidPrivateKey(c.text), c.privateKey) << c.text;
}

TEST(KeyKinds, ShieldedSpendingKeysViewingKeysAndAddresses) {
    EXPECT_TRUE(isShieldedSpendingKey("s"));
    EXPECT_TRUE(isShieldedSpendingKey("zanything"));
    EXPECT_TRUE(isShieldedSpendingKey("SK1"));
    EXPECT_FALSE(isShieldedSpendingKey(""));
    EXPECT_FALSE(isShieldedSpendingKey("L1abc"));
    EXPECT_TRUE(isZAddress("zs1abc"));
    EXPECT_FALSE(isZAddress("t1abc"));
    EXPECT_FALSE(isZAddress(""));
    EXPECT_FALSE(isValidImportKey("hello"));
}

// A viewing key begins with 'z' too: only its Bech32 part tells it from a spending key.
TEST(KeyKinds, ViewingKeysByTheirBech32Part) {
    // The same 32 bytes go under each prefix, so only the prefix can change the answer.
    const std::vector<uint8_t> ivk(32, 0x17);
    struct Case {
        std::string text;
        bool viewing;
    };
    const Case cases[] = {
        {sapling::bech32::encode("zivks", ivk), true},
        {sapling::bech32::encode("zivktestsapling", ivk), true},
        {sapling::bech32::encode("zivkregtestsapling", ivk), true},
        {sapling::bech32::encode("zxviews", ivk), false},  // a full viewing key's part
        {sapling::bech32::encode("zs", ivk), false},
        {"zivks1notbech32", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isViewingKey(c.text), c.viewing) << c.text;
        // A viewing key can be imported although it is no private key, so the two checks must
        // differ here.
        EXPECT_EQ(isValidImportKey(c.text), c.viewing) << c.text;
        EXPECT_FALSE(isValidPrivateKey(c.text)) << c.text;
    }
}

TEST(KeyKinds, TheImportReportNamesTheKeyKind) {
    EXPECT_STREQ(importSuccessText(1), "Z-address key imported successfully. Wallet is rescanning.");
    EXPECT_STREQ(importSuccessText(0), "T-address key imported successfully. Wallet is rescanning.");
    EXPECT_STREQ(importSuccessText(2), "T-address key imported successfully. Wallet is rescanning.");
}

TEST(KeyKinds, TrimmingTakesOnlyAsciiBlanks) {
    EXPECT_EQ(trimKeyText("  \tSKabc\r\n"), "SKabc");
    EXPECT_EQ(trimKeyText(" \n "), "");
    // The no-break space is two bytes in UTF-8, and trimming must not remove either one.
    EXPECT_EQ(trimKeyText("\xC2\xA0SKabc"), "\xC2\xA0SKabc");  // a no-break space stays
    EXPECT_EQ(trimKeyText("SKabc\xC2\xA0\n"), "SKabc\xC2\xA0");
    // Vertical tab and form feed stay, though std::isspace counts them as blanks in the C locale.
    EXPECT_EQ(trimKeyText("\vSKabc\f"), "\vSKabc\f");
}

}  // namespace
}  // namespace zentara::address
