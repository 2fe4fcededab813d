/*
 * Encodes keys and addresses as Bech32 text under a network's prefix and decodes them again with
 * the same prefix. The decoders take the expected prefix as an argument and report a refusal
 * through KeyDecodeError, whose notBech32 flag separates text that fails as Bech32 from valid
 * Bech32 with the wrong prefix.
 */
#include "sapling/keys/key_encoding.h"

#include <gtest/gtest.h>

#include <numeric>

#include "sapling/support/vectors.h"

namespace sapling {
namespace {

ExtendedSpendingKey sampleKey() {
    std::array<std::uint8_t, 32> seed{};
    std::iota(seed.begin(), seed.end(), 0);
    // Hardened steps need the spending key, so the path is walked there and the viewing key is
    // taken afterwards.
    return ExtendedSpendingKey::master(seed)->deriveChild(kHardened | 32).deriveChild(kHardened | 141);
}

TEST(KeyEncodingTest, RoundTripsUnderEveryNetwork) {
    const ExtendedSpendingKey xsk = sampleKey();
    const ExtendedFullViewingKey xfvk = xsk.toExtendedFullViewingKey();
    const PaymentAddress address = xfvk.defaultAddress().second;
    for (const Bech32Prefixes& p : {kMainnetPrefixes, kTestnetPrefixes, kRegtestPrefixes}) {
        const std::string a = encodePaymentAddress(p.paymentAddress, address);
        // rfind with position 0 can match only at the start, so this tests for a leading prefix
        // and separator.
        EXPECT_EQ(a.rfind(std::string(p.paymentAddress) + "1", 0), 0u);
        EXPECT_EQ(decodePaymentAddress(p.paymentAddress, a), address);
        const std::string s = encodeExtendedSpendingKey(p.extendedSpendingKey, xsk);
        EXPECT_EQ(decodeExtendedSpendingKey(p.extendedSpendingKey, s), xsk);
        const std::string v = encodeExtendedFullViewingKey(p.extendedFullViewingKey, xfvk);
        EXPECT_EQ(decodeExtendedFullViewingKey(p.extendedFullViewingKey, v), xfvk);
    }
    // An address has 43 bytes, or 344 bits, which take 69 characters: 2 + 1 + 69 + 6 = 78.
    EXPECT_EQ(encodePaymentAddress("zs", address).size(), 78u);
}

TEST(KeyEncodingTest, RefusalsTellBech32FaultsFromWrongContent) {
    const ExtendedSpendingKey xsk = sampleKey();
    const std::string spending = encodeExtendedSpendingKey("secret-extended-key-main", xsk);
    const std::string viewing = encodeExtendedFullViewingKey("zxviews", xsk.toExtendedFullViewingKey());

    KeyDecodeError error;
    // Valid Bech32, but a spending key given where a viewing key is expected.
    EXPECT_FALSE(decodeExtendedFullViewingKey("zxviews", spending, &error).has_value());
    EXPECT_FALSE(error.notBech32);
    // Another network's prefix.
    EXPECT_FALSE(decodeExtendedFullViewingKey("zxviewtestsapling", viewing, &error).has_value());
    EXPECT_FALSE(error.notBech32);
    // A damaged checksum.
    std::string damaged = viewing;
    // Picks a replacement that differs from the present last character, so the text really
    // changes.
    damaged.back() = damaged.back() == 'q' ? 'p' : 'q';
    EXPECT_FALSE(decodeExtendedFullViewingKey("zxviews", damaged, &error).has_value());
    EXPECT_TRUE(error.notBech32);
    EXPECT_EQ(error.description, "invalid checksum");
    // The spaces would be invalid characters too, but the missing separator is what gets reported.
    EXPECT_FALSE(decodeExtendedSpendingKey("secret-extended-key-main", "not a key", &error).has_value());
    EXPECT_TRUE(error.notBech32);
    EXPECT_EQ(error.description, "missing human-readable separator, \"1\"");
    // A transparent-looking text is not a shielded address.
    EXPECT_FALSE(decodePaymentAddress("zs", "t1VmmGiyjVNeCjxDZzg7vZmd99WyzVby9yC").has_value());
}

}  // namespace
}  // namespace sapling
