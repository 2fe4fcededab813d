#pragma once

// The value commitment inside the Spend and Output circuits (§spendstatement, §outputstatement):
// cv = [v] V + [rcv] R, computed with fixed-base multiplications and exposed as two inputs.

#include <cstdint>
#include <optional>
#include <vector>

#include "sapling/field/fs.h"
#include "sapling/r1cs/boolean.h"
#include "sapling/r1cs/constraint_system.h"

namespace sapling::circuit {

struct ValueCommitmentOpening {
    std::uint64_t value = 0;
    Fs randomness;
};

// Allocates the 64 value bits, computes cv, makes (u, v) of cv public inputs and returns the
// value bits (least significant first) for the note commitment.
std::vector<r1cs::Boolean> exposeValueCommitment(r1cs::ConstraintSystem& cs,
                                                 const std::optional<ValueCommitmentOpening>& opening);

}  // namespace sapling::circuit
