#pragma once

// What a node checks before it takes a sent transaction into its mempool, for SendTransaction:
// the toolkit's verifier with the verifying keys of the carried parameter files, and the
// reasons a node gives when it refuses.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "sapling/groth16/parameters.h"
#include "sapling/transaction/transaction.h"
#include "sapling/transaction/verifier.h"

namespace zentara::sim::lightd {

struct VerifyingKeys {
    sapling::groth16::PreparedVerifyingKey spend;
    sapling::groth16::PreparedVerifyingKey output;
};

// The folder of the parameter files this build carries.
std::string carried_params_dir();

// The verifying keys at the head of sapling-spend.params and sapling-output.params in
// `params_dir`, read on the first call for a folder and kept for the life of the process.
// Throws std::runtime_error when a file cannot be read.
const VerifyingKeys& verifying_keys(const std::string& params_dir);

// The node's reply code for a transaction it refuses (RPC_VERIFY_REJECTED).
inline constexpr std::int32_t kRejectedCode = -26;

// The reject code and reason a node answers for the failure, e.g.
// "16: bad-txns-sapling-binding-signature-invalid".
std::string reject_reason(sapling::TxVerifyError error, const sapling::Transaction& tx);

// A spend whose anchor is no root of the chain, or whose nullifier is already spent.
inline constexpr const char* kShieldedRequirementsNotMet = "18: bad-txns-shielded-requirements-not-met";

// The branch id as GetLightdInfo shows it ("76b809bb"); nothing when it is no 32-bit hex number.
std::optional<std::uint32_t> parse_branch_id(const std::string& text);

}  // namespace zentara::sim::lightd
