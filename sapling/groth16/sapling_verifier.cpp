/*
 * Accumulates one transaction's value commitments in cvSum_, added for spends and subtracted for
 * outputs, while the points, signatures and proofs are checked. finalCheck takes [value balance] V
 * off that sum and uses the rest as the key of the binding signature, so it must run after the
 * transaction's spends and outputs have gone through the same context.
 */
#include "sapling/groth16/sapling_verifier.h"

#include "sapling/circuit/output.h"
#include "sapling/circuit/spend.h"
#include "sapling/groth16/sapling_prover.h"
#include "sapling/groth16/verifier.h"

namespace sapling::groth16 {

bool SaplingVerificationContext::checkSpend(const JubjubPoint& cv, const Fr& anchor, const Hash256& nullifier,
                                            const redjubjub::PublicKey& rk, const Hash256& sighash,
                                            const redjubjub::Signature& spendAuthSig, const Proof& proof,
                                            const PreparedVerifyingKey& verifyingKey) {
    if (cv.isSmallOrder() || rk.point().isSmallOrder()) return false;
    // The sum changes before the signature and proof are checked, so after a false result from
    // either the context no longer stands for the accepted descriptions alone.
    cvSum_ += cv;
    if (!redjubjub::verifySpendAuth(rk, sighash, spendAuthSig)) return false;
    auto inputs = circuit::spendPublicInputs(rk.point(), cv, anchor, nullifier);
    return verifyProof(verifyingKey, proof, inputs);
}

bool SaplingVerificationContext::checkOutput(const JubjubPoint& cv, const Fr& cmu, const JubjubPoint& epk,
                                             const Proof& proof, const PreparedVerifyingKey& verifyingKey) {
    if (cv.isSmallOrder() || epk.isSmallOrder()) return false;
    cvSum_ = cvSum_ - cv;
    auto inputs = circuit::outputPublicInputs(cv, cmu, epk);
    return verifyProof(verifyingKey, proof, inputs);
}

bool SaplingVerificationContext::finalCheck(std::int64_t valueBalance, const Hash256& sighash,
                                            const redjubjub::Signature& bindingSig) const {
    auto balance = valueBalanceCommitment(valueBalance);
    if (!balance) return false;
    redjubjub::PublicKey bvk(cvSum_ - *balance);
    return redjubjub::verifyBinding(bvk, sighash, bindingSig);
}

}  // namespace sapling::groth16
