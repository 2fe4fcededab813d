#pragma once

// Prime fields of at most 255 bits held as four 64-bit limbs in Montgomery form (R = 2^256).
// Arithmetic on values is constant-time (no branches or memory indices depend on the values);
// only operations documented as variable-time (pow, sqrt, batchInvert's zero skipping) look
// at their inputs, and those are used on public data or public exponents.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "sapling/field/montgomery_x86.h"

#if defined(__x86_64__)
#include <x86intrin.h>
#endif

namespace sapling {

namespace detail {

using u64 = std::uint64_t;
using u128 = unsigned __int128;
using Limbs = std::array<u64, 4>;

// a + b + carry with a carry bit.
constexpr u64 adc(u64 a, u64 b, u64& carry) {
#if defined(__x86_64__)
    if (!std::is_constant_evaluated()) {
        unsigned long long out = 0;
        carry = _addcarry_u64(static_cast<unsigned char>(carry), a, b, &out);
        return out;
    }
#endif
    const u128 t = static_cast<u128>(a) + b + carry;
    carry = static_cast<u64>(t >> 64);
    return static_cast<u64>(t);
}

constexpr u64 sbb(u64 a, u64 b, u64& borrow) {
#if defined(__x86_64__)
    if (!std::is_constant_evaluated()) {
        unsigned long long out = 0;
        borrow = _subborrow_u64(static_cast<unsigned char>(borrow), a, b, &out);
        return out;
    }
#endif
    const u128 t = static_cast<u128>(a) - b - borrow;
    borrow = static_cast<u64>(t >> 64) & 1;
    return static_cast<u64>(t);
}

// a + b + carry for a carry word of any size (the high half of a product).
constexpr u64 adcWide(u64 a, u64 b, u64& carry) {
    const u128 t = static_cast<u128>(a) + b + carry;
    carry = static_cast<u64>(t >> 64);
    return static_cast<u64>(t);
}

// a + b * c + carry, returning the low word and leaving the high word in carry.
constexpr u64 mac(u64 a, u64 b, u64 c, u64& carry) {
    const u128 t = static_cast<u128>(b) * c + a + carry;
    carry = static_cast<u64>(t >> 64);
    return static_cast<u64>(t);
}

// Shifts a 256-bit number right by `bits` (< 64).
constexpr Limbs shiftRight(Limbs x, unsigned bits) {
    if (bits == 0) return x;
    Limbs out{};
    for (std::size_t i = 0; i < 4; ++i) {
        out[i] = x[i] >> bits;
        if (i + 1 < 4) out[i] |= x[i + 1] << (64 - bits);
    }
    return out;
}

constexpr Limbs subSmall(Limbs x, u64 v) {
    u64 borrow = 0;
    x[0] = sbb(x[0], v, borrow);
    for (std::size_t i = 1; i < 4; ++i) x[i] = sbb(x[i], 0, borrow);
    return x;
}

constexpr Limbs addSmall(Limbs x, u64 v) {
    u64 carry = 0;
    x[0] = adc(x[0], v, carry);
    for (std::size_t i = 1; i < 4; ++i) x[i] = adc(x[i], 0, carry);
    return x;
}

// Fills `out` from the operating system's generator (libsodium).
void randomBytes(std::span<std::uint8_t> out);
// Zeroes memory in a way the optimiser cannot drop (libsodium).
void secureZero(void* data, std::size_t size);

}  // namespace detail

// Traits give: kModulus (canonical limbs), kInv (-p^-1 mod 2^64), kR2 and kR3 (R^2, R^3 mod p),
// kNumBits, kTwoAdicity and kRootOfUnity (a primitive 2^kTwoAdicity-th root of unity, canonical);
// optionally kGenerator (a multiplicative generator as a small integer).
template <typename Traits>
class PrimeField {
public:
    using Limbs = detail::Limbs;
    static_assert(Traits::kModulus[3] < (std::uint64_t{1} << 63), "the reduction needs p < 2^255");
    static constexpr std::size_t kNumBits = Traits::kNumBits;
    static constexpr std::size_t kByteSize = 32;
    static constexpr unsigned kTwoAdicity = Traits::kTwoAdicity;
    static constexpr Limbs kModulus = Traits::kModulus;

    constexpr PrimeField() = default;  // zero

