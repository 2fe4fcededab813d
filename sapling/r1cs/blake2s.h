#pragma once

// BLAKE2s-256 in the constraint system (§concreteblake2, §cctblake2s): the input is a
// multiple of 8 bits, each byte least significant bit first; so is the 256-bit output.

#include <array>
#include <cstdint>
#include <vector>

#include "sapling/r1cs/boolean.h"

namespace sapling::r1cs {

std::vector<Boolean> blake2s(ConstraintSystem& cs, const std::vector<Boolean>& input,
                             const std::array<std::uint8_t, 8>& personalization);

}  // namespace sapling::r1cs
