/*
 * Arithmetic on the curve -u^2 + v^2 = 1 + d u^2 v^2 in extended coordinates, where u = X/Z, v =
 * Y/Z and T = XY/Z. Decoding yields points with Z = 1, sums and doublings let Z grow without
 * inverting, and the conversions back to affine pay for the inversion, batched when there are many
 * points. Scalars go through operator* or a FixedBaseTable, which scan whole table windows with
 * select, or through mulVartime, which branches on the bits. T must be valid in anything that is
 * added; only doubling can do without it.
 */
#include "sapling/jubjub/point.h"

#include <vector>

#include "sapling/field/fr_batch.h"
#include "sapling/jubjub/signed_digits.h"

namespace sapling {

namespace {

constexpr detail::Limbs kD = {0x01065fd6d6343eb1, 0x292d7f6d37579d26, 0xf5fd9207e6bd7fd4, 0x2a9318e74bfa2b48};
// Twice kD, limbs least significant first; it must change together with kD, since the addition
// formulas use this one and the curve equation the other.
constexpr detail::Limbs kD2 = {0x020cbfadac687d62, 0x525afeda6eaf3a4c, 0xebfb240fcd7affa8, 0x552631ce97f45691};
constexpr detail::Limbs kOrderRJ = {0xd0970e5ed6f72cb7, 0xa6682093ccc81082, 0x06673b0101343b00, 0x0e7db4ea6533afa9};

constexpr Fr kCurveD = *Fr::fromLimbs(kD);
constexpr Fr kCurveD2 = *Fr::fromLimbs(kD2);

// The scalar's 4-bit windows, least significant first.
std::array<std::uint8_t, 64> nibbles(const detail::Limbs& s) {
    std::array<std::uint8_t, 64> out{};
    // Window 17, for instance, is limb 1 shifted right by 4, which is bits 68 to 71 of the scalar.
    for (std::size_t i = 0; i < 64; ++i) out[i] = static_cast<std::uint8_t>((s[i / 16] >> (4 * (i % 16))) & 0xf);
    return out;
}

}  // namespace

Fr JubjubPoint::curveD() { return kCurveD; }
Fr JubjubPoint::curveD2() { return kCurveD2; }

JubjubPoint::JubjubPoint() : x_(Fr::zero()), y_(Fr::one()), z_(Fr::one()), t_(Fr::zero()) {}

// Checks the curve equation only, so a point of small or mixed order passes; membership of the
// prime subgroup is a separate test.
std::optional<JubjubPoint> JubjubPoint::fromAffine(const Fr& u, const Fr& v) {
    const Fr uu = u.square();
    const Fr vv = v.square();
    if (!(vv - uu == Fr::one() + kCurveD * uu * vv)) return std::nullopt;
    return JubjubPoint(u, v, Fr::one(), u * v);
}

namespace {

// v and the sign of u from an encoding; nothing when v is not below q.
std::optional<std::pair<Fr, bool>> splitEncoding(std::span<const std::uint8_t, 32> bytes) {
    std::array<std::uint8_t, 32> vBytes{};
    for (std::size_t i = 0; i < 32; ++i) vBytes[i] = bytes[i];
    // The sign has to be read before the next line clears it, because v itself occupies only the
    // low 255 bits.
    const bool uSign = (vBytes[31] >> 7) != 0;
    vBytes[31] &= 0x7f;
    const auto v = Fr::fromBytes(vBytes);
    if (!v) return std::nullopt;
    return std::pair{*v, uSign};
}

// -1 - d v^2, never zero since d is not a square.
Fr uDenominator(const Fr& v) { return -(Fr::one() + kCurveD * v.square()); }

}  // namespace

namespace {

// u^2 = (1 - v^2) / (a - d v^2) with a = -1.
Fr uSquared(const Fr& v, const Fr& denominatorInverse) { return (Fr::one() - v.square()) * denominatorInverse; }

}  // namespace

std::optional<JubjubPoint> JubjubPoint::fromVAndDenominatorInverse(const Fr& v, const Fr& denominatorInverse,
                                                                   bool uSign, bool canonical) {
    return fromVAndU(v, uSquared(v, denominatorInverse).sqrt(), uSign, canonical);
}

std::optional<JubjubPoint> JubjubPoint::fromVAndU(const Fr& v, std::optional<Fr> u, bool uSign, bool canonical) {
    if (!u) return std::nullopt;
    // u = 0 has one encoding only, with the sign bit clear (ZIP 216).
    if (canonical && uSign && u->isZero()) return std::nullopt;
    // The modulus q is odd, so u and q - u have opposite parity: a root of 5 with the sign bit
    // clear becomes q - 5, which is even. Zero is its own negative, so without the canonical check
    // both of its encodings decode to the same point.
    if (u->isOdd() != uSign) u = -*u;
    return JubjubPoint(*u, v, Fr::one(), *u * v);
}

std::optional<JubjubPoint> JubjubPoint::fromBytes(std::span<const std::uint8_t, 32> bytes) {
    const auto split = splitEncoding(bytes);
    if (!split) return std::nullopt;
    // Dereferencing the inverse relies on the denominator never being zero.
    return fromVAndDenominatorInverse(split->first, *uDenominator(split->first).inverse(), split->second, false);
}

std::optional<JubjubPoint> JubjubPoint::fromBytesCanonical(std::span<const std::uint8_t, 32> bytes) {
    const auto split = splitEncoding(bytes);
    if (!split) return std::nullopt;
    return fromVAndDenominatorInverse(split->first, *uDenominator(split->first).inverse(), split->second, true);
}

std::vector<std::optional<JubjubPoint>> JubjubPoint::fromBytesCanonicalBatch(
    std::span<const std::array<std::uint8_t, 32>> encodings) {
    std::vector<std::optional<std::pair<Fr, bool>>> splits;
    splits.reserve(encodings.size());
    // Rejected encodings keep a default element here and in squares, so that indices stay aligned
    // with the input. Whatever the batch steps make of those slots is ignored, as each later use
    // first tests splits[i].
    std::vector<Fr> inverses(encodings.size());
    for (std::size_t i = 0; i < encodings.size(); ++i) {
        splits.push_back(splitEncoding(encodings[i]));
        if (splits[i]) inverses[i] = uDenominator(splits[i]->first);
    }
    batchInvert(std::span<Fr>(inverses));
    // The square roots' exponentiations go together too (several per instruction where the
    // processor can).
    std::vector<Fr> squares(encodings.size());
    for (std::size_t i = 0; i < encodings.size(); ++i) {
        if (splits[i]) squares[i] = uSquared(splits[i]->first, inverses[i]);
    }
    const std::vector<Fr> powers = powEach(squares, Fr::sqrtExponent());
    std::vector<std::optional<JubjubPoint>> out(encodings.size());
    for (std::size_t i = 0; i < encodings.size(); ++i) {
        // A square that has no root leaves out[i] empty, just like an encoding that failed to
        // split, so one bad entry does not affect the others.
        if (splits[i]) out[i] = fromVAndU(splits[i]->first, squares[i].sqrtFromPower(powers[i]), splits[i]->second, true);
    }
    return out;
}

AffinePoint JubjubPoint::toAffine() const {
    // Z = 1 says how the point is represented (decoded or normalised), nothing about its value.
    if (z_ == Fr::one()) return AffinePoint{x_, y_};
    const Fr zInv = z_.inverse().value_or(Fr::zero());  // Z is never zero on a complete curve
    return AffinePoint{x_ * zInv, y_ * zInv};
}

void JubjubPoint::normalize(std::span<JubjubPoint> points) {
    std::vector<Fr> zs;
    zs.reserve(points.size());
    for (const JubjubPoint& p : points) zs.push_back(p.z_);
    batchInvert(std::span<Fr>(zs));
    for (std::size_t i = 0; i < points.size(); ++i) {
        JubjubPoint& p = points[i];
        // From here zs[i] holds 1/Z. Both products must be taken before p is overwritten, since p
        // refers to the point being read.
        const Fr u = p.x_ * zs[i];
        const Fr v = p.y_ * zs[i];
        p = JubjubPoint(u, v, Fr::one(), u * v);
        // Z depends on the path of the computation that produced the point, so its inverse is not
        // left in freed memory.
        zs[i].wipe();
    }
}

std::array<std::uint8_t, 32> JubjubPoint::toBytes() const {
    const AffinePoint a = toAffine();
    auto out = a.v.toBytes();
    // v is below q and so below 2^255, which leaves the top bit free for the parity of u;
    // splitEncoding reverses this.
    if (a.u.isOdd()) out[31] |= 0x80;
    return out;
}

namespace {

// dbl-2008-hwcd with a = -1: the result is (E F, G H, F G, E H).
struct Doubling {
    Fr e, f, g, h;
};

// T is not an input, which is what lets doublings be chained without computing it. e equals 2XY.
// The identity (0, 1, 1) gives e = 0, f = -1, g = 1, h = -1, hence (0, -1, -1), the identity
// again.
Doubling doubling(const Fr& x, const Fr& y, const Fr& z) {
    const Fr a = x.square();
    const Fr b = y.square();
    const Fr c = z.square().doubled();
    const Fr d = -a;
    const Fr e = (x + y).square() - a - b;
    const Fr g = d + b;
    return {e, g - c, g, d - b};
}

}  // namespace

JubjubPoint JubjubPoint::doubled() const {
    const auto [e, f, g, h] = doubling(x_, y_, z_);
    return JubjubPoint(e * f, g * h, f * g, e * h);
}

// Saves the product for T and stores zero instead. The result may be doubled again but must not be
// an operand of an addition, which reads T.
JubjubPoint JubjubPoint::doubledProjective() const {
    const auto [e, f, g, h] = doubling(x_, y_, z_);
    return JubjubPoint(e * f, g * h, f * g, Fr::zero());
}

JubjubPoint JubjubPoint::negated() const { return JubjubPoint(-x_, y_, z_, -t_); }

JubjubPoint operator+(const JubjubPoint& p, const JubjubPoint& q) {
    // add-2008-hwcd-3 with a = -1 (k = 2d); complete on Jubjub.
    const Fr a = (p.y_ - p.x_) * (q.y_ - q.x_);
    const Fr b = (p.y_ + p.x_) * (q.y_ + q.x_);
    const Fr c = p.t_ * kCurveD2 * q.t_;
    const Fr d = (p.z_ * q.z_).doubled();
    const Fr e = b - a;
    const Fr f = d - c;
    const Fr g = d + c;
    const Fr h = b + a;
    return JubjubPoint(e * f, g * h, f * g, e * h);
}

bool operator==(const JubjubPoint& a, const JubjubPoint& b) {
    // Cross-multiplying compares X/Z and Y/Z without inverting, so (0, 2, 2) equals (0, 1, 1).
    return a.x_ * b.z_ == b.x_ * a.z_ && a.y_ * b.z_ == b.y_ * a.z_;
}

// X = 0 alone is not enough: the point (0, -1) of order two has it as well.
bool JubjubPoint::isIdentity() const { return x_.isZero() && y_ == z_; }

// The order is passed as raw limbs because it would reduce to zero as an Fs, and every point would
// then pass.
bool JubjubPoint::isInPrimeSubgroup() const { return mulVartime(kOrderRJ).isIdentity(); }

JubjubPoint JubjubPoint::select(const JubjubPoint& a, const JubjubPoint& b, bool choice) {
    return JubjubPoint(Fr::select(a.x_, b.x_, choice), Fr::select(a.y_, b.y_, choice), Fr::select(a.z_, b.z_, choice),
                       Fr::select(a.t_, b.t_, choice));
}

namespace {

// A point as (Y + X, Y - X, 2Z, 2d T): adding it to an extended point costs eight products.
struct ProjectiveNiels {
    // The defaults encode the identity (X = 0, Y = Z = 1), so an entry that no select replaces
    // adds nothing.
    Fr yPlusX = Fr::one();
    Fr yMinusX = Fr::one();
    Fr z2 = Fr::one().doubled();
    Fr t2d = Fr::zero();

