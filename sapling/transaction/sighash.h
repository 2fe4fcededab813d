#pragma once

// Signature hashes of overwintered transactions: ZIP 143 for version 3 and ZIP 243 for version 4,
// BLAKE2b-256 personalised with "ZcashSigHash" and the consensus branch id. The same hash, taken
// for no transparent input, is what spend authorisation and binding signatures sign.

#include <cstdint>
#include <optional>

#include "sapling/transaction/transaction.h"

namespace sapling {

inline constexpr std::uint32_t kSighashAll = 1;
inline constexpr std::uint32_t kSighashNone = 2;
inline constexpr std::uint32_t kSighashSingle = 3;
inline constexpr std::uint32_t kSighashAnyoneCanPay = 0x80;

// The transparent input being signed: its index, the script code (the previous output's locking
// script for pay-to-public-key-hash) and the value of the output it spends.
struct TransparentSigningInput {
    std::size_t index = 0;
    Script scriptCode;
    std::int64_t amount = 0;
};

// Nothing for transactions before version 3, which these digests do not cover, and for an input
// index that the transaction does not have.
std::optional<Hash256> signatureHash(const Transaction& tx, std::uint32_t consensusBranchId, std::uint32_t hashType,
                                     const std::optional<TransparentSigningInput>& input);

}  // namespace sapling
