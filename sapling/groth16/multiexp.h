#pragma once

// Multi-scalar multiplication sum s_i P_i with Pippenger's bucket method, on every core.

#include <span>
#include <vector>

#include "sapling/bls12_381/g1.h"
#include "sapling/bls12_381/g2.h"
#include "sapling/field/fr.h"

namespace sapling::groth16 {

// bases and scalars must have the same length.
bls12_381::G1 multiexp(std::span<const bls12_381::G1Affine> bases, std::span<const Fr> scalars);
bls12_381::G2 multiexp(std::span<const bls12_381::G2Affine> bases, std::span<const Fr> scalars);

// [s] P for many scalars and one point, with a window table of the point.
std::vector<bls12_381::G1Affine> fixedBaseBatch(const bls12_381::G1& base, std::span<const Fr> scalars);
std::vector<bls12_381::G2Affine> fixedBaseBatch(const bls12_381::G2& base, std::span<const Fr> scalars);

// [s] P for one point, variable base, in constant time (s may be a prover's blinding factor).
bls12_381::G1 mul(const bls12_381::G1& p, const Fr& s);
bls12_381::G2 mul(const bls12_381::G2& p, const Fr& s);

}  // namespace sapling::groth16
