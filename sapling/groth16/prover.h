#pragma once

// The Groth16 prover (§groth): a proof for the values of a synthesised circuit, randomised by
// r and s.

#include <optional>

#include "sapling/groth16/parameters.h"
#include "sapling/groth16/proof.h"
#include "sapling/r1cs/constraint_system.h"

namespace sapling::groth16 {

// Nothing when the system has no values or the parameters do not fit its shape. The proof of
// an unsatisfied system is made but does not verify.
std::optional<Proof> createProof(const Parameters& params, const r1cs::ConstraintSystem& cs, const Fr& r,
                                 const Fr& s);
std::optional<Proof> createRandomProof(const Parameters& params, const r1cs::ConstraintSystem& cs);

}  // namespace sapling::groth16
