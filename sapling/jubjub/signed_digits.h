#pragma once

// Scalars as signed 5-bit digits for the constant-time window multiplications.

#include <array>
#include <cstdint>

#include "sapling/field/prime_field.h"

namespace sapling::detail {

// The scalar as 51 signed 5-bit digits in [-16, 15] (the top one in [0, 4]), least significant
// first, without branches on its bits.
inline std::array<std::int8_t, 51> signedDigits5(const Limbs& s) {
    std::array<std::int8_t, 51> out{};
    unsigned carry = 0;
    for (std::size_t i = 0; i < 51; ++i) {
        const std::size_t bit = 5 * i;
        std::uint64_t window = s[bit / 64] >> (bit % 64);
        if (bit % 64 > 59 && bit / 64 + 1 < 4) window |= s[bit / 64 + 1] << (64 - bit % 64);
        const unsigned d = static_cast<unsigned>(window & 31) + carry;
        carry = (d + 16) >> 5;
        out[i] = static_cast<std::int8_t>(static_cast<int>(d) - static_cast<int>(carry << 5));
    }
    return out;
}

// The scalar (below 2^252) as 85 signed 3-bit digits in [-4, 3] (the top one in [0, 1]), least
// significant first, without branches on its bits.
inline std::array<std::int8_t, 85> signedDigits3(const Limbs& s) {
    std::array<std::int8_t, 85> out{};
    unsigned carry = 0;
    for (std::size_t i = 0; i < 85; ++i) {
        const std::size_t bit = 3 * i;
        std::uint64_t window = s[bit / 64] >> (bit % 64);
        if (bit % 64 > 61 && bit / 64 + 1 < 4) window |= s[bit / 64 + 1] << (64 - bit % 64);
        const unsigned d = static_cast<unsigned>(window & 7) + carry;
        carry = (d + 4) >> 3;
        out[i] = static_cast<std::int8_t>(static_cast<int>(d) - static_cast<int>(carry << 3));
    }
    return out;
}

// A digit's sign (1 when negative) and magnitude, without branches.
struct DigitParts {
    unsigned negative;
    unsigned magnitude;
};

inline DigitParts splitDigit(int d) {
    const int negative = static_cast<int>(static_cast<unsigned>(d) >> 31);
    return {static_cast<unsigned>(negative), static_cast<unsigned>((d ^ -negative) + negative)};
}

}  // namespace sapling::detail
