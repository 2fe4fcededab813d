#pragma once

#include "sapling/bls12_381/curve.h"
#include "sapling/bls12_381/fq.h"

namespace sapling::bls12_381 {

// E1: y^2 = x^3 + 4 over Fq (§blspairing).
struct G1Curve {
    static const Fq& b();
    static const Affine<Fq, G1Curve>& generator();
    // sigma(P) = (beta x, y) with beta a cube root of unity equals -[u^2] P exactly on G1
    // (Scott, "A note on group membership tests for G1, G2 and GT on BLS pairing-friendly curves").
    static bool isTorsionFree(const Affine<Fq, G1Curve>& p);
};

using G1Affine = Affine<Fq, G1Curve>;
using G1 = Jacobian<Fq, G1Curve>;

}  // namespace sapling::bls12_381
