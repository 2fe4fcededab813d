/*
 * Turns proving and verifying keys into bytes and back. The format has no field tags: position
 * alone says what a point is, so each reading function must take the fields in exactly the order
 * its writing counterpart appends them. Reading goes through a Reader, whose cursor moves forward
 * over the caller's bytes, and malformed or short input comes back as nullopt. The prepared key is
 * computed from a decoded one and is not serialised.
 */
#include "sapling/groth16/parameters.h"

#include "sapling/groth16/parallel.h"

namespace sapling::groth16 {
namespace {

using bls12_381::G1Affine;
using bls12_381::G2Affine;

// Most significant byte first: 258 is written as 0, 0, 1, 2.
void appendU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

template <typename Affine>
void appendPoints(std::vector<std::uint8_t>& out, const std::vector<Affine>& points) {
    appendU32(out, static_cast<std::uint32_t>(points.size()));
    for (const auto& p : points) {
        auto bytes = p.toUncompressed();
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
}

// Keeps pos_ at or below bytes_.size(), because every advance follows a length check; the
// subtractions of pos_ therefore cannot wrap. The bytes are borrowed and must outlive the reader.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::optional<std::uint32_t> u32() {
        if (bytes_.size() - pos_ < 4) return std::nullopt;
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | bytes_[pos_++];
        return v;
    }

    template <typename Affine>
    std::optional<Affine> point(bool checked) {
        constexpr std::size_t n = Affine::kUncompressedBytes;
        if (bytes_.size() - pos_ < n) return std::nullopt;
        auto p = Affine::fromUncompressed(std::span<const std::uint8_t, n>(bytes_.data() + pos_, n), checked);
        pos_ += n;
        if (!p || p->infinity) return std::nullopt;
        return p;
    }

    // A counted vector of points, decoded on every core.
    template <typename Affine>
    std::optional<std::vector<Affine>> points(bool checked) {
        constexpr std::size_t n = Affine::kUncompressedBytes;
        auto count = u32();
        // Bounds the count before it sizes an allocation, and divides so that no product can
        // overflow. With 960 bytes left and 96-byte points, a count of 10 passes and 11 is
        // refused.
        if (!count || (bytes_.size() - pos_) / n < *count) return std::nullopt;
        std::vector<Affine> out(*count);
        // One char per point, not vector<bool>, whose packed bits would make threads writing
        // neighbouring entries race.
        std::vector<char> ok(*count, 0);
        const std::uint8_t* base = bytes_.data() + pos_;
        parallelRanges(*count, 256, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                auto p = Affine::fromUncompressed(std::span<const std::uint8_t, n>(base + i * n, n), checked);
                if (p && !p->infinity) {
                    out[i] = *p;
                    ok[i] = 1;
                }
            }
        });
        // Moved once, after the parallel part, which works from base and leaves the cursor alone.
        pos_ += static_cast<std::size_t>(*count) * n;
        for (char c : ok) {
            if (!c) return std::nullopt;
        }
        return out;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

// Reads on after a failed field and judges them all at the end, which the reader's own length
// checks permit. An empty ic is refused because the constant input needs an entry.
std::optional<VerifyingKey> readKey(Reader& r) {
    VerifyingKey vk;
    auto alpha = r.point<G1Affine>(true);
    auto beta1 = r.point<G1Affine>(true);
    auto beta2 = r.point<G2Affine>(true);
    auto gamma2 = r.point<G2Affine>(true);
    auto delta1 = r.point<G1Affine>(true);
    auto delta2 = r.point<G2Affine>(true);
    auto ic = r.points<G1Affine>(true);
    if (!alpha || !beta1 || !beta2 || !gamma2 || !delta1 || !delta2 || !ic || ic->empty()) return std::nullopt;
    return VerifyingKey{*alpha, *beta1, *beta2, *gamma2, *delta1, *delta2, std::move(*ic)};
}

}  // namespace

void VerifyingKey::appendTo(std::vector<std::uint8_t>& out) const {
    for (const auto* p : {&alphaG1, &betaG1}) {
        auto b = p->toUncompressed();
        out.insert(out.end(), b.begin(), b.end());
    }
    // The loops pair points of one group, as the pointers in a braced list must share a type; the
    // resulting order is alpha, beta G1, beta G2, gamma, delta G1, delta G2.
    for (const auto* p : {&betaG2, &gammaG2}) {
        auto b = p->toUncompressed();
        out.insert(out.end(), b.begin(), b.end());
    }
    auto d1 = deltaG1.toUncompressed();
    out.insert(out.end(), d1.begin(), d1.end());
    auto d2 = deltaG2.toUncompressed();
    out.insert(out.end(), d2.begin(), d2.end());
    appendPoints(out, ic);
}

std::vector<std::uint8_t> Parameters::toBytes() const {
    std::vector<std::uint8_t> out;
    // The 2048 bytes cover the key's six single points (3 * 96 + 3 * 192 = 864), six counts of 4
    // bytes and a short ic; a longer ic only makes the vector grow.
    out.reserve(2048 + 96 * (h.size() + l.size() + a.size() + bG1.size()) + 192 * bG2.size());
    vk.appendTo(out);
    appendPoints(out, h);
    appendPoints(out, l);
    appendPoints(out, a);
    appendPoints(out, bG1);
    appendPoints(out, bG2);
    return out;
}

// Also accepts a whole parameters file, since the key comes first and later bytes are not looked
// at.
std::optional<VerifyingKey> readVerifyingKey(std::span<const std::uint8_t> bytes) {
    Reader r(bytes);
    return readKey(r);
}

std::optional<Parameters> Parameters::fromBytes(std::span<const std::uint8_t> bytes, bool checked) {
    Reader r(bytes);
    auto vk = readKey(r);
    if (!vk) return std::nullopt;
    auto h = r.points<G1Affine>(checked);
    if (!h) return std::nullopt;
    auto l = r.points<G1Affine>(checked);
    if (!l) return std::nullopt;
    auto a = r.points<G1Affine>(checked);
    if (!a) return std::nullopt;
    auto bG1 = r.points<G1Affine>(checked);
    if (!bG1) return std::nullopt;
    auto bG2 = r.points<G2Affine>(checked);
    if (!bG2) return std::nullopt;
    return Parameters{std::move(*vk), std::move(*h), std::move(*l), std::move(*a), std::move(*bG1), std::move(*bG2)};
}

// With gamma and delta negated, the verification equation becomes one product of three pairings,
// e(A, B) e(IC, -gamma) e(C, -delta), compared with the stored e(alpha, beta).
PreparedVerifyingKey::PreparedVerifyingKey(const VerifyingKey& vk)
    : alphaBeta(bls12_381::pairing(vk.alphaG1, vk.betaG2)), negGamma(-vk.gammaG2), negDelta(-vk.deltaG2), ic(vk.ic) {}

}  // namespace sapling::groth16