    static constexpr PrimeField zero() { return PrimeField(); }
    static constexpr PrimeField one() {
        // R mod p, worked out by the compiler: one() is common in loops and constructors.
        constexpr Limbs kOne = montMulPortable(Limbs{1, 0, 0, 0}, Traits::kR2);
        return PrimeField(kOne);
    }

    static constexpr PrimeField fromU64(std::uint64_t v) { return fromReducedLimbs(Limbs{v, 0, 0, 0}); }

    // Two's complement view: -1 is p - 1.
    static constexpr PrimeField fromI64(std::int64_t v) {
        if (v >= 0) return fromU64(static_cast<std::uint64_t>(v));
        return -fromU64(static_cast<std::uint64_t>(-(v + 1)) + 1);
    }

    // The value of canonical limbs (little-endian words); nothing when not below the modulus.
    static constexpr std::optional<PrimeField> fromLimbs(const Limbs& canonical) {
        if (!isCanonical(canonical)) return std::nullopt;
        return fromReducedLimbs(canonical);
    }

    // Canonical little-endian encoding; nothing when the number is not below the modulus.
    static constexpr std::optional<PrimeField> fromBytes(std::span<const std::uint8_t, 32> bytes) {
        return fromLimbs(loadLimbs(bytes));
    }

    // A 512-bit little-endian number reduced modulo p (uniform when the bytes are).
    static constexpr PrimeField fromBytesWide(std::span<const std::uint8_t, 64> bytes) {
        const Limbs lo = loadLimbs(bytes.template subspan<0, 32>());
        const Limbs hi = loadLimbs(bytes.template subspan<32, 32>());
        // lo and hi may exceed p, which only the portable multiplication allows.
        return PrimeField(montMulPortable(lo, Traits::kR2)) + PrimeField(montMulPortable(hi, Traits::kR3));
    }

    // A uniformly random element from the operating system's generator.
    static PrimeField random() {
        std::array<std::uint8_t, 64> wide{};
        detail::randomBytes(wide);
        PrimeField out = fromBytesWide(wide);
        detail::secureZero(wide.data(), wide.size());
        return out;
    }

    // The primitive 2^kTwoAdicity-th root of unity of the traits.
    static constexpr PrimeField rootOfUnity() { return fromReducedLimbs(Traits::kRootOfUnity); }

    static constexpr PrimeField multiplicativeGenerator()
        requires requires { Traits::kGenerator; }
    {
        return fromU64(Traits::kGenerator);
    }

    constexpr Limbs toLimbs() const { return montMul(limbs_, Limbs{1, 0, 0, 0}); }

    constexpr std::array<std::uint8_t, 32> toBytes() const {
        const Limbs c = toLimbs();
        std::array<std::uint8_t, 32> out{};
        for (std::size_t i = 0; i < 32; ++i) out[i] = static_cast<std::uint8_t>(c[i / 8] >> (8 * (i % 8)));
        return out;
    }

    // The canonical value's bits, least significant first.
    constexpr std::array<bool, kNumBits> toBitsLe() const {
        const Limbs c = toLimbs();
        std::array<bool, kNumBits> out{};
        for (std::size_t i = 0; i < kNumBits; ++i) out[i] = ((c[i / 64] >> (i % 64)) & 1) != 0;
        return out;
    }

    constexpr bool isOdd() const { return (toLimbs()[0] & 1) != 0; }

    constexpr bool isZero() const {
        detail::u64 acc = 0;
        _Pragma("GCC unroll 4") for (detail::u64 w : limbs_) acc |= w;
        return acc == 0;
    }

    friend constexpr bool operator==(const PrimeField& a, const PrimeField& b) {
        detail::u64 acc = 0;
        _Pragma("GCC unroll 4") for (std::size_t i = 0; i < 4; ++i) acc |= a.limbs_[i] ^ b.limbs_[i];
        return acc == 0;
    }

    friend constexpr PrimeField operator+(const PrimeField& a, const PrimeField& b) {
#if defined(ZENTARA_MULX_ADX)
        if (!std::is_constant_evaluated() && detail::hasMulxAdx()) {
            return PrimeField(detail::addMod4(a.limbs_, b.limbs_, kModulus));
        }
#endif
        Limbs sum{};
        detail::u64 carry = 0;
        _Pragma("GCC unroll 4") for (std::size_t i = 0; i < 4; ++i) sum[i] = detail::adc(a.limbs_[i], b.limbs_[i], carry);
        return PrimeField(subtractModulusIfNeeded(sum, carry));
    }

