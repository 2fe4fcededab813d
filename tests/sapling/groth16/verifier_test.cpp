/*
 * Runs setup, proving and verification on the hash circuit once, then varies the public inputs and
 * the proof bytes. Only the original combination may verify.
 */
#include "sapling/groth16/verifier.h"

#include <gtest/gtest.h>

#include "sapling/groth16_hash_circuit.h"
#include "sapling/groth16/prover.h"
#include "sapling/groth16/setup.h"

namespace sapling::groth16 {
namespace {

TEST(VerifierTest, RefusesFlippedBitsAndOtherInputs) {
    r1cs::ConstraintSystem shape(false);
    testing::synthesizeHashCircuit(shape, std::nullopt);
    Parameters params = *generateParameters(shape);
    PreparedVerifyingKey pvk(params.vk);
    r1cs::ConstraintSystem cs(true);
    Fr hash = testing::synthesizeHashCircuit(cs, 123456);
    Proof proof = *createRandomProof(params, cs);
    const Fr inputs[] = {hash};
    ASSERT_TRUE(verifyProof(pvk, proof, inputs));

    const Fr other[] = {hash + Fr::one()};
    EXPECT_FALSE(verifyProof(pvk, proof, other));
    // The circuit has one public input, so an empty list has the wrong length and is refused.
    EXPECT_FALSE(verifyProof(pvk, proof, std::span<const Fr>()));

    auto bytes = proof.toBytes();
    // Two bytes from each of the three encoded points, which start at 0, 48 and 144. Bytes 47 and
    // 191 are the last of the first and third point.
    for (std::size_t byte : {1u, 47u, 50u, 120u, 150u, 191u}) {
        auto flipped = bytes;
        flipped[byte] ^= 0x04;
        auto decoded = Proof::fromBytes(flipped);
        // A flipped bit either gives no point at all or a proof that does not verify.
        if (decoded) {
            EXPECT_FALSE(verifyProof(pvk, *decoded, inputs)) << byte;
        }
    }
}

}  // namespace
}  // namespace sapling::groth16
