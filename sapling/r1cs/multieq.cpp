/*
 * Accumulates both sides of small equalities at successive bit offsets and writes a batch as one
 * constraint before it could wrap around the field.
 */
#include "sapling/r1cs/multieq.h"

#include "sapling/r1cs/multipack.h"

namespace sapling::r1cs {

void MultiEq::enforceEqual(std::size_t numBits, const LinearCombination& lhs, const LinearCombination& rhs) {
    // Eight 33-bit equalities would need 264 bits, so the eighth flushes the first seven, 231
    // bits, and starts again at offset 0.
    if (kFrCapacity <= bitsUsed_ + numBits) flush();
    Fr coeff = Fr::fromU64(2).pow(static_cast<std::uint64_t>(bitsUsed_));
    lhs_ += lhs * coeff;
    rhs_ += rhs * coeff;
    bitsUsed_ += numBits;
}

void MultiEq::flush() {
    if (bitsUsed_ == 0) return;
    cs_.enforce(std::move(lhs_), Variable::one(), std::move(rhs_));
    lhs_ = {};
    rhs_ = {};
    bitsUsed_ = 0;
}

}  // namespace sapling::r1cs
