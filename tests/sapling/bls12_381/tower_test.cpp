/*
 * Checks the extension fields Fq2, Fq6 and Fq12 built on Fq. The sample functions build on one
 * another to give repeatable elements from small seeds, and the tests hold them to field
 * identities: inverses, square roots, and Frobenius against plain exponentiation. The last test
 * compares the Fq2 product with a formula in Fq operations, with the assembly flag off and then as
 * detected, and restores the flag.
 */
#include "sapling/bls12_381/tower.h"

#include <gtest/gtest.h>

namespace sapling::bls12_381 {
namespace {

// The modulus q as an exponent, in 64-bit limbs with the least significant first.
constexpr uint64_t kQ[6] = {0xb9feffffffffaaab, 0x1eabfffeb153ffff, 0x6730d2a0f6b0f624,
                            0x64774b84f38512bf, 0x4b1ba7b6434bacd7, 0x1a0111ea397fe69a};

// For example, sample2(5, 9) is (25 + 9, 9 * 31 + 7) = (34, 286).
Fq2 sample2(uint64_t a, uint64_t b) { return {Fq::fromUint(a).square() + Fq::fromUint(b), Fq::fromUint(b * 31 + 7)}; }

Fq6 sample6(uint64_t seed) { return {sample2(seed, seed + 1), sample2(seed + 2, seed + 3), sample2(seed + 4, seed + 5)}; }

// The halves use seeds that do not overlap: sample12(4) draws on 4 to 9 and on 15 to 20.
Fq12 sample12(uint64_t seed) { return {sample6(seed), sample6(seed + 11)}; }

TEST(TowerTest, Fq2InverseSquareRootAndEncoding) {
    Fq2 a = sample2(5, 9);
    EXPECT_EQ(a * *a.inverse(), Fq2::one());
    auto root = a.square().sqrt();
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(root->square(), a.square());
    // An Fq2 element is a square exactly when its norm is a square in Fq.
    int nonSquares = 0;
    for (uint64_t i = 1; i < 12; ++i) {
        Fq2 x = sample2(i, i + 4);
        // With u² = -1, the norm of c0 + c1 u is c0² + c1², an element of Fq.
        bool normIsSquare = (x.c0.square() + x.c1.square()).sqrt().has_value();
        EXPECT_EQ(x.sqrt().has_value(), normIsSquare);
        nonSquares += normIsSquare ? 0 : 1;
    }
    EXPECT_GT(nonSquares, 0);
    auto bytes = a.toBytes();
    auto back = Fq2::fromBytes(bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, a);
    // Here c1 = 286 = 0x11e, so byte 47 is 0x1e; with the components swapped it would be 0x22,
    // from c0 = 34.
    EXPECT_EQ(bytes[47], a.c1.toBytes()[47]);  // c1 comes first
}

TEST(TowerTest, InversesInEveryExtension) {
    Fq6 b = sample6(3);
    EXPECT_EQ(b * *b.inverse(), Fq6::one());
    Fq12 c = sample12(4);
    EXPECT_EQ(c * *c.inverse(), Fq12::one());
    EXPECT_EQ(c.square(), c * c);
}

TEST(TowerTest, FrobeniusIsRaisingToQ) {
    Fq2 a = sample2(2, 3);
    EXPECT_EQ(a.frobenius(), a.pow(kQ));
    Fq12 c = sample12(8);
    EXPECT_EQ(c.frobenius(), c.pow(kQ));
    // Six applications raise to the power q^6, which in Fq12 over Fq6 negates the second half, the
    // same as conjugation.
    EXPECT_EQ(c.frobenius().frobenius().frobenius().frobenius().frobenius().frobenius(), c.conjugate());
}

}  // namespace
}  // namespace sapling::bls12_381

#include "sapling/field/montgomery_x86.h"

namespace sapling::bls12_381 {
namespace {

TEST(TowerTest, Fq2ProductMatchesTheSchoolbookFormulaOnBothPaths) {
    // Karatsuba's middle product takes unreduced sums; values near q make those sums exceed q.
    std::vector<Fq> values = {Fq::zero(), Fq::one(), -Fq::one(), -Fq::fromUint(2), -Fq::fromUint(3)};
    Fq x = Fq::fromUint(0x0123456789abcdefULL);
    for (int i = 0; i < 60; ++i) {
        x = x * x + Fq::fromUint(3);
        values.push_back(x);
        // Putting x next to -x gives windows whose two components, as residues, add up to exactly
        // q, the boundary for an unreduced sum.
        values.push_back(-x);
    }
    const bool saved = detail::mulxAdxEnabled;
    for (bool assembly : {false, true}) {
        detail::mulxAdxEnabled = assembly && detail::detectMulxAdx();
        // Slides a window of four neighbours over the list; writing i + 3 on the left avoids an
        // unsigned subtraction.
        for (std::size_t i = 0; i + 3 < values.size(); ++i) {
            const Fq2 a{values[i], values[i + 1]};
            const Fq2 b{values[i + 2], values[i + 3]};
            const Fq2 expected{a.c0 * b.c0 - a.c1 * b.c1, a.c0 * b.c1 + a.c1 * b.c0};
            EXPECT_EQ(a * b, expected) << i << " " << assembly;
            EXPECT_EQ(a.square(), a * a) << i << " " << assembly;
        }
    }
    detail::mulxAdxEnabled = saved;
}

}  // namespace
}  // namespace sapling::bls12_381
