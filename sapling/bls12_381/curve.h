#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace sapling::bls12_381 {

// The order r of G1, G2 and GT (§blspairing), little-endian limbs.
inline constexpr uint64_t kGroupOrder[4] = {0xffffffff00000001, 0x53bda402fffe5bfe, 0x3339d80809a1d805,
                                            0x73eda753299d7d48};

// An affine point of y^2 = x^3 + b; `infinity` marks the point at infinity.
template <typename F, typename Curve>
struct Affine {
    F x{}, y{};
    bool infinity = true;

    static Affine identity() { return {}; }
    static Affine fromCoordinates(const F& x, const F& y) { return {x, y, false}; }

    bool isOnCurve() const { return infinity || y.square() == x.square() * x + Curve::b(); }
    Affine operator-() const { return infinity ? *this : Affine{x, -y, false}; }
    bool operator==(const Affine& o) const {
        return infinity == o.infinity && (infinity || (x == o.x && y == o.y));
    }
    bool operator!=(const Affine& o) const { return !(*this == o); }

    // The compressed (SORT form) and uncompressed encodings of §blspairing; the three top bits of
    // the first byte are the compression, infinity and sort flags.
    static constexpr std::size_t kCompressedBytes = F::kBytes;
    static constexpr std::size_t kUncompressedBytes = 2 * F::kBytes;

    std::array<uint8_t, kCompressedBytes> toCompressed() const {
        std::array<uint8_t, kCompressedBytes> out{};
        if (infinity) {
            out[0] = 0xc0;
            return out;
        }
        out = x.toBytes();
        out[0] |= 0x80;
        if (y.lexicographicallyLargest()) out[0] |= 0x20;
        return out;
    }

    std::array<uint8_t, kUncompressedBytes> toUncompressed() const {
        std::array<uint8_t, kUncompressedBytes> out{};
        if (infinity) {
            out[0] = 0x40;
            return out;
        }
        auto xb = x.toBytes();
        auto yb = y.toBytes();
        std::copy(xb.begin(), xb.end(), out.begin());
        std::copy(yb.begin(), yb.end(), out.begin() + F::kBytes);
        return out;
    }

    // Without the point checks the coordinates are still refused when not canonical; the
    // curve equation and the subgroup are checked only when asked.
    static std::optional<Affine> fromUncompressed(std::span<const uint8_t, kUncompressedBytes> bytes,
                                                  bool checked = true) {
        uint8_t flags = bytes[0] & 0xe0;
        if (flags & 0x80 || flags & 0x20) return std::nullopt;
        if (flags & 0x40) {
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                if ((i == 0 ? (bytes[0] & 0x1f) : bytes[i]) != 0) return std::nullopt;
            }
            return identity();
        }
        auto xs = bytes.template subspan<0, F::kBytes>();
        auto ys = bytes.template subspan<F::kBytes, F::kBytes>();
        auto xv = F::fromBytes(xs);
        auto yv = F::fromBytes(ys);
        if (!xv || !yv) return std::nullopt;
        Affine p = fromCoordinates(*xv, *yv);
        if (checked && (!p.isOnCurve() || !p.isTorsionFree())) return std::nullopt;
        return p;
    }

    static std::optional<Affine> fromCompressed(std::span<const uint8_t, kCompressedBytes> bytes,
                                                bool checked = true) {
        uint8_t flags = bytes[0] & 0xe0;
        if (!(flags & 0x80)) return std::nullopt;
        std::array<uint8_t, kCompressedBytes> xs{};
        std::copy(bytes.begin(), bytes.end(), xs.begin());
        xs[0] &= 0x1f;
        if (flags & 0x40) {
            if (flags & 0x20) return std::nullopt;
            for (uint8_t b : xs) {
                if (b != 0) return std::nullopt;
            }
            return identity();
        }
        auto xv = F::fromBytes(xs);
        if (!xv) return std::nullopt;
        auto yv = (xv->square() * *xv + Curve::b()).sqrt();
        if (!yv) return std::nullopt;
        F y = (yv->lexicographicallyLargest() == static_cast<bool>(flags & 0x20)) ? *yv : -*yv;
        Affine p = fromCoordinates(*xv, y);
        if (checked && !p.isTorsionFree()) return std::nullopt;
        return p;
    }

    // In the order-r subgroup; the curve supplies a fast endomorphism-based check.
    bool isTorsionFree() const { return infinity || Curve::isTorsionFree(*this); }
    // The same by definition, r * P = O (§blspairing), for cross-checking the fast check.
    bool isTorsionFreeByOrder() const;
};

