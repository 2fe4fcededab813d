/*
 * Checks 32-bit words in the circuit against native unsigned arithmetic: addition modulo 2^32, xor
 * and rotation, with allocated and constant operands mixed.
 */
#include "sapling/r1cs/uint32.h"

#include <gtest/gtest.h>

namespace sapling::r1cs {
namespace {

TEST(UInt32Test, AdditionWrapsAndRotationAndXor) {
    ConstraintSystem cs(true);
    UInt32 a = UInt32::alloc(cs, 0xfffffff0u);
    UInt32 b = UInt32::alloc(cs, 0x00000123u);
    UInt32 c = UInt32::constant(0x80000001u);
    MultiEq eq(cs);
    UInt32 sum = UInt32::addMany(eq, std::array{a, b, c});
    // Addition leaves its equality pending in eq; without this flush isSatisfied below would not
    // cover the sum.
    eq.flush();
    // 0xfffffff0 + 0x123 wraps to 0x113, and adding 0x80000001 gives 0x80000114.
    EXPECT_EQ(*sum.value(), 0xfffffff0u + 0x123u + 0x80000001u);
    EXPECT_EQ(*a.exclusiveOr(cs, b).value(), 0xfffffff0u ^ 0x123u);
    // The lowest hex digit, 3, moves round to the top.
    EXPECT_EQ(*b.rotateRight(4).value(), 0x30000012u);
    EXPECT_TRUE(cs.isSatisfied());
    // Constants add without constraints.
    std::size_t before = cs.numConstraints();
    // Twice 0x80000001 is 0x100000002, which wraps to 2.
    EXPECT_EQ(*UInt32::addMany(eq, std::array{c, c}).value(), 2u);
    eq.flush();
    EXPECT_EQ(cs.numConstraints(), before);
}

}  // namespace
}  // namespace sapling::r1cs
