/*
 * Runs a ten-round Feistel network over 88 bits, so under one key distinct inputs give distinct
 * outputs. The input is split into two 44-bit integers; every round encrypts one half with AES,
 * adds the result to the other half modulo 2^44 and swaps them. The helpers that unpack and repack
 * the halves must keep mirrored bit orders, or the result changes.
 */
#include "sapling/keys/ff1.h"

#include <openssl/evp.h>
#include <sodium.h>

#include <cstdlib>
#include <memory>

namespace sapling {

namespace {

constexpr unsigned kHalf = 44;          // u = v = n / 2 with n = 88
constexpr std::uint64_t kHalfMask = (std::uint64_t{1} << kHalf) - 1;

struct CipherDeleter {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// NUM_2 of numeral-string positions [begin, begin + 44): the first position is the most significant.
std::uint64_t numOf(std::span<const std::uint8_t, 11> bits, unsigned begin) {
    std::uint64_t v = 0;
    for (unsigned k = 0; k < kHalf; ++k) {
        const unsigned pos = begin + k;
        // With begin = 0, an input whose only set bit is bit 0 of byte 0 gives v = 2^43.
        v = (v << 1) | ((bits[pos / 8] >> (pos % 8)) & 1);
    }
    return v;
}

// Only ORs bits in, so the target must start zeroed. Byte 5 is shared: its low four bits end the
// first half and its high four begin the second.
void putNum(std::array<std::uint8_t, 11>& bits, unsigned begin, std::uint64_t v) {
    for (unsigned k = 0; k < kHalf; ++k) {
        const unsigned pos = begin + k;
        const std::uint8_t bit = static_cast<std::uint8_t>((v >> (kHalf - 1 - k)) & 1);
        bits[pos / 8] = static_cast<std::uint8_t>(bits[pos / 8] | (bit << (pos % 8)));
    }
}

}  // namespace

std::array<std::uint8_t, 11> ff1Aes256Encrypt88(std::span<const std::uint8_t, 32> key,
                                               std::span<const std::uint8_t, 11> input) {
    std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, key.data(), nullptr) != 1) std::abort();
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    // ECB keeps no chaining state between calls, so one context serves P and all ten rounds.
    auto aes = [&](const std::uint8_t in[16], std::uint8_t out[16]) {
        int len = 0;
        if (EVP_EncryptUpdate(ctx.get(), out, &len, in, 16) != 1 || len != 16) std::abort();
    };

    // P = [1]^1 || [2]^1 || [1]^1 || [radix = 2]^3 || [10]^1 || [u mod 256]^1 || [n = 88]^4 || [t = 0]^4.
    const std::uint8_t p[16] = {1, 2, 1, 0, 0, 2, 10, kHalf, 0, 0, 0, 88, 0, 0, 0, 0};
    std::uint8_t encryptedP[16];
    aes(p, encryptedP);

    std::uint64_t a = numOf(input, 0);
    std::uint64_t b = numOf(input, kHalf);
    for (std::uint8_t i = 0; i < 10; ++i) {
        // Q = [0]^9 || [i]^1 || [NUM(B)]^6 (b = 6 bytes, big-endian); R = CBC-MAC(P || Q).
        std::uint8_t block[16] = {};
        block[9] = i;
        for (unsigned k = 0; k < 6; ++k) block[10 + k] = static_cast<std::uint8_t>(b >> (8 * (5 - k)));
        for (unsigned k = 0; k < 16; ++k) block[k] ^= encryptedP[k];
        std::uint8_t r[16];
        aes(block, r);
        // S = the first d = 12 bytes of R; only y mod 2^44 matters for c = (NUM(A) + y) mod 2^44.
        std::uint64_t y = 0;
        // Bytes 0 to 3 have weights of 2^64 or more, which vanish modulo 2^44.
        for (unsigned k = 4; k < 12; ++k) y = (y << 8) | r[k];
        const std::uint64_t c = (a + (y & kHalfMask)) & kHalfMask;
        a = b;
        b = c;
        sodium_memzero(block, sizeof(block));
        sodium_memzero(r, sizeof(r));
    }
    std::array<std::uint8_t, 11> out{};
    // The last round has already swapped the halves, so a comes first.
    putNum(out, 0, a);
    putNum(out, kHalf, b);
    return out;
}

}  // namespace sapling
