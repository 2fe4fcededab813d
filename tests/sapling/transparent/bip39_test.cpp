/*
 * Checks the chain from entropy to English phrase, to seed, to BIP 32 master key against a JSON
 * vector file, then the inputs the conversions must refuse. Each vector row holds entropy, phrase,
 * seed and master key in that order, and the seed computed from the phrase feeds the key
 * derivation. Refusals come back as empty optionals.
 */
#include "sapling/transparent/bip39.h"

#include <gtest/gtest.h>

#include "sapling/support/vectors.h"
#include "sapling/transparent/bip32.h"

namespace sapling::transparent {
namespace {

TEST(Bip39Test, EnglishVectors) {
    const nlohmann::json doc = test::loadJson("bip39/vectors.json");
    const auto& rows = doc.at("english");
    // Without a floor on the row count, an empty list would let the loop pass with nothing
    // checked.
    ASSERT_GE(rows.size(), 24u);
    for (const auto& row : rows) {
        const std::string phrase = row[1];
        SCOPED_TRACE(phrase);
        const auto entropy = test::fromHex(row[0]);
        EXPECT_EQ(mnemonicFromEntropy(entropy), phrase);
        EXPECT_EQ(entropyFromMnemonic(phrase), entropy);
        const Bip39Seed seed = mnemonicToSeed(phrase, "TREZOR");
        EXPECT_EQ(test::toHex(seed.bytes), row[2]);
        const auto master = ExtendedPrivKey::withSeed(seed.bytes);
        // The result is a variant, and std::get below would throw if it held the other
        // alternative.
        ASSERT_TRUE(std::holds_alternative<ExtendedPrivKey>(master));
        EXPECT_EQ(std::get<ExtendedPrivKey>(master).toMasterXprv(), row[3]);
    }
}

TEST(Bip39Test, RefusesBadPhrasesAndLengths) {
    const std::string good = "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about";
    EXPECT_TRUE(entropyFromMnemonic(good).has_value());
    // Extra white space between words is accepted.
    EXPECT_TRUE(entropyFromMnemonic("  abandon abandon abandon abandon abandon abandon\tabandon abandon abandon abandon abandon about ").has_value());
    // Wrong checksum word.
    EXPECT_FALSE(entropyFromMnemonic("abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon").has_value());
    // A word outside the list, and a word count that is not a multiple of 3.
    EXPECT_FALSE(entropyFromMnemonic("abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon zentara").has_value());
    EXPECT_FALSE(entropyFromMnemonic("abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about").has_value());
    // 15 and 33 bytes fall just outside the 16 to 32 that BIP 39 allows.
    EXPECT_FALSE(mnemonicFromEntropy(std::vector<std::uint8_t>(15)).has_value());
    EXPECT_FALSE(mnemonicFromEntropy(std::vector<std::uint8_t>(33)).has_value());
    // 32 bytes give the wallet's 24 words.
    const auto words = *mnemonicFromEntropy(std::vector<std::uint8_t>(32, 0x5a));
    // 256 bits of entropy and 8 of checksum make 264, which is 24 words of 11 bits with 23 spaces
    // between them.
    EXPECT_EQ(std::count(words.begin(), words.end(), ' '), 23);
    EXPECT_EQ(bip39EnglishWords().size(), 2048u);
    EXPECT_EQ(bip39EnglishWords().front(), "abandon");
    EXPECT_EQ(bip39EnglishWords().back(), "zoo");
}

}  // namespace
}  // namespace sapling::transparent
