#pragma once

// Parameter generation for a circuit: a local setup with fresh randomness (§groth). The toxic
// waste (tau, alpha, beta, gamma, delta) lives only inside generateParameters.

#include <optional>
#include <vector>

#include "sapling/groth16/ceremony.h"
#include "sapling/groth16/parameters.h"
#include "sapling/r1cs/constraint_system.h"

namespace sapling::groth16 {

// Which variables appear in the A and B combinations of some constraint. Inputs always appear
// in A (the proof system adds input * 0 = 0 for each). The A, B-in-G1 and B-in-G2 vectors of
// the parameters hold points for exactly these variables, inputs first.
struct QueryDensity {
    std::vector<bool> aAux;
    std::vector<bool> bInput;
    std::vector<bool> bAux;
};
QueryDensity queryDensity(const r1cs::ConstraintSystem& cs);

// Nothing when a variable is unconstrained (its L point would be the identity) or the circuit
// is too large for the domain.
std::optional<Parameters> generateParameters(const r1cs::ConstraintSystem& shape);

// The same setup run as a ceremony of `contributions` steps, each drawing its own delta_i and
// recording its proof of knowledge; delta is their product. The result is what a parameter file
// holds: the parameters followed by the ceremony record.
struct CeremonyParameters {
    Parameters params;
    Ceremony ceremony;

    std::vector<std::uint8_t> toBytes() const;
};
std::optional<CeremonyParameters> generateCeremonyParameters(const r1cs::ConstraintSystem& shape,
                                                             std::size_t contributions);

}  // namespace sapling::groth16