    friend constexpr PrimeField operator-(const PrimeField& a, const PrimeField& b) {
#if defined(ZENTARA_MULX_ADX)
        if (!std::is_constant_evaluated() && detail::hasMulxAdx()) {
            return PrimeField(detail::subMod4(a.limbs_, b.limbs_, kModulus));
        }
#endif
        Limbs diff{};
        detail::u64 borrow = 0;
        _Pragma("GCC unroll 4") for (std::size_t i = 0; i < 4; ++i) diff[i] = detail::sbb(a.limbs_[i], b.limbs_[i], borrow);
        const detail::u64 mask = 0 - borrow;
        detail::u64 carry = 0;
        _Pragma("GCC unroll 4") for (std::size_t i = 0; i < 4; ++i) diff[i] = detail::adc(diff[i], kModulus[i] & mask, carry);
        return PrimeField(diff);
    }

    friend constexpr PrimeField operator-(const PrimeField& a) { return PrimeField() - a; }

    friend constexpr PrimeField operator*(const PrimeField& a, const PrimeField& b) {
        return PrimeField(montMul(a.limbs_, b.limbs_));
    }

    constexpr PrimeField& operator+=(const PrimeField& o) { return *this = *this + o; }
    constexpr PrimeField& operator-=(const PrimeField& o) { return *this = *this - o; }
    constexpr PrimeField& operator*=(const PrimeField& o) { return *this = *this * o; }

    constexpr PrimeField square() const { return *this * *this; }
    constexpr PrimeField doubled() const { return *this + *this; }

    // this^exponent; the running time depends on the exponent (public in every use) only.
    constexpr PrimeField pow(const Limbs& exponent) const {
        // Fixed 4-bit windows from the exponent's top non-zero one; the base's powers come from a
        // table indexed by exponent digits only.
        auto digit = [&](int w) { return static_cast<unsigned>((exponent[static_cast<std::size_t>(w) / 16] >> (4 * (w % 16))) & 15); };
        int top = 63;
        while (top >= 0 && digit(top) == 0) --top;
        if (top < 0) return one();
        std::array<PrimeField, 16> table{};
        table[0] = one();
        table[1] = *this;
        for (std::size_t j = 2; j < 16; ++j) table[j] = table[j - 1] * *this;
        PrimeField acc = table[digit(top)];
        for (int w = top - 1; w >= 0; --w) {
            acc = acc.square().square().square().square();
            if (const unsigned d = digit(w); d != 0) acc *= table[d];
        }
        return acc;
    }

    constexpr PrimeField pow(std::uint64_t exponent) const { return pow(Limbs{exponent, 0, 0, 0}); }

    // The multiplicative inverse (binary GCD; Fermat at compile time), constant-time; nothing for zero.
    constexpr std::optional<PrimeField> inverse() const {
        if (isZero()) return std::nullopt;
        if (!std::is_constant_evaluated()) return inverseByGcd();
        return pow(detail::subSmall(kModulus, 2));
    }

    // A square root when one exists (either of the two). Variable-time: used on public values.
    constexpr std::optional<PrimeField> sqrt() const {
        if (isZero()) return PrimeField();
        if constexpr (kTwoAdicity == 1) {
            // p = 3 mod 4: a^((p+1)/4).
            const PrimeField r = pow(detail::shiftRight(detail::addSmall(kModulus, 1), 2));
            if (r.square() == *this) return r;
            return std::nullopt;
        } else {
            return sqrtFromPower(pow(sqrtExponent()));
        }
    }

    // (t - 1) / 2 for p - 1 = 2^kTwoAdicity t: the exponentiation inside sqrt(), which
    // sqrtFromPower lets a caller do for many elements at once.
    static constexpr Limbs sqrtExponent()
        requires(kTwoAdicity > 1)
    {
        const Limbs t = detail::shiftRight(detail::subSmall(kModulus, 1), kTwoAdicity);
        return detail::shiftRight(detail::subSmall(t, 1), 1);
    }

