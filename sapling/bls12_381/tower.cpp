/*
 * Implements the heavier arithmetic of the tower Fq2, Fq6, Fq12 over Fq, each level reducing its
 * work to operations of the level below. Products use Karatsuba's trick and fold high powers back
 * with u^2 = -1, v^3 = xi and w^2 = v. Inversion descends through norms until one Fq inversion
 * remains, then scales on the way back up. Frobenius maps conjugate the Fq2 coefficients and
 * multiply by constants that are built on first use and then only read. The sparse products and
 * the cyclotomic squaring are shortcuts that hold only for operands of their special shape.
 */
#include "sapling/bls12_381/tower.h"

namespace sapling::bls12_381 {
namespace {

// The limbs, least significant first, must be below q: the optional is dereferenced without a
// check.
Fq fq(const Fq::Limbs& canonical) { return *Fq::fromCanonical(canonical); }

// xi^((q-1)/3), xi^(2(q-1)/3) and xi^((q-1)/6): the Frobenius coefficients of v, v^2 and w.
const Fq2& frobeniusV() {
    // The value is x * u with x a primitive cube root of unity in Fq. Its square is -x^2 = x + 1,
    // which is why the constant for v^2 has no u part and differs from x only by one in the lowest
    // limb.
    static const Fq2 c{Fq::zero(), fq({0x8bfd00000000aaac, 0x409427eb4f49fffd, 0x897d29650fb85f9b,
                                       0xaa0d857d89759ad4, 0xec02408663d4de85, 0x1a0111ea397fe699})};
    return c;
}

const Fq2& frobeniusV2() {
    static const Fq2 c{fq({0x8bfd00000000aaad, 0x409427eb4f49fffd, 0x897d29650fb85f9b, 0xaa0d857d89759ad4,
                           0xec02408663d4de85, 0x1a0111ea397fe699}),
                       Fq::zero()};
    return c;
}

const Fq2& frobeniusW() {
    static const Fq2 c{fq({0x8d0775ed92235fb8, 0xf67ea53d63e7813d, 0x7b2443d784bab9c4, 0x0fd603fd3cbd5f4f,
                           0xc231beb4202c0d1f, 0x1904d3bf02bb0667}),
                       fq({0x2cf78a126ddc4af3, 0x282d5ac14d6c7ec2, 0xec0c8ec971f63c5f, 0x54a14787b6c7b36f,
                           0x88e9e902231f9fb8, 0x00fc3e2b36c4e032})};
    return c;
}

template <typename F>
F powGeneric(const F& base, std::span<const uint64_t> exponent) {
    return fq_detail::powByWindows(base, exponent);
}

}  // namespace

std::optional<Fq2> Fq2::fromBytes(std::span<const uint8_t, kBytes> bytes) {
    auto hi = Fq::fromBytes(bytes.subspan<0, Fq::kBytes>());
    auto lo = Fq::fromBytes(bytes.subspan<Fq::kBytes, Fq::kBytes>());
    if (!hi || !lo) return std::nullopt;
    return Fq2{*lo, *hi};
}

std::array<uint8_t, Fq2::kBytes> Fq2::toBytes() const {
    std::array<uint8_t, kBytes> out{};
    auto hi = c1.toBytes();
    auto lo = c0.toBytes();
    std::copy(hi.begin(), hi.end(), out.begin());
    std::copy(lo.begin(), lo.end(), out.begin() + Fq::kBytes);
    return out;
}

bool Fq2::lexicographicallyLargest() const {
    // Zero is its own negation, so when c1 is zero the order is decided by c0.
    return c1.lexicographicallyLargest() || (c1.isZero() && c0.lexicographicallyLargest());
}

// Three Fq products instead of four. For (1 + 2u)(3 + 4u), aa = 3, bb = 8 and the product of sums
// is 21, giving -5 + 10u.
Fq2 Fq2::operator*(const Fq2& o) const {
    Fq aa = c0 * o.c0;
    Fq bb = c1 * o.c1;
    return {aa - bb, Fq::productOfSums(c0, c1, o.c0, o.c1) - aa - bb};
}

Fq2 Fq2::square() const {
    Fq ab = c0 * c1;
    // c0^2 - c1^2 as a product of sum and difference, so a square costs two Fq products.
    return {(c0 + c1) * (c0 - c1), ab + ab};
}

Fq2 Fq2::pow(std::span<const uint64_t> exponent) const { return powGeneric(*this, exponent); }

std::optional<Fq2> Fq2::inverse() const {
    // The inverse is the conjugate over the norm c0^2 + c1^2. As -1 is not a square in Fq, the
    // norm vanishes only for zero.
    auto normInverse = (c0.square() + c1.square()).inverse();
    if (!normInverse) return std::nullopt;
    return Fq2{c0 * *normInverse, -(c1 * *normInverse)};
}

std::optional<Fq2> Fq2::inverseVartime() const {
    auto normInverse = (c0.square() + c1.square()).inverseVartime();
    if (!normInverse) return std::nullopt;
    return Fq2{c0 * *normInverse, -(c1 * *normInverse)};
}

std::optional<Fq2> Fq2::sqrt() const {
    // Algorithm 9 of Adj and Rodriguez-Henriquez, "Square root computation over even extension
    // fields", for q = 3 mod 4; the result is checked, so a non-square gives nothing.
    if (isZero()) return zero();
    static constexpr uint64_t kQMinus3Over4[6] = {0xee7fbfffffffeaaa, 0x07aaffffac54ffff, 0xd9cc34a83dac3d89,
                                                  0xd91dd2e13ce144af, 0x92c6e9ed90d2eb35, 0x0680447a8e5ff9a6};
    static constexpr uint64_t kQMinus1Over2[6] = {0xdcff7fffffffd555, 0x0f55ffff58a9ffff, 0xb39869507b587b12,
                                                  0xb23ba5c279c2895f, 0x258dd3db21a5d66b, 0x0d0088f51cbff34d};
    // Writing a for the input, a1 = a^((q-3)/4), so alpha = a^((q-1)/2), x0 = a^((q+1)/4) and x0^2
    // = alpha * a.
    Fq2 a1 = pow(kQMinus3Over4);
    Fq2 alpha = a1.square() * *this;
    Fq2 x0 = a1 * *this;
    Fq2 root;
    // Here x0^2 = -a, and the factor u, whose square is -1, repairs the sign. The other branch
    // would raise alpha + 1 = 0 to a power and lose the root.
    if (alpha == -one()) {
        root = Fq2{-x0.c1, x0.c0};  // x0 * u
    } else {
        root = (alpha + one()).pow(kQMinus1Over2) * x0;
    }
    if (root.square() != *this) return std::nullopt;
    return root;
}

// Six Fq2 products instead of nine. t1 is the coefficient of v^3 and cc that of v^4, so they
// return as xi and xi * v.
Fq6 Fq6::operator*(const Fq6& o) const {
    Fq2 aa = c0 * o.c0;
    Fq2 bb = c1 * o.c1;
    Fq2 cc = c2 * o.c2;
    Fq2 t1 = (c1 + c2) * (o.c1 + o.c2) - bb - cc;
    Fq2 t2 = (c0 + c1) * (o.c0 + o.c1) - aa - bb;
    Fq2 t3 = (c0 + c2) * (o.c0 + o.c2) - aa - cc;
    return {t1.mulByNonresidue() + aa, t2 + cc.mulByNonresidue(), t3 + bb};
}

Fq6 Fq6::mulBy01(const Fq2& b0, const Fq2& b1) const {
    Fq2 aa = c0 * b0;
    Fq2 bb = c1 * b1;
    Fq2 t1 = (c2 * b1).mulByNonresidue() + aa;
    Fq2 t2 = (c0 + c1) * (b0 + b1) - aa - bb;
    Fq2 t3 = c2 * b0 + bb;
    return {t1, t2, t3};
}

Fq6 Fq6::mulBy1(const Fq2& b1) const { return {(c2 * b1).mulByNonresidue(), c0 * b1, c1 * b1}; }

Fq6 Fq6::frobenius() const {
    return {c0.frobenius(), c1.frobenius() * frobeniusV(), c2.frobenius() * frobeniusV2()};
}

namespace {

template <bool kVartime>
std::optional<Fq6> invertFq6(const Fq6& a) {
    // t0 + t1 v + t2 v^2 is the cofactor whose product with a has no v or v^2 part; what remains
    // is norm, in Fq2.
    Fq2 t0 = a.c0.square() - (a.c1 * a.c2).mulByNonresidue();
    Fq2 t1 = a.c2.square().mulByNonresidue() - a.c0 * a.c1;
    Fq2 t2 = a.c1.square() - a.c0 * a.c2;
    Fq2 norm = a.c0 * t0 + (a.c2 * t1 + a.c1 * t2).mulByNonresidue();
    auto normInverse = kVartime ? norm.inverseVartime() : norm.inverse();
    if (!normInverse) return std::nullopt;
    return Fq6{t0 * *normInverse, t1 * *normInverse, t2 * *normInverse};
}

template <bool kVartime>
std::optional<Fq12> invertFq12(const Fq12& a) {
    // (c0 + c1 w)(c0 - c1 w) = c0^2 - v c1^2 lies in Fq6, so the inverse is the conjugate over
    // this norm.
    const Fq6 norm = a.c0.square() - a.c1.square().mulByNonresidue();
    auto normInverse = kVartime ? norm.inverseVartime() : norm.inverse();
    if (!normInverse) return std::nullopt;
    return Fq12{a.c0 * *normInverse, -(a.c1 * *normInverse)};
}

}  // namespace

std::optional<Fq6> Fq6::inverse() const { return invertFq6<false>(*this); }
std::optional<Fq6> Fq6::inverseVartime() const { return invertFq6<true>(*this); }

Fq12 Fq12::operator*(const Fq12& o) const {
    Fq6 aa = c0 * o.c0;
    Fq6 bb = c1 * o.c1;
    return {aa + bb.mulByNonresidue(), (c0 + c1) * (o.c0 + o.c1) - aa - bb};
}

Fq12 Fq12::square() const {
    Fq6 ab = c0 * c1;
    // Expands to c0^2 + v c1^2 + ab + v ab; removing the last two terms leaves the constant part
    // with only two Fq6 products.
    Fq6 sum = (c0 + c1) * (c0 + c1.mulByNonresidue());
    return {sum - ab - ab.mulByNonresidue(), ab + ab};
}

Fq12 Fq12::mulByLine(const Fq2& a, const Fq2& b, const Fq2& c) const {
    // (c0 + c1 w)(l0 + l1 w) with l0 = a + b v and l1 = c v, Karatsuba over Fq6.
    Fq6 aa = c0.mulBy01(a, b);
    Fq6 bb = c1.mulBy1(c);
    // l0 + l1 = a + (b + c) v is still sparse, so the whole costs 5 + 3 + 5 = 13 Fq2 products
    // against 18 for a general one.
    Fq6 cross = (c0 + c1).mulBy01(a, b + c);
    return {aa + bb.mulByNonresidue(), cross - aa - bb};
}

namespace {

// (a + b s)^2 in Fq4 = Fq2[s] / (s^2 - xi).
std::pair<Fq2, Fq2> fq4Square(const Fq2& a, const Fq2& b) {
    Fq2 t0 = a.square();
    Fq2 t1 = b.square();
    return {t1.mulByNonresidue() + t0, (a + b).square() - t0 - t1};
}

}  // namespace

Fq12 Fq12::cyclotomicSquare() const {
    // "Faster squaring in the cyclotomic subgroup of sixth degree extensions" (Granger, Scott),
    // over the three Fq4 pairs (z0, z1), (z2, z3), (z4, z5).
    Fq2 z0 = c0.c0, z4 = c0.c1, z3 = c0.c2, z2 = c1.c0, z1 = c1.c1, z5 = c1.c2;
    auto [t0, t1] = fq4Square(z0, z1);
    // The two steps make 3 t0 - 2 z0, and the next pair 3 t1 + 2 z1. One maps to 3 - 2 = 1, but 2,
    // outside the subgroup, would give 12 - 4 = 8 instead of 4.
    z0 = t0 - z0;
    z0 = z0.doubled() + t0;
    z1 = t1 + z1;
    z1 = z1.doubled() + t1;
    // Both squares are taken before z2 to z5 are overwritten, because the results cross over: the
    // pair (z2, z3) updates z4 and z5, and (z4, z5) updates z2 and z3.
    auto [u0, u1] = fq4Square(z2, z3);
    auto [u2, u3] = fq4Square(z4, z5);
    z4 = u0 - z4;
    z4 = z4.doubled() + u0;
    z5 = u1 + z5;
    z5 = z5.doubled() + u1;
    Fq2 w = u3.mulByNonresidue();
    z2 = w + z2;
    z2 = z2.doubled() + w;
    z3 = u2 - z3;
    z3 = z3.doubled() + u2;
    return {{z0, z4, z3}, {z2, z1, z5}};
}

// w^6 = xi, so w^q = w * xi^((q-1)/6), and that factor scales all three coefficients of c1.
Fq12 Fq12::frobenius() const { return {c0.frobenius(), c1.frobenius() * frobeniusW()}; }

Fq12 Fq12::pow(std::span<const uint64_t> exponent) const { return powGeneric(*this, exponent); }

std::optional<Fq12> Fq12::inverse() const { return invertFq12<false>(*this); }
std::optional<Fq12> Fq12::inverseVartime() const { return invertFq12<true>(*this); }

}  // namespace sapling::bls12_381
