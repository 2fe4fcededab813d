#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "sapling/field/montgomery_x86.h"
#include "sapling/field/prime_field.h"

namespace sapling::bls12_381 {

namespace fq_detail {

using Limbs = std::array<uint64_t, 6>;
using sapling::detail::adc;
using sapling::detail::sbb;

constexpr Limbs kModulus = {0xb9feffffffffaaab, 0x1eabfffeb153ffff, 0x6730d2a0f6b0f624,
                            0x64774b84f38512bf, 0x4b1ba7b6434bacd7, 0x1a0111ea397fe69a};
constexpr Limbs kR = {0x760900000002fffd, 0xebf4000bc40c0002, 0x5f48985753c758ba,
                      0x77ce585370525745, 0x5c071a97a256ec6d, 0x15f65ec3fa80e493};
constexpr uint64_t kInv = 0x89f3fffcfffcfffd;  // -q^-1 mod 2^64

// a - q when a >= q, else a, for a < 2q.
inline Limbs reduceOnce(const Limbs& a) {
    Limbs d;
    uint64_t borrow = 0;
#pragma GCC unroll 6
    for (int i = 0; i < 6; ++i) d[i] = sbb(a[i], kModulus[i], borrow);
    const uint64_t keep = 0 - borrow;  // all ones when a < q
    Limbs out;
#pragma GCC unroll 6
    for (int i = 0; i < 6; ++i) out[i] = (a[i] & keep) | (d[i] & ~keep);
    return out;
}

// Coarsely integrated operand scanning; q < 2^381 leaves the top word spare bits, so each round's
// two carries fit one word and the running value stays below 2q.
inline Limbs montMulPortable(const Limbs& a, const Limbs& b) {
    uint64_t t[6] = {0, 0, 0, 0, 0, 0};
#pragma GCC unroll 6
    for (int i = 0; i < 6; ++i) {
        sapling::detail::u128 p = static_cast<sapling::detail::u128>(a[0]) * b[i] + t[0];
        uint64_t carryA = static_cast<uint64_t>(p >> 64);
        t[0] = static_cast<uint64_t>(p);
        const uint64_t m = t[0] * kInv;
        sapling::detail::u128 r = static_cast<sapling::detail::u128>(m) * kModulus[0] + t[0];
        uint64_t carryM = static_cast<uint64_t>(r >> 64);
#pragma GCC unroll 6
        for (int j = 1; j < 6; ++j) {
            p = static_cast<sapling::detail::u128>(a[j]) * b[i] + t[j] + carryA;
            carryA = static_cast<uint64_t>(p >> 64);
            r = static_cast<sapling::detail::u128>(m) * kModulus[j] + static_cast<uint64_t>(p) + carryM;
            carryM = static_cast<uint64_t>(r >> 64);
            t[j - 1] = static_cast<uint64_t>(r);
        }
        t[5] = carryA + carryM;
    }
    return reduceOnce({t[0], t[1], t[2], t[3], t[4], t[5]});
}

inline Limbs montMul(const Limbs& a, const Limbs& b) {
#if defined(ZENTARA_MULX_ADX)
    if (sapling::detail::hasMulxAdx()) return reduceOnce(sapling::detail::montMulMulx6(a, b, kModulus, kInv));
#endif
    return montMulPortable(a, b);
}

// base^exponent (little-endian 64-bit limbs) by fixed 4-bit windows of the exponent, for any
// type with one(), * and square(); the table is indexed by exponent digits only.
template <typename F>
F powByWindows(const F& base, std::span<const uint64_t> exponent) {
    auto digit = [&](std::size_t w) { return static_cast<unsigned>((exponent[w / 16] >> (4 * (w % 16))) & 15); };
    std::size_t windows = exponent.size() * 16;
    while (windows > 0 && digit(windows - 1) == 0) --windows;
    if (windows == 0) return F::one();
    std::array<F, 16> table;
    table[0] = F::one();
    table[1] = base;
    for (std::size_t j = 2; j < 16; ++j) table[j] = table[j - 1] * base;
    F acc = table[digit(windows - 1)];
    for (std::size_t w = windows - 1; w-- > 0;) {
        acc = acc.square().square().square().square();
        if (const unsigned d = digit(w); d != 0) acc = acc * table[d];
    }
    return acc;
}

}  // namespace fq_detail

// The base field of BLS12-381, q = 0x1a0111ea...aaab (381 bits), kept in Montgomery form
// with R = 2^384 (§blspairing).
class Fq {
public:
    using Limbs = std::array<uint64_t, 6>;
    static constexpr std::size_t kBytes = 48;

    constexpr Fq() = default;