    // sqrt() given w = this^sqrtExponent(). Variable-time: used on public values.
    constexpr std::optional<PrimeField> sqrtFromPower(const PrimeField& w) const
        requires(kTwoAdicity > 1)
    {
        // Tonelli-Shanks with p - 1 = 2^S * t.
        static_assert(kTwoAdicity < 64);
        if (isZero()) return PrimeField();
        PrimeField x = *this * w;  // a^((t+1)/2)
        PrimeField b = x * w;      // a^t
        if constexpr (kTwoAdicity % 8 == 0) {
            if (!std::is_constant_evaluated()) return sqrtFromLog(x, b);
        }
        // z is always root^(2^j), so its powers come from a table instead of squarings.
        // Chosen by a statement, not in the initialiser of a const reference, which clang takes for
        // a constant expression where the test would always be true.
        std::array<PrimeField, kTwoAdicity> computed{};
        const std::array<PrimeField, kTwoAdicity>* table = &computed;
        if (std::is_constant_evaluated()) {
            computed = computeRootPowers();
        } else {
            table = &rootPowers();
        }
        const auto& powers = *table;
        unsigned j = 0;
        unsigned v = kTwoAdicity;
        while (!(b == one())) {
            unsigned k = 0;
            PrimeField b2k = b;
            while (!(b2k == one())) {
                b2k = b2k.square();
                ++k;
                if (k >= v) return std::nullopt;
            }
            x *= powers[j + v - k - 1];
            b *= powers[j + v - k];
            j += v - k;
            v = k;
        }
        return x;
    }

private:
    // The inverse of a non-zero element by Pornin's constant-time binary GCD ("Optimized Binary GCD
    // for Modular Inversion", 2020): 31 steps at a time run on 64-bit approximations of a and b
    // (their low 31 and top 33 bits), then the step's 2x2 matrix is applied to the full values and
    // to their cofactors u, v (a = u y, b = v y mod p). No branch or index depends on the value.
    // The cofactors are updated with Montgomery products by the matrix entries, each of which
    // also divides by R; the constant kGcdCorrection undoes that and the 2^31 of every round.
    static constexpr int kGcdRounds = (2 * static_cast<int>(kNumBits) - 1 + 30) / 31 + 2;  // two spare rounds

