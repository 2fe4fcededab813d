/*
 * Builds bit logic in two layers: AllocatedBit pairs a variable with its optional value, and
 * Boolean adds a sign or a constant on top. Boolean's gates fold constants away first, then pick
 * the AllocatedBit gate that fits the signs of the operands. Values travel beside the constraints
 * and never decide which are written, so a system without values gets the same circuit as one with
 * them. The decompositions at the end allocate their bits in order, lowest first.
 */
#include "sapling/r1cs/boolean.h"

namespace sapling::r1cs {
namespace {

// An unknown bit stays unknown instead of turning into zero.
std::optional<Fr> bitValue(std::optional<bool> b) {
    if (!b) return std::nullopt;
    return *b ? Fr::one() : Fr::zero();
}

// Allocates F::kNumBits bits whether or not a value is given. Each is constrained to be 0 or 1,
// but nothing here ties their weighted sum to the element; a caller that needs that link must
// enforce it.
template <typename F>
std::vector<AllocatedBit> fieldIntoAllocatedBits(ConstraintSystem& cs, const std::optional<F>& value) {
    std::vector<AllocatedBit> bits;
    bits.reserve(F::kNumBits);
    std::optional<std::array<bool, F::kNumBits>> values;
    if (value) values = value->toBitsLe();
    for (std::size_t i = 0; i < F::kNumBits; ++i) {
        bits.push_back(AllocatedBit::alloc(cs, values ? std::optional<bool>((*values)[i]) : std::nullopt));
    }
    return bits;
}

}  // namespace

AllocatedBit AllocatedBit::alloc(ConstraintSystem& cs, std::optional<bool> value) {
    Variable v = cs.allocAux(bitValue(value));
    cs.enforce(LinearCombination::constant(Fr::one()) - v, v, {});
    return {v, value};
}

AllocatedBit AllocatedBit::allocConditionally(ConstraintSystem& cs, std::optional<bool> value,
                                              const AllocatedBit& mustBeFalse) {
    Variable v = cs.allocAux(bitValue(value));
    // With mustBeFalse = 1 this reads -b * b = 0, which only b = 0 satisfies; with 0 it is the
    // plain boolean constraint. It relies on mustBeFalse already being a bit.
    cs.enforce(LinearCombination::constant(Fr::one()) - mustBeFalse.variable() - v, v, {});
    return {v, value};
}

AllocatedBit AllocatedBit::exclusiveOr(ConstraintSystem& cs, const AllocatedBit& a, const AllocatedBit& b) {
    std::optional<bool> value;
    if (a.value_ && b.value_) value = *a.value_ != *b.value_;
    // r needs no boolean constraint of its own: for bits a and b, c = a + b - 2ab can only be 0 or
    // 1. With a = b = 1, the constraint 2 * 1 = 1 + 1 - c gives c = 0.
    Variable r = cs.allocAux(bitValue(value));
    // (2a) * b = a + b - c
    cs.enforce(LinearCombination::term(a.variable_, Fr::fromU64(2)), b.variable_,
               LinearCombination(a.variable_) + b.variable_ - r);
    return {r, value};
}

AllocatedBit AllocatedBit::conjunction(ConstraintSystem& cs, const AllocatedBit& a, const AllocatedBit& b) {
    std::optional<bool> value;
    if (a.value_ && b.value_) value = *a.value_ && *b.value_;
    Variable r = cs.allocAux(bitValue(value));
    // The product of two bits is itself a bit, so this one constraint also keeps r boolean.
    cs.enforce(a.variable_, b.variable_, r);
    return {r, value};
}

AllocatedBit AllocatedBit::conjunctionNot(ConstraintSystem& cs, const AllocatedBit& a, const AllocatedBit& b) {
    std::optional<bool> value;
    if (a.value_ && b.value_) value = *a.value_ && !*b.value_;
    Variable r = cs.allocAux(bitValue(value));
    // The negation sits inside the B side, as 1 - b, and costs no extra constraint: a = 1, b = 0
    // gives r = 1. The operands are not interchangeable.
    cs.enforce(a.variable_, LinearCombination::constant(Fr::one()) - b.variable_, r);
    return {r, value};
}

AllocatedBit AllocatedBit::neitherNor(ConstraintSystem& cs, const AllocatedBit& a, const AllocatedBit& b) {
    std::optional<bool> value;
    if (a.value_ && b.value_) value = !*a.value_ && !*b.value_;
    Variable r = cs.allocAux(bitValue(value));
    // Both factors are 1 only when a and b are both 0, so r is 1 in that case alone.
    cs.enforce(LinearCombination::constant(Fr::one()) - a.variable_,
               LinearCombination::constant(Fr::one()) - b.variable_, r);
    return {r, value};
}

std::optional<bool> Boolean::value() const {
    switch (kind_) {
    case Kind::Constant: return constant_;
    case Kind::Is: return bit_->value();
    case Kind::Not:
        // The condition tests whether a value is known, not whether it is true; a known false bit
        // yields true here.
        if (auto v = bit_->value()) return !*v;
        return std::nullopt;
    }
    return std::nullopt;
}

// The result refers to the same variable with its sign flipped, so nothing is allocated and
// negating twice gives back the original.
Boolean Boolean::negated() const {
    switch (kind_) {
    case Kind::Constant: return constant(!constant_);
    case Kind::Is: return Boolean(Kind::Not, bit_, false);
    case Kind::Not: return Boolean(Kind::Is, bit_, false);
    }
    return *this;
}

// A negated bit becomes coeff - coeff * b: with coeff = 4 it is worth 4 when b = 0 and 0 when b =
// 1. A false constant adds no term at all.
LinearCombination Boolean::lc(const Fr& coeff) const {
    switch (kind_) {
    case Kind::Constant: return constant_ ? LinearCombination::constant(coeff) : LinearCombination();
    case Kind::Is: return LinearCombination::term(bit_->variable(), coeff);
    case Kind::Not:
        return LinearCombination::constant(coeff) - LinearCombination::term(bit_->variable(), coeff);
    }
    return {};
}

Boolean Boolean::exclusiveOr(ConstraintSystem& cs, const Boolean& a, const Boolean& b) {
    // XOR with a constant either returns the other operand or flips its sign, so it adds neither a
    // variable nor a constraint. Past these two checks both operands hold a bit, and reading bit_
    // is valid.
    if (a.kind_ == Kind::Constant) return a.constant_ ? b.negated() : b;
    if (b.kind_ == Kind::Constant) return b.constant_ ? a.negated() : a;
    // a XOR NOT b = NOT (a XOR b), computed with the plain bit first; two negations cancel. The
    // operand order decides which bit lands in A and which in B (2a * b = a + b - c), and so the
    // shape of the parameters.
    if (a.kind_ == Kind::Not && b.kind_ == Kind::Is) return Boolean(AllocatedBit::exclusiveOr(cs, *b.bit_, *a.bit_)).negated();
    Boolean r = AllocatedBit::exclusiveOr(cs, *a.bit_, *b.bit_);
    return (a.kind_ == Kind::Not) != (b.kind_ == Kind::Not) ? r.negated() : r;
}

Boolean Boolean::conjunction(ConstraintSystem& cs, const Boolean& a, const Boolean& b) {
    // A false constant settles the result and a true one passes the other operand through, again
    // without a constraint.
    if (a.kind_ == Kind::Constant) return a.constant_ ? b : constant(false);
    if (b.kind_ == Kind::Constant) return b.constant_ ? a : constant(false);
    // conjunctionNot negates its second argument, so the plain bit has to go first; the next case
    // swaps the operands for that reason.
    if (a.kind_ == Kind::Is && b.kind_ == Kind::Not) return AllocatedBit::conjunctionNot(cs, *a.bit_, *b.bit_);
    if (a.kind_ == Kind::Not && b.kind_ == Kind::Is) return AllocatedBit::conjunctionNot(cs, *b.bit_, *a.bit_);
    if (a.kind_ == Kind::Not && b.kind_ == Kind::Not) return AllocatedBit::neitherNor(cs, *a.bit_, *b.bit_);
    return AllocatedBit::conjunction(cs, *a.bit_, *b.bit_);
}

// The return value must be checked, because two different constants write no constraint that could
// fail. In the other cases true means only that the constraint was written, not that the values
// agree.
bool Boolean::enforceEqual(ConstraintSystem& cs, const Boolean& a, const Boolean& b) {
    if (a.kind_ == Kind::Constant && b.kind_ == Kind::Constant) return a.constant_ == b.constant_;
    cs.enforce({}, {}, a.lc(Fr::one()) - b.lc(Fr::one()));
    return true;
}

std::vector<Boolean> u64IntoBooleansLe(ConstraintSystem& cs, std::optional<std::uint64_t> value) {
    std::vector<Boolean> bits;
    bits.reserve(64);
    for (unsigned i = 0; i < 64; ++i) {
        std::optional<bool> b;
        // Without a value the 64 bits are still allocated, each with its value unknown.
        if (value) b = ((*value >> i) & 1) != 0;
        bits.emplace_back(AllocatedBit::alloc(cs, b));
    }
    return bits;
}

std::vector<AllocatedBit> frIntoAllocatedBitsLe(ConstraintSystem& cs, const std::optional<Fr>& value) {
    return fieldIntoAllocatedBits(cs, value);
}

std::vector<Boolean> frIntoBooleansLe(ConstraintSystem& cs, const std::optional<Fr>& value) {
    auto bits = fieldIntoAllocatedBits(cs, value);
    return {bits.begin(), bits.end()};
}

std::vector<Boolean> fsIntoBooleansLe(ConstraintSystem& cs, const std::optional<Fs>& value) {
    auto bits = fieldIntoAllocatedBits(cs, value);
    return {bits.begin(), bits.end()};
}

}  // namespace sapling::r1cs
