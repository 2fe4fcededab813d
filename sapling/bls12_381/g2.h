#pragma once

#include "sapling/bls12_381/curve.h"
#include "sapling/bls12_381/tower.h"

namespace sapling::bls12_381 {

// E2, the sextic twist: y^2 = x^3 + 4(u + 1) over Fq2 (§blspairing).
struct G2Curve {
    static const Fq2& b();
    static const Affine<Fq2, G2Curve>& generator();
    // psi(P) (untwist, Frobenius, twist) equals [u] P exactly on G2 (same reference as G1's).
    static bool isTorsionFree(const Affine<Fq2, G2Curve>& p);
};

using G2Affine = Affine<Fq2, G2Curve>;
using G2 = Jacobian<Fq2, G2Curve>;

}  // namespace sapling::bls12_381
