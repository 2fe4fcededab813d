#pragma once

// Groth16 keys and their byte formats (§groth, §grothparameters): the verifying key, the
// proving parameters in the layout of the published sapling-spend.params and
// sapling-output.params (the verifying key, then the H, L, A, B-in-G1 and B-in-G2 vectors, each
// a big-endian 32-bit count and uncompressed points), and the prepared verifying key.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "sapling/bls12_381/pairing.h"

namespace sapling::groth16 {

struct VerifyingKey {
    bls12_381::G1Affine alphaG1;
    bls12_381::G1Affine betaG1;
    bls12_381::G2Affine betaG2;
    bls12_381::G2Affine gammaG2;
    bls12_381::G1Affine deltaG1;
    bls12_381::G2Affine deltaG2;
    std::vector<bls12_381::G1Affine> ic;  // one per public input, the constant one first

    void appendTo(std::vector<std::uint8_t>& out) const;
    friend bool operator==(const VerifyingKey&, const VerifyingKey&) = default;
};

struct Parameters {
    VerifyingKey vk;
    std::vector<bls12_381::G1Affine> h;
    std::vector<bls12_381::G1Affine> l;
    std::vector<bls12_381::G1Affine> a;
    std::vector<bls12_381::G1Affine> bG1;
    std::vector<bls12_381::G2Affine> bG2;

    std::vector<std::uint8_t> toBytes() const;
    // The verifying key's points are always checked (on the curve, in the subgroup, not the
    // identity). With `checked` false the vectors' points are taken as they are, which is for
    // files known to be good: only the encodings' flags and the coordinates' range are checked,
    // and points at infinity are refused. Bytes after the parameters are ignored.
    static std::optional<Parameters> fromBytes(std::span<const std::uint8_t> bytes, bool checked);
    friend bool operator==(const Parameters&, const Parameters&) = default;
};

std::optional<VerifyingKey> readVerifyingKey(std::span<const std::uint8_t> bytes);

// The verifying key with e(alpha, beta) computed and -gamma, -delta prepared for pairings.
struct PreparedVerifyingKey {
    bls12_381::Gt alphaBeta;
    bls12_381::G2Prepared negGamma;
    bls12_381::G2Prepared negDelta;
    std::vector<bls12_381::G1Affine> ic;

    explicit PreparedVerifyingKey(const VerifyingKey& vk);
};

}  // namespace sapling::groth16
