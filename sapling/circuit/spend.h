#pragma once

// The Spend circuit (§spendstatement): knowledge of a note in the tree at the anchor, of its
// spending authority (ak, nsk) and of alpha, such that rk, cv and the nullifier are right.

#include <optional>
#include <vector>

#include "sapling/circuit/value_commitment.h"
#include "sapling/jubjub/point.h"
#include "sapling/r1cs/commitment.h"

namespace sapling::circuit {

inline constexpr std::size_t kTreeDepth = 32;

struct SpendWitness {
    ValueCommitmentOpening valueCommitment;
    JubjubPoint ak;  // the spend validating key
    Fs nsk;          // the proof authorizing key's secret
    JubjubPoint gd;  // the note's diversified base
    Fs rcm;
    Fs ar;  // alpha, the re-randomisation of ak
    std::vector<r1cs::PathElement> authPath;  // kTreeDepth elements, from the leaf up
    Fr anchor;
};

// Public inputs, in order: rk (u, v), cv (u, v), the anchor, the nullifier packed in two inputs.
void synthesizeSpend(r1cs::ConstraintSystem& cs, const std::optional<SpendWitness>& witness);

std::vector<Fr> spendPublicInputs(const JubjubPoint& rk, const JubjubPoint& cv, const Fr& anchor,
                                  const std::array<std::uint8_t, 32>& nullifier);

}  // namespace sapling::circuit
