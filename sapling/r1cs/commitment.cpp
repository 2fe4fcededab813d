/*
 * Combines Pedersen hashes and fixed-base multiplication into blinded commitments and Merkle
 * roots. Window tables for the generators are built on first use and shared by the whole process
 * behind a mutex; windowedCommitment takes its blinding table from there, while merklePath needs
 * only hashes. The order of allocations is part of the circuit in both.
 */
#include "sapling/r1cs/commitment.h"

#include <map>
#include <mutex>

#include "sapling/hash/group_hash.h"

namespace sapling::r1cs {

// The returned reference stays valid after the lock is released, because a std::map never moves
// its entries and nothing is erased from this one. A table is built with the lock held, so
// concurrent first callers wait instead of building it twice.
const FixedBaseWindows& fixedGeneratorWindows(FixedGenerator generator) {
    static std::mutex mutex;
    static std::map<FixedGenerator, FixedBaseWindows> cache;
    std::lock_guard lock(mutex);
    auto it = cache.find(generator);
    if (it != cache.end()) return it->second;
    const SaplingGenerators& g = generators();
    const JubjubPoint* base = nullptr;
    switch (generator) {
    case FixedGenerator::SpendAuth: base = &g.spendAuth.base(); break;
    case FixedGenerator::ProofGeneration: base = &g.proofGeneration.base(); break;
    case FixedGenerator::NullifierPosition: base = &g.nullifierPosition.base(); break;
    case FixedGenerator::NoteCommitRandomness: base = &g.noteCommitRandomness.base(); break;
    case FixedGenerator::ValueCommitValue: base = &g.valueCommitValue.base(); break;
    case FixedGenerator::ValueCommitRandomness: base = &g.valueCommitRandomness.base(); break;
    }
    return cache.emplace(generator, fixedBaseWindows(*base)).first->second;
}

EdwardsPoint windowedCommitment(ConstraintSystem& cs, const std::vector<Boolean>& message,
                                const std::optional<Fs>& rcm) {
    EdwardsPoint hash = pedersenHash(cs, noteCommitmentPersonalization(), message);
    auto rcmBits = fsIntoBooleansLe(cs, rcm);
    EdwardsPoint blind =
        fixedBaseMultiplication(cs, fixedGeneratorWindows(FixedGenerator::NoteCommitRandomness), rcmBits);
    return hash.add(cs, blind);
}

// depth, not the number of elements, drives the loop, so the circuit keeps its shape when values
// are absent; elements beyond depth are ignored.
MerklePathResult merklePath(ConstraintSystem& cs, const AllocatedNum& leaf, std::size_t depth,
                            const std::vector<PathElement>& elements) {
    MerklePathResult out{leaf, {}};
    AllocatedNum cur = leaf;
    for (std::size_t i = 0; i < depth; ++i) {
        const PathElement* e = i < elements.size() ? &elements[i] : nullptr;
        Boolean isRight = AllocatedBit::alloc(cs, e ? std::optional<bool>(e->currentIsRight) : std::nullopt);
        // Level i carries weight 2^i: a path that is right, left, right from the leaf upwards
        // gives 1, 0, 1, which is position 5.
        out.positionBits.push_back(isRight);
        AllocatedNum sibling = AllocatedNum::alloc(cs, e ? std::optional<Fr>(e->sibling) : std::nullopt);
        auto [left, right] = AllocatedNum::conditionallyReverse(cs, cur, sibling, isRight);
        // The non-strict decomposition suffices: MerkleCRH is collision-resistant, so a
        // non-canonical preimage gives no path to a real root.
        std::vector<Boolean> preimage = left.toBitsLe(cs);
        auto rightBits = right.toBitsLe(cs);
        preimage.insert(preimage.end(), rightBits.begin(), rightBits.end());
        // The level number enters the personalisation, so equal children hash differently at
        // different heights. Only the u-coordinate climbs to the next level.
        cur = pedersenHash(cs, merkleTreePersonalization(static_cast<unsigned>(i)), preimage).u();
    }
    out.root = cur;
    return out;
}

}  // namespace sapling::r1cs
