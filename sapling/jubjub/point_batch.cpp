// [s] P for many points P and one scalar s (a viewing key against a block's ephemeral keys).
//
// With AVX-512 IFMA the points go eight at a time, one per 64-bit lane, through the same signed
// 5-bit windows as the single multiplication. Field elements are five 52-bit limbs in Montgomery
// form with R = 2^260; since 4p < R, products of values below 8p come out below 2p without a
// final subtraction, so sums and differences only need their carries propagated. Every lane does
// the same work and the window digits pick table entries by masks over all sixteen, so the timing
// doesn't depend on the scalar or the points.

#include <vector>

#include "sapling/jubjub/point.h"
#include "sapling/jubjub/signed_digits.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace sapling {

namespace {

using detail::Limbs;
using detail::u64;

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

// k x in 52-bit limbs (4p and 8p need more than 256 bits).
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
Limbs powerOfTwo(unsigned e) {
    Fr x = Fr::one();
    for (unsigned i = 0; i < e; ++i) x = x.doubled();
    return x.toLimbs();
}

// Eight field elements, limb i of every lane in l[i], each limb below 2^52.
struct F8 {
    __m512i l[5];
};

struct Constants {
    Limbs52 p, p2, p4;
    u64 inv = negInverse52();
    Limbs52 montgomeryToR260 = to52(powerOfTwo(264));  // x 2^256 times it over 2^260 is x 2^260
    Limbs52 one = to52(powerOfTwo(260));
    Limbs52 curveD2;

    Constants()
        : p(to52(FrTraits::kModulus)), p2(times(p, 2)), p4(times(p, 4)),
          curveD2(to52((JubjubPoint::curveD2() * Fr::fromLimbs(powerOfTwo(260)).value()).toLimbs())) {}
};

const Constants& constants() {
    static const Constants c;
    return c;
}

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

ZENTARA_IFMA_INLINE inline F8 square(const F8& a) { return mul(a, a); }

// Lanes of b where mask is all ones, of a elsewhere.
ZENTARA_IFMA_INLINE inline F8 blend(const F8& a, const F8& b, __m512i mask) {
    F8 out;
    _Pragma("GCC unroll 5") for (std::size_t i = 0; i < 5; ++i) out.l[i] = _mm512_ternarylogic_epi64(mask, b.l[i], a.l[i], 0xca);
    return out;
}

// The canonical value (below p) of x below 2p in ordinary form.
ZENTARA_IFMA inline F8 canonical(const F8& x) {
    const Constants& c = constants();
    Limbs52 unit{1, 0, 0, 0, 0};
    const F8 plain = mul(x, splat(unit));  // at most p
    const F8 minusP = sub(plain, splat(c.p), Limbs52{});
    return blend(minusP, plain, (minusP.l[4] >> 63));
}

struct Point8 {
    F8 x, y, z, t;
};

struct Niels8 {
    F8 yPlusX, yMinusX, z2, t2d;
};

ZENTARA_IFMA inline Niels8 toNiels(const Point8& p) {
    const Constants& c = constants();
    return {add(p.y, p.x), sub(p.y, p.x, c.p2), add(p.z, p.z), mul(p.t, splat(c.curveD2))};
}

// dbl-2008-hwcd with a = -1, as JubjubPoint::doubled; coordinates below 2p in and out.
ZENTARA_IFMA inline Point8 doubled(const Point8& p, bool withT) {
    const Constants& c = constants();
    const F8 a = square(p.x);
    const F8 b = square(p.y);
    const F8 zz = square(p.z);
    const F8 s = square(add(p.x, p.y));
    const F8 e = sub(s, add(a, b), c.p4);         // below 6p
    const F8 g = sub(b, a, c.p2);                 // below 4p
    const F8 f = sub(g, add(zz, zz), c.p4);       // below 8p
    const F8 h = sub(splat(c.p4), add(a, b), Limbs52{});  // below 4p
    Point8 out{mul(e, f), mul(g, h), mul(f, g), {}};
    if (withT) out.t = mul(e, h);
    return out;
}

// add-2008-hwcd-3 against a table entry; entries below 4p.
ZENTARA_IFMA inline Point8 added(const Point8& p, const Niels8& n) {
    const Constants& c = constants();
    const F8 a = mul(sub(p.y, p.x, c.p2), n.yMinusX);
    const F8 b = mul(add(p.y, p.x), n.yPlusX);
    const F8 cc = mul(p.t, n.t2d);
    const F8 d = mul(p.z, n.z2);
    const F8 e = sub(b, a, c.p2);
    const F8 f = sub(d, cc, c.p2);
    const F8 g = add(d, cc);
    const F8 h = add(b, a);
    return {mul(e, f), mul(g, h), mul(f, g), mul(e, h)};
}

ZENTARA_IFMA inline F8 load(const std::array<Limbs, kLanes>& lanes, const Limbs52& toR260) {
    F8 raw;
    for (std::size_t i = 0; i < 5; ++i) {
        alignas(64) u64 column[kLanes];
        for (std::size_t lane = 0; lane < kLanes; ++lane) column[lane] = to52(lanes[lane])[i];
        raw.l[i] = _mm512_load_si512(column);
    }
    return mul(raw, splat(toR260));
}

ZENTARA_IFMA inline std::array<Limbs, kLanes> store(const F8& x) {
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

template <typename T>
void wipe(T& value) {
    detail::secureZero(&value, sizeof(value));
}

ZENTARA_IFMA void mul8(const std::array<const JubjubPoint*, kLanes>& in, const Fs& s, std::array<Limbs, kLanes> (&out)[4]) {
    const Constants& c = constants();
    Point8 base;
    {
        std::array<Limbs, kLanes> xs, ys, zs, ts;
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            xs[lane] = in[lane]->x().montgomeryLimbs();
            ys[lane] = in[lane]->y().montgomeryLimbs();
            zs[lane] = in[lane]->z().montgomeryLimbs();
            ts[lane] = in[lane]->t().montgomeryLimbs();
        }
        base = {load(xs, c.montgomeryToR260), load(ys, c.montgomeryToR260), load(zs, c.montgomeryToR260),
                load(ts, c.montgomeryToR260)};
    }
    // table[j] = (j + 1) P
    std::array<Niels8, 16> table;
    table[0] = toNiels(base);
    Point8 multiple = base;
    for (std::size_t j = 1; j < 16; ++j) {
        multiple = added(multiple, table[0]);
        table[j] = toNiels(multiple);
    }
    auto limbs = s.toLimbs();
    auto digits = detail::signedDigits5(limbs);
    const F8 zero = splat(Limbs52{});
    const F8 one = splat(c.one);
    Point8 acc{zero, one, one, zero};
    for (std::size_t i = 51; i-- > 0;) {
        acc = doubled(doubled(doubled(doubled(doubled(acc, false), false), false), false), true);
        const auto [negative, magnitude] = detail::splitDigit(digits[i]);
        Niels8 pick{one, one, add(one, one), zero};
        for (unsigned j = 0; j < 16; ++j) {
            const __m512i take = splat(0 - static_cast<u64>(magnitude == j + 1));
            pick = {blend(pick.yPlusX, table[j].yPlusX, take), blend(pick.yMinusX, table[j].yMinusX, take),
                    blend(pick.z2, table[j].z2, take), blend(pick.t2d, table[j].t2d, take)};
        }
        const __m512i flip = splat(0 - static_cast<u64>(negative));
        pick = {blend(pick.yPlusX, pick.yMinusX, flip), blend(pick.yMinusX, pick.yPlusX, flip), pick.z2,
                blend(pick.t2d, sub(zero, pick.t2d, c.p4), flip)};
        acc = added(acc, pick);
        wipe(pick);
    }
    out[0] = store(acc.x);
    out[1] = store(acc.y);
    out[2] = store(acc.z);
    out[3] = store(acc.t);
    wipe(acc);
    wipe(base);
    wipe(multiple);
    wipe(table);
    detail::secureZero(digits.data(), digits.size());
    detail::secureZero(limbs.data(), sizeof(limbs));
}

#undef ZENTARA_IFMA_INLINE
#undef ZENTARA_IFMA

bool detectIfma() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512ifma");
}