    PrimeField inverseByGcd() const {
        using detail::u64;
        using detail::u128;
        using i128 = __int128;
        Limbs a = toLimbs();
        Limbs b = kModulus;
        PrimeField u = one();
        PrimeField v;
        for (int round = 0; round < kGcdRounds; ++round) {
            // n = max(bit length of a | b, 64); the approximations keep bits [n - 33, n) and [0, 31).
            unsigned n = 64;
            for (unsigned i = 1; i < 4; ++i) {
                const u64 c = a[i] | b[i];
                const u64 nonzero = 0 - static_cast<u64>(c != 0);
                const unsigned length = 64 * i + 64 - static_cast<unsigned>(std::countl_zero(c));
                n = static_cast<unsigned>((length & nonzero) | (n & ~nonzero));
            }
            auto approximate = [&](const Limbs& x) {
                const unsigned shift = n - 64;  // the 64-bit window that ends at bit n
                const unsigned q = shift / 64;
                const unsigned r = shift % 64;
                u64 lo = 0, hi = 0;
                for (unsigned i = 0; i < 4; ++i) {
                    lo |= x[i] & (0 - static_cast<u64>(i == q));
                    hi |= x[i] & (0 - static_cast<u64>(i == q + 1));
                }
                const u64 window = (lo >> r) | ((hi << 1) << (63 - r));
                constexpr u64 kLow31 = (u64{1} << 31) - 1;
                return (x[0] & kLow31) | (window & ~kLow31);
            };
            u64 ax = approximate(a);
            u64 bx = approximate(b);
            std::int64_t f0 = 1, g0 = 0, f1 = 0, g1 = 1;
            for (int j = 0; j < 31; ++j) {
                const u64 odd = 0 - (ax & 1);
                u64 borrow = 0;
                detail::sbb(ax, bx, borrow);
                const u64 less = 0 - borrow;
                const u64 swap = odd & less;
                const u64 t = (ax ^ bx) & swap;
                ax ^= t;
                bx ^= t;
                const std::int64_t sm = static_cast<std::int64_t>(swap);
                std::int64_t tf = (f0 ^ f1) & sm;
                f0 ^= tf;
                f1 ^= tf;
                std::int64_t tg = (g0 ^ g1) & sm;
                g0 ^= tg;
                g1 ^= tg;
                const std::int64_t om = static_cast<std::int64_t>(odd);
                ax -= bx & odd;
                f0 -= f1 & om;
                g0 -= g1 & om;
                ax >>= 1;
                f1 *= 2;
                g1 *= 2;
            }
            // (f a + g b) / 2^31 on the full values, made non-negative; the sign goes to f and g.
            auto combine = [](const Limbs& x, const Limbs& y, std::int64_t& f, std::int64_t& g) {
                std::array<u64, 5> out{};
                i128 carry = 0;
                for (unsigned i = 0; i < 4; ++i) {
                    carry += static_cast<i128>(f) * static_cast<i128>(x[i]) + static_cast<i128>(g) * static_cast<i128>(y[i]);
                    out[i] = static_cast<u64>(carry);
                    carry >>= 64;
                }
                out[4] = static_cast<u64>(carry);
                const u64 negative = 0 - (out[4] >> 63);
                u64 borrow = negative & 1;
                for (unsigned i = 0; i < 5; ++i) {
                    const u128 flipped = static_cast<u128>(out[i] ^ negative) + borrow;
                    out[i] = static_cast<u64>(flipped);
                    borrow = static_cast<u64>(flipped >> 64);
                }
                const std::int64_t sign = static_cast<std::int64_t>(negative);
                f = (f ^ sign) - sign;
                g = (g ^ sign) - sign;
                Limbs shifted{};
                for (unsigned i = 0; i < 4; ++i) shifted[i] = (out[i] >> 31) | (out[i + 1] << 33);
                return shifted;
            };
            const Limbs na = combine(a, b, f0, g0);
            const Limbs nb = combine(a, b, f1, g1);
            a = na;
            b = nb;
            // u f + v g with the Montgomery product by |f| (which divides by R), signs by select.
            auto update = [](const PrimeField& x, const PrimeField& y, std::int64_t f, std::int64_t g) {
                const u64 fs = static_cast<u64>(f >> 63);
                const u64 gs = static_cast<u64>(g >> 63);
                const PrimeField xf(montMul(Limbs{(static_cast<u64>(f) ^ fs) - fs, 0, 0, 0}, x.limbs_));
                const PrimeField yg(montMul(Limbs{(static_cast<u64>(g) ^ gs) - gs, 0, 0, 0}, y.limbs_));
                return select(xf, -xf, fs != 0) + select(yg, -yg, gs != 0);
            };
            const PrimeField nu = update(u, v, f0, g0);
            const PrimeField nv = update(u, v, f1, g1);
            u = nu;
            v = nv;
        }
        const PrimeField out = v * gcdCorrection();
        detail::secureZero(a.data(), sizeof(a));
        detail::secureZero(b.data(), sizeof(b));
        u.wipe();
        v.wipe();
        return out;
    }

    // (R / 2^31)^kGcdRounds: each round leaves u and v multiplied by 2^31 / R.
    static const PrimeField& gcdCorrection() {
        static const PrimeField correction = [] {
            const PrimeField rValue = fromReducedLimbs(one().limbs_);  // the field element R mod p
            const PrimeField perRound = rValue * fromU64(std::uint64_t{1} << 31).pow(detail::subSmall(kModulus, 2));
            return perRound.pow(Limbs{static_cast<std::uint64_t>(kGcdRounds), 0, 0, 0});
        }();
        return correction;
    }

    // The square root as x root^(-e/2), where b = root^e is found 8 bits at a time in a table of
    // the order-256 subgroup (Sarkar's method): a few dozen products where Tonelli-Shanks' loop
    // takes a few hundred. x = a^((t+1)/2) and b = a^t, so x^2 root^(-e) = a.
    static std::optional<PrimeField> sqrtFromLog(PrimeField x, const PrimeField& b) {
        constexpr unsigned kWindows = kTwoAdicity / 8;
        const LogTables& tables = logTables();
        std::array<PrimeField, kWindows> powers{};  // b^(2^(8i))
        powers[0] = b;
        for (unsigned i = 1; i < kWindows; ++i) {
            powers[i] = powers[i - 1];
            for (int k = 0; k < 8; ++k) powers[i] = powers[i].square();
        }
        std::uint64_t e = 0;
        for (unsigned i = 0; i < kWindows; ++i) {
            // b^(2^(8(n-1-i))) with the digits found so far divided out is h^(digit i).
            PrimeField s = powers[kWindows - 1 - i];
            for (unsigned k = 0; k < i; ++k) s *= tables.inverse[k + kWindows - 1 - i][(e >> (8 * k)) & 255];
            const auto digit = tables.logOfSubgroupElement(s);
            if (!digit) return std::nullopt;
            e |= static_cast<std::uint64_t>(*digit) << (8 * i);
        }
        if (e & 1) return std::nullopt;  // an odd power of the root: not a square
        const std::uint64_t half = e >> 1;
        for (unsigned k = 0; k < kWindows; ++k) x *= tables.inverse[k][(half >> (8 * k)) & 255];
        return x;
    }

