#pragma once

// Commitments and the Merkle path in the constraint system: the windowed Pedersen commitment
// (§concretewindowedcommit), fixed-base multiples of the Sapling generators, and the path of
// MerkleCRH hashes from a leaf to the root (§merklepath).

#include <optional>
#include <utility>
#include <vector>

#include "sapling/field/fs.h"
#include "sapling/r1cs/pedersen_hash.h"

namespace sapling::r1cs {

enum class FixedGenerator {
    SpendAuth,             // G
    ProofGeneration,       // H
    NullifierPosition,     // J
    NoteCommitRandomness,  // FindGroupHash("Zcash_PH", "r")
    ValueCommitValue,      // V
    ValueCommitRandomness, // R
};

const FixedBaseWindows& fixedGeneratorWindows(FixedGenerator generator);

// PedersenHashToPoint("Zcash_PH", [1]^6 || message) + [rcm] (the rcm bits allocated after the hash).
EdwardsPoint windowedCommitment(ConstraintSystem& cs, const std::vector<Boolean>& message,
                                const std::optional<Fs>& rcm);

// One level of an authentication path: the sibling and whether the current node is the right child.
struct PathElement {
    Fr sibling;
    bool currentIsRight = false;
};

struct MerklePathResult {
    AllocatedNum root;
    std::vector<Boolean> positionBits;  // least significant first
};

// Climbs `depth` levels from the leaf; the elements are empty in a shape-only system.
MerklePathResult merklePath(ConstraintSystem& cs, const AllocatedNum& leaf, std::size_t depth,
                            const std::vector<PathElement>& elements);

}  // namespace sapling::r1cs