#else

bool detectIfma() { return false; }

#endif

bool& ifmaEnabled() {
    static bool enabled = detectIfma();
    return enabled;
}

}  // namespace

bool JubjubPoint::batchMultiplicationIsVectorised() { return ifmaEnabled(); }

void JubjubPoint::setBatchMultiplicationVectorised(bool on) { ifmaEnabled() = on && detectIfma(); }

std::vector<JubjubPoint> JubjubPoint::mulEach(std::span<const JubjubPoint> points, const Fs& s) {
    std::vector<JubjubPoint> out;
    out.reserve(points.size());
    std::size_t done = 0;
#if defined(__x86_64__)
    if (ifmaEnabled()) {
        for (; done < points.size(); done += kLanes) {
            // A short last group repeats its first point in the empty lanes.
            std::array<const JubjubPoint*, kLanes> group{};
            for (std::size_t lane = 0; lane < kLanes; ++lane) {
                group[lane] = &points[done + lane < points.size() ? done + lane : done];
            }
            std::array<Limbs, kLanes> coordinates[4];
            mul8(group, s, coordinates);
            for (std::size_t lane = 0; lane < kLanes && done + lane < points.size(); ++lane) {
                out.push_back(JubjubPoint(Fr::fromLimbs(coordinates[0][lane]).value(),
                                          Fr::fromLimbs(coordinates[1][lane]).value(),
                                          Fr::fromLimbs(coordinates[2][lane]).value(),
                                          Fr::fromLimbs(coordinates[3][lane]).value()));
            }
            detail::secureZero(coordinates, sizeof(coordinates));
        }
        return out;
    }
#endif
    for (; done < points.size(); ++done) out.push_back(points[done] * s);
    return out;
}

}  // namespace sapling
