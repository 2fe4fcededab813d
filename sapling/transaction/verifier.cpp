/*
 * Checks the Sapling side of a version 4 transaction and reports the first failure, or nothing.
 * Cheap checks of format and amounts run first, then one signature hash is computed and shared by
 * every spend and by the binding signature. Spends and outputs pass through a single verification
 * context, which is closed with the value balance at the end. Scripts of transparent inputs and
 * JoinSplits are not verified here, so a pass says nothing about them.
 */
#include "sapling/transaction/verifier.h"

#include <algorithm>
#include <set>

#include "sapling/groth16/sapling_verifier.h"
#include "sapling/transaction/amount.h"
#include "sapling/transaction/sighash.h"

namespace sapling {

std::string describe(TxVerifyError error) {
    switch (error) {
        case TxVerifyError::NotSapling: return "not a Sapling transaction";
        case TxVerifyError::ValueOutOfRange: return "value out of range";
        case TxVerifyError::BadEncoding: return "malformed Sapling description";
        case TxVerifyError::UnknownAnchor: return "unknown anchor";
        case TxVerifyError::DuplicateNullifier: return "duplicate nullifier";
        case TxVerifyError::SpendAuthSig: return "invalid spend authorization signature";
        case TxVerifyError::SpendProof: return "invalid spend proof";
        case TxVerifyError::OutputProof: return "invalid output proof";
        case TxVerifyError::BindingSig: return "invalid binding signature";
    }
    // Reached only for a value that is none of the enumerators; without a default case compilers
    // can warn when a new one is not handled above.
    return {};
}

std::optional<TxVerifyError> verifyTransaction(const Transaction& tx, std::uint32_t consensusBranchId,
                                               std::span<const Hash256> knownRoots,
                                               const groth16::PreparedVerifyingKey& spendKey,
                                               const groth16::PreparedVerifyingKey& outputKey) {
    if (!tx.isSapling() || tx.versionGroupId != kSaplingVersionGroupId) return TxVerifyError::NotSapling;
    if (!Amount::fromI64(tx.valueBalance)) return TxVerifyError::ValueOutOfRange;
    std::int64_t transparentOut = 0;
    for (const auto& o : tx.vout) {
        if (o.value < 0 || o.value > kMaxMoney) return TxVerifyError::ValueOutOfRange;
        // Each value is at most kMaxMoney and the sum is tested after every addition, so it never
        // exceeds twice kMaxMoney however many outputs there are.
        transparentOut += o.value;
        if (transparentOut > kMaxMoney) return TxVerifyError::ValueOutOfRange;
    }

    // No transparent input is named, because this hash is the one signed by the spend
    // authorisation and binding signatures.
    const auto sighash = signatureHash(tx, consensusBranchId, kSighashAll, std::nullopt);
    if (!sighash) return TxVerifyError::NotSapling;
    // finalCheck receives no commitments as arguments, so the same context has to see every spend
    // and output before it is called.
    groth16::SaplingVerificationContext context;
    std::set<Hash256> nullifiers;
    for (const auto& spend : tx.shieldedSpends) {
        if (std::find(knownRoots.begin(), knownRoots.end(), spend.anchor) == knownRoots.end()) {
            return TxVerifyError::UnknownAnchor;
        }
        // insert reports false for a value already in the set. This finds repeats within the
        // transaction only; nullifiers of earlier transactions are not among the arguments.
        if (!nullifiers.insert(spend.nullifier).second) return TxVerifyError::DuplicateNullifier;
        const auto cv = JubjubPoint::fromBytesCanonical(spend.cv);
        const auto anchor = Fr::fromBytes(spend.anchor);
        const auto rk = redjubjub::PublicKey::fromBytes(spend.rk);
        const auto proof = groth16::Proof::fromBytes(spend.zkproof);
        if (!cv || !anchor || !rk) return TxVerifyError::BadEncoding;
        // An undecodable proof counts as a failed proof, while undecodable points and field
        // elements give BadEncoding.
        if (!proof) return TxVerifyError::SpendProof;
        // checkSpend is given the signature as well; verifying it here first lets a bad one be
        // reported as SpendAuthSig rather than SpendProof.
        if (!redjubjub::verifySpendAuth(*rk, *sighash, spend.spendAuthSig)) return TxVerifyError::SpendAuthSig;
        if (!context.checkSpend(*cv, *anchor, spend.nullifier, *rk, *sighash, spend.spendAuthSig, *proof, spendKey)) {
            return TxVerifyError::SpendProof;
        }
    }
    for (const auto& output : tx.shieldedOutputs) {
        const auto cv = JubjubPoint::fromBytesCanonical(output.cv);
        const auto cmu = Fr::fromBytes(output.cmu);
        const auto epk = JubjubPoint::fromBytesCanonical(output.ephemeralKey);
        const auto proof = groth16::Proof::fromBytes(output.zkproof);
        if (!cv || !cmu || !epk) return TxVerifyError::BadEncoding;
        if (!proof || !context.checkOutput(*cv, *cmu, *epk, *proof, outputKey)) return TxVerifyError::OutputProof;
    }
    // Runs after both loops, once the context holds all the descriptions. A transaction with
    // neither kind has no binding signature to check and is covered by the next test.
    if ((!tx.shieldedSpends.empty() || !tx.shieldedOutputs.empty()) &&
        !context.finalCheck(tx.valueBalance, *sighash, tx.bindingSig)) {
        return TxVerifyError::BindingSig;
    }
    // Without spends or outputs nothing may leave or enter the Sapling pool.
    if (tx.shieldedSpends.empty() && tx.shieldedOutputs.empty() && tx.valueBalance != 0) return TxVerifyError::BindingSig;
    return std::nullopt;
}

}  // namespace sapling
