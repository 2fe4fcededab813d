#pragma once

// Points of the Jubjub curve (§jubjub): the complete twisted Edwards curve
// -u^2 + v^2 = 1 + d u^2 v^2 over Fr with d = -(10240/10241), of order 8 * r_J.
// Points are kept in extended coordinates (X : Y : Z : T) with u = X/Z, v = Y/Z, T = XY/Z; the
// addition formula is complete (d is not a square), so no input takes a different path.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "sapling/field/fr.h"
#include "sapling/field/fs.h"

namespace sapling {

struct AffinePoint {
    Fr u;
    Fr v;
};

class JubjubPoint;

// An affine point in the "Niels" form (v + u, v - u, 2d u v), the cheapest to add to an extended
// point; used for precomputed tables.
struct NielsPoint {
    Fr vPlusU = Fr::one();
    Fr vMinusU = Fr::one();
    Fr t2d = Fr::zero();

    NielsPoint negated() const { return NielsPoint{vMinusU, vPlusU, -t2d}; }
    static NielsPoint select(const NielsPoint& a, const NielsPoint& b, bool choice) {
        return NielsPoint{Fr::select(a.vPlusU, b.vPlusU, choice), Fr::select(a.vMinusU, b.vMinusU, choice),
                          Fr::select(a.t2d, b.t2d, choice)};
    }
};

class JubjubPoint {
public:
    // The curve constant d and 2d.
    static Fr curveD();
    static Fr curveD2();

    // The identity (0, 1).
    JubjubPoint();
    static JubjubPoint identity() { return JubjubPoint(); }

    // A point from affine coordinates; nothing when (u, v) is not on the curve.
    static std::optional<JubjubPoint> fromAffine(const Fr& u, const Fr& v);

    // abst_J (§jubjub): the 255 low bits are v (must be below q), the top bit is the sign of u.
    // This accepts the two non-canonical encodings of (0, 1) and (0, -1) with the sign bit set.
    static std::optional<JubjubPoint> fromBytes(std::span<const std::uint8_t, 32> bytes);
    // abst_J, refusing the non-canonical encodings too (ZIP 216): the bytes must be repr_J of the point.
    static std::optional<JubjubPoint> fromBytesCanonical(std::span<const std::uint8_t, 32> bytes);

    // fromBytesCanonical for many encodings at once, sharing one field inversion; entry i is
    // nothing when encodings[i] is refused.
    static std::vector<std::optional<JubjubPoint>> fromBytesCanonicalBatch(
        std::span<const std::array<std::uint8_t, 32>> encodings);

    // repr_J (§jubjub).
    std::array<std::uint8_t, 32> toBytes() const;
    AffinePoint toAffine() const;
    // Extract_J (§concreteextractorjubjub): the u-coordinate.
    Fr extractU() const { return toAffine().u; }

    JubjubPoint doubled() const;
    JubjubPoint negated() const;
    friend JubjubPoint operator+(const JubjubPoint& a, const JubjubPoint& b);
    friend JubjubPoint operator-(const JubjubPoint& a, const JubjubPoint& b) { return a + b.negated(); }
    JubjubPoint& operator+=(const JubjubPoint& o) { return *this = *this + o; }
    friend JubjubPoint operator+(const JubjubPoint& a, const NielsPoint& b);
    friend bool operator==(const JubjubPoint& a, const JubjubPoint& b);

    // Brings every point to Z = 1 with one shared inversion, after which toBytes, toAffine and
    // extractU need none: for many points about to be encoded. Constant-time in the values.
    static void normalize(std::span<JubjubPoint> points);

    // Affine Niels forms of many points with one inversion.
    static std::vector<NielsPoint> toNiels(std::span<const JubjubPoint> points);

    // [s] P, constant-time in s (signed 5-bit windows, table lookups that touch every entry).
    JubjubPoint operator*(const Fs& s) const;
    // [s] P for every P in points (one secret scalar against many points, as a viewing key
    // against a block's ephemeral keys), or [8][s] P with timesCofactor (the key agreement);
    // constant-time in s and the points; eight at a time with AVX-512 IFMA where the processor
    // has it.
    static std::vector<JubjubPoint> mulEach(std::span<const JubjubPoint> points, const Fs& s,
                                            bool timesCofactor = false);
    // out[k][i] = [scalars[k]] points[i], or [8][scalars[k]] points[i] with timesCofactor: a
    // wallet's viewing keys against a block's ephemeral keys. With AVX-512 IFMA the doublings
    // and small multiples of each point are computed once for all the scalars; constant-time in
    // the scalars and the points.
    static std::vector<std::vector<JubjubPoint>> mulEachByScalars(std::span<const JubjubPoint> points,
                                                                  std::span<const Fs> scalars,
                                                                  bool timesCofactor = false);
    // [e] P for a public 256-bit integer e; variable-time.
    JubjubPoint mulVartime(const detail::Limbs& e) const;
    // [8] P (§jubjub: h_J = 8).
    JubjubPoint mulByCofactor() const { return doubled().doubled().doubled(); }

    bool isIdentity() const;
    // P has order dividing 8.
    bool isSmallOrder() const { return mulByCofactor().isIdentity(); }
    // P lies in the order-r_J subgroup (the identity included).
    bool isInPrimeSubgroup() const;
    // P has order exactly r_J.
    bool isPrimeOrder() const { return !isIdentity() && isInPrimeSubgroup(); }

    // Picks b when choice is true, a otherwise, without branching on choice.
    static JubjubPoint select(const JubjubPoint& a, const JubjubPoint& b, bool choice);

    const Fr& x() const { return x_; }
    const Fr& y() const { return y_; }
    const Fr& z() const { return z_; }
    const Fr& t() const { return t_; }

private:
    JubjubPoint(const Fr& x, const Fr& y, const Fr& z, const Fr& t) : x_(x), y_(y), z_(z), t_(t) {}
    // The doubling with T left unset, for a point that is doubled again before anything else.
    JubjubPoint doubledProjective() const;
    // The point with affine v and 1/(-1 - d v^2) given; nothing when no u exists.
    static std::optional<JubjubPoint> fromVAndDenominatorInverse(const Fr& v, const Fr& denominatorInverse,
                                                                 bool uSign, bool canonical);
    // The point with affine v and u^2's root u given; nothing when there is none.
    static std::optional<JubjubPoint> fromVAndU(const Fr& v, std::optional<Fr> u, bool uSign, bool canonical);

    Fr x_;
    Fr y_;
    Fr z_;
    Fr t_;
};

// Precomputed multiples of a fixed base for constant-time [s] B: 64 windows of 4 bits, each
// holding j * 16^i * B for j in 0..15 in the "Niels" form (v + u, v - u, 2d u v).
class FixedBaseTable {
public:
    explicit FixedBaseTable(const JubjubPoint& base);
    JubjubPoint mul(const Fs& s) const;
    // Same for a scalar given as canonical limbs below 2^256 (windows beyond 252 bits are used too).
    JubjubPoint mulLimbs(const detail::Limbs& s) const;
    const JubjubPoint& base() const { return base_; }

private:
    JubjubPoint base_;
    std::vector<NielsPoint> windows_;  // 64 windows of 16 entries
};

}  // namespace sapling
