#pragma once

// A digest of a constraint system's structure: its counts and every constraint in order, each
// linear combination in a canonical form. Two systems with the same digest give the same
// Groth16 keys for the same toxic waste, so it pins a circuit to the published one. The
// encoding is the one the published reference's test constraint system hashes.

#include "sapling/hash/blake2.h"
#include "sapling/r1cs/constraint_system.h"

namespace sapling::r1cs {

// BLAKE2s-256 of BE64(inputs, counting one) || BE64(auxiliaries) || BE64(constraints), then for
// each constraint A, B and C as BE64(terms) and each term as 'I' or 'A', BE64(index) and the
// coefficient in 32 big-endian bytes; terms ordered inputs first, then by index, repeated
// variables merged and zero coefficients dropped.
Hash256 structuralHash(const ConstraintSystem& cs);

}  // namespace sapling::r1cs
