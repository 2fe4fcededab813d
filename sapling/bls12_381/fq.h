#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace sapling::bls12_381 {

// The base field of BLS12-381, q = 0x1a0111ea...aaab (381 bits), kept in Montgomery form
// with R = 2^384 (§blspairing).
class Fq {
public:
    using Limbs = std::array<uint64_t, 6>;
    static constexpr std::size_t kBytes = 48;

    constexpr Fq() = default;

    static Fq zero() { return Fq(); }
    static Fq one();
    // From a canonical little-endian limb value; nothing when it is not below q.
    static std::optional<Fq> fromCanonical(const Limbs& value);
    static Fq fromUint(uint64_t value);
    // Big-endian 48-byte canonical encoding (I2BEOSP), refused when not below q.
    static std::optional<Fq> fromBytes(std::span<const uint8_t, kBytes> bytes);

    Limbs toCanonical() const;
    std::array<uint8_t, kBytes> toBytes() const;

    bool isZero() const;
    // True when the canonical value is greater than (q - 1) / 2, i.e. greater than its negation.
    bool lexicographicallyLargest() const;

    Fq operator+(const Fq& o) const;
    Fq operator-(const Fq& o) const;
    Fq operator*(const Fq& o) const;
    Fq operator-() const;
    Fq& operator+=(const Fq& o) { return *this = *this + o; }
    Fq& operator-=(const Fq& o) { return *this = *this - o; }
    Fq& operator*=(const Fq& o) { return *this = *this * o; }
    Fq square() const { return *this * *this; }
    Fq doubled() const { return *this + *this; }

    // Exponent given as little-endian 64-bit limbs.
    Fq pow(std::span<const uint64_t> exponent) const;
    std::optional<Fq> inverse() const;
    std::optional<Fq> sqrt() const;

    bool operator==(const Fq& o) const { return limbs_ == o.limbs_; }
    bool operator!=(const Fq& o) const { return limbs_ != o.limbs_; }

    const Limbs& montgomeryLimbs() const { return limbs_; }

private:
    explicit constexpr Fq(const Limbs& mont) : limbs_(mont) {}
    Limbs limbs_{};
};

}  // namespace sapling::bls12_381
