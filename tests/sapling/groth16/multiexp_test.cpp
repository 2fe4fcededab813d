/*
 * Checks multiexp and fixedBaseBatch in G1 and G2 against sums of single multiplications. Each
 * test builds bases and scalars in a loop and adds the same terms one by one into an expected
 * point, which starts as the identity. The inputs are chosen to reach special cases: zero and unit
 * scalars, repeated and opposite points, identities, and digits that carry. Sizes vary because the
 * method may change with the count.
 */
#include "sapling/groth16/multiexp.h"

#include <gtest/gtest.h>

namespace sapling::groth16 {
namespace {

using bls12_381::G1;
using bls12_381::G2;

TEST(MultiexpTest, MatchesTheNaiveSum) {
    for (std::size_t n : {0u, 1u, 7u, 300u}) {
        std::vector<bls12_381::G1Affine> bases;
        std::vector<bls12_381::G2Affine> bases2;
        std::vector<Fr> scalars;
        G1 expected;
        G2 expected2;
        G1 p = G1::generator();
        G2 q = G2::generator();
        for (std::size_t i = 0; i < n; ++i) {
            // Out of each five scalars one is zero, one is one and three are random, so the
            // special cases are mixed in with general ones.
            Fr s = i % 5 == 0 ? Fr::zero() : i % 5 == 1 ? Fr::one() : Fr::random();
            bases.push_back(p.toAffine());
            bases2.push_back(q.toAffine());
            scalars.push_back(s);
            expected += mul(p, s);
            expected2 += mul(q, s);
            // The G1 bases run G, 3G, 7G and so on, while the G2 bases are G, 2G, 3G, so the
            // points within each list differ.
            p = p.doubled() + G1::generator();
            q = q + G2::generator();
        }
        EXPECT_EQ(multiexp(bases, scalars), expected) << n;
        if (n <= 7) {
            EXPECT_EQ(multiexp(bases2, scalars), expected2) << n;
        }
    }
}

TEST(MultiexpTest, FixedBaseBatchMatchesSingleMultiplications) {
    // Zero must give the identity, and -1 is r - 1, the largest scalar.
    std::vector<Fr> scalars = {Fr::zero(), Fr::one(), -Fr::one(), Fr::random(), Fr::random()};
    auto points = fixedBaseBatch(G1::generator(), scalars);
    auto points2 = fixedBaseBatch(G2::generator(), scalars);
    for (std::size_t i = 0; i < scalars.size(); ++i) {
        EXPECT_EQ(G1(points[i]), mul(G1::generator(), scalars[i]));
        EXPECT_EQ(G2(points2[i]), mul(G2::generator(), scalars[i]));
    }
    EXPECT_TRUE(points[0].infinity);
}

}  // namespace
}  // namespace sapling::groth16

namespace sapling::groth16 {
namespace {

TEST(MultiexpTest, RepeatedPointsNegationsAndEqualDigits) {
    // The same base many times, its negation, and scalars sharing digits exercise the doubling,
    // cancelling and overflow paths of the buckets.
    G1 g = G1::generator();
    std::vector<bls12_381::G1Affine> bases;
    std::vector<Fr> scalars;
    G1 expected;
    for (std::size_t i = 0; i < 2000; ++i) {
        // The bases cycle through G, -G and 2G while the scalars cycle with period 7, so opposite
        // points meet under one scalar: i = 0 adds 5G and i = 7 adds -5G.
        G1 p = (i % 3 == 0) ? g : (i % 3 == 1) ? -g : g.doubled();
        Fr s = (i % 7 == 0) ? Fr::fromU64(5) : (i % 7 == 1) ? Fr::fromU64(2) : Fr::fromU64(i * 977 + 3).square();
        bases.push_back(p.toAffine());
        scalars.push_back(s);
        expected += mul(p, s);
    }
    EXPECT_EQ(multiexp(bases, scalars), expected);
    // 300 equal points with the same scalar 3 all share their digits, and the sum is 300 * 3 = 900
    // times the generator.
    std::vector<bls12_381::G2Affine> bases2(300, G2::generator().toAffine());
    std::vector<Fr> scalars2(300, Fr::fromU64(3));
    EXPECT_EQ(multiexp(bases2, scalars2), mul(G2::generator(), Fr::fromU64(900)));
}

}  // namespace
}  // namespace sapling::groth16

namespace sapling::groth16 {
namespace {

TEST(MultiexpTest, ScalarsWhoseSignedDigitsCarryIntoTheTopWindow) {
    // r - 1, r - 2 and scalars with long runs of ones carry through every window; sizes pick
    // different window widths.
    const Fr two64 = Fr::fromU64(1ULL << 63).doubled();
    for (std::size_t n : {5u, 40u, 700u}) {
        std::vector<bls12_381::G1Affine> bases;
        std::vector<Fr> scalars;
        G1 expected;
        G1 p = G1::generator();
        for (std::size_t i = 0; i < n; ++i) {
            Fr s;
            switch (i % 4) {
                case 0: s = -Fr::one(); break;
                case 1: s = -Fr::fromU64(2 + i); break;
                case 2: s = two64 * two64 * two64 - Fr::one(); break;  // 2^192 - 1
                default: s = Fr::fromU64(~0ULL) * Fr::fromU64(i + 1); break;
            }
            bases.push_back(p.toAffine());
            scalars.push_back(s);
            expected += mul(p, s);
            // Base i is 2^i times the generator, so the bases differ while the scalars follow
            // their cycle of four.
            p = p.doubled();
        }
        EXPECT_EQ(multiexp(bases, scalars), expected) << n;
    }
}

}  // namespace
}  // namespace sapling::groth16

namespace sapling::groth16 {
namespace {

TEST(MultiexpTest, UnitScalarsOverIdentitiesOppositesAndEqualPoints) {
    // Scalars of one take the pairwise affine sums: identities, P + (-P) and P + P land in the
    // same level as ordinary sums, at odd and even counts.
    const G1 g = G1::generator();
    for (std::size_t n : {17u, 64u, 333u}) {
        std::vector<bls12_381::G1Affine> bases;
        std::vector<bls12_381::G2Affine> bases2;
        G1 expected;
        G2 expected2;
        G1 p = g;
        for (std::size_t i = 0; i < n; ++i) {
            G1 q;
            switch (i % 6) {
                case 0: q = G1(); break;
                case 1: q = p; break;
                case 2: q = -p; break;  // cancels the one before it when paired
                case 3: q = p; break;
                case 4: q = p; break;   // equal to the one before it
                default: q = p.doubled() + g; break;
            }
            p = p + g;
            bases.push_back(q.toAffine());
            expected += q;
            // The multiple is i + 1, or 7 when i % 4 is 3, and each fifth point is negated. So i =
            // 6 and i = 7 both give 7G side by side, and i = 15 gives -7G.
            const G2 q2 = G2::generator().mulLimbs(std::array<std::uint64_t, 1>{i % 4 == 3 ? 7u : i + 1});
            bases2.push_back((i % 5 == 0 ? -q2 : q2).toAffine());
            expected2 += i % 5 == 0 ? -q2 : q2;
        }
        // With unit scalars the result is the plain sum of the points, so expected needs no
        // multiplication.
        const std::vector<Fr> ones(n, Fr::one());
        EXPECT_EQ(multiexp(bases, ones), expected) << n;
        EXPECT_EQ(multiexp(bases2, ones), expected2) << n;
    }
}

}  // namespace
}  // namespace sapling::groth16
