/*
 * Implements 32-bit words over circuit bits, carrying beside the bits a native value that is
 * present only when it is known. Rotation just reorders existing bits, exclusive-or works bit by
 * bit, and addition allocates fresh sum bits whose equality with the operands is handed to a
 * MultiEq.
 */
#include "sapling/r1cs/uint32.h"

namespace sapling::r1cs {

UInt32 UInt32::constant(std::uint32_t value) {
    UInt32 r;
    for (unsigned i = 0; i < 32; ++i) r.bits_.push_back(Boolean::constant(((value >> i) & 1) != 0));
    r.value_ = value;
    return r;
}

UInt32 UInt32::alloc(ConstraintSystem& cs, std::optional<std::uint32_t> value) {
    UInt32 r;
    for (unsigned i = 0; i < 32; ++i) {
        std::optional<bool> b;
        if (value) b = ((*value >> i) & 1) != 0;
        r.bits_.emplace_back(AllocatedBit::alloc(cs, b));
    }
    r.value_ = value;
    return r;
}

// The span must hold 32 bits, since the loop reads that many. One unknown bit leaves the word
// without a value, but its bits are kept.
UInt32 UInt32::fromBitsLe(std::span<const Boolean> bits) {
    UInt32 r;
    r.bits_.assign(bits.begin(), bits.end());
    std::uint32_t v = 0;
    bool known = true;
    for (unsigned i = 0; i < 32; ++i) {
        auto b = bits[i].value();
        if (!b) {
            known = false;
            break;
        }
        if (*b) v |= 1u << i;
    }
    if (known) r.value_ = v;
    return r;
}

UInt32 UInt32::rotateRight(unsigned by) const {
    UInt32 r;
    for (unsigned i = 0; i < 32; ++i) r.bits_.push_back(bits_[(i + by) % 32]);
    // The outer modulo turns a left shift by 32, undefined for this type, into a shift by 0 when
    // by is 0. The right shift needs by below 32.
    if (value_) r.value_ = (*value_ >> by) | (*value_ << ((32 - by) % 32));
    return r;
}

UInt32 UInt32::exclusiveOr(ConstraintSystem& cs, const UInt32& other) const {
    UInt32 r;
    for (unsigned i = 0; i < 32; ++i) r.bits_.push_back(Boolean::exclusiveOr(cs, bits_[i], other.bits_[i]));
    if (value_ && other.value_) r.value_ = *value_ ^ *other.value_;
    return r;
}

UInt32 UInt32::addMany(MultiEq& eq, std::span<const UInt32> operands) {
    ConstraintSystem& cs = eq.cs();
    std::uint64_t maxValue = static_cast<std::uint64_t>(operands.size()) * 0xffffffffULL;
    std::uint64_t total = 0;
    bool known = true;
    bool allConstants = true;
    LinearCombination lc;
    for (const auto& op : operands) {
        known = known && op.value_.has_value();
        if (known) total += *op.value_;
        Fr coeff = Fr::one();
        for (const auto& bit : op.bits_) {
            lc += bit.lc(coeff);
            allConstants &= bit.isConstant();
            coeff = coeff.doubled();
        }
    }
    // Constant operands fold into a constant without any constraint; the cast drops the carries.
    if (allConstants && known) return constant(static_cast<std::uint32_t>(total));

    UInt32 r;
    LinearCombination resultLc;
    Fr coeff = Fr::one();
    std::size_t numBits = 0;
    // The bit count follows the largest possible sum, not the actual one, so the circuit has the
    // same shape for any witness. Two operands reach 0x1fffffffe and take 33 bits; three take 34.
    for (unsigned i = 0; maxValue != 0; ++i, ++numBits) {
        std::optional<bool> b;
        if (known) b = ((total >> i) & 1) != 0;
        AllocatedBit bit = AllocatedBit::alloc(cs, b);
        resultLc.add(bit.variable(), coeff);
        r.bits_.emplace_back(bit);
        maxValue >>= 1;
        coeff = coeff.doubled();
    }
    // The equality must cover the carry bits too, so it is stated before the resize cuts the word
    // to its low 32 bits.
    eq.enforceEqual(numBits, lc, resultLc);
    r.bits_.resize(32, Boolean::constant(false));
    if (known) r.value_ = static_cast<std::uint32_t>(total);
    return r;
}

}  // namespace sapling::r1cs
