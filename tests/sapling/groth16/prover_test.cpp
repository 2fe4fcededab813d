/*
 * Proves knowledge of a preimage with the small hash circuit and checks the results with the
 * verifier. The parameters come from a synthesis without values and each proof from a second
 * synthesis with a secret, so both runs must lay out variables and constraints alike. One fixture,
 * made on first use, serves both tests.
 */
#include "sapling/groth16/prover.h"

#include <gtest/gtest.h>

#include "sapling/groth16_hash_circuit.h"
#include "sapling/groth16/setup.h"
#include "sapling/groth16/verifier.h"

namespace sapling::groth16 {
namespace {

struct Fixture {
    Parameters params;
    PreparedVerifyingKey pvk;
};

const Fixture& fixture() {
    static const Fixture f = [] {
        r1cs::ConstraintSystem shape(false);
        testing::synthesizeHashCircuit(shape, std::nullopt);
        Parameters p = *generateParameters(shape);
        // Prepared from p.vk before p is moved into the fixture below.
        PreparedVerifyingKey pvk(p.vk);
        return Fixture{std::move(p), std::move(pvk)};
    }();
    return f;
}

TEST(ProverTest, ProofsVerifyAndAreRandomised) {
    r1cs::ConstraintSystem cs(true);
    Fr hash = testing::synthesizeHashCircuit(cs, 0xa5a5a5);
    ASSERT_TRUE(cs.isSatisfied());
    auto p1 = createRandomProof(fixture().params, cs);
    auto p2 = createRandomProof(fixture().params, cs);
    ASSERT_TRUE(p1 && p2);
    EXPECT_NE(p1->toBytes(), p2->toBytes());
    const Fr inputs[] = {hash};
    EXPECT_TRUE(verifyProof(fixture().pvk, *p1, inputs));
    EXPECT_TRUE(verifyProof(fixture().pvk, *p2, inputs));
}

TEST(ProverTest, UnsatisfiedWitnessAndForeignShapes) {
    r1cs::ConstraintSystem cs(true);
    Fr hash = testing::synthesizeHashCircuit(cs, 77);
    // The hash is input 1. Overwriting it after synthesis leaves the auxiliary values alone, so
    // the constraint tying it to the circuit no longer holds.
    cs.setValue(r1cs::Variable{r1cs::Variable::Kind::Input, 1}, hash + Fr::one());
    auto proof = createRandomProof(fixture().params, cs);
    // The prover still returns a proof for this witness; it is verification that fails, even
    // against the altered input.
    ASSERT_TRUE(proof.has_value());
    const Fr inputs[] = {hash + Fr::one()};
    EXPECT_FALSE(verifyProof(fixture().pvk, *proof, inputs));

    r1cs::ConstraintSystem shapeOnly(false);
    testing::synthesizeHashCircuit(shapeOnly, std::nullopt);
    // A system without values gives the prover no witness, and one with a single auxiliary
    // variable does not fit the parameters: both yield nullopt.
    EXPECT_FALSE(createRandomProof(fixture().params, shapeOnly).has_value());
    r1cs::ConstraintSystem other(true);
    other.allocAux(Fr::one());
    EXPECT_FALSE(createRandomProof(fixture().params, other).has_value());
}

}  // namespace
}  // namespace sapling::groth16
