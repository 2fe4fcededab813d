#pragma once

// A Groth16 proof and its 192-byte encoding (§grothencoding): A and C compressed in G1, B
// compressed in G2.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "sapling/bls12_381/g1.h"
#include "sapling/bls12_381/g2.h"

namespace sapling::groth16 {

struct Proof {
    static constexpr std::size_t kBytes = 192;

    bls12_381::G1Affine a;
    bls12_381::G2Affine b;
    bls12_381::G1Affine c;

    std::array<std::uint8_t, kBytes> toBytes() const;
    // Refuses points off the curve, outside the subgroup, and the points at infinity.
    static std::optional<Proof> fromBytes(std::span<const std::uint8_t, kBytes> bytes);
    friend bool operator==(const Proof&, const Proof&) = default;
};

}  // namespace sapling::groth16
