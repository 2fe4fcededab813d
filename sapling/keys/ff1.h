#pragma once

// FF1-AES256 (NIST SP 800-38G) over 88-bit binary numeral strings with an empty tweak: the
// pseudo-random permutation that turns diversifier indices into diversifiers (§concreteprps,
// ZIP 32 "Sapling diversifier derivation").

#include <array>
#include <cstdint>
#include <span>

namespace sapling {

// Encrypts the 88-bit string LEOS2BSP(input) (bit k of the numeral string is bit k%8 of byte k/8)
// under a 32-byte key and returns LEBS2OSP of the result.
std::array<std::uint8_t, 11> ff1Aes256Encrypt88(std::span<const std::uint8_t, 32> key,
                                               std::span<const std::uint8_t, 11> input);

}  // namespace sapling
