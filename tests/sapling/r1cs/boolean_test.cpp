/*
 * Tests Boolean operations by value and by constraint. Values are read back from the results,
 * while isSatisfied() tells whether the constraints written along the way hold for them.
 */
#include "sapling/r1cs/boolean.h"

#include <gtest/gtest.h>

namespace sapling::r1cs {
namespace {

// Every operand form: constant false/true, allocated 0/1, negated allocated 0/1.
std::vector<Boolean> operands(ConstraintSystem& cs) {
    // Two constants and two forms for each allocated value make six operands, so the test below
    // covers 36 ordered pairs.
    std::vector<Boolean> out = {Boolean::constant(false), Boolean::constant(true)};
    for (bool v : {false, true}) {
        Boolean b = AllocatedBit::alloc(cs, v);
        out.push_back(b);
        out.push_back(b.negated());
    }
    return out;
}

TEST(BooleanTest, ExclusiveOrAndConjunctionOverEveryForm) {
    ConstraintSystem cs(true);
    auto ops = operands(cs);
    for (const auto& a : ops) {
        for (const auto& b : ops) {
            EXPECT_EQ(*Boolean::exclusiveOr(cs, a, b).value(), *a.value() != *b.value());
            EXPECT_EQ(*Boolean::conjunction(cs, a, b).value(), *a.value() && *b.value());
        }
    }
    EXPECT_TRUE(cs.isSatisfied());
}

TEST(BooleanTest, BitsRefuseOtherValuesAndEqualityIsEnforced) {
    ConstraintSystem cs(true);
    AllocatedBit bit = AllocatedBit::alloc(cs, true);
    EXPECT_TRUE(cs.isSatisfied());
    // Overwrites the assigned value after allocation. 2 is neither 0 nor 1, so the constraint
    // written by alloc must fail.
    cs.setValue(bit.variable(), Fr::fromU64(2));
    EXPECT_FALSE(cs.isSatisfied());

    ConstraintSystem eq(true);
    Boolean a = AllocatedBit::alloc(eq, true);
    Boolean b = AllocatedBit::alloc(eq, false);
    EXPECT_TRUE(Boolean::enforceEqual(eq, a, b.negated()));
    EXPECT_TRUE(eq.isSatisfied());
    // Still returns true: with allocated bits a mismatch shows up as an unsatisfied constraint.
    // Only two differing constants, as below, are refused through the return value.
    EXPECT_TRUE(Boolean::enforceEqual(eq, a, b));
    EXPECT_FALSE(eq.isSatisfied());
    EXPECT_FALSE(Boolean::enforceEqual(eq, Boolean::constant(true), Boolean::constant(false)));
}

TEST(BooleanTest, DecompositionsAllocateEveryBit) {
    ConstraintSystem cs(true);
    // Bits 0, 2 and 63 are set, which shows that the lowest bit comes first.
    auto bits = u64IntoBooleansLe(cs, 0x8000000000000005ULL);
    ASSERT_EQ(bits.size(), 64u);
    EXPECT_TRUE(*bits[0].value());
    EXPECT_FALSE(*bits[1].value());
    EXPECT_TRUE(*bits[63].value());
    EXPECT_EQ(fsIntoBooleansLe(cs, Fs::fromU64(6)).size(), 252u);
    EXPECT_EQ(frIntoBooleansLe(cs, Fr::fromU64(6)).size(), 255u);
    // One constraint per bit, 571 in all, so leading zeros are allocated too and nothing else is
    // constrained.
    EXPECT_EQ(cs.numConstraints(), 64u + 252u + 255u);
    EXPECT_TRUE(cs.isSatisfied());
}

}  // namespace
}  // namespace sapling::r1cs
