#pragma once

// A small real circuit for the Groth16 tests: the public input is the Pedersen hash (u) of 24
// secret bits.

#include <cstdint>
#include <optional>

#include "sapling/r1cs/pedersen_hash.h"

namespace sapling::testing {

inline Fr synthesizeHashCircuit(r1cs::ConstraintSystem& cs, std::optional<std::uint32_t> secret) {
    std::vector<r1cs::Boolean> bits;
    for (unsigned i = 0; i < 24; ++i) {
        bits.emplace_back(r1cs::AllocatedBit::alloc(cs, secret ? std::optional<bool>(((*secret >> i) & 1) != 0) : std::nullopt));
    }
    r1cs::EdwardsPoint h = r1cs::pedersenHash(cs, r1cs::merkleTreePersonalization(5), bits);
    h.u().inputize(cs);
    return h.u().value().value_or(Fr::zero());
}

}  // namespace sapling::testing
