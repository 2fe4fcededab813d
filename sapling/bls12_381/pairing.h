#pragma once

#include <span>
#include <utility>
#include <vector>

#include "sapling/bls12_381/g1.h"
#include "sapling/bls12_381/g2.h"
#include "sapling/bls12_381/tower.h"

namespace sapling::bls12_381 {

// An element of the target group GT: the r-th roots of unity in Fq12 (§blspairing).
struct Gt {
    Fq12 value = Fq12::one();

    static Gt identity() { return {}; }
    bool isIdentity() const { return value.isOne(); }
    Gt operator*(const Gt& o) const { return {value * o.value}; }
    Gt pow(std::span<const uint64_t> exponent) const { return {value.pow(exponent)}; }
    bool operator==(const Gt& o) const { return value == o.value; }
    bool operator!=(const Gt& o) const { return value != o.value; }
};

// A G2 point with the line coefficients of its Miller loop worked out once, so that pairings
// with a fixed G2 argument (the verifying key) need no inversions.
class G2Prepared {
public:
    explicit G2Prepared(const G2Affine& q);

    bool isIdentity() const { return infinity_; }
    // Per step, the slope on the twist and the constant term lambda * x_T - y_T.
    const std::vector<std::pair<Fq2, Fq2>>& coefficients() const { return coefficients_; }

private:
    std::vector<std::pair<Fq2, Fq2>> coefficients_;
    bool infinity_;
};

// The product of the Miller loops of the optimal ate pairing, before the final exponentiation.
Fq12 multiMillerLoop(std::span<const std::pair<G1Affine, const G2Prepared*>> terms);
// The same with further terms whose G2 points are used once (a proof's B): their lines are worked
// out during the loop in projective form, cheaper than preparing them. The result differs from
// the prepared form's by a factor that the final exponentiation removes.
Fq12 multiMillerLoop(std::span<const std::pair<G1Affine, const G2Prepared*>> terms,
                     std::span<const std::pair<G1Affine, G2Affine>> unprepared);
Gt finalExponentiation(const Fq12& f);
// f^((q^12 - 1) / r) by square-and-multiply, for cross-checking: finalExponentiation gives its cube.
Gt finalExponentiationByDefinition(const Fq12& f);
Gt pairing(const G1Affine& p, const G2Affine& q);

}  // namespace sapling::bls12_381
