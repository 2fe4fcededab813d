#pragma once

// Window table lookups (§cctwindowedscalarmult, §cctpedersenhash): a point selected from a
// table of constants by 3 bits, with its coordinates as cheap linear combinations.

#include <array>
#include <utility>

#include "sapling/r1cs/num.h"

namespace sapling::r1cs {

using Coordinates = std::pair<Fr, Fr>;

// Selects table[b0 + 2 b1 + 4 b2]; both coordinates are allocated.
std::pair<AllocatedNum, AllocatedNum> lookup3Xy(ConstraintSystem& cs, const std::array<Boolean, 3>& bits,
                                                const std::array<Coordinates, 8>& table);

// Selects table[b0 + 2 b1] and negates its y-coordinate when b2 is set; x stays a combination.
std::pair<Num, Num> lookup3XyWithConditionalNegation(ConstraintSystem& cs, const std::array<Boolean, 3>& bits,
                                                     const std::array<Coordinates, 4>& table);

}  // namespace sapling::r1cs