    static ProjectiveNiels select(const ProjectiveNiels& a, const ProjectiveNiels& b, bool choice) {
        return {Fr::select(a.yPlusX, b.yPlusX, choice), Fr::select(a.yMinusX, b.yMinusX, choice),
                Fr::select(a.z2, b.z2, choice), Fr::select(a.t2d, b.t2d, choice)};
    }
    // -P when choice is true, without branching on it.
    ProjectiveNiels negatedIf(bool choice) const {
        // Changing the sign of X swaps Y + X with Y - X and flips T, while Z stays.
        return {Fr::select(yPlusX, yMinusX, choice), Fr::select(yMinusX, yPlusX, choice), z2,
                Fr::select(t2d, -t2d, choice)};
    }
};

}  // namespace

// Works through 51 signed base-32 digits from the top. Signed digits need only the multiples 1 to
// 16: 20 is 32 - 12, so the accumulator goes from P to 32P and then adds -12P.
JubjubPoint JubjubPoint::operator*(const Fs& s) const {
    auto toNiels = [](const JubjubPoint& p) {
        return ProjectiveNiels{p.y_ + p.x_, p.y_ - p.x_, p.z_.doubled(), p.t_ * kCurveD2};
    };
    auto add = [](const JubjubPoint& p, const ProjectiveNiels& n) {
        const Fr a = (p.y_ - p.x_) * n.yMinusX;
        const Fr b = (p.y_ + p.x_) * n.yPlusX;
        const Fr c = p.t_ * n.t2d;
        const Fr d = p.z_ * n.z2;
        const Fr e = b - a;
        const Fr f = d - c;
        const Fr g = d + c;
        const Fr h = b + a;
        return JubjubPoint(e * f, g * h, f * g, e * h);
    };
    // table[j] = (j + 1) P
    std::array<ProjectiveNiels, 16> table;
    JubjubPoint multiple = *this;
    table[0] = toNiels(multiple);
    for (std::size_t j = 1; j < 16; ++j) {
        multiple = add(multiple, table[0]);
        table[j] = toNiels(multiple);
    }
    auto limbs = s.toLimbs();
    auto digits = detail::signedDigits5(limbs);
    JubjubPoint acc;
    for (std::size_t i = 51; i-- > 0;) {
        // Five doublings multiply by 32. Only the last one computes T, which the addition below
        // needs.
        acc = acc.doubledProjective().doubledProjective().doubledProjective().doubledProjective().doubled();
        const auto [negative, magnitude] = detail::splitDigit(digits[i]);
        ProjectiveNiels pick;
        // Reads all 16 entries whatever the digit, so memory access does not depend on the scalar.
        // Digit 0 matches none and leaves the identity, and the addition still takes place.
        for (unsigned j = 0; j < 16; ++j) pick = ProjectiveNiels::select(pick, table[j], magnitude == j + 1);
        acc = add(acc, pick.negatedIf(negative != 0));
    }
    detail::secureZero(digits.data(), digits.size());
    detail::secureZero(limbs.data(), sizeof(limbs));
    detail::secureZero(table.data(), sizeof(table));
    return acc;
}

// Plain double-and-add whose running time depends on the bits of e, so e must not be secret. It
// takes all 256 bits without reduction.
JubjubPoint JubjubPoint::mulVartime(const detail::Limbs& e) const {
    JubjubPoint acc;
    for (int i = 255; i >= 0; --i) {
        acc = acc.doubled();
        if ((e[static_cast<std::size_t>(i) / 64] >> (i % 64)) & 1) acc += *this;
    }
    return acc;
}

std::vector<NielsPoint> JubjubPoint::toNiels(std::span<const JubjubPoint> points) {
    std::vector<Fr> zs;
    zs.reserve(points.size());
    for (const JubjubPoint& p : points) zs.push_back(p.z_);
    batchInvert(std::span<Fr>(zs));
    std::vector<NielsPoint> out;
    out.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Fr u = points[i].x_ * zs[i];
        const Fr v = points[i].y_ * zs[i];
        // Entries are affine, with Z = 1 implied, so no Z is stored.
        out.push_back(NielsPoint{v + u, v - u, kCurveD2 * u * v});
    }
    return out;
}

