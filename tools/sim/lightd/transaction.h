#pragma once

// Version 4 (Sapling) transactions as the simulator mines and serves them: the consensus
// serialisation, a parser for what SendTransaction receives, and transaction ids.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zentara::sim::lightd {

using Bytes = std::vector<std::uint8_t>;
using Hash32 = std::array<std::uint8_t, 32>;

inline constexpr std::uint32_t kV4Header = 0x80000004;
inline constexpr std::uint32_t kSaplingVersionGroupId = 0x892F2085;

struct TxIn {
    Hash32 prev_txid{};
    std::uint32_t prev_index = 0;
    Bytes script;
    std::uint32_t sequence = 0xFFFFFFFF;
};

struct TxOut {
    std::int64_t value = 0;
    Bytes script;
};

struct SaplingSpend {
    Hash32 cv{};
    Hash32 anchor{};
    Hash32 nullifier{};
    Hash32 rk{};
    std::array<std::uint8_t, 192> proof{};
    std::array<std::uint8_t, 64> spend_auth_sig{};
};

struct SaplingOutput {
    Hash32 cv{};
    Hash32 cmu{};
    Hash32 epk{};
    std::array<std::uint8_t, 580> enc_ciphertext{};
    std::array<std::uint8_t, 80> out_ciphertext{};
    std::array<std::uint8_t, 192> proof{};
};

struct TransactionV4 {
    std::vector<TxIn> vin;
    std::vector<TxOut> vout;
    std::uint32_t lock_time = 0;
    std::uint32_t expiry_height = 0;
    std::int64_t value_balance = 0;
    std::vector<SaplingSpend> spends;
    std::vector<SaplingOutput> outputs;
    std::array<std::uint8_t, 64> binding_sig{};
};

Bytes serialize(const TransactionV4& tx);

// Nothing when the bytes are not one whole version 4 transaction.
std::optional<TransactionV4> parse_transaction(std::span<const std::uint8_t> bytes);

Hash32 sha256d(std::span<const std::uint8_t> bytes);

// The id in the transaction's own byte order (double SHA-256 of the bytes).
inline Hash32 txid_of(std::span<const std::uint8_t> bytes) { return sha256d(bytes); }

// 64 hex digits of the bytes in reverse order, as ids are shown.
std::string txid_hex(const Hash32& txid);

// Pay-to-public-key-hash script for a Base58Check transparent address; nothing when the
// text does not decode.
std::optional<Bytes> p2pkh_script(const std::string& address);

}  // namespace zentara::sim::lightd
