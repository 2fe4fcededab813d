/*
 * Runs the circuit's curve operations next to native Jubjub arithmetic and expects the same affine
 * coordinates. Scalars enter as allocated bits, least significant first, and the constraint system
 * must hold at the end of each valid computation. The last test feeds in points that must leave
 * the system unsatisfied.
 */
#include "sapling/r1cs/ecc.h"

#include <gtest/gtest.h>

#include "sapling/hash/group_hash.h"

namespace sapling::r1cs {
namespace {

JubjubPoint samplePoint(std::uint64_t k) { return generators().spendAuth.base() * Fs::fromU64(k); }

// Reads the values the circuit point carries, so the system behind it must have been built with
// values.
void expectPoint(const EdwardsPoint& p, const JubjubPoint& expected) {
    AffinePoint a = expected.toAffine();
    EXPECT_EQ(*p.u().value(), a.u);
    EXPECT_EQ(*p.v().value(), a.v);
}

TEST(EccTest, AdditionDoublingAndVariableBaseMultiplication) {
    ConstraintSystem cs(true);
    JubjubPoint p = samplePoint(11), q = samplePoint(29);
    EdwardsPoint a = EdwardsPoint::witness(cs, p);
    EdwardsPoint b = EdwardsPoint::witness(cs, q);
    expectPoint(a.add(cs, b), p + q);
    expectPoint(a.doubled(cs), p.doubled());
    Fs scalar = Fs::fromU64(0x1234567890abULL);
    std::vector<Boolean> bits;
    for (bool bit : scalar.toBitsLe()) bits.emplace_back(AllocatedBit::alloc(cs, bit));
    expectPoint(a.mul(cs, bits), p * scalar);
    EXPECT_TRUE(a.assertNotSmallOrder(cs));
    EXPECT_TRUE(cs.isSatisfied());
}

TEST(EccTest, FixedBaseMultiplicationAndMontgomeryConversion) {
    ConstraintSystem cs(true);
    // Minus three is r_J - 3, close to the group order, so the high windows of the fixed-base
    // tables are used as well as the low ones.
    Fs scalar = -Fs::fromU64(3);
    std::vector<Boolean> bits;
    for (bool bit : scalar.toBitsLe()) bits.emplace_back(AllocatedBit::alloc(cs, bit));
    const JubjubPoint& base = generators().valueCommitRandomness.base();
    expectPoint(fixedBaseMultiplication(cs, fixedBaseWindows(base), bits), base * scalar);

    JubjubPoint p = samplePoint(5), q = samplePoint(8);
    // The sum is taken in Montgomery form and converted back before it is compared with the native
    // one. The chord formula divides by the difference of the x coordinates, so the two operands
    // must be different points, here 5 and 8 times the base.
    auto mp = edwardsToMontgomery(p.toAffine());
    auto mq = edwardsToMontgomery(q.toAffine());
    MontgomeryPoint a(Num::constant(mp.first, true), Num::constant(mp.second, true));
    MontgomeryPoint b(Num::constant(mq.first, true), Num::constant(mq.second, true));
    expectPoint(a.add(cs, b).toEdwards(cs), p + q);
    EXPECT_TRUE(cs.isSatisfied());
}

TEST(EccTest, OffCurveAndSmallOrderWitnessesFail) {
    ConstraintSystem cs(true);
    AllocatedNum u = AllocatedNum::alloc(cs, Fr::fromU64(1));
    AllocatedNum v = AllocatedNum::alloc(cs, Fr::fromU64(2));
    // At (1, 2) the curve equation -u^2 + v^2 = 1 + d * u^2 * v^2 would need 3 = 1 + 4d, which
    // Jubjub's d does not meet.
    EdwardsPoint::interpret(cs, u, v);
    EXPECT_FALSE(cs.isSatisfied());

    // (0, -1) has order 2.
    ConstraintSystem small(true);
    // This point does lie on the curve (0 + 1 = 1 + 0), so the failure comes from the small-order
    // check and not from the curve equation. It needs a fresh system because the first one is
    // already unsatisfied.
    EdwardsPoint t = EdwardsPoint::witness(small, *JubjubPoint::fromAffine(Fr::zero(), -Fr::one()));
    EXPECT_FALSE(t.assertNotSmallOrder(small));
    EXPECT_FALSE(small.isSatisfied());
}

}  // namespace
}  // namespace sapling::r1cs
