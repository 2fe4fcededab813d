#pragma once

// Checking a version 4 transaction's Sapling parts as a node would before accepting it
// (§spenddesc, §outputdesc, §saplingbalance): each spend's anchor among the roots the chain
// knows, its spend authorisation signature and its proof; each output's proof; the binding
// signature, which ties the value balance to the commitments; and the ranges of the values.

#include <optional>
#include <span>
#include <string>

#include "sapling/groth16/parameters.h"
#include "sapling/transaction/transaction.h"

namespace sapling {

enum class TxVerifyError {
    NotSapling,         // not an overwintered version 4 transaction
    ValueOutOfRange,    // a transparent output or their sum beyond the money supply, or negative
    BadEncoding,        // a point, field element or proof that does not decode
    UnknownAnchor,      // a spend's anchor is none of the given roots
    DuplicateNullifier,
    SpendAuthSig,
    SpendProof,
    OutputProof,
    BindingSig,
};

std::string describe(TxVerifyError error);

// Nothing when the transaction passes. `knownRoots` are the note commitment tree roots that a
// spend may be anchored at.
std::optional<TxVerifyError> verifyTransaction(const Transaction& tx, std::uint32_t consensusBranchId,
                                               std::span<const Hash256> knownRoots,
                                               const groth16::PreparedVerifyingKey& spendKey,
                                               const groth16::PreparedVerifyingKey& outputKey);

}  // namespace sapling
