#pragma once

// Arithmetic on eight elements of Fr at once with AVX-512 IFMA, for batches of independent work
// (one scalar against a block's points, one exponent over many elements). Elements are five
// 52-bit limbs in Montgomery form with R = 2^260; since 4p < R, products of values below 8p come
// out below 2p without a final subtraction, so sums and differences only propagate carries. Each
// lane does the same work whatever the values. Callers check enabled() and keep a scalar path.

#include <array>
#include <atomic>
#include <cstddef>

#include "sapling/field/fr.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace sapling::detail::fr8 {

inline bool detect() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512ifma");
#else
    return false;
#endif
}

inline std::atomic<bool>& enabledFlag() {
    static std::atomic<bool> enabled{detect()};
    return enabled;
}

inline bool enabled() { return enabledFlag().load(std::memory_order_relaxed); }

template <typename T>
void wipe(T& value) {
    secureZero(&value, sizeof(value));
}

constexpr std::size_t kLanes = 8;

#if defined(__x86_64__)

#define ZENTARA_IFMA __attribute__((target("avx512f,avx512ifma")))
#define ZENTARA_IFMA_INLINE __attribute__((target("avx512f,avx512ifma"), always_inline))

constexpr u64 kMask52 = (u64{1} << 52) - 1;
using Limbs52 = std::array<u64, 5>;

constexpr Limbs52 to52(const Limbs& x) {
    return {x[0] & kMask52, ((x[0] >> 52) | (x[1] << 12)) & kMask52, ((x[1] >> 40) | (x[2] << 24)) & kMask52,
            ((x[2] >> 28) | (x[3] << 36)) & kMask52, x[3] >> 16};
}

constexpr Limbs from52(const Limbs52& x) {
    return {x[0] | (x[1] << 52), (x[1] >> 12) | (x[2] << 40), (x[2] >> 24) | (x[3] << 28), (x[3] >> 36) | (x[4] << 16)};
}

// k x in 52-bit limbs (4p needs more than 256 bits).
constexpr Limbs52 times(const Limbs52& x, u64 k) {
    Limbs52 out{};
    u64 carry = 0;
    for (std::size_t i = 0; i < 5; ++i) {
        const u64 v = x[i] * k + carry;
        out[i] = v & kMask52;
        carry = v >> 52;
    }
    return out;
}

// -p^-1 mod 2^52.
constexpr u64 negInverse52() {
    u64 inv = 1;
    for (int i = 0; i < 6; ++i) inv *= 2 - FrTraits::kModulus[0] * inv;  // Newton: doubles the correct bits
    return (0 - inv) & kMask52;
}

// 2^e mod p, canonical.
constexpr Limbs powerOfTwo(unsigned e) {
    Fr x = Fr::one();
    for (unsigned i = 0; i < e; ++i) x = x.doubled();
    return x.toLimbs();
}

// Eight field elements, limb i of every lane in l[i], each limb below 2^52. Aligned to the
// vectors explicitly: code built without AVX-512 (containers, callers) takes the vector type's
// alignment as 16 bytes, and the lanes' code loads and stores it aligned.
struct alignas(64) F8 {
    __m512i l[5];
};

struct Constants {
    Limbs52 p, p2, p4;
    u64 inv = negInverse52();
    Limbs52 montgomeryToR260 = to52(powerOfTwo(264));  // x 2^256 times it over 2^260 is x 2^260
    Limbs52 one = to52(powerOfTwo(260));
    Limbs52 two = to52(powerOfTwo(261));
    Limbs52 half = to52(powerOfTwo(259));

    constexpr Constants() : p(to52(FrTraits::kModulus)), p2(times(p, 2)), p4(times(p, 4)) {}
};

// Worked out by the compiler: every product reads them.
inline constexpr Constants kConstants{};

inline const Constants& constants() { return kConstants; }

ZENTARA_IFMA_INLINE inline __m512i splat(u64 v) { return _mm512_set1_epi64(static_cast<long long>(v)); }

