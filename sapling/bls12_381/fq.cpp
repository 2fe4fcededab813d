#include "sapling/bls12_381/fq.h"

#include "sapling/field/montgomery_x86.h"
#include "sapling/field/prime_field.h"

namespace sapling::bls12_381 {
namespace {

using u128 = unsigned __int128;

constexpr Fq::Limbs kModulus = {0xb9feffffffffaaab, 0x1eabfffeb153ffff, 0x6730d2a0f6b0f624,
                                0x64774b84f38512bf, 0x4b1ba7b6434bacd7, 0x1a0111ea397fe69a};
constexpr Fq::Limbs kR = {0x760900000002fffd, 0xebf4000bc40c0002, 0x5f48985753c758ba,
                          0x77ce585370525745, 0x5c071a97a256ec6d, 0x15f65ec3fa80e493};
constexpr Fq::Limbs kR2 = {0xf4df1f341c341746, 0x0a76e6a609d104f1, 0x8de5476c4c95b6d5,
                           0x67eb88a9939d83c0, 0x9a793e85b519952d, 0x11988fe592cae3aa};
constexpr uint64_t kInv = 0x89f3fffcfffcfffd;  // -q^-1 mod 2^64

using sapling::detail::adc;
using sapling::detail::sbb;

bool geqModulus(const Fq::Limbs& a) {
    for (int i = 5; i >= 0; --i) {
        if (a[i] != kModulus[i]) return a[i] > kModulus[i];
    }
    return true;
}

// a - q when a >= q, else a, for a < 2q.
inline Fq::Limbs reduceOnce(const Fq::Limbs& a) {
    Fq::Limbs d;
    uint64_t borrow = 0;
#pragma GCC unroll 6
    for (int i = 0; i < 6; ++i) d[i] = sbb(a[i], kModulus[i], borrow);
    const uint64_t keep = 0 - borrow;  // all ones when a < q
    Fq::Limbs out;
#pragma GCC unroll 6
    for (int i = 0; i < 6; ++i) out[i] = (a[i] & keep) | (d[i] & ~keep);
    return out;
}

// Coarsely integrated operand scanning; q < 2^381 leaves the top word spare bits, so each round's
// two carries fit one word and the running value stays below 2q.
Fq::Limbs montMulPortable(const Fq::Limbs& a, const Fq::Limbs& b) {
    uint64_t t[6] = {0, 0, 0, 0, 0, 0};
#pragma GCC unroll 6
    for (int i = 0; i < 6; ++i) {
        u128 p = static_cast<u128>(a[0]) * b[i] + t[0];
        uint64_t carryA = static_cast<uint64_t>(p >> 64);
        t[0] = static_cast<uint64_t>(p);
        const uint64_t m = t[0] * kInv;
        u128 r = static_cast<u128>(m) * kModulus[0] + t[0];
        uint64_t carryM = static_cast<uint64_t>(r >> 64);
#pragma GCC unroll 6
        for (int j = 1; j < 6; ++j) {
            p = static_cast<u128>(a[j]) * b[i] + t[j] + carryA;
            carryA = static_cast<uint64_t>(p >> 64);
            r = static_cast<u128>(m) * kModulus[j] + static_cast<uint64_t>(p) + carryM;
            carryM = static_cast<uint64_t>(r >> 64);
            t[j - 1] = static_cast<uint64_t>(r);
        }
        t[5] = carryA + carryM;
    }
    return reduceOnce({t[0], t[1], t[2], t[3], t[4], t[5]});
}

inline Fq::Limbs montMul(const Fq::Limbs& a, const Fq::Limbs& b) {
#if defined(__x86_64__)
    if (detail::hasMulxAdx()) return reduceOnce(detail::montMulMulx6(a, b, kModulus, kInv));
#endif
    return montMulPortable(a, b);
}

}  // namespace

Fq Fq::one() { return Fq(kR); }

std::optional<Fq> Fq::fromCanonical(const Limbs& value) {
    if (geqModulus(value)) return std::nullopt;
    return Fq(montMul(value, kR2));
}

Fq Fq::fromUint(uint64_t value) { return *fromCanonical(Limbs{value, 0, 0, 0, 0, 0}); }

std::optional<Fq> Fq::fromBytes(std::span<const uint8_t, kBytes> bytes) {
    Limbs v{};
    for (int i = 0; i < 6; ++i) {
        uint64_t limb = 0;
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

bool Fq::isZero() const { return limbs_ == Limbs{}; }

bool Fq::lexicographicallyLargest() const {
    // (q - 1) / 2
    static constexpr Limbs kHalf = {0xdcff7fffffffd555, 0x0f55ffff58a9ffff, 0xb39869507b587b12,
                                    0xb23ba5c279c2895f, 0x258dd3db21a5d66b, 0x0d0088f51cbff34d};
    Limbs v = toCanonical();
    for (int i = 5; i >= 0; --i) {
        if (v[i] != kHalf[i]) return v[i] > kHalf[i];
    }
    return false;
}

Fq Fq::operator+(const Fq& o) const {
    Limbs r{};
    uint64_t carry = 0;
#pragma GCC unroll 6
    for (int i = 0; i < 6; ++i) r[i] = adc(limbs_[i], o.limbs_[i], carry);
    return Fq(reduceOnce(r));
}

Fq Fq::operator-(const Fq& o) const {
    Limbs r{};
    uint64_t borrow = 0;
#pragma GCC unroll 6
    for (int i = 0; i < 6; ++i) r[i] = sbb(limbs_[i], o.limbs_[i], borrow);
    const uint64_t mask = 0 - borrow;
    uint64_t carry = 0;
#pragma GCC unroll 6
    for (int i = 0; i < 6; ++i) r[i] = adc(r[i], kModulus[i] & mask, carry);
    return Fq(r);
}

Fq Fq::operator*(const Fq& o) const { return Fq(montMul(limbs_, o.limbs_)); }

Fq Fq::operator-() const { return Fq() - *this; }

Fq Fq::pow(std::span<const uint64_t> exponent) const {
    Fq result = one();
    for (std::size_t i = exponent.size(); i-- > 0;) {
        for (int bit = 63; bit >= 0; --bit) {
            result = result.square();
            if ((exponent[i] >> bit) & 1) result *= *this;
        }
    }
    return result;
}

std::optional<Fq> Fq::inverse() const {
    if (isZero()) return std::nullopt;
    static constexpr uint64_t kQMinus2[6] = {0xb9feffffffffaaa9, 0x1eabfffeb153ffff, 0x6730d2a0f6b0f624,
                                             0x64774b84f38512bf, 0x4b1ba7b6434bacd7, 0x1a0111ea397fe69a};
    return pow(kQMinus2);
}

std::optional<Fq> Fq::sqrt() const {
    // q = 3 mod 4, so a candidate root is a^((q + 1) / 4).
    static constexpr uint64_t kQPlus1Over4[6] = {0xee7fbfffffffeaab, 0x07aaffffac54ffff, 0xd9cc34a83dac3d89,
                                                 0xd91dd2e13ce144af, 0x92c6e9ed90d2eb35, 0x0680447a8e5ff9a6};
    Fq root = pow(kQPlus1Over4);
    if (root.square() != *this) return std::nullopt;
    return root;
}

}  // namespace sapling::bls12_381
