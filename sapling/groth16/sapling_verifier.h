#pragma once

// Checking the Sapling parts of a transaction (§spenddesc, §outputdesc, §saplingbalance): each
// spend's proof and spend authorisation signature, each output's proof, and finally the
// binding signature over the accumulated value commitments.

#include <cstdint>

#include "sapling/groth16/parameters.h"
#include "sapling/groth16/proof.h"
#include "sapling/redjubjub/redjubjub.h"

namespace sapling::groth16 {

class SaplingVerificationContext {
public:
    bool checkSpend(const JubjubPoint& cv, const Fr& anchor, const Hash256& nullifier, const redjubjub::PublicKey& rk,
                    const Hash256& sighash, const redjubjub::Signature& spendAuthSig, const Proof& proof,
                    const PreparedVerifyingKey& verifyingKey);
    bool checkOutput(const JubjubPoint& cv, const Fr& cmu, const JubjubPoint& epk, const Proof& proof,
                     const PreparedVerifyingKey& verifyingKey);
    bool finalCheck(std::int64_t valueBalance, const Hash256& sighash, const redjubjub::Signature& bindingSig) const;

private:
    JubjubPoint cvSum_;
};

}  // namespace sapling::groth16
