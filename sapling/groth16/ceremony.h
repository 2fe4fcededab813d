#pragma once

// The record of the setup ceremony that the published parameter files end with (§grothparameters,
// §beacon): a 64-byte BLAKE2b hash of the circuit's initial parameters (delta = 1), a big-endian
// 32-bit count, then per contribution the delta after it (G1), a random point s, [delta_i] s (G1),
// [delta_i] r (G2) where r is hashed from the transcript, and the 64-byte transcript hash
// H(initial hash || earlier contributions || s || [delta_i] s). Each contribution proves knowledge
// of its delta_i, and the chain of deltas ends at the verifying key's delta.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "sapling/groth16/parameters.h"

namespace sapling::groth16 {

struct Contribution {
    static constexpr std::size_t kBytes = 96 * 3 + 192 + 64;

    bls12_381::G1Affine deltaAfter;
    bls12_381::G1Affine s;
    bls12_381::G1Affine sDelta;
    bls12_381::G2Affine rDelta;
    std::array<std::uint8_t, 64> transcript{};

    void appendTo(std::vector<std::uint8_t>& out) const;
    friend bool operator==(const Contribution&, const Contribution&) = default;
};

struct Ceremony {
    std::array<std::uint8_t, 64> initialHash{};
    std::vector<Contribution> contributions;

    void appendTo(std::vector<std::uint8_t>& out) const;
    // Reads the record that follows the parameters in a parameter file.
    static std::optional<Ceremony> fromBytes(std::span<const std::uint8_t> bytes);
    // Every transcript hash, every proof of knowledge, and the chain of deltas up to the key's.
    bool verify(const VerifyingKey& vk) const;
    friend bool operator==(const Ceremony&, const Ceremony&) = default;
};

// The point r of a contribution, hashed from its transcript hash into G2.
bls12_381::G2Affine hashToG2(std::span<const std::uint8_t, 64> digest);

}  // namespace sapling::groth16