// A point in Jacobian coordinates (x = X/Z^2, y = Y/Z^3); Z = 0 is the point at infinity.
template <typename F, typename Curve>
class Jacobian {
public:
    using AffinePoint = Affine<F, Curve>;

    Jacobian() : x_(F::zero()), y_(F::one()), z_(F::zero()) {}
    Jacobian(const AffinePoint& p)  // NOLINT: affine points convert implicitly
        : x_(p.x), y_(p.infinity ? F::one() : p.y), z_(p.infinity ? F::zero() : F::one()) {}

    static Jacobian identity() { return {}; }
    static Jacobian generator() { return Jacobian(Curve::generator()); }

    bool isIdentity() const { return z_.isZero(); }

    Jacobian doubled() const {
        if (isIdentity()) return *this;
        // dbl-2009-l
        F a = x_.square();
        F b = y_.square();
        F c = b.square();
        F d = ((x_ + b).square() - a - c).doubled();
        F e = a.doubled() + a;
        F f = e.square();
        Jacobian r;
        r.x_ = f - d.doubled();
        r.y_ = e * (d - r.x_) - c.doubled().doubled().doubled();
        r.z_ = (y_ * z_).doubled();
        return r;
    }

    Jacobian operator+(const Jacobian& o) const {
        if (isIdentity()) return o;
        if (o.isIdentity()) return *this;
        // add-2007-bl
        F z1z1 = z_.square();
        F z2z2 = o.z_.square();
        F u1 = x_ * z2z2;
        F u2 = o.x_ * z1z1;
        F s1 = y_ * o.z_ * z2z2;
        F s2 = o.y_ * z_ * z1z1;
        F h = u2 - u1;
        F rr = (s2 - s1).doubled();
        if (h.isZero()) return rr.isZero() ? doubled() : identity();
        F i = h.doubled().square();
        F j = h * i;
        F v = u1 * i;
        Jacobian r;
        r.x_ = rr.square() - j - v.doubled();
        r.y_ = rr * (v - r.x_) - (s1 * j).doubled();
        r.z_ = ((z_ + o.z_).square() - z1z1 - z2z2) * h;
        return r;
    }

    Jacobian operator+(const AffinePoint& o) const {
        if (o.infinity) return *this;
        if (isIdentity()) return Jacobian(o);
        // madd-2007-bl
        F z1z1 = z_.square();
        F u2 = o.x * z1z1;
        F s2 = o.y * z_ * z1z1;
        F h = u2 - x_;
        F rr = (s2 - y_).doubled();
        if (h.isZero()) return rr.isZero() ? doubled() : identity();
        F hh = h.square();
        F i = hh.doubled().doubled();
        F j = h * i;
        F v = x_ * i;
        Jacobian r;
        r.x_ = rr.square() - j - v.doubled();
        r.y_ = rr * (v - r.x_) - (y_ * j).doubled();
        r.z_ = (z_ + h).square() - z1z1 - hh;
        return r;
    }

    Jacobian operator-() const {
        Jacobian r = *this;
        r.y_ = -r.y_;
        return r;
    }
    Jacobian operator-(const Jacobian& o) const { return *this + (-o); }
    Jacobian& operator+=(const Jacobian& o) { return *this = *this + o; }
    Jacobian& operator+=(const AffinePoint& o) { return *this = *this + o; }

    // Multiplication by a non-negative integer given as little-endian 64-bit limbs.
    Jacobian mulLimbs(std::span<const uint64_t> scalar) const {
        Jacobian acc;
        for (std::size_t i = scalar.size(); i-- > 0;) {
            for (int bit = 63; bit >= 0; --bit) {
                acc = acc.doubled();
                if ((scalar[i] >> bit) & 1) acc += *this;
            }
        }
        return acc;
    }

