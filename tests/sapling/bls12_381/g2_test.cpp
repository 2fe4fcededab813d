/*
 * Checks G2 points over Fq2: encodings, round trips and subgroup membership. Members of the
 * subgroup are multiples of the generator; points outside it are found by trying x values until
 * the curve equation has a solution. Such points satisfy the equation, so they exercise the
 * subgroup check on its own. The wrappers select between the checked and unchecked readers, and
 * the fast membership test is compared with multiplication by the order.
 */
#include "sapling/bls12_381/g2.h"

#include <gtest/gtest.h>

#include "sapling/test_hex.h"

namespace sapling::bls12_381 {
namespace {

using testing::fromHex;
using testing::toHex;

// x has two Fq components of 48 bytes, hence 96 bytes; the flags share the first byte, as in G1.
const char* kGeneratorCompressed =
    "93e02b6052719f607dacd3a088274f65596bd0d09920b61ab5da61bbdc7f5049334cf11213945d57e5ac7d055d042b7e"
    "024aa2b2f08f0a91260805272dc51051c6e47ad4fa403b02b4510b647ae3d1770bac0326a805bbefd48056c8c121bdb8";

std::optional<G2Affine> compressed(const std::vector<uint8_t>& b, bool checked = true) {
    return G2Affine::fromCompressed(std::span<const uint8_t, 96>(b.data(), 96), checked);
}
// Accepts anything with data(), so the result of toUncompressed passes straight in. It must hold
// at least 192 bytes, as the span does not check.
template <typename A>
std::optional<G2Affine> uncompressed(const A& b, bool checked = true) {
    return G2Affine::fromUncompressed(std::span<const uint8_t, 192>(b.data(), 192), checked);
}

TEST(G2Test, GeneratorEncodings) {
    const G2Affine& g = G2Curve::generator();
    EXPECT_TRUE(g.isOnCurve());
    EXPECT_TRUE(g.isTorsionFree());
    EXPECT_EQ(toHex(g.toCompressed()), kGeneratorCompressed);
    EXPECT_EQ(compressed(fromHex(kGeneratorCompressed)), g);
    EXPECT_EQ(uncompressed(g.toUncompressed()), g);
}

TEST(G2Test, RoundTripsOfMultiples) {
    G2 p = G2::generator();
    for (int i = 0; i < 10; ++i) {
        G2Affine a = p.toAffine();
        auto c = a.toCompressed();
        auto cn = (-a).toCompressed();
        // P and -P have the same x, so unequal bytes prove that the sign of y is recorded.
        EXPECT_NE(c, cn);
        EXPECT_EQ(compressed(std::vector<uint8_t>(c.begin(), c.end())), a);
        EXPECT_EQ(compressed(std::vector<uint8_t>(cn.begin(), cn.end())), -a);
        EXPECT_EQ(uncompressed(a.toUncompressed()), a);
        p = p.doubled() + G2Curve::generator();
    }
    EXPECT_TRUE(G2::generator().mulLimbs(kGroupOrder).isIdentity());
}

TEST(G2Test, CheckedReaderRefusesPointsOutsideTheSubgroup) {
    // The twist's cofactor is large, so a point found by trying x values lies outside the subgroup.
    std::optional<G2Affine> outside;
    // Stops at the first x for which x³ + b is a square in Fq2, which holds for about half of the
    // candidates.
    for (uint64_t i = 1; !outside; ++i) {
        Fq2 x{Fq::fromUint(i), Fq::zero()};
        if (auto y = (x.square() * x + G2Curve::b()).sqrt()) outside = G2Affine::fromCoordinates(x, *y);
    }
    ASSERT_TRUE(outside->isOnCurve());
    EXPECT_FALSE(outside->isTorsionFree());
    auto u = outside->toUncompressed();
    EXPECT_FALSE(uncompressed(u).has_value());
    // The same bytes pass once the checks are off, so the refusal above is due to the subgroup and
    // not to the format.
    EXPECT_TRUE(uncompressed(u, false).has_value());
    auto c = outside->toCompressed();
    EXPECT_FALSE(compressed(std::vector<uint8_t>(c.begin(), c.end())).has_value());

    auto offCurve = G2Curve::generator().toUncompressed();
    // Flips the lowest bit of the last byte of y. y changes by one and no longer fits x, while the
    // flags in the first byte stay as they were.
    offCurve[191] ^= 1;
    EXPECT_FALSE(uncompressed(offCurve).has_value());
}

}  // namespace
}  // namespace sapling::bls12_381

namespace sapling::bls12_381 {
namespace {

TEST(G2Test, FastSubgroupCheckAgreesWithTheOrder) {
    G2 p = G2::generator();
    for (int i = 0; i < 8; ++i) {
        G2Affine a = p.toAffine();
        EXPECT_TRUE(a.isTorsionFree());
        EXPECT_TRUE(a.isTorsionFreeByOrder());
        p = p.doubled() + G2Curve::generator();
    }
    int outside = 0;
    for (uint64_t i = 1; i < 30; ++i) {
        // Both components of x are nonzero, for example (2, 6) for i = 2, unlike the search above,
        // which keeps the second at zero.
        Fq2 x{Fq::fromUint(i), Fq::fromUint(3 * i)};
        if (auto y = (x.square() * x + G2Curve::b()).sqrt()) {
            G2Affine a = G2Affine::fromCoordinates(x, *y);
            EXPECT_EQ(a.isTorsionFree(), a.isTorsionFreeByOrder()) << i;
            outside += a.isTorsionFreeByOrder() ? 0 : 1;
        }
    }
    // Guards against an empty comparison: enough of the 29 candidates must have given points
    // outside the subgroup.
    EXPECT_GT(outside, 5);
}

}  // namespace
}  // namespace sapling::bls12_381
