#pragma once

// Field elements in the constraint system: allocated numbers and free linear combinations.

#include <optional>
#include <utility>
#include <vector>

#include "sapling/r1cs/boolean.h"

namespace sapling::r1cs {

class AllocatedNum {
public:
    static AllocatedNum alloc(ConstraintSystem& cs, const std::optional<Fr>& value);

    Variable variable() const { return variable_; }
    const std::optional<Fr>& value() const { return value_; }

    // Makes the number a public input: input * 1 = self.
    void inputize(ConstraintSystem& cs) const;

    AllocatedNum mul(ConstraintSystem& cs, const AllocatedNum& other) const;
    AllocatedNum square(ConstraintSystem& cs) const;
    // Witnesses the inverse: self * inverse = 1 (§cctnonzero). False when the value is zero.
    bool assertNonzero(ConstraintSystem& cs) const;

    // The 255 bits, least significant first, without forcing the canonical representation.
    std::vector<Boolean> toBitsLe(ConstraintSystem& cs) const;
    // The canonical bits: the representation is forced below r (§cctrange).
    std::vector<Boolean> toBitsLeStrict(ConstraintSystem& cs) const;

    // (a, b) when condition is 0, (b, a) when it is 1 (§cctselection).
    static std::pair<AllocatedNum, AllocatedNum> conditionallyReverse(ConstraintSystem& cs, const AllocatedNum& a,
                                                                     const AllocatedNum& b, const Boolean& condition);

private:
    AllocatedNum(Variable v, std::optional<Fr> value) : variable_(v), value_(std::move(value)) {}
    Variable variable_;
    std::optional<Fr> value_;
};

// A linear combination with its value, which costs no constraint to form.
class Num {
public:
    Num() = default;
    Num(const AllocatedNum& n) : lc_(n.variable()), value_(n.value()) {}  // NOLINT: a number is a combination
    static Num constant(const Fr& c, bool withValue) {
        Num n;
        n.lc_ = LinearCombination::constant(c);
        n.value_ = withValue ? std::optional<Fr>(c) : std::nullopt;
        return n;
    }
    static Num zero(bool withValue) { return constant(Fr::zero(), withValue); }

    Num addBoolWithCoeff(const Boolean& bit, const Fr& coeff) const;
    LinearCombination lc(const Fr& coeff) const { return lc_ * coeff; }
    const std::optional<Fr>& value() const { return value_; }

private:
    LinearCombination lc_;
    std::optional<Fr> value_;
};

}  // namespace sapling::r1cs
