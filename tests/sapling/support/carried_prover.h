#pragma once

// The transaction builder's prover over the carried parameter files (res/params/), for the
// tests that build real transactions: Groth16 proofs take seconds, so such tests are few and
// labelled slow.

#include "sapling/sapling_proof_fixture.h"
#include "sapling/transaction/local_prover.h"

namespace sapling::testing {

// One per test process; the files are read on first use.
inline const TxProver& carriedProver() {
    static const LocalTxProver prover = *LocalTxProver::fromBytes(carriedParameterBytes("sapling-spend.params"),
                                                                  carriedParameterBytes("sapling-output.params"));
    return prover;
}

}  // namespace sapling::testing
