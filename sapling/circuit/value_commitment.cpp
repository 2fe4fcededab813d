#include "sapling/circuit/value_commitment.h"

#include "sapling/r1cs/commitment.h"

namespace sapling::circuit {

using namespace r1cs;

std::vector<Boolean> exposeValueCommitment(ConstraintSystem& cs, const std::optional<ValueCommitmentOpening>& opening) {
    auto valueBits = u64IntoBooleansLe(cs, opening ? std::optional(opening->value) : std::nullopt);
    EdwardsPoint value = fixedBaseMultiplication(cs, fixedGeneratorWindows(FixedGenerator::ValueCommitValue), valueBits);
    // The bits of rcv need not be canonical: a congruent representation commits to the same point.
    auto rcvBits = fsIntoBooleansLe(cs, opening ? std::optional(opening->randomness) : std::nullopt);
    EdwardsPoint blind =
        fixedBaseMultiplication(cs, fixedGeneratorWindows(FixedGenerator::ValueCommitRandomness), rcvBits);
    EdwardsPoint cv = value.add(cs, blind);
    cv.inputize(cs);
    return valueBits;
}

}  // namespace sapling::circuit
