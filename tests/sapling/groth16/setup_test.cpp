/*
 * Generates parameters from the value-free hash circuit and compares the length of each vector
 * with counts taken from the constraint system. A second case shows that generation is refused
 * when a variable takes part in no constraint.
 */
#include "sapling/groth16/setup.h"

#include <gtest/gtest.h>

#include "sapling/groth16_hash_circuit.h"

namespace sapling::groth16 {
namespace {

TEST(SetupTest, VectorSizesFollowTheShape) {
    r1cs::ConstraintSystem shape(false);
    testing::synthesizeHashCircuit(shape, std::nullopt);
    auto params = generateParameters(shape);
    ASSERT_TRUE(params.has_value());
    QueryDensity density = queryDensity(shape);
    // The domain is the smallest power of two that holds all constraints and inputs: a sum of 700
    // would give m = 1024 and 1023 entries in h.
    std::size_t m = 1;
    while (m < shape.numConstraints() + shape.numInputs()) m <<= 1;
    EXPECT_EQ(params->h.size(), m - 1);
    EXPECT_EQ(params->l.size(), shape.numAux());
    // One entry for the constant input and one for the hash.
    EXPECT_EQ(params->vk.ic.size(), 2u);
    // Inputs are all counted, auxiliary variables only where the density marks them as used in A.
    EXPECT_EQ(params->a.size(), shape.numInputs() + static_cast<std::size_t>(std::count(density.aAux.begin(), density.aAux.end(), true)));
    EXPECT_EQ(params->bG1.size(), params->bG2.size());
}

TEST(SetupTest, RefusesAnUnconstrainedVariable) {
    r1cs::ConstraintSystem shape(false);
    testing::synthesizeHashCircuit(shape, std::nullopt);
    // Allocated after synthesis and used nowhere, so it has no constraint.
    shape.allocAux(std::nullopt);
    EXPECT_FALSE(generateParameters(shape).has_value());
}

}  // namespace
}  // namespace sapling::groth16
