/*
 * Packs a proof's three compressed points into fixed positions and unpacks them again, refusing
 * the whole proof if one point is bad.
 */
#include "sapling/groth16/proof.h"

#include <algorithm>

namespace sapling::groth16 {

std::array<std::uint8_t, Proof::kBytes> Proof::toBytes() const {
    std::array<std::uint8_t, kBytes> out{};
    auto ab = a.toCompressed();
    auto bb = b.toCompressed();
    auto cb = c.toCompressed();
    std::copy(ab.begin(), ab.end(), out.begin());
    // B takes 96 bytes, so C starts at 48 + 96 = 144 and ends at 192.
    std::copy(bb.begin(), bb.end(), out.begin() + 48);
    std::copy(cb.begin(), cb.end(), out.begin() + 144);
    return out;
}

std::optional<Proof> Proof::fromBytes(std::span<const std::uint8_t, kBytes> bytes) {
    auto a = bls12_381::G1Affine::fromCompressed(bytes.subspan<0, 48>());
    auto b = bls12_381::G2Affine::fromCompressed(bytes.subspan<48, 96>());
    auto c = bls12_381::G1Affine::fromCompressed(bytes.subspan<144, 48>());
    if (!a || !b || !c || a->infinity || b->infinity || c->infinity) return std::nullopt;
    return Proof{*a, *b, *c};
}

}  // namespace sapling::groth16
