#pragma once

// The Pedersen hash in the constraint system (§cctpedersenhash): 3-bit chunks looked up in
// Montgomery form with conditional negation, summed per segment of 63 chunks in Montgomery
// form, each segment converted to ctEdwards and the segments added there.

#include <vector>

#include "sapling/r1cs/ecc.h"

namespace sapling::r1cs {

// The 6 bits put in front of the message: 1,1,1,1,1,1 for note commitments, the layer value
// (least significant bit first) for MerkleCRH (§concretewindowedcommit, §saplingmerklecrh).
std::vector<Boolean> noteCommitmentPersonalization();
std::vector<Boolean> merkleTreePersonalization(unsigned layer);

EdwardsPoint pedersenHash(ConstraintSystem& cs, const std::vector<Boolean>& personalization,
                          const std::vector<Boolean>& bits);

}  // namespace sapling::r1cs
