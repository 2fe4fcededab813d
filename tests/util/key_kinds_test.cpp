// What a pasted key is, from its text alone.
#include "util/key_kinds.h"

#include <openssl/sha.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zentara::util {
namespace {

// Base58Check of `payload` (double SHA-256 checksum), written here so the test does not lean on
// the decoder it checks.
std::string base58Check(std::vector<uint8_t> payload) {
    uint8_t first[SHA256_DIGEST_LENGTH];
    uint8_t second[SHA256_DIGEST_LENGTH];
    SHA256(payload.data(), payload.size(), first);
    SHA256(first, sizeof first, second);
    payload.insert(payload.end(), second, second + 4);
    static const char* kAlphabet = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";
    std::vector<uint8_t> digits;
    for (uint8_t byte : payload) {
        int carry = byte;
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
    for (uint8_t byte : payload) {
        if (byte != 0) break;
        text += '1';
    }
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) text += kAlphabet[*it];
    return text;
}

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
    // A viewing key begins with 'z' but is told apart by its Bech32 part.
    EXPECT_FALSE(isViewingKey("zivks1notbech32"));
    EXPECT_FALSE(isValidImportKey("hello"));
}

TEST(KeyKinds, TrimmingTakesOnlyAsciiBlanks) {
    EXPECT_EQ(trimKeyText("  \tSKabc\r\n"), "SKabc");
    EXPECT_EQ(trimKeyText(" \n "), "");
    EXPECT_EQ(trimKeyText("\xC2\xA0SKabc"), "\xC2\xA0SKabc");  // a no-break space stays
}

}  // namespace
}  // namespace zentara::util
