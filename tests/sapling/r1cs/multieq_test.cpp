/*
 * Checks that equalities are gathered into shared constraints, that the remainder is written when
 * the batch object goes away, and that a packed equality still binds.
 */
#include "sapling/r1cs/multieq.h"

#include <gtest/gtest.h>

namespace sapling::r1cs {
namespace {

TEST(MultiEqTest, BatchesEqualitiesBelowTheCapacity) {
    ConstraintSystem cs(true);
    std::vector<Variable> left, right;
    {
        MultiEq eq(cs);
        // Eight 34-bit checks: seven fit in one constraint (238 bits), the eighth opens a second.
        for (std::uint64_t i = 0; i < 8; ++i) {
            Variable a = cs.allocAux(Fr::fromU64(1000 + i));
            Variable b = cs.allocAux(Fr::fromU64(1000 + i));
            left.push_back(a);
            right.push_back(b);
            eq.enforceEqual(34, a, b);
        }
        // The eighth check would bring the total to 272 bits, more than a field element can hold,
        // so the first seven have been written and the eighth is still pending.
        EXPECT_EQ(cs.numConstraints(), 1u);
    }
    // Leaving the scope destroyed eq, which wrote the pending check.
    EXPECT_EQ(cs.numConstraints(), 2u);
    EXPECT_TRUE(cs.isSatisfied());
    // Pair 3 shares its constraint with six others, and 7 against 1003 must still upset it.
    cs.setValue(right[3], Fr::fromU64(7));
    EXPECT_FALSE(cs.isSatisfied());
}

TEST(MultiEqTest, NothingPendingWritesNothing) {
    ConstraintSystem cs(true);
    {
        MultiEq eq(cs);
        eq.flush();
    }
    EXPECT_EQ(cs.numConstraints(), 0u);
}

}  // namespace
}  // namespace sapling::r1cs
