/*
 * Converts BLS12-381 base field elements between canonical integers or 48 big-endian bytes and
 * Montgomery form, and computes powers, inverses and square roots. Values enter through
 * fromCanonical, which refuses those not below q, and leave through toCanonical. Powers, the
 * Fermat inverse and the root run on Montgomery products, while inverseVartime shifts and
 * subtracts raw limbs.
 */
#include "sapling/bls12_381/fq.h"


namespace sapling::bls12_381 {
namespace {

// R^2 mod q: the Montgomery product value * R^2 / R leaves value * R.
constexpr Fq::Limbs kR2 = {0xf4df1f341c341746, 0x0a76e6a609d104f1, 0x8de5476c4c95b6d5,
                           0x67eb88a9939d83c0, 0x9a793e85b519952d, 0x11988fe592cae3aa};

using fq_detail::kModulus;
using fq_detail::kR;
using fq_detail::montMul;

// Compares from the most significant limb down; equality counts as true, so q itself is refused as
// a second encoding of zero.
bool geqModulus(const Fq::Limbs& a) {
    for (int i = 5; i >= 0; --i) {
        if (a[i] != kModulus[i]) return a[i] > kModulus[i];
    }
    return true;
}

}  // namespace

std::optional<Fq> Fq::fromCanonical(const Limbs& value) {
    if (geqModulus(value)) return std::nullopt;
    return Fq(montMul(value, kR2));
}

Fq Fq::fromUint(uint64_t value) { return *fromCanonical(Limbs{value, 0, 0, 0, 0, 0}); }

std::optional<Fq> Fq::fromBytes(std::span<const uint8_t, kBytes> bytes) {
    Limbs v{};
    for (int i = 0; i < 6; ++i) {
        uint64_t limb = 0;
        // Limb 5 takes bytes 0 to 7 and limb 0 takes bytes 40 to 47, most significant byte first.
        for (int k = 0; k < 8; ++k) limb = (limb << 8) | bytes[static_cast<std::size_t>((5 - i) * 8 + k)];
        v[static_cast<std::size_t>(i)] = limb;
    }
    return fromCanonical(v);
}

Fq::Limbs Fq::toCanonical() const { return montMul(limbs_, Limbs{1, 0, 0, 0, 0, 0}); }

std::array<uint8_t, Fq::kBytes> Fq::toBytes() const {
    Limbs v = toCanonical();
    std::array<uint8_t, kBytes> out{};
    for (int i = 0; i < 6; ++i) {
        for (int k = 0; k < 8; ++k) {
            out[static_cast<std::size_t>((5 - i) * 8 + k)] =
                static_cast<uint8_t>(v[static_cast<std::size_t>(i)] >> (56 - 8 * k));
        }
    }
    return out;
}

bool Fq::lexicographicallyLargest() const {
    // (q - 1) / 2
    static constexpr Limbs kHalf = {0xdcff7fffffffd555, 0x0f55ffff58a9ffff, 0xb39869507b587b12,
                                    0xb23ba5c279c2895f, 0x258dd3db21a5d66b, 0x0d0088f51cbff34d};
    Limbs v = toCanonical();
    for (int i = 5; i >= 0; --i) {
        if (v[i] != kHalf[i]) return v[i] > kHalf[i];
    }
    // Reached when v equals (q - 1) / 2, the smaller of its pair: its negation is (q + 1) / 2.
    return false;
}

Fq Fq::pow(std::span<const uint64_t> exponent) const { return fq_detail::powByWindows(*this, exponent); }

// By Fermat a^(q - 2) = a^-1 for nonzero a; for zero the power would be 0, not an inverse.
std::optional<Fq> Fq::inverse() const {
    if (isZero()) return std::nullopt;
    static constexpr uint64_t kQMinus2[6] = {0xb9feffffffffaaa9, 0x1eabfffeb153ffff, 0x6730d2a0f6b0f624,
                                             0x64774b84f38512bf, 0x4b1ba7b6434bacd7, 0x1a0111ea397fe69a};
    return pow(kQMinus2);
}

namespace {

bool isOneLimbs(const Fq::Limbs& x) { return x[0] == 1 && (x[1] | x[2] | x[3] | x[4] | x[5]) == 0; }

bool lessThan(const Fq::Limbs& a, const Fq::Limbs& b) {
    for (int i = 5; i >= 0; --i) {
        if (a[i] != b[i]) return a[i] < b[i];
    }
    return false;
}

void subtractInPlace(Fq::Limbs& a, const Fq::Limbs& b) {
    uint64_t borrow = 0;
    for (int i = 0; i < 6; ++i) a[i] = fq_detail::sbb(a[i], b[i], borrow);
}

// a - b mod q for a, b < q.
void subtractModInPlace(Fq::Limbs& a, const Fq::Limbs& b) {
    uint64_t borrow = 0;
    for (int i = 0; i < 6; ++i) a[i] = fq_detail::sbb(a[i], b[i], borrow);
    // A final borrow means the limbs hold a - b + 2^384; adding q and dropping the carry leaves a
    // - b + q.
    if (borrow) {
        uint64_t carry = 0;
        for (int i = 0; i < 6; ++i) a[i] = fq_detail::adc(a[i], kModulus[i], carry);
    }
}

void shiftRightOne(Fq::Limbs& a, uint64_t top = 0) {
    for (int i = 0; i < 5; ++i) a[i] = (a[i] >> 1) | (a[i + 1] << 63);
    a[5] = (a[5] >> 1) | (top << 63);
}

// x / 2 mod q for x < q: (x + q) / 2 when x is odd; q < 2^381 keeps the sum in six words.
void halveModInPlace(Fq::Limbs& x) {
    // With 7 in place of q, x = 3 becomes (3 + 7) / 2 = 5, and 2 * 5 = 3 mod 7.
    if (x[0] & 1) {
        uint64_t carry = 0;
        for (int i = 0; i < 6; ++i) x[i] = fq_detail::adc(x[i], kModulus[i], carry);
    }
    shiftRightOne(x);
}

}  // namespace

std::optional<Fq> Fq::inverseVartime() const {
    if (isZero()) return std::nullopt;
    // Binary extended Euclid on the Montgomery form: it gives (aR)^-1, which one Montgomery
    // product with R^3 turns into a^-1 R.
    static const Limbs kR3 = montMul(kR2, kR2);
    Limbs u = limbs_, v = kModulus;
    Limbs x1{1, 0, 0, 0, 0, 0}, x2{};
    // With a the Montgomery limbs, x1 * a = u and x2 * a = v mod q hold throughout, so whichever
    // of u and v reaches 1 has the inverse beside it. With 7 for q and a = 3, v goes 7, 4, 2, 1
    // while x2 goes 0, 6, 3, 5, and 3 * 5 = 1 mod 7.
    while (!isOneLimbs(u) && !isOneLimbs(v)) {
        while ((u[0] & 1) == 0) {
            shiftRightOne(u);
            halveModInPlace(x1);
        }
        while ((v[0] & 1) == 0) {
            shiftRightOne(v);
            halveModInPlace(x2);
        }
        // Both are odd here, so the difference is even and can be halved next. If both are 1, u
        // becomes 0, but v = 1 ends the loop before a zero is halved endlessly.
        if (!lessThan(u, v)) {
            subtractInPlace(u, v);
            subtractModInPlace(x1, x2);
        } else {
            subtractInPlace(v, u);
            subtractModInPlace(x2, x1);
        }
    }
    return Fq(montMul(isOneLimbs(u) ? x1 : x2, kR3));
}

std::optional<Fq> Fq::sqrt() const {
    // q = 3 mod 4, so a candidate root is a^((q + 1) / 4).
    static constexpr uint64_t kQPlus1Over4[6] = {0xee7fbfffffffeaab, 0x07aaffffac54ffff, 0xd9cc34a83dac3d89,
                                                 0xd91dd2e13ce144af, 0x92c6e9ed90d2eb35, 0x0680447a8e5ff9a6};
    Fq root = pow(kQPlus1Over4);
    // For a non-square the candidate squares to -a, so this check rejects it.
    if (root.square() != *this) return std::nullopt;
    return root;
}

}  // namespace sapling::bls12_381
