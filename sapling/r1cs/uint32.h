#pragma once

// 32-bit words as 32 Booleans, least significant first, for the BLAKE2s gadget.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "sapling/r1cs/boolean.h"
#include "sapling/r1cs/multieq.h"

namespace sapling::r1cs {

class UInt32 {
public:
    static UInt32 constant(std::uint32_t value);
    static UInt32 alloc(ConstraintSystem& cs, std::optional<std::uint32_t> value);
    // From exactly 32 bits, least significant first.
    static UInt32 fromBitsLe(std::span<const Boolean> bits);

    const std::vector<Boolean>& bitsLe() const { return bits_; }
    std::optional<std::uint32_t> value() const { return value_; }

    UInt32 rotateRight(unsigned by) const;
    UInt32 exclusiveOr(ConstraintSystem& cs, const UInt32& other) const;
    // The sum modulo 2^32: the full sum is allocated bit by bit and equated with the operands'
    // in a batched check.
    static UInt32 addMany(MultiEq& eq, std::span<const UInt32> operands);

private:
    std::vector<Boolean> bits_;
    std::optional<std::uint32_t> value_;
};

}  // namespace sapling::r1cs
