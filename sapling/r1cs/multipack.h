#pragma once

// Packing bits into as few public inputs as possible: 254 bits (the capacity of Fr) per input.

#include <vector>

#include "sapling/r1cs/boolean.h"

namespace sapling::r1cs {

inline constexpr std::size_t kFrCapacity = 254;

// Allocates one input per 254 bits, least significant bit first, each with packed * 1 = input.
void packIntoInputs(ConstraintSystem& cs, const std::vector<Boolean>& bits);

// The verifier's side: the inputs packIntoInputs makes for these bits.
std::vector<Fr> computeMultipacking(const std::vector<bool>& bits);

// Bytes as bits, each byte least significant bit first.
std::vector<bool> bytesToBitsLe(std::span<const std::uint8_t> bytes);

}  // namespace sapling::r1cs