    struct LogTables {
        static constexpr unsigned kWindows = kTwoAdicity / 8;
        static constexpr std::size_t kSlots = 1024;
        // inverse[i][j] = root^(-j 2^(8i)).
        std::array<std::array<PrimeField, 256>, kWindows> inverse{};
        // h^j for h = root^(2^(kTwoAdicity - 8)) of order 256, and an open-addressed index of them.
        std::array<PrimeField, 256> subgroup{};
        std::array<std::uint16_t, kSlots> slots{};

        static std::size_t slotOf(const PrimeField& v) { return static_cast<std::size_t>(v.limbs_[0] >> 7) % kSlots; }

        LogTables() {
            PrimeField rootInverse = *rootOfUnity().inverse();
            for (unsigned i = 0; i < kWindows; ++i) {
                inverse[i][0] = one();
                for (std::size_t j = 1; j < 256; ++j) inverse[i][j] = inverse[i][j - 1] * rootInverse;
                for (int k = 0; k < 8; ++k) rootInverse = rootInverse.square();
            }
            PrimeField h = rootOfUnity();
            for (unsigned k = 0; k < kTwoAdicity - 8; ++k) h = h.square();
            slots.fill(0xffff);
            subgroup[0] = one();
            for (std::size_t j = 0; j < 256; ++j) {
                if (j > 0) subgroup[j] = subgroup[j - 1] * h;
                std::size_t slot = slotOf(subgroup[j]);
                while (slots[slot] != 0xffff) slot = (slot + 1) % kSlots;
                slots[slot] = static_cast<std::uint16_t>(j);
            }
        }

        // j with h^j = v; nothing when v is outside the subgroup.
        std::optional<unsigned> logOfSubgroupElement(const PrimeField& v) const {
            for (std::size_t slot = slotOf(v); slots[slot] != 0xffff; slot = (slot + 1) % kSlots) {
                if (subgroup[slots[slot]] == v) return slots[slot];
            }
            return std::nullopt;
        }
    };

    static const LogTables& logTables() {
        static const LogTables tables;
        return tables;
    }

    // root^(2^j) for j < kTwoAdicity, for square roots.
    static constexpr std::array<PrimeField, kTwoAdicity> computeRootPowers() {
        std::array<PrimeField, kTwoAdicity> out{};
        out[0] = rootOfUnity();
        for (std::size_t j = 1; j < kTwoAdicity; ++j) out[j] = out[j - 1].square();
        return out;
    }

    static const std::array<PrimeField, kTwoAdicity>& rootPowers() {
        static const std::array<PrimeField, kTwoAdicity> powers = computeRootPowers();
        return powers;
    }

public:
    // Picks b when choice is true, a otherwise, without branching on choice.
    static constexpr PrimeField select(const PrimeField& a, const PrimeField& b, bool choice) {
        const detail::u64 mask = 0 - static_cast<detail::u64>(choice);
        PrimeField out;
        _Pragma("GCC unroll 4") for (std::size_t i = 0; i < 4; ++i) out.limbs_[i] = (a.limbs_[i] & ~mask) | (b.limbs_[i] & mask);
        return out;
    }

    // Zeroes the value where it holds secret material about to go out of scope.
    void wipe() { detail::secureZero(limbs_.data(), sizeof(limbs_)); }

    // The Montgomery form itself, for code that must feed limbs to tight loops (MSM windows use
    // toLimbs() instead).
    constexpr const Limbs& montgomeryLimbs() const { return limbs_; }

private:
    constexpr explicit PrimeField(const Limbs& mont) : limbs_(mont) {}

    static constexpr Limbs loadLimbs(std::span<const std::uint8_t, 32> bytes) {
        Limbs out{};
        for (std::size_t i = 0; i < 32; ++i) out[i / 8] |= static_cast<detail::u64>(bytes[i]) << (8 * (i % 8));
        return out;
    }

