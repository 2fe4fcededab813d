/*
 * Implements field elements as circuit variables, with a value carried alongside for computing
 * later witnesses. An operation allocates its result and then enforces the relation that defines
 * it, so the constraints, not the computed values, are what bind a prover. Unpacking comes in two
 * strengths: toBitsLe checks the weighted sum of the bits modulo r, while toBitsLeStrict also
 * rules out strings of r or more. Num works on combinations instead and adds bits without any
 * constraint.
 */
#include "sapling/r1cs/num.h"

#include <array>

namespace sapling::r1cs {
namespace {

std::optional<Fr> product(const std::optional<Fr>& a, const std::optional<Fr>& b) {
    if (!a || !b) return std::nullopt;
    return *a * *b;
}

LinearCombination packBits(const std::vector<AllocatedBit>& bitsLe) {
    LinearCombination lc;
    Fr coeff = Fr::one();
    for (const auto& bit : bitsLe) {
        lc.add(bit.variable(), coeff);
        coeff = coeff.doubled();
    }
    return lc;
}

}  // namespace

AllocatedNum AllocatedNum::alloc(ConstraintSystem& cs, const std::optional<Fr>& value) {
    return {cs.allocAux(value), value};
}

void AllocatedNum::inputize(ConstraintSystem& cs) const {
    // The new input is a separate variable, tied to this one by input * 1 = variable.
    Variable input = cs.allocInput(value_);
    cs.enforce(input, Variable::one(), variable_);
}

AllocatedNum AllocatedNum::mul(ConstraintSystem& cs, const AllocatedNum& other) const {
    AllocatedNum r = alloc(cs, product(value_, other.value_));
    cs.enforce(variable_, other.variable_, r.variable_);
    return r;
}

AllocatedNum AllocatedNum::square(ConstraintSystem& cs) const {
    AllocatedNum r = alloc(cs, product(value_, value_));
    cs.enforce(variable_, variable_, r.variable_);
    return r;
}

// A nonzero value is proved by exhibiting its inverse. Zero has none: v is then filled with zero,
// the constraint reads 0 * 0 = 1 and fails, and the method returns false. In a shape-only system
// it returns true.
bool AllocatedNum::assertNonzero(ConstraintSystem& cs) const {
    std::optional<Fr> inverse;
    bool ok = true;
    if (value_) {
        auto inv = value_->inverse();
        ok = inv.has_value();
        inverse = inv.value_or(Fr::zero());
    }
    Variable v = cs.allocAux(inverse);
    cs.enforce(variable_, v, Variable::one());
    return ok;
}

std::vector<Boolean> AllocatedNum::toBitsLe(ConstraintSystem& cs) const {
    auto bits = frIntoAllocatedBitsLe(cs, value_);
    // As 0 * 0 = sum - variable, this forces the sum to equal the variable, but only modulo r.
    cs.enforce({}, {}, packBits(bits) - variable_);
    return {bits.begin(), bits.end()};
}

// Shown on a small bound, 1101 (13): the top two bits are free, and their conjunction becomes
// lastRun. At the bound's zero the bit must be 0 if both were 1, which rejects 1110 and 1111. The
// last bit is free again, since 1100 and 1101 are both within the bound. A run at the very end
// needs no conjunction, as no zero follows it.
std::vector<Boolean> AllocatedNum::toBitsLeStrict(ConstraintSystem& cs) const {
    // Walks the bits of r - 1 from the top: inside a run of ones the bit is free; at a zero of
    // r - 1 the bit must be zero whenever every bit of the runs before it equals r - 1's.
    const auto bound = (-Fr::one()).toBitsLe();
    std::optional<std::array<bool, Fr::kNumBits>> value;
    if (value_) value = value_->toBitsLe();

    std::vector<AllocatedBit> resultBe;
    std::optional<AllocatedBit> lastRun;
    std::vector<AllocatedBit> currentRun;
    bool foundOne = false;
    for (std::size_t k = 0; k < Fr::kNumBits + 1; ++k) {
        // r - 1 has 255 significant bits; bit 255 of its 256-bit representation is zero.
        std::size_t i = Fr::kNumBits - k;
        bool b = i < Fr::kNumBits && bound[i];
        std::optional<bool> aBit;
        if (value) aBit = i < Fr::kNumBits && (*value)[i];
        foundOne |= b;
        if (!foundOne) continue;
        if (b) {
            AllocatedBit bit = AllocatedBit::alloc(cs, aBit);
            currentRun.push_back(bit);
            resultBe.push_back(bit);
        } else {
            if (!currentRun.empty()) {
                // Chaining in the previous result makes the new one cover all the runs so far, not
                // just the latest.
                if (lastRun) currentRun.push_back(*lastRun);
                AllocatedBit acc = currentRun.front();
                for (std::size_t j = 1; j < currentRun.size(); ++j) {
                    acc = AllocatedBit::conjunction(cs, acc, currentRun[j]);
                }
                lastRun = acc;
                currentRun.clear();
            }
            // lastRun is set by now, because the first bit kept is a one. Neighbouring zeros of r
            // - 1 share the same lastRun.
            resultBe.push_back(AllocatedBit::allocConditionally(cs, aBit, *lastRun));
        }
    }
    std::vector<AllocatedBit> resultLe(resultBe.rbegin(), resultBe.rend());
    cs.enforce({}, {}, packBits(resultLe) - variable_);
    return {resultLe.begin(), resultLe.end()};
}

std::pair<AllocatedNum, AllocatedNum> AllocatedNum::conditionallyReverse(ConstraintSystem& cs,
                                                                        const AllocatedNum& a,
                                                                        const AllocatedNum& b,
                                                                        const Boolean& condition) {
    std::optional<Fr> cValue, dValue;
    if (a.value_ && b.value_ && condition.value()) {
        cValue = *condition.value() ? *b.value_ : *a.value_;
        dValue = *condition.value() ? *a.value_ : *b.value_;
    }
    AllocatedNum c = alloc(cs, cValue);
    // With a = 5, b = 9 and the condition set, -4 * 1 = 5 - c gives c = 9; with it clear, 0 = 5 -
    // c gives c = 5. The constraint for d mirrors this.
    cs.enforce(LinearCombination(a.variable_) - b.variable_, condition.lc(Fr::one()),
               LinearCombination(a.variable_) - c.variable_);
    AllocatedNum d = alloc(cs, dValue);
    cs.enforce(LinearCombination(b.variable_) - a.variable_, condition.lc(Fr::one()),
               LinearCombination(b.variable_) - d.variable_);
    return {c, d};
}

// Only the combination grows, so no constraint system is needed. The value survives as long as
// both this number and the bit have one.
Num Num::addBoolWithCoeff(const Boolean& bit, const Fr& coeff) const {
    Num r = *this;
    r.lc_ += bit.lc(coeff);
    if (value_ && bit.value()) {
        r.value_ = *bit.value() ? *value_ + coeff : *value_;
    } else {
        r.value_ = std::nullopt;
    }
    return r;
}

}  // namespace sapling::r1cs
