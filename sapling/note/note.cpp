/*
 * Derives a note's commitment, cmu and nullifier; the last two build on the first and give nothing
 * when it does.
 */
#include "sapling/note/note.h"

#include "sapling/hash/group_hash.h"
#include "sapling/hash/pedersen.h"
#include "sapling/hash/prf.h"

namespace sapling {

std::optional<JubjubPoint> Note::commitment() const {
    const auto gd = diversifier.base();
    if (!gd) return std::nullopt;
    return noteCommit(rcm, gd->toBytes(), pkD.toBytes(), value);
}

std::optional<Fr> Note::cmu() const {
    const auto cm = commitment();
    if (!cm) return std::nullopt;
    return cm->extractU();
}

std::optional<Hash256> Note::nullifier(const JubjubPoint& nk, std::uint64_t position) const {
    const auto cm = commitment();
    if (!cm) return std::nullopt;
    // Adding the position gives notes with equal commitments at different places in the tree
    // different nullifiers.
    const JubjubPoint rho = *cm + generators().nullifierPosition.mulLimbs(detail::Limbs{position, 0, 0, 0});
    return prfNf(nk.toBytes(), rho.toBytes());
}

}  // namespace sapling
