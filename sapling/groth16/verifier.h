#pragma once

// The Groth16 verifier (§groth): e(A, B) = e(alpha, beta) e(sum x_i IC_i, gamma) e(C, delta).

#include <span>

#include "sapling/field/fr.h"
#include "sapling/groth16/parameters.h"
#include "sapling/groth16/proof.h"

namespace sapling::groth16 {

// The public inputs without the leading one; false also when their number does not fit the key.
bool verifyProof(const PreparedVerifyingKey& pvk, const Proof& proof, std::span<const Fr> publicInputs);

}  // namespace sapling::groth16
