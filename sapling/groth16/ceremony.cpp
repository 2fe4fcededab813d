/*
 * Parses, serializes and checks the chain of contributions, using uncompressed points and 64-byte
 * digests. Parsing with fromBytes settles only the layout and that the points decode and are not
 * the identity; the cryptographic claims hold only after verify has run against the verifying key.
 * For each contribution verify recomputes the transcript hash, maps it to a G2 point and compares
 * ratios by pairings. Contribution::appendTo feeds both the stored record and the hash input, so
 * changing its field order changes later transcript hashes too.
 */
#include "sapling/groth16/ceremony.h"

#include <sodium.h>

namespace sapling::groth16 {
namespace {

using bls12_381::Fq;
using bls12_381::Fq2;
using bls12_381::G1;
using bls12_381::G1Affine;
using bls12_381::G2;
using bls12_381::G2Affine;

// The cofactor of the twist, (u^8 - 4u^7 + 5u^6 - 4u^4 + 6u^3 - 4u^2 - 4u + 13) / 9.
constexpr std::uint64_t kG2Cofactor[8] = {0xcf1c38e31c7238e5, 0x1616ec6e786f0c70, 0x21537e293a6691ae,
                                          0xa628f1cb4d9e82ef, 0xa68a205b2e5a7ddf, 0xcd91de4547085aba,
                                          0x091d50792876a202, 0x05d543a95414e7f1};

std::array<std::uint8_t, 64> blake2b512(std::span<const std::uint8_t> data) {
    std::array<std::uint8_t, 64> out{};
    crypto_generichash(out.data(), out.size(), data.data(), data.size(), nullptr, 0);
    return out;
}

template <typename Affine>
void appendPoint(std::vector<std::uint8_t>& out, const Affine& p) {
    auto b = p.toUncompressed();
    out.insert(out.end(), b.begin(), b.end());
}

// e(a1, b2) = e(a2, b1): the two pairs differ by the same factor.
bool sameRatio(const G1Affine& a1, const G1Affine& a2, const G2Affine& b1, const G2Affine& b2) {
    // A pairing with the identity is one, so identities on both sides would satisfy the equation
    // without proving anything.
    if (a1.infinity || a2.infinity || b1.infinity || b2.infinity) return false;
    // Negating b1 turns the equality into e(a1, b2) * e(a2, -b1) = 1, which needs one final
    // exponentiation. With a2 = 3 a1 and b2 = 3 b1 the exponents are 3 - 3 = 0.
    bls12_381::G2Prepared pb2(b2), pb1(-b1);
    const std::pair<G1Affine, const bls12_381::G2Prepared*> terms[] = {{a1, &pb2}, {a2, &pb1}};
    return bls12_381::finalExponentiation(bls12_381::multiMillerLoop(terms)).isIdentity();
}

// Needs index <= contributions.size(). The contribution's own deltaAfter and rDelta stay out of
// the hash: rDelta is a multiple of r, which is itself derived from this hash.
std::array<std::uint8_t, 64> transcriptHash(const Ceremony& c, std::size_t index, const G1Affine& s,
                                            const G1Affine& sDelta) {
    std::vector<std::uint8_t> data(c.initialHash.begin(), c.initialHash.end());
    for (std::size_t i = 0; i < index; ++i) c.contributions[i].appendTo(data);
    appendPoint(data, s);
    appendPoint(data, sDelta);
    return blake2b512(data);
}

template <typename Affine>
std::optional<Affine> readPoint(std::span<const std::uint8_t>& bytes) {
    constexpr std::size_t n = Affine::kUncompressedBytes;
    if (bytes.size() < n) return std::nullopt;
    auto p = Affine::fromUncompressed(std::span<const std::uint8_t, n>(bytes.data(), n));
    // The span moves on even if decoding failed, so consecutive calls stay aligned on the field
    // boundaries.
    bytes = bytes.subspan(n);
    if (!p || p->infinity) return std::nullopt;
    return p;
}

}  // namespace

G2Affine hashToG2(std::span<const std::uint8_t, 64> digest) {
    // Try-and-increment: x from the hash of (digest, counter), y the root whose sign a hash bit
    // picks, then the cofactor cleared.
    for (std::uint32_t counter = 0;; ++counter) {
        std::array<std::uint8_t, 96> coords{};
        // One digest has 64 bytes and x needs 96, so each 48-byte half gets its own hash, told
        // apart by the trailing byte.
        for (std::uint8_t half = 0; half < 2; ++half) {
            std::vector<std::uint8_t> input(digest.begin(), digest.end());
            for (int shift = 24; shift >= 0; shift -= 8) input.push_back(static_cast<std::uint8_t>(counter >> shift));
            input.push_back(half);
            auto h = blake2b512(input);
            std::copy(h.begin(), h.begin() + 48, coords.begin() + 48 * half);
            // Clearing the top three bits leaves a 381-bit value, which may still exceed the
            // modulus; without the mask most candidates would be too large.
            coords[48 * half] &= 0x1f;
        }
        auto x = Fq2::fromBytes(coords);
        if (!x) continue;
        auto y = (x->square() * *x + bls12_381::G2Curve::b()).sqrt();
        if (!y) continue;
        bool largest = (coords[95] & 1) != 0;
        Fq2 yy = y->lexicographicallyLargest() == largest ? *y : -*y;
        G2Affine p = G2(G2Affine::fromCoordinates(*x, yy)).mulLimbs(kG2Cofactor).toAffine();
        // Clearing the cofactor can land on the identity, which sameRatio refuses, so the next
        // counter is tried.
        if (!p.infinity) return p;
    }
}

void Contribution::appendTo(std::vector<std::uint8_t>& out) const {
    appendPoint(out, deltaAfter);
    appendPoint(out, s);
    appendPoint(out, sDelta);
    appendPoint(out, rDelta);
    out.insert(out.end(), transcript.begin(), transcript.end());
}

void Ceremony::appendTo(std::vector<std::uint8_t>& out) const {
    out.insert(out.end(), initialHash.begin(), initialHash.end());
    auto count = static_cast<std::uint32_t>(contributions.size());
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(count >> shift));
    for (const auto& c : contributions) c.appendTo(out);
}

