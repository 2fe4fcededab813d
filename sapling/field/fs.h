#pragma once

// Fs: the scalar field of Jubjub, of order r_J (§jubjub),
// r_J = 0x0e7db4ea6533afa906673b0101343b00a6682093ccc81082d0970e5ed6f72cb7 (252 bits).
// Same interface as Fr (prime_field.h); r_J = 3 mod 4, so the only 2-power root of unity is -1.
// Secret scalars (ask, nsk, ivk, esk, rcm, rcv, signing nonces) live in Fs.

#include "sapling/field/prime_field.h"

namespace sapling {

struct FsTraits {
    static constexpr detail::Limbs kModulus = {0xd0970e5ed6f72cb7, 0xa6682093ccc81082, 0x06673b0101343b00,
                                               0x0e7db4ea6533afa9};
    static constexpr std::uint64_t kInv = 0x1ba3a358ef788ef9;
    static constexpr detail::Limbs kR2 = {0x67719aa495e57731, 0x51b0cef09ce3fc26, 0x69dab7fac026e9a5,
                                          0x04f6547b8d127688};
    static constexpr detail::Limbs kR3 = {0xe0d6c6563d830544, 0x323e3883598d0f85, 0xf0fea3004c2e2ba8,
                                          0x05874f84946737ec};
    static constexpr std::size_t kNumBits = 252;
    static constexpr unsigned kTwoAdicity = 1;
    static constexpr detail::Limbs kRootOfUnity = {0xd0970e5ed6f72cb6, 0xa6682093ccc81082, 0x06673b0101343b00,
                                                   0x0e7db4ea6533afa9};
};

using Fs = PrimeField<FsTraits>;


}  // namespace sapling