    // The same in constant time for secret scalars (a prover's blinding factors): a fixed double
    // and always-add with the complete projective formulas of Renes, Costello and Batina
    // ("Complete addition formulas for prime order elliptic curves", algorithm 7 for a = 0), which
    // take no branch for the identity or equal points, and the sum kept or not by a select.
    Jacobian mulConstantTime(std::span<const uint64_t> scalar) const {
        const F b3 = Curve::b().doubled() + Curve::b();
        // Jacobian (X, Y, Z) is homogeneous (X Z, Y, Z^3); the identity (0, Y, 0) stays one.
        const Homogeneous base{x_ * z_, y_, z_.square() * z_};
        Homogeneous acc{F::zero(), F::one(), F::zero()};
        for (std::size_t i = scalar.size(); i-- > 0;) {
            for (int bit = 63; bit >= 0; --bit) {
                acc = add(acc, acc, b3);
                const Homogeneous sum = add(acc, base, b3);
                const bool choice = ((scalar[i] >> bit) & 1) != 0;
                acc = {F::select(acc.x, sum.x, choice), F::select(acc.y, sum.y, choice), F::select(acc.z, sum.z, choice)};
            }
        }
        // Homogeneous (X, Y, Z) is Jacobian (X Z, Y Z^2, Z).
        Jacobian r;
        r.x_ = acc.x * acc.z;
        r.y_ = acc.y * acc.z.square();
        r.z_ = acc.z;
        return r;
    }

    AffinePoint toAffine() const {
        if (isIdentity()) return AffinePoint::identity();
        F zi = *z_.inverse();
        F zi2 = zi.square();
        return AffinePoint::fromCoordinates(x_ * zi2, y_ * zi2 * zi);
    }

    // One field inversion for the whole batch (Montgomery's trick).
    static std::vector<AffinePoint> batchToAffine(std::span<const Jacobian> points) {
        std::vector<AffinePoint> out(points.size());
        std::vector<F> prefix(points.size());
        F acc = F::one();
        for (std::size_t i = 0; i < points.size(); ++i) {
            prefix[i] = acc;
            if (!points[i].isIdentity()) acc = acc * points[i].z_;
        }
        F inv = *acc.inverse();
        for (std::size_t i = points.size(); i-- > 0;) {
            if (points[i].isIdentity()) continue;
            F zi = inv * prefix[i];
            inv = inv * points[i].z_;
            F zi2 = zi.square();
            out[i] = AffinePoint::fromCoordinates(points[i].x_ * zi2, points[i].y_ * zi2 * zi);
        }
        return out;
    }

    bool operator==(const Jacobian& o) const {
        if (isIdentity() || o.isIdentity()) return isIdentity() == o.isIdentity();
        F z1z1 = z_.square();
        F z2z2 = o.z_.square();
        return x_ * z2z2 == o.x_ * z1z1 && y_ * z2z2 * o.z_ == o.y_ * z1z1 * z_;
    }
    bool operator!=(const Jacobian& o) const { return !(*this == o); }

private:
    struct Homogeneous {
        F x, y, z;
    };

    // Algorithm 7 of Renes, Costello and Batina: complete on y^2 = x^3 + b (b3 = 3b), doubling included.
    static Homogeneous add(const Homogeneous& p, const Homogeneous& q, const F& b3) {
        F t0 = p.x * q.x;
        F t1 = p.y * q.y;
        F t2 = p.z * q.z;
        F t3 = (p.x + p.y) * (q.x + q.y);
        F t4 = t0 + t1;
        t3 = t3 - t4;
        t4 = (p.y + p.z) * (q.y + q.z);
        F x3 = t1 + t2;
        t4 = t4 - x3;
        x3 = (p.x + p.z) * (q.x + q.z);
        F y3 = t0 + t2;
        y3 = x3 - y3;
        x3 = t0 + t0;
        t0 = x3 + t0;
        t2 = b3 * t2;
        F z3 = t1 + t2;
        t1 = t1 - t2;
        y3 = b3 * y3;
        x3 = t4 * y3;
        t2 = t3 * t1;
        x3 = t2 - x3;
        y3 = y3 * t0;
        t1 = t1 * z3;
        y3 = t1 + y3;
        t0 = t0 * t3;
        z3 = z3 * t4;
        z3 = z3 + t0;
        return {x3, y3, z3};
    }

    F x_, y_, z_;
};

template <typename F, typename Curve>
bool Affine<F, Curve>::isTorsionFreeByOrder() const {
    return Jacobian<F, Curve>(*this).mulLimbs(kGroupOrder).isIdentity();
}

// |u| = 0xd201000000010000, the absolute value of the curve parameter u (§blspairing).
inline constexpr uint64_t kCurveParameterAbs = 0xd201000000010000;

}  // namespace sapling::bls12_381
