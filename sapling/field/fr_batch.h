#pragma once

// Work on many elements of Fr at once: eight per instruction with AVX-512 IFMA where the processor
// has it, one at a time otherwise, with the same results.

#include <span>
#include <vector>

#include "sapling/field/fr.h"

namespace sapling {

// values[i]^exponent for a public exponent; the time depends on the exponent and the count only.
std::vector<Fr> powEach(std::span<const Fr> values, const detail::Limbs& exponent);

// Whether the batch operations (powEach, JubjubPoint::mulEach) use the vector instructions; tests
// and benchmarks turn them off to check and measure the scalar path. On only where supported.
bool vectorArithmeticEnabled();
void setVectorArithmeticEnabled(bool on);

}  // namespace sapling
