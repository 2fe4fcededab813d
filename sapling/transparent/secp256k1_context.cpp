/*
 * Creates one libsecp256k1 context, blinds it with 32 random bytes and gives the same pointer to
 * later callers.
 */
#include "sapling/transparent/secp256k1_context.h"

#include <sodium.h>

#include <array>
#include <cstdint>
#include <cstdlib>

namespace sapling::transparent {

const secp256k1_context* signingContext() {
    // A function-local static is initialised once, even when several threads arrive together.
    static secp256k1_context* const ctx = [] {
        secp256k1_context* c = secp256k1_context_create(SECP256K1_CONTEXT_NONE);
        std::array<std::uint8_t, 32> seed{};
        randombytes_buf(seed.data(), seed.size());
        if (c == nullptr || secp256k1_context_randomize(c, seed.data()) != 1) std::abort();
        sodium_memzero(seed.data(), seed.size());
        return c;
    }();
    return ctx;
}

}  // namespace sapling::transparent
