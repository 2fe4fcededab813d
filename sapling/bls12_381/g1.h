#pragma once

#include "sapling/bls12_381/curve.h"
#include "sapling/bls12_381/fq.h"

namespace sapling::bls12_381 {

// E1: y^2 = x^3 + 4 over Fq (§blspairing).
struct G1Curve {
    static const Fq& b();
    static const Affine<Fq, G1Curve>& generator();
};

using G1Affine = Affine<Fq, G1Curve>;
using G1 = Jacobian<Fq, G1Curve>;

}  // namespace sapling::bls12_381
