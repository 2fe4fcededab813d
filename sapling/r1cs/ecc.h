#pragma once

// Jubjub in the constraint system (§cctelliptic): affine ctEdwards points with allocated
// coordinates, affine Montgomery points as combinations, and scalar multiplications.

#include <array>
#include <vector>

#include "sapling/jubjub/point.h"
#include "sapling/r1cs/lookup.h"

namespace sapling::r1cs {

// The Montgomery curve's A = 40962 and the scale sqrt(-40964) of the ctEdwards <-> Montgomery
// maps (§ecbackground, §cctconversion).
const Fr& montgomeryA();
const Fr& montgomeryScale();

// (x, y) = CtEdwardsToMont(u, v); the point must be neither (0, 1) nor (0, -1).
Coordinates edwardsToMontgomery(const AffinePoint& p);

// The windows of a fixed base for fixedBaseMultiplication: window j holds k * 8^j * B for
// k = 0..7 as ctEdwards coordinates, enough windows for 252-bit scalars.
using FixedBaseWindows = std::vector<std::array<Coordinates, 8>>;
FixedBaseWindows fixedBaseWindows(const JubjubPoint& base);

class EdwardsPoint {
public:
    EdwardsPoint(AllocatedNum u, AllocatedNum v) : u_(std::move(u)), v_(std::move(v)) {}

    // Allocates the coordinates and checks the curve equation (§cctedvalidate).
    static EdwardsPoint witness(ConstraintSystem& cs, const std::optional<JubjubPoint>& p);
    static EdwardsPoint interpret(ConstraintSystem& cs, const AllocatedNum& u, const AllocatedNum& v);

    const AllocatedNum& u() const { return u_; }
    const AllocatedNum& v() const { return v_; }

    void inputize(ConstraintSystem& cs) const;
    // repr_J: the 255 bits of v then the low bit of u, v and u unpacked strictly.
    std::vector<Boolean> repr(ConstraintSystem& cs) const;
    // Three doublings then u != 0 (§cctednonsmallorder). False when the witness is of small order.
    bool assertNotSmallOrder(ConstraintSystem& cs) const;

    EdwardsPoint add(ConstraintSystem& cs, const EdwardsPoint& other) const;
    EdwardsPoint doubled(ConstraintSystem& cs) const;
    // This point when the condition holds, the identity (0, 1) otherwise.
    EdwardsPoint conditionallySelect(ConstraintSystem& cs, const Boolean& condition) const;
    // Variable-base multiplication by the bits, least significant first (§cctvarscalarmult).
    EdwardsPoint mul(ConstraintSystem& cs, const std::vector<Boolean>& bitsLe) const;

private:
    AllocatedNum u_, v_;
};

class MontgomeryPoint {
public:
    // Takes the coordinates as they are: the caller knows the point is on the curve.
    MontgomeryPoint(Num x, Num y) : x_(std::move(x)), y_(std::move(y)) {}

    // Incomplete addition (§cctmontarithmetic): the x-coordinates must differ.
    MontgomeryPoint add(ConstraintSystem& cs, const MontgomeryPoint& other) const;
    // The same constraints with the slope (y' - y) / (x' - x) worked out by the caller, who can
    // share one inversion among many additions.
    MontgomeryPoint add(ConstraintSystem& cs, const MontgomeryPoint& other, const Fr& slope) const;
    EdwardsPoint toEdwards(ConstraintSystem& cs) const;

private:
    MontgomeryPoint add(ConstraintSystem& cs, const MontgomeryPoint& other, const std::optional<Fr>* slope) const;

    Num x_, y_;
};

// [scalar] B with 3-bit windows (§cctfixedscalarmult), the scalar's bits least significant first.
EdwardsPoint fixedBaseMultiplication(ConstraintSystem& cs, const FixedBaseWindows& base,
                                     const std::vector<Boolean>& bitsLe);

}  // namespace sapling::r1cs