ZENTARA_IFMA_INLINE inline F8 splat(const Limbs52& v) {
    F8 out;
    _Pragma("GCC unroll 5") for (std::size_t i = 0; i < 5; ++i) out.l[i] = splat(v[i]);
    return out;
}

// Propagates carries (signed, the shifts being arithmetic on the vector type: differences pass through negative limbs) so every limb is below 2^52.
ZENTARA_IFMA_INLINE inline F8 normalized(F8 x) {
    const __m512i mask = splat(kMask52);
    _Pragma("GCC unroll 5") for (std::size_t i = 0; i < 4; ++i) {
        x.l[i + 1] = _mm512_add_epi64(x.l[i + 1], (x.l[i] >> 52));
        x.l[i] = _mm512_and_si512(x.l[i], mask);
    }
    return x;
}

ZENTARA_IFMA_INLINE inline F8 add(const F8& a, const F8& b) {
    F8 out;
    _Pragma("GCC unroll 5") for (std::size_t i = 0; i < 5; ++i) out.l[i] = _mm512_add_epi64(a.l[i], b.l[i]);
    return normalized(out);
}

// a - b + k for k a multiple of p above b.
ZENTARA_IFMA_INLINE inline F8 sub(const F8& a, const F8& b, const Limbs52& k) {
    F8 out;
    _Pragma("GCC unroll 5") for (std::size_t i = 0; i < 5; ++i) out.l[i] = _mm512_sub_epi64(_mm512_add_epi64(a.l[i], splat(k[i])), b.l[i]);
    return normalized(out);
}

// a b / 2^260 mod p, below 2p when a b < 64 p^2.
ZENTARA_IFMA_INLINE inline F8 mul(const F8& a, const F8& b) {
    const Constants& c = constants();
    const __m512i zero = _mm512_setzero_si512();
    const __m512i inv = splat(c.inv);
    __m512i p[5];
    _Pragma("GCC unroll 5") for (std::size_t i = 0; i < 5; ++i) p[i] = splat(c.p[i]);
    __m512i t[6] = {zero, zero, zero, zero, zero, zero};
    _Pragma("GCC unroll 5") for (std::size_t i = 0; i < 5; ++i) {
        const __m512i bi = b.l[i];
        _Pragma("GCC unroll 5") for (std::size_t j = 0; j < 5; ++j) {
            t[j] = _mm512_madd52lo_epu64(t[j], a.l[j], bi);
            t[j + 1] = _mm512_madd52hi_epu64(t[j + 1], a.l[j], bi);
        }
        const __m512i m = _mm512_madd52lo_epu64(zero, t[0], inv);
        _Pragma("GCC unroll 5") for (std::size_t j = 0; j < 5; ++j) {
            t[j] = _mm512_madd52lo_epu64(t[j], m, p[j]);
            t[j + 1] = _mm512_madd52hi_epu64(t[j + 1], m, p[j]);
        }
        // The lowest limb is now a multiple of 2^52: shift one limb down.
        t[0] = _mm512_add_epi64(t[1], (__m512i)((__v8du)t[0] >> 52));
        _Pragma("GCC unroll 5") for (std::size_t j = 1; j < 5; ++j) t[j] = t[j + 1];
        t[5] = zero;
    }
    F8 out;
    _Pragma("GCC unroll 5") for (std::size_t i = 0; i < 5; ++i) out.l[i] = t[i];
    return normalized(out);
}

