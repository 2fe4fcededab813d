#pragma once

// Fr: the scalar field of BLS12-381, which is also the base field of Jubjub (§jubjub),
// r = 0x73eda753299d7d483339d80809a1d80553bda402fffe5bfeffffffff00000001 (255 bits).
//
// Interface (see prime_field.h): zero(), one(), fromU64(), fromI64(), fromLimbs(),
// fromBytes() (32-byte little-endian, canonical or nothing), fromBytesWide() (64 bytes reduced),
// random(), toBytes(), toLimbs(), toBitsLe(), isOdd(), isZero(), ==, + - * and unary -,
// square(), doubled(), pow(), inverse(), sqrt(), select(), wipe(), batchInvert();
// rootOfUnity() is a primitive 2^32-th root of unity (kTwoAdicity = 32) and
// multiplicativeGenerator() is 7, the root being 7^((r - 1) / 2^32).

#include "sapling/field/prime_field.h"

namespace sapling {

struct FrTraits {
    static constexpr detail::Limbs kModulus = {0xffffffff00000001, 0x53bda402fffe5bfe, 0x3339d80809a1d805,
                                               0x73eda753299d7d48};
    static constexpr std::uint64_t kInv = 0xfffffffeffffffff;
    static constexpr detail::Limbs kR2 = {0xc999e990f3f29c6d, 0x2b6cedcb87925c23, 0x05d314967254398f,
                                          0x0748d9d99f59ff11};
    static constexpr detail::Limbs kR3 = {0xc62c1807439b73af, 0x1b3e0d188cf06990, 0x73d13c71c7b5f418,
                                          0x6e2a5bb9c8db33e9};
    static constexpr std::size_t kNumBits = 255;
    static constexpr unsigned kTwoAdicity = 32;
    static constexpr detail::Limbs kRootOfUnity = {0x3829971f439f0d2b, 0xb63683508c2280b9, 0xd09b681922c813b4,
                                                   0x16a2a19edfe81f20};
    static constexpr std::uint64_t kGenerator = 7;
};

using Fr = PrimeField<FrTraits>;


}  // namespace sapling
