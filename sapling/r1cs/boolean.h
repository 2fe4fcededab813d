#pragma once

// Bits in the constraint system (§cctboolean, §cctxor) and the bit decompositions of integers
// and field elements (§cctmodpack).

#include <cstdint>
#include <optional>
#include <vector>

#include "sapling/field/fr.h"
#include "sapling/field/fs.h"
#include "sapling/r1cs/constraint_system.h"

namespace sapling::r1cs {

// A variable constrained to 0 or 1.
class AllocatedBit {
public:
    // Allocates the bit with the boolean constraint (1 - b) * b = 0.
    static AllocatedBit alloc(ConstraintSystem& cs, std::optional<bool> value);
    // Allocates a bit that must be 0 when mustBeFalse is 1: (1 - mustBeFalse - b) * b = 0.
    static AllocatedBit allocConditionally(ConstraintSystem& cs, std::optional<bool> value,
                                           const AllocatedBit& mustBeFalse);

    static AllocatedBit exclusiveOr(ConstraintSystem& cs, const AllocatedBit& a, const AllocatedBit& b);
    static AllocatedBit conjunction(ConstraintSystem& cs, const AllocatedBit& a, const AllocatedBit& b);
    // a AND NOT b
    static AllocatedBit conjunctionNot(ConstraintSystem& cs, const AllocatedBit& a, const AllocatedBit& b);
    // NOT a AND NOT b
    static AllocatedBit neitherNor(ConstraintSystem& cs, const AllocatedBit& a, const AllocatedBit& b);

    Variable variable() const { return variable_; }
    std::optional<bool> value() const { return value_; }

private:
    AllocatedBit(Variable v, std::optional<bool> value) : variable_(v), value_(value) {}
    Variable variable_;
    std::optional<bool> value_;
};

// A bit that is an allocated bit, its negation, or a constant; negations and constants cost
// no constraints.
class Boolean {
public:
    static Boolean constant(bool b) { return Boolean(Kind::Constant, {}, b); }
    Boolean(const AllocatedBit& bit) : Boolean(Kind::Is, bit, false) {}  // NOLINT: a bit is a Boolean

    bool isConstant() const { return kind_ == Kind::Constant; }
    std::optional<bool> value() const;
    Boolean negated() const;
    // The bit as a linear combination scaled by coeff.
    LinearCombination lc(const Fr& coeff) const;

    static Boolean exclusiveOr(ConstraintSystem& cs, const Boolean& a, const Boolean& b);
    static Boolean conjunction(ConstraintSystem& cs, const Boolean& a, const Boolean& b);
    // Enforces a == b with a constraint 0 * 0 = a - b (or nothing for two equal constants);
    // false when two different constants are compared.
    static bool enforceEqual(ConstraintSystem& cs, const Boolean& a, const Boolean& b);

private:
    enum class Kind { Is, Not, Constant };
    Boolean(Kind kind, std::optional<AllocatedBit> bit, bool constant)
        : kind_(kind), bit_(std::move(bit)), constant_(constant) {}
    Kind kind_;
    std::optional<AllocatedBit> bit_;
    bool constant_;
};

// The 64 bits of an integer, least significant first, each allocated as a bit.
std::vector<Boolean> u64IntoBooleansLe(ConstraintSystem& cs, std::optional<std::uint64_t> value);
// The bits of a field element (255 for Fr, 252 for Fs), least significant first, each allocated
// as a bit; nothing forces the bits to be the canonical representation.
std::vector<AllocatedBit> frIntoAllocatedBitsLe(ConstraintSystem& cs, const std::optional<Fr>& value);
std::vector<Boolean> frIntoBooleansLe(ConstraintSystem& cs, const std::optional<Fr>& value);
std::vector<Boolean> fsIntoBooleansLe(ConstraintSystem& cs, const std::optional<Fs>& value);

}  // namespace sapling::r1cs