    static Fq zero() { return Fq(); }
    static Fq one() { return Fq(fq_detail::kR); }
    // From a canonical little-endian limb value; nothing when it is not below q.
    static std::optional<Fq> fromCanonical(const Limbs& value);
    static Fq fromUint(uint64_t value);
    // Big-endian 48-byte canonical encoding (I2BEOSP), refused when not below q.
    static std::optional<Fq> fromBytes(std::span<const uint8_t, kBytes> bytes);

    Limbs toCanonical() const;
    std::array<uint8_t, kBytes> toBytes() const;

    bool isZero() const {
        uint64_t acc = 0;
        for (uint64_t w : limbs_) acc |= w;
        return acc == 0;
    }
    // True when the canonical value is greater than (q - 1) / 2, i.e. greater than its negation.
    bool lexicographicallyLargest() const;

    Fq operator+(const Fq& o) const {
#if defined(ZENTARA_MULX_ADX)
        if (sapling::detail::hasMulxAdx()) return Fq(sapling::detail::addMod6(limbs_, o.limbs_, fq_detail::kModulus));
#endif
        Limbs r{};
        uint64_t carry = 0;
#pragma GCC unroll 6
        for (int i = 0; i < 6; ++i) r[i] = fq_detail::adc(limbs_[i], o.limbs_[i], carry);
        return Fq(fq_detail::reduceOnce(r));
    }
    Fq operator-(const Fq& o) const {
#if defined(ZENTARA_MULX_ADX)
        if (sapling::detail::hasMulxAdx()) return Fq(sapling::detail::subMod6(limbs_, o.limbs_, fq_detail::kModulus));
#endif
        Limbs r{};
        uint64_t borrow = 0;
#pragma GCC unroll 6
        for (int i = 0; i < 6; ++i) r[i] = fq_detail::sbb(limbs_[i], o.limbs_[i], borrow);
        const uint64_t mask = 0 - borrow;
        uint64_t carry = 0;
#pragma GCC unroll 6
        for (int i = 0; i < 6; ++i) r[i] = fq_detail::adc(r[i], fq_detail::kModulus[i] & mask, carry);
        return Fq(r);
    }
    Fq operator*(const Fq& o) const { return Fq(fq_detail::montMul(limbs_, o.limbs_)); }
    Fq operator-() const { return Fq() - *this; }
    Fq& operator+=(const Fq& o) { return *this = *this + o; }
    Fq& operator-=(const Fq& o) { return *this = *this - o; }
    Fq& operator*=(const Fq& o) { return *this = *this * o; }
    Fq square() const { return *this * *this; }
    Fq doubled() const { return *this + *this; }

    // Exponent given as little-endian 64-bit limbs.
    Fq pow(std::span<const uint64_t> exponent) const;
    std::optional<Fq> inverse() const;
    // The same in variable time, several times faster: for public values only (points being
    // normalised, batch inversions in multi-scalar multiplication and pairing preparation).
    std::optional<Fq> inverseVartime() const;
    std::optional<Fq> sqrt() const;

    // b when choice is true, a otherwise, without branching on choice.
    static Fq select(const Fq& a, const Fq& b, bool choice) {
        const uint64_t mask = 0 - static_cast<uint64_t>(choice);
        Limbs out{};
        for (int i = 0; i < 6; ++i) out[i] = (a.limbs_[i] & ~mask) | (b.limbs_[i] & mask);
        return Fq(out);
    }

    bool operator==(const Fq& o) const { return limbs_ == o.limbs_; }
    bool operator!=(const Fq& o) const { return limbs_ != o.limbs_; }

    const Limbs& montgomeryLimbs() const { return limbs_; }

private:
    friend struct Fq2;

    explicit constexpr Fq(const Limbs& mont) : limbs_(mont) {}

    // a * b where the factors are sums a0 + a1 and b0 + b1 left below 2q instead of reduced:
    // q < 2^381 keeps (2q)^2 below q 2^384, within what the Montgomery product reduces.
    static Fq productOfSums(const Fq& a0, const Fq& a1, const Fq& b0, const Fq& b1) {
        Limbs a{}, b{};
        uint64_t carryA = 0, carryB = 0;
#pragma GCC unroll 6
        for (int i = 0; i < 6; ++i) {
            a[i] = fq_detail::adc(a0.limbs_[i], a1.limbs_[i], carryA);
            b[i] = fq_detail::adc(b0.limbs_[i], b1.limbs_[i], carryB);
        }
        return Fq(fq_detail::montMul(a, b));
    }

    Limbs limbs_{};
};

}  // namespace sapling::bls12_381
