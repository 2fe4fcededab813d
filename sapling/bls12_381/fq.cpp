#include "sapling/bls12_381/fq.h"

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

inline uint64_t mac(uint64_t acc, uint64_t a, uint64_t b, uint64_t& carry) {
    u128 t = static_cast<u128>(a) * b + acc + carry;
    carry = static_cast<uint64_t>(t >> 64);
    return static_cast<uint64_t>(t);
}

inline uint64_t adc(uint64_t a, uint64_t b, uint64_t& carry) {
    u128 t = static_cast<u128>(a) + b + carry;
    carry = static_cast<uint64_t>(t >> 64);
    return static_cast<uint64_t>(t);
}

inline uint64_t sbb(uint64_t a, uint64_t b, uint64_t& borrow) {
    u128 t = static_cast<u128>(a) - b - borrow;
    borrow = static_cast<uint64_t>(t >> 127);
    return static_cast<uint64_t>(t);
}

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
    return borrow ? a : d;
}

// Schoolbook product into 12 limbs, then six Montgomery reduction rounds; q < 2^381 leaves
// room for the carries, so one conditional subtraction ends it.
Fq::Limbs montMul(const Fq::Limbs& a, const Fq::Limbs& b) {
    uint64_t t[12];
    {
        uint64_t carry = 0;
#pragma GCC unroll 6
        for (int j = 0; j < 6; ++j) t[j] = mac(0, a[j], b[0], carry);
        t[6] = carry;
    }
#pragma GCC unroll 5
    for (int i = 1; i < 6; ++i) {
        uint64_t carry = 0;
#pragma GCC unroll 6
        for (int j = 0; j < 6; ++j) t[i + j] = mac(t[i + j], a[j], b[i], carry);
        t[i + 6] = carry;
    }
    uint64_t carry2 = 0;
#pragma GCC unroll 6
    for (int i = 0; i < 6; ++i) {
        uint64_t k = t[i] * kInv;
        uint64_t carry = 0;
        mac(t[i], k, kModulus[0], carry);
#pragma GCC unroll 5
        for (int j = 1; j < 6; ++j) t[i + j] = mac(t[i + j], k, kModulus[j], carry);
        uint64_t c = 0;
        t[i + 6] = adc(t[i + 6], carry2, c);
        t[i + 6] = adc(t[i + 6], carry, c);
        carry2 = c;
    }
    return reduceOnce({t[6], t[7], t[8], t[9], t[10], t[11]});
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
