#pragma once

// The Output circuit (§outputstatement): knowledge of a note (g_d, pk_d, v, rcm) and esk such
// that cv is the value commitment, cm_u the note commitment's u-coordinate and epk = [esk] g_d,
// with g_d not of small order.

#include <optional>
#include <vector>

#include "sapling/circuit/value_commitment.h"
#include "sapling/jubjub/point.h"

namespace sapling::circuit {

struct OutputWitness {
    ValueCommitmentOpening valueCommitment;
    JubjubPoint gd;   // the recipient's diversified base
    JubjubPoint pkd;  // the recipient's transmission key
    Fs rcm;
    Fs esk;
};

// Allocates the circuit's variables and constraints; without a witness only the shape is made.
// Public inputs, in order: cv (u, v), epk (u, v), cm_u.
void synthesizeOutput(r1cs::ConstraintSystem& cs, const std::optional<OutputWitness>& witness);

// The public inputs the verifier supplies (without the leading one).
std::vector<Fr> outputPublicInputs(const JubjubPoint& cv, const Fr& cmu, const JubjubPoint& epk);

}  // namespace sapling::circuit