JubjubPoint operator+(const JubjubPoint& p, const NielsPoint& n) {
    const Fr a = (p.y_ - p.x_) * n.vMinusU;
    const Fr b = (p.y_ + p.x_) * n.vPlusU;
    const Fr c = p.t_ * n.t2d;
    // With Z = 1 in n, 2 Z1 Z2 is just a doubling, which saves one product over the projective
    // form.
    const Fr d = p.z_.doubled();
    const Fr e = b - a;
    const Fr f = d - c;
    const Fr g = d + c;
    const Fr h = b + a;
    return JubjubPoint(e * f, g * h, f * g, e * h);
}

FixedBaseTable::FixedBaseTable(const JubjubPoint& base) : base_(base) {
    // j * 16^i * B for every window i and digit j.
    std::vector<JubjubPoint> points(64 * 16);
    JubjubPoint windowBase = base;
    for (std::size_t i = 0; i < 64; ++i) {
        points[i * 16] = JubjubPoint::identity();
        for (std::size_t j = 1; j < 16; ++j) points[i * 16 + j] = points[i * 16 + j - 1] + windowBase;
        // 15 times the window base plus the base is 16 times it, the base of the next window.
        windowBase = points[i * 16 + 15] + windowBase;
    }
    windows_ = JubjubPoint::toNiels(points);
}

// The table already contains the powers of 16, so no doublings are needed: 0x25 is entry 5 of
// window 0 plus entry 2 of window 1, 5B + 32B = 37B. The limbs are used unreduced, and wiping them
// is left to the caller.
JubjubPoint FixedBaseTable::mulLimbs(const detail::Limbs& s) const {
    auto digits = nibbles(s);
    JubjubPoint acc;
    for (std::size_t i = 0; i < 64; ++i) {
        NielsPoint pick;
        // Digit 0 picks the stored identity, so each window costs one full scan and one addition
        // for any scalar.
        for (std::size_t j = 0; j < 16; ++j) pick = NielsPoint::select(pick, windows_[i * 16 + j], digits[i] == j);
        acc = acc + pick;
    }
    detail::secureZero(digits.data(), digits.size());
    return acc;
}

JubjubPoint FixedBaseTable::mul(const Fs& s) const {
    auto limbs = s.toLimbs();
    JubjubPoint out = mulLimbs(limbs);
    detail::secureZero(limbs.data(), sizeof(limbs));
    return out;
}

}  // namespace sapling
