#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "sapling/bls12_381/fq.h"

namespace sapling::bls12_381 {

// Fq2 = Fq[u] / (u^2 + 1) (§blspairing: elements a1 * t + a0 with t^2 = -1).
struct Fq2 {
    Fq c0, c1;

    static constexpr std::size_t kBytes = 96;

    static Fq2 zero() { return {}; }
    static Fq2 one() { return {Fq::one(), Fq::zero()}; }
    // b when choice is true, a otherwise, without branching on choice.
    static Fq2 select(const Fq2& a, const Fq2& b, bool choice) {
        return {Fq::select(a.c0, b.c0, choice), Fq::select(a.c1, b.c1, choice)};
    }
    // c1 first, then c0, each big-endian: the order of FE2IPP.
    static std::optional<Fq2> fromBytes(std::span<const uint8_t, kBytes> bytes);
    std::array<uint8_t, kBytes> toBytes() const;

    bool isZero() const { return c0.isZero() && c1.isZero(); }
    // Lexicographic comparison of [c1, c0] against the negation's.
    bool lexicographicallyLargest() const;

    Fq2 operator+(const Fq2& o) const { return {c0 + o.c0, c1 + o.c1}; }
    Fq2 operator-(const Fq2& o) const { return {c0 - o.c0, c1 - o.c1}; }
    Fq2 operator-() const { return {-c0, -c1}; }
    Fq2 operator*(const Fq2& o) const;
    Fq2 operator*(const Fq& s) const { return {c0 * s, c1 * s}; }
    Fq2& operator+=(const Fq2& o) { return *this = *this + o; }
    Fq2& operator-=(const Fq2& o) { return *this = *this - o; }
    Fq2& operator*=(const Fq2& o) { return *this = *this * o; }
    Fq2 square() const;
    Fq2 doubled() const { return *this + *this; }
    Fq2 conjugate() const { return {c0, -c1}; }
    // Multiplication by the sextic non-residue xi = u + 1.
    Fq2 mulByNonresidue() const { return {c0 - c1, c0 + c1}; }
    Fq2 frobenius() const { return conjugate(); }
    Fq2 pow(std::span<const uint64_t> exponent) const;
    std::optional<Fq2> inverse() const;
    // For public values only (see Fq::inverseVartime).
    std::optional<Fq2> inverseVartime() const;
    std::optional<Fq2> sqrt() const;

    bool operator==(const Fq2& o) const { return c0 == o.c0 && c1 == o.c1; }
    bool operator!=(const Fq2& o) const { return !(*this == o); }
};

// Fq6 = Fq2[v] / (v^3 - xi).
struct Fq6 {
    Fq2 c0, c1, c2;

    static Fq6 zero() { return {}; }
    static Fq6 one() { return {Fq2::one(), Fq2::zero(), Fq2::zero()}; }

    bool isZero() const { return c0.isZero() && c1.isZero() && c2.isZero(); }
    Fq6 operator+(const Fq6& o) const { return {c0 + o.c0, c1 + o.c1, c2 + o.c2}; }
    Fq6 operator-(const Fq6& o) const { return {c0 - o.c0, c1 - o.c1, c2 - o.c2}; }
    Fq6 operator-() const { return {-c0, -c1, -c2}; }
    Fq6 operator*(const Fq6& o) const;
    Fq6 operator*(const Fq2& s) const { return {c0 * s, c1 * s, c2 * s}; }
    Fq6 square() const { return *this * *this; }
    // Multiplication by b0 + b1 v, and by b1 v (five and three Fq2 products).
    Fq6 mulBy01(const Fq2& b0, const Fq2& b1) const;
    Fq6 mulBy1(const Fq2& b1) const;
    // Multiplication by v.
    Fq6 mulByNonresidue() const { return {c2.mulByNonresidue(), c0, c1}; }
    Fq6 frobenius() const;
    std::optional<Fq6> inverse() const;
    // For public values only (see Fq::inverseVartime).
    std::optional<Fq6> inverseVartime() const;

    bool operator==(const Fq6& o) const { return c0 == o.c0 && c1 == o.c1 && c2 == o.c2; }
    bool operator!=(const Fq6& o) const { return !(*this == o); }
};

// Fq12 = Fq6[w] / (w^2 - v): the field holding the pairing's target group.
struct Fq12 {
    Fq6 c0, c1;

    static Fq12 zero() { return {}; }
    static Fq12 one() { return {Fq6::one(), Fq6::zero()}; }

    bool isZero() const { return c0.isZero() && c1.isZero(); }
    bool isOne() const { return *this == one(); }
    Fq12 operator+(const Fq12& o) const { return {c0 + o.c0, c1 + o.c1}; }
    Fq12 operator-(const Fq12& o) const { return {c0 - o.c0, c1 - o.c1}; }
    Fq12 operator*(const Fq12& o) const;
    Fq12& operator*=(const Fq12& o) { return *this = *this * o; }
    Fq12 square() const;
    // Multiplication by the sparse element a + b v + c v w, the shape of a Miller loop line.
    Fq12 mulByLine(const Fq2& a, const Fq2& b, const Fq2& c) const;
    // Squaring for elements of the cyclotomic subgroup (norm 1 over Fq6, as after the final
    // exponentiation's easy part), by Granger and Scott's formulas; wrong for other elements.
    Fq12 cyclotomicSquare() const;
    Fq12 conjugate() const { return {c0, -c1}; }
    Fq12 frobenius() const;
    Fq12 pow(std::span<const uint64_t> exponent) const;
    std::optional<Fq12> inverse() const;
    // For public values only (see Fq::inverseVartime).
    std::optional<Fq12> inverseVartime() const;

    bool operator==(const Fq12& o) const { return c0 == o.c0 && c1 == o.c1; }
    bool operator!=(const Fq12& o) const { return !(*this == o); }
};

}  // namespace sapling::bls12_381
