/*
 * Checks the key derivation functions and the note encryption keys against published vectors, and
 * the nullifier function against the BLAKE2s call it stands for. Each row is independent, and
 * inputs are taken from the row itself, so one wrong derivation does not disturb the next.
 */
#include "sapling/hash/prf.h"

#include <gtest/gtest.h>

#include "sapling/support/vectors.h"

namespace sapling {
namespace {

using test::fromHexN;
using test::toHex;

TEST(PrfTest, ExpandAndCrhIvkOfTheKeyComponentVectors) {
    for (const auto& row : test::loadVectorRows("sapling_key_components.json")) {
        const auto sk = fromHexN<32>(row.at("sk"));
        // The single input byte selects what is derived: 0 gives ask, after reduction to a scalar,
        // and 2 gives ovk.
        const std::uint8_t zero[] = {0};
        EXPECT_EQ(toHex(toScalar(prfExpand(sk, zero)).toBytes()), row.at("ask"));
        const std::uint8_t two[] = {2};
        const Hash512 ovk = prfExpand(sk, two);
        // ovk is the first half of the 64-byte output.
        EXPECT_EQ(toHex(std::span<const std::uint8_t>(ovk.data(), 32)), row.at("ovk"));
        const Fs ivk = crhIvk(fromHexN<32>(row.at("ak")), fromHexN<32>(row.at("nk")));
        EXPECT_EQ(toHex(ivk.toBytes()), row.at("ivk"));
        // 31 full bytes and three bits of the last make 31 * 8 + 3 = 251, so the last byte stays
        // below 8.
        EXPECT_LT(ivk.toBytes()[31], 0x08);  // 251 bits
    }
}

TEST(PrfTest, KdfAndOckOfTheNoteEncryptionVectors) {
    for (const auto& row : test::loadVectorRows("sapling_note_encryption.json")) {
        const auto shared = JubjubPoint::fromBytes(fromHexN<32>(row.at("shared_secret")));
        ASSERT_TRUE(shared.has_value());
        const auto epk = fromHexN<32>(row.at("epk"));
        EXPECT_EQ(toHex(kdfSapling(*shared, epk)), row.at("k_enc"));
        EXPECT_EQ(toHex(prfOck(fromHexN<32>(row.at("ovk")), fromHexN<32>(row.at("cv")), fromHexN<32>(row.at("cmu")), epk)),
                  row.at("ock"));
    }
}

TEST(PrfTest, NullifierPrfDependsOnBothInputs) {
    const Hash256 a{};
    Hash256 b{};
    b[0] = 1;
    // Swapping the arguments must change the result, so their order is part of the function.
    EXPECT_NE(prfNf(a, b), prfNf(b, a));
    EXPECT_EQ(prfNf(a, b), blake2s256("Zcash_nf", {a, b}));
}

}  // namespace
}  // namespace sapling
