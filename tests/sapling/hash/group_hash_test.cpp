/*
 * Compares the fixed Sapling generators and the Pedersen segment generators with published
 * encodings, then tries the diversifier hash on inputs with and without a point. Because the other
 * hashes and commitments build on these points, a mismatch here explains failures elsewhere.
 */
#include "sapling/hash/group_hash.h"

#include <gtest/gtest.h>

#include "sapling/hash/pedersen.h"
#include "sapling/support/vectors.h"

namespace sapling {
namespace {

using test::toHex;

TEST(GroupHashTest, GeneratorsMatchPublishedVectors) {
    const auto rows = test::loadVectorRows("sapling_generators.json");
    ASSERT_EQ(rows.size(), 1u);
    const auto& row = rows[0];
    const SaplingGenerators& g = generators();
    EXPECT_EQ(toHex(g.spendAuth.base().toBytes()), row.at("skb"));
    EXPECT_EQ(toHex(g.proofGeneration.base().toBytes()), row.at("pkb"));
    EXPECT_EQ(toHex(g.nullifierPosition.base().toBytes()), row.at("npb"));
    EXPECT_EQ(toHex(g.noteCommitRandomness.base().toBytes()), row.at("wprb"));
    EXPECT_EQ(toHex(g.valueCommitValue.base().toBytes()), row.at("vcvb"));
    EXPECT_EQ(toHex(g.valueCommitRandomness.base().toBytes()), row.at("vcrb"));
    for (std::size_t i = 0; i < 4; ++i) {
        // pedersenGenerator counts segments from 1 while the vector keys count from 0, so
        // generator 1 is compared with pb0.
        EXPECT_EQ(toHex(pedersenGenerator(i + 1).toBytes()), row.at("pb" + std::to_string(i))) << i;
    }
}

TEST(GroupHashTest, DiversifiersWithAndWithoutBase) {
    // From the key component vectors: a valid default diversifier.
    const auto valid = test::fromHexN<11>("f19d9b797e39f337445839");
    const auto gd = diversifyHash(valid);
    ASSERT_TRUE(gd.has_value());
    EXPECT_TRUE(gd->isPrimeOrder());
    // Roughly half of all diversifiers give no point; find one and check it is refused repeatably.
    std::array<std::uint8_t, 11> d{};
    bool foundInvalid = false;
    // The loop stops without touching d again, so d still holds the refused diversifier for the
    // repeated check below. With about half refused, 64 tries practically cannot all succeed.
    for (std::uint8_t i = 0; i < 64 && !foundInvalid; ++i) {
        d[0] = i;
        foundInvalid = !diversifyHash(d).has_value();
    }
    EXPECT_TRUE(foundInvalid);
    EXPECT_FALSE(diversifyHash(d).has_value());
}

}  // namespace
}  // namespace sapling