    static constexpr bool isCanonical(const Limbs& x) {
        detail::u64 borrow = 0;
        _Pragma("GCC unroll 4") for (std::size_t i = 0; i < 4; ++i) detail::sbb(x[i], kModulus[i], borrow);
        return borrow == 1;
    }

    static constexpr PrimeField fromReducedLimbs(const Limbs& canonical) {
        return PrimeField(montMul(canonical, Traits::kR2));
    }

    // x + carry * 2^256 - p when that is not negative, else x; x + carry * 2^256 < 2p.
    static constexpr Limbs subtractModulusIfNeeded(const Limbs& x, detail::u64 carry) {
        Limbs d{};
        detail::u64 borrow = 0;
        _Pragma("GCC unroll 4") for (std::size_t i = 0; i < 4; ++i) d[i] = detail::sbb(x[i], kModulus[i], borrow);
        detail::sbb(carry, 0, borrow);
        const detail::u64 keep = 0 - borrow;  // all ones when x < p
        Limbs out{};
        _Pragma("GCC unroll 4") for (std::size_t i = 0; i < 4; ++i) out[i] = (x[i] & keep) | (d[i] & ~keep);
        return out;
    }

    // a * b / R mod p for a, b < p.
    static constexpr Limbs montMul(const Limbs& a, const Limbs& b) {
#if defined(ZENTARA_MULX_ADX)
        if (!std::is_constant_evaluated() && detail::hasMulxAdx()) {
            return subtractModulusIfNeeded(detail::montMulMulx4(a, b, kModulus, Traits::kInv), 0);
        }
#endif
        return montMulPortable(a, b);
    }

    // a * b / R mod p in product-scanning form (Montgomery multiplication "FIPS" order): each
    // output column sums its independent 128-bit products into a three-word accumulator, which
    // lets the multiplications overlap instead of waiting on one long carry chain. Needs
    // a * b < p * R (true for a < R and b < p) and p < 2^255, so the result before the final
    // subtraction is below 2p < 2^256.
    static constexpr Limbs montMulPortable(const Limbs& a, const Limbs& b) {
        using detail::u128;
        using detail::u64;
        constexpr Limbs p = kModulus;
        u64 t0 = 0;
        u64 t1 = 0;
        u64 t2 = 0;
        auto add = [&](u64 x, u64 y) {
            const u128 prod = static_cast<u128>(x) * y;
            const u128 sum = (static_cast<u128>(t1) << 64 | t0) + prod;
            t2 += static_cast<u64>(sum < prod);
            t0 = static_cast<u64>(sum);
            t1 = static_cast<u64>(sum >> 64);
        };
        auto shift = [&]() {
            t0 = t1;
            t1 = t2;
            t2 = 0;
        };
        u64 m[4] = {0, 0, 0, 0};
        _Pragma("GCC unroll 4") for (std::size_t i = 0; i < 4; ++i) {
            _Pragma("GCC unroll 4") for (std::size_t j = 0; j < i; ++j) {
                add(a[j], b[i - j]);
                add(m[j], p[i - j]);
            }
            add(a[i], b[0]);
            m[i] = t0 * Traits::kInv;
            add(m[i], p[0]);
            shift();
        }
        Limbs r{};
        _Pragma("GCC unroll 4") for (std::size_t i = 4; i < 7; ++i) {
            _Pragma("GCC unroll 4") for (std::size_t j = i - 3; j < 4; ++j) {
                add(a[j], b[i - j]);
                add(m[j], p[i - j]);
            }
            r[i - 4] = t0;
            shift();
        }
        r[3] = t0;
        return subtractModulusIfNeeded(r, t1);
    }

    Limbs limbs_{};
};

// Replaces every non-zero element by its inverse with one field inversion (Montgomery's trick);
// zeros stay zero. Which entries are zero is not hidden.
template <typename Traits>
void batchInvert(std::span<PrimeField<Traits>> values) {
    using F = PrimeField<Traits>;
    std::vector<F> prefix(values.size());
    F acc = F::one();
    for (std::size_t i = 0; i < values.size(); ++i) {
        prefix[i] = acc;
        if (!values[i].isZero()) acc *= values[i];
    }
    F inv = *acc.inverse();
    for (std::size_t i = values.size(); i-- > 0;) {
        if (values[i].isZero()) continue;
        const F next = inv * values[i];
        values[i] = inv * prefix[i];
        inv = next;
    }
}

}  // namespace sapling
