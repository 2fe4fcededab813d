#pragma once

// Batched equality checks (§cctblake2s): many small equalities lhs_i = rhs_i, each known to fit
// in a few bits, are shifted apart and checked together as (sum lhs_i 2^k_i) * 1 = sum rhs_i 2^k_i,
// as many as fit below the capacity of Fr. The last batch is written by flush() or on
// destruction.

#include "sapling/r1cs/constraint_system.h"

namespace sapling::r1cs {

class MultiEq {
public:
    explicit MultiEq(ConstraintSystem& cs) : cs_(cs) {}
    ~MultiEq() { flush(); }
    MultiEq(const MultiEq&) = delete;
    MultiEq& operator=(const MultiEq&) = delete;

    ConstraintSystem& cs() { return cs_; }
    void enforceEqual(std::size_t numBits, const LinearCombination& lhs, const LinearCombination& rhs);
    void flush();

private:
    ConstraintSystem& cs_;
    std::size_t bitsUsed_ = 0;
    LinearCombination lhs_, rhs_;
};

}  // namespace sapling::r1cs
