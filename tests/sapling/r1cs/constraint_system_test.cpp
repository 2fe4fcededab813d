/*
 * Runs small hand-made systems through allocation, constraint writing and checking, once with
 * values and once with the shape alone. Constraints are judged against the current assignment, so
 * changing a value afterwards changes the verdict.
 */
#include "sapling/r1cs/constraint_system.h"

#include <gtest/gtest.h>

namespace sapling::r1cs {
namespace {

TEST(ConstraintSystemTest, FindsTheFirstUnsatisfiedConstraint) {
    ConstraintSystem cs(true);
    Variable a = cs.allocAux(Fr::fromU64(3));
    Variable b = cs.allocAux(Fr::fromU64(5));
    Variable c = cs.allocAux(Fr::fromU64(15));
    Variable x = cs.allocInput(Fr::fromU64(15));
    cs.enforce(a, b, c);
    cs.enforce(x, Variable::one(), c);
    EXPECT_TRUE(cs.isSatisfied());
    // The constant one takes an input slot of its own, so one allocation gives two inputs.
    EXPECT_EQ(cs.numInputs(), 2u);
    EXPECT_EQ(cs.numAux(), 3u);
    // x occurs only in the second constraint, where 16 * 1 differs from 15, so index 1 is
    // reported. Raising b to 6 also breaks the first one (3 * 6 is not 15), and the lower index
    // wins.
    cs.setValue(x, Fr::fromU64(16));
    EXPECT_EQ(cs.firstUnsatisfied(), std::optional<std::size_t>(1));
    cs.setValue(b, Fr::fromU64(6));
    EXPECT_EQ(cs.firstUnsatisfied(), std::optional<std::size_t>(0));
}

TEST(ConstraintSystemTest, ShapeOnlySystemHasNoValues) {
    ConstraintSystem cs(false);
    Variable a = cs.allocAux(std::nullopt);
    cs.enforce(a, a, a);
    EXPECT_FALSE(cs.value(a).has_value());
    EXPECT_FALSE(cs.isSatisfied());
    EXPECT_EQ(cs.numConstraints(), 1u);
}

}  // namespace
}  // namespace sapling::r1cs
