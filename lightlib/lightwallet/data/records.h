#pragma once

// The wallet's per-block and per-transaction records with their file layouts: scanned blocks,
// received notes, transparent outputs, outgoing and incoming payment metadata, and wallet
// transactions; and the transient results of a block's trial decryption.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lightlib/lightwallet/data/serialize.h"
#include "sapling/keys/zip32.h"
#include "sapling/note/memo.h"
#include "sapling/note/note.h"
#include "sapling/tree/commitment_tree.h"

namespace lightwallet {

using TxId = std::array<std::uint8_t, 32>;
using Hash32 = std::array<std::uint8_t, 32>;

// The hash or txid as shown: 64 lower-case hexadecimal digits of the bytes reversed.
std::string txid_text(const TxId& txid);

struct BlockData {
    std::int32_t height = 0;
    Hash32 hash{};  // internal byte order
    sapling::CommitmentTree tree;

    static ReadResult<BlockData> read(ByteReader& in);
    void write(Bytes& out) const;
};

// One output a wallet key decrypted in a compact block.
struct ScannedOutput {
    std::size_t index = 0;
    Hash32 cmu{};
    Hash32 epk{};
    std::size_t account = 0;
    sapling::Note note;
    sapling::PaymentAddress to;
    bool is_change = false;
    sapling::IncrementalWitness witness;
};

struct ScannedSpend {
    std::size_t index = 0;
    Hash32 nf{};
    std::size_t account = 0;
};

struct ScannedTx {
    std::uint64_t index = 0;
    std::size_t num_spends = 0;
    std::size_t num_outputs = 0;
    std::vector<ScannedSpend> spends;
    std::vector<ScannedOutput> outputs;
    TxId txid{};
};

struct SaplingNoteData {
    std::uint64_t account = 0;
    sapling::ExtendedFullViewingKey extfvk;
    sapling::Diversifier diversifier;
    sapling::Note note;
    std::vector<sapling::IncrementalWitness> witnesses;
    Hash32 nullifier{};
    std::optional<TxId> spent;
    std::optional<TxId> unconfirmed_spent;  // memory only
    std::optional<sapling::Memo> memo;
    bool is_change = false;

    static constexpr std::uint64_t file_version() { return 1; }
    // The record of an output a key at `output.account` decrypted; the nullifier at the
    // witness's position.
    static SaplingNoteData from_scanned(const sapling::ExtendedFullViewingKey& extfvk, const ScannedOutput& output);
    static ReadResult<SaplingNoteData> read(ByteReader& in);
    void write(Bytes& out) const;
};

struct Utxo {
    std::string address;
    TxId txid{};
    std::uint64_t output_index = 0;
    Bytes script;
    std::uint64_t value = 0;
    std::int32_t height = 0;
    std::optional<TxId> spent;
    std::optional<TxId> unconfirmed_spent;  // memory only

    static ReadResult<Utxo> read(ByteReader& in);
    void write(Bytes& out) const;
    friend bool operator==(const Utxo&, const Utxo&) = default;
};

struct OutgoingTxMetadata {
    std::string address;
    std::uint64_t value = 0;
    sapling::Memo memo;

    static ReadResult<OutgoingTxMetadata> read(ByteReader& in);
    void write(Bytes& out) const;
    friend bool operator==(const OutgoingTxMetadata&, const OutgoingTxMetadata&) = default;
};

struct IncomingTxMetadata {
    std::string address;
    std::uint64_t value = 0;
    sapling::Memo memo;
    bool incoming_mempool = false;  // memory only; true on every record read back

    static ReadResult<IncomingTxMetadata> read(ByteReader& in);
    void write(Bytes& out) const;
    friend bool operator==(const IncomingTxMetadata&, const IncomingTxMetadata&) = default;
};

struct WalletTx {
    std::int32_t block = 0;
    std::uint64_t datetime = 0;
    TxId txid{};
    std::vector<SaplingNoteData> notes;
    std::vector<Utxo> utxos;
    std::uint64_t total_shielded_value_spent = 0;
    std::uint64_t total_transparent_value_spent = 0;
    std::vector<OutgoingTxMetadata> outgoing_metadata;
    std::vector<IncomingTxMetadata> incoming_metadata;
    bool full_tx_scanned = false;
    // Memory only: the fee of an own pending send, so its entry shows what it really cost.
    std::optional<std::uint64_t> fee;
    // Memory only: an own pending send whose broadcast got no sure answer; it may never have
    // reached the server.
    bool broadcast_unknown = false;
    // Memory only, of an own send the wallet follows until it is mined or expires (kept across a
    // restart in the pending-sends file): the transaction as it was broadcast, which a repeat of
    // the same payment sends again; the nullifiers and transparent outputs it spends, which no
    // other send may spend meanwhile; the change it brings back to `change_address`; and, once
    // it expired, the mined transaction that spent its inputs instead (nothing came back then).
    Bytes raw;
    std::vector<Hash32> spends;
    std::vector<std::pair<TxId, std::uint64_t>> coins;
    std::uint64_t change = 0;
    std::string change_address;
    std::optional<TxId> replaced_by;
    // Memory only: an expired send an earlier run read as expired already (it was told then).
    bool expired_earlier = false;

    static constexpr std::uint64_t file_version() { return 5; }
    static WalletTx make(std::int32_t block, std::uint64_t datetime, const TxId& txid);
    static ReadResult<WalletTx> read(ByteReader& in);
    void write(Bytes& out) const;
};

// Readers and writers of the Sapling structures the records carry.
ReadResult<sapling::CommitmentTree> read_tree(ByteReader& in);
ReadResult<sapling::IncrementalWitness> read_witness(ByteReader& in);
ReadResult<sapling::ExtendedFullViewingKey> read_extfvk(ByteReader& in);
ReadResult<sapling::ExtendedSpendingKey> read_extsk(ByteReader& in);
ReadResult<sapling::Memo> read_memo(ByteReader& in);

}  // namespace lightwallet