// a^2 / 2^260 mod p as mul(a, a), with each cross product computed once and doubled: the full
// square first, then the reduction a limb at a time.
ZENTARA_IFMA_INLINE inline F8 square(const F8& a) {
    const Constants& c = constants();
    const __m512i zero = _mm512_setzero_si512();
    const __m512i inv = splat(c.inv);
    __m512i t[10] = {zero, zero, zero, zero, zero, zero, zero, zero, zero, zero};
    _Pragma("GCC unroll 5") for (std::size_t i = 0; i < 5; ++i) {
        _Pragma("GCC unroll 5") for (std::size_t j = i + 1; j < 5; ++j) {
            t[i + j] = _mm512_madd52lo_epu64(t[i + j], a.l[i], a.l[j]);
            t[i + j + 1] = _mm512_madd52hi_epu64(t[i + j + 1], a.l[i], a.l[j]);
        }
    }
    _Pragma("GCC unroll 10") for (std::size_t k = 0; k < 10; ++k) t[k] = _mm512_add_epi64(t[k], t[k]);
    _Pragma("GCC unroll 5") for (std::size_t i = 0; i < 5; ++i) {
        t[2 * i] = _mm512_madd52lo_epu64(t[2 * i], a.l[i], a.l[i]);
        t[2 * i + 1] = _mm512_madd52hi_epu64(t[2 * i + 1], a.l[i], a.l[i]);
    }
    _Pragma("GCC unroll 5") for (std::size_t i = 0; i < 5; ++i) {
        const __m512i m = _mm512_madd52lo_epu64(zero, t[i], inv);
        _Pragma("GCC unroll 5") for (std::size_t j = 0; j < 5; ++j) {
            t[i + j] = _mm512_madd52lo_epu64(t[i + j], m, splat(c.p[j]));
            t[i + j + 1] = _mm512_madd52hi_epu64(t[i + j + 1], m, splat(c.p[j]));
        }
        t[i + 1] = _mm512_add_epi64(t[i + 1], (__m512i)((__v8du)t[i] >> 52));  // limb i is now 0 mod 2^52
    }
    F8 out;
    _Pragma("GCC unroll 5") for (std::size_t i = 0; i < 5; ++i) out.l[i] = t[5 + i];
    return normalized(out);
}

// Lanes of b where mask is all ones, of a elsewhere.
ZENTARA_IFMA_INLINE inline F8 blend(const F8& a, const F8& b, __m512i mask) {
    F8 out;
    _Pragma("GCC unroll 5") for (std::size_t i = 0; i < 5; ++i) out.l[i] = _mm512_ternarylogic_epi64(mask, b.l[i], a.l[i], 0xca);
    return out;
}

// The canonical value (below p) of x below 2p in ordinary form.
ZENTARA_IFMA_INLINE inline F8 canonical(const F8& x) {
    const Constants& c = constants();
    Limbs52 unit{1, 0, 0, 0, 0};
    const F8 plain = mul(x, splat(unit));  // at most p
    const F8 minusP = sub(plain, splat(c.p), Limbs52{});
    return blend(minusP, plain, (minusP.l[4] >> 63));
}

// The lanes' elements in, from their Montgomery limbs for R = 2^256.
ZENTARA_IFMA_INLINE inline F8 load(const std::array<Limbs, kLanes>& lanes) {
    F8 raw;
    for (std::size_t i = 0; i < 5; ++i) {
        alignas(64) u64 column[kLanes];
        for (std::size_t lane = 0; lane < kLanes; ++lane) column[lane] = to52(lanes[lane])[i];
        raw.l[i] = _mm512_load_si512(column);
        secureZero(column, sizeof(column));
    }
    return mul(raw, splat(constants().montgomeryToR260));
}

// The lanes' elements out as canonical limbs.
ZENTARA_IFMA_INLINE inline std::array<Limbs, kLanes> store(const F8& x) {
    const F8 c = canonical(x);
    alignas(64) u64 columns[5][kLanes];
    for (std::size_t i = 0; i < 5; ++i) _mm512_store_si512(columns[i], c.l[i]);
    std::array<Limbs, kLanes> out{};
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
        out[lane] = from52({columns[0][lane], columns[1][lane], columns[2][lane], columns[3][lane], columns[4][lane]});
    }
    detail::secureZero(columns, sizeof(columns));
    return out;
}

#endif

}  // namespace sapling::detail::fr8