std::optional<Ceremony> Ceremony::fromBytes(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 68) return std::nullopt;
    Ceremony c;
    std::copy(bytes.begin(), bytes.begin() + 64, c.initialHash.begin());
    std::uint32_t count = 0;
    for (int i = 0; i < 4; ++i) count = (count << 8) | bytes[64 + static_cast<std::size_t>(i)];
    bytes = bytes.subspan(68);
    // Dividing avoids an overflow in count * kBytes, and the check guarantees that the reads in
    // the loop, including the unchecked 64-byte copy, stay in range. With kBytes = 544, 1100 bytes
    // admit a count of 2; the 12 left over are ignored.
    if (bytes.size() / Contribution::kBytes < count) return std::nullopt;
    for (std::uint32_t i = 0; i < count; ++i) {
        Contribution k;
        auto deltaAfter = readPoint<G1Affine>(bytes);
        auto s = readPoint<G1Affine>(bytes);
        auto sDelta = readPoint<G1Affine>(bytes);
        auto rDelta = readPoint<G2Affine>(bytes);
        if (!deltaAfter || !s || !sDelta || !rDelta) return std::nullopt;
        k.deltaAfter = *deltaAfter;
        k.s = *s;
        k.sDelta = *sDelta;
        k.rDelta = *rDelta;
        std::copy(bytes.begin(), bytes.begin() + 64, k.transcript.begin());
        bytes = bytes.subspan(64);
        c.contributions.push_back(k);
    }
    return c;
}

// Walks the chain from the generator, the delta of the initial parameters. Factors 3 and 5 give
// deltaAfter = 3G, then 15G, which must equal vk.deltaG1. With no contributions the key's delta
// must be the generator itself.
bool Ceremony::verify(const VerifyingKey& vk) const {
    G1Affine before = G1::generator().toAffine();
    for (std::size_t i = 0; i < contributions.size(); ++i) {
        const Contribution& k = contributions[i];
        if (transcriptHash(*this, i, k.s, k.sDelta) != k.transcript) return false;
        G2Affine r = hashToG2(k.transcript);
        // Knowledge of delta_i, and delta_after = [delta_i] delta_before.
        if (!sameRatio(k.s, k.sDelta, r, k.rDelta) || !sameRatio(before, k.deltaAfter, r, k.rDelta)) return false;
        before = k.deltaAfter;
    }
    // The chain is followed in G1 only, so the last pairing check ties deltaG2 to the same factor.
    return before == vk.deltaG1 && sameRatio(G1::generator().toAffine(), vk.deltaG1, G2::generator().toAffine(), vk.deltaG2);
}

}  // namespace sapling::groth16
