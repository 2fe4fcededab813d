#pragma once

// The light wallet: seed, shielded and transparent keys, the scanned blocks with their
// commitment trees, the wallet's transactions and the two maps of unconfirmed ones, the birthday
// and a copy of the client configuration. Each collection sits behind its own reader-writer
// lock; where two are held together, `txs` comes before `zkeys` and `incoming_mempool_txs`
// before `txs`. Operations that change the seed, the encryption state or the birthday expect
// the caller (the light client) to hold the whole wallet exclusively; the others may run from
// several threads at once.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "lightlib/grpcconnector/fetch.h"
#include "lightlib/grpcconnector/result.h"
#include "lightlib/lightwallet/config.h"
#include "lightlib/lightwallet/data/records.h"
#include "lightlib/lightwallet/error.h"
#include "lightlib/lightwallet/key_derivation.h"
#include "lightlib/lightwallet/rwlock.h"
#include "lightlib/lightwallet/walletzkey/walletzkey.h"
#include "sapling/note/note_encryption.h"
#include "sapling/transaction/prover.h"
#include "sapling/transaction/transaction.h"
#include "sapling/transparent/bip32.h"
#include "sapling/transparent/bip39.h"

namespace lightwallet {

using sapling::transparent::ExtendedPrivKey;

inline constexpr const char* kLogTarget = "hollinzentaralitelib::lightwallet";

// Whole seconds since 1970-01-01 UTC, as a floating-point number.
double unix_seconds_now();
// SHA-256(SHA-256(bytes)): the wallet key of a passphrase in files up to version 9.
std::vector<std::uint8_t> double_sha256(std::span<const std::uint8_t> bytes);
// Base58Check of version || data || suffix.
std::string base58check_encode(std::span<const std::uint8_t> data, std::span<const std::uint8_t> version,
                               std::span<const std::uint8_t> suffix = {});

// A note chosen for a spend, with what the builder needs to prove it.
struct SpendableNote {
    TxId txid{};
    Hash32 nullifier{};
    sapling::Diversifier diversifier;
    sapling::Note note;
    sapling::IncrementalWitness witness;
    sapling::ExtendedSpendingKey extsk;

    // Nothing when the note is spent or pending, has no key, or no witness at the anchor.
    static std::optional<SpendableNote> from(const TxId& txid, const SaplingNoteData& note, std::uint64_t anchor_offset,
                                             const std::optional<sapling::ExtendedSpendingKey>& extsk);
};

class LightWallet;
std::optional<SpendableNote> to_spendable_note(const TxId& txid, const SaplingNoteData& note,
                                               std::uint64_t anchor_offset, const LightWallet& wallet);

// One payment of a send: an address text, mottis, and an optional memo text.
struct Payment {
    std::string address;
    std::uint64_t amount = 0;
    std::optional<std::string> memo;
};

// Sends raw transaction bytes; what the server answered, and whether it surely kept nothing.
using Broadcaster = std::function<grpcconnector::SendReply(std::span<const std::uint8_t>)>;

// A transaction that has left the wallet: the server took it under the wallet's own id, or its
// answer leaves that open (`unknown` says why), in which case the wallet follows the id all the
// same until the transaction is mined or expires.
struct BroadcastTx {
    std::string txid;  // the wallet's own id, never one the server named
    Bytes raw;
    std::string unknown;  // empty when the server took it
};

// The prover of a transaction build (decoding parameters is costly: a send asks only once it
// needs one).
using ProverSource = std::function<std::shared_ptr<const sapling::TxProver>()>;

struct ZKeyExport {
    std::string address;
    std::string spending_key;  // empty when the entry holds none
    std::string viewing_key;
};

struct TKeyExport {
    std::string address;
    std::string private_key;  // WIF; empty when the entry holds none
};

struct TreeState {
    std::int32_t height = 0;
    std::string hash;  // 64 hexadecimal digits, reversed
    std::string tree;  // hexadecimal of the serialised tree
};

// A block scan's answer: the block's transaction ids (empty when none touched the wallet), or
// the height to invalidate from (-1: the bytes did not decode; for a gap, the last height).
using ScanResult = std::variant<std::vector<TxId>, std::int32_t>;

// One output of a compact block after trial decryption.
struct OutputTrial {
    std::optional<sapling::Fr> cmu;  // nothing: not a field element
    bool epk_ok = false;
    std::optional<sapling::JubjubPoint> epk;  // decoded once per block, reused by every viewing key
    std::optional<std::pair<std::size_t, sapling::CompactDecryptedNote>> match;  // key index, note
};

// A decoded compact block whose outputs are trial-decrypted under the wallet's keys as they
// were when it was prepared. Preparing reads nothing of the wallet but its keys, so a sync can
// prepare later blocks on every core while earlier ones are scanned; the scan then tries only
// the keys added since.
struct PreparedBlock {
    std::optional<grpcconnector::CompactBlock> block;  // nothing: the bytes did not decode
    Hash32 hash{};
    Hash32 prev_hash{};
    std::vector<OutputTrial> trials;  // every output of the block, in chain order
    std::size_t keys = 0;
};

// What a scan of consecutive prepared blocks did.
struct BlocksScan {
    // The blocks taken, from the first (one the wallet already holds counts as taken).
    std::size_t scanned = 0;
    // For each taken block that touched the wallet: its height and all its transaction ids.
    std::vector<std::pair<std::int32_t, std::vector<TxId>>> touched;
    // Why the scan stopped before the end, as a ScanResult's height: the height to invalidate
    // from, or -1 for a block that cannot be scanned.
    std::optional<std::int32_t> stop;
    // How long the commitment tree and the witnesses took.
    std::chrono::steady_clock::duration tree{};
    std::chrono::steady_clock::duration witnesses{};
};

struct DerivedZKey {
    sapling::ExtendedSpendingKey extsk;
    sapling::ExtendedFullViewingKey extfvk;
    sapling::PaymentAddress address;
};

class LightWallet {
public:
    using ZKeys = std::vector<WalletZKey>;
    using TKeys = std::vector<WalletTKey>;
    using Blocks = std::vector<BlockData>;
    using Txs = std::map<TxId, WalletTx>;
    using IncomingMempool = std::map<TxId, std::vector<WalletTx>>;

    // --- the wallet object ---
    // A fresh seed without a phrase; a restore (and `number` more shielded keys, 5 more
    // transparent ones) with one. "Error parsing phrase: {}" for a phrase that is not 24 valid
    // English words. The phrase is read where it stands: no copy of it is made.
    static Expected<std::unique_ptr<LightWallet>> create(std::optional<std::string_view> seed_phrase,
                                                         const LightClientConfig& config, std::uint64_t birthday,
                                                         std::uint64_t number);
    ~LightWallet();
    LightWallet(const LightWallet&) = delete;
    LightWallet& operator=(const LightWallet&) = delete;

    // From version 11 on, the file ends with the SHA-256 of everything before it.
    static constexpr std::uint64_t file_version() { return 11; }
    const LightClientConfig& config() const { return config_; }
    bool is_encrypted() const { return encrypted_; }
    bool is_unlocked() const { return unlocked_; }
    // The 24 words while unlocked; empty while locked. The caller wipes the text.
    std::string seed_phrase() const;
    std::uint64_t lowest_tx_height() const;
    std::uint64_t birthday() const;
    static std::optional<std::string> memo_text(const std::optional<sapling::Memo>& memo);

    // --- HD keys and addresses ---
    static DerivedZKey derive_zkey(const LightClientConfig& config, std::span<const std::uint8_t, 64> bip39_seed,
                                   std::uint32_t n);
    static sapling::transparent::SecretKey derive_tkey(const LightClientConfig& config,
                                                       std::span<const std::uint8_t, 64> bip39_seed, std::uint32_t n);
    std::string add_zaddr();
    std::string add_taddr();
    static std::string random_zaddr();
    std::vector<std::string> all_zaddresses() const;
    std::vector<std::string> all_taddresses() const;
    static std::string taddr_with_prefix(std::span<const std::uint8_t> prefix,
                                         const sapling::transparent::SecretKey& key);
    std::string taddr_of_secret_key(const sapling::transparent::SecretKey& key) const;
    std::optional<std::string> taddr_of_hash(const std::optional<sapling::TransparentAddress>& address) const;
    static std::optional<std::string> received_note_address(std::string_view hrp, const SaplingNoteData& note);

    // --- key import and export (the address, or a text beginning "Error") ---
    std::string import_taddr_key(const std::string& wif, std::uint64_t birthday);
    std::string import_spending_key(const std::string& text, std::uint64_t birthday);
    std::string import_viewing_key(const std::string& text, std::uint64_t birthday);
    std::vector<ZKeyExport> export_zkeys() const;
    std::vector<TKeyExport> export_tkeys() const;

    // --- blocks and anchors ---
    bool set_initial_block(std::int32_t height, std::string_view hash_hex, std::string_view tree_hex);
    void clear_blocks();
    std::int32_t last_block_height() const;
    // The last block's height, hash and tree, or "Couldn't get a block height!".
    std::variant<TreeState, std::string> sapling_tree_at() const;
    std::optional<std::pair<std::uint32_t, std::uint64_t>> target_height_and_anchor_offset() const;
    std::uint32_t spend_anchor_height() const;

    // --- wallet file ---
    Status write(Bytes& out) const;
    // A file whose digest does not match what it holds still reads when its records do, so that
    // its keys can be had; `file_fault` says what is wrong and the integrity check counts it.
    static Expected<std::unique_ptr<LightWallet>> read(ByteReader& in, const LightClientConfig& config);
    // Whether a wallet file holds its seed sealed, from its first bytes (a few kilobytes are
    // enough): its encrypted flag set and its plain seed all zeros. Nothing when its header does
    // not read as the header of a version this library knows.
    static std::optional<bool> file_seed_sealed(std::span<const std::uint8_t> head);
    // Why the file this wallet was read from is not the one its writer wrote (its digest does not
    // match, or bytes follow the digest); nothing when it is, or when the file had no digest.
    const std::optional<std::string>& file_fault() const { return file_fault_; }

    // --- encryption (the caller holds the wallet exclusively) ---
    Status encrypt(std::string passphrase);
    Status lock();
    Status unlock(std::string passphrase);
    Status remove_encryption(std::string passphrase);
    // The 24 words of an encrypted wallet, read from its sealed seed with the passphrase, locked
    // or not ("Decryption failed. Is your password correct?" for a wrong one); of a plain wallet
    // without looking at the passphrase. The caller wipes the text.
    Expected<std::string> seed_phrase_with(std::string passphrase) const;
    // How the wallet key is made from the passphrase (the double SHA-256 while not encrypted).
    const KeyDerivation& key_derivation() const { return key_derivation_; }
    // True once after an unlock sealed the wallet again under a stronger derivation: the file
    // still holds the old sealing until the next save.
    bool take_resealed();

    // --- balances, in mottis; an address filter compares texts exactly ---
    std::uint64_t zbalance(const std::optional<std::string>& address = std::nullopt) const;
    std::uint64_t unconfirmed_zbalance(const std::optional<std::string>& address = std::nullopt) const;
    std::uint64_t verified_zbalance(const std::optional<std::string>& address = std::nullopt) const;
    std::uint64_t spendable_zbalance(const std::optional<std::string>& address = std::nullopt) const;
    std::uint64_t tbalance(const std::optional<std::string>& address = std::nullopt) const;
    std::vector<Utxo> unspent_utxos() const;
    bool have_spending_key_for_fvk(const sapling::ExtendedFullViewingKey& extfvk) const;
    bool have_spending_key_for(const std::string& address) const;
    void replenish_taddrs(const std::string& address);
    void replenish_zaddrs(const std::string& address);

    // --- scanning ---
    ScanResult scan_block(std::span<const std::uint8_t> block_bytes, const grpcconnector::SubmitJob& pool);
    ScanResult scan_block(std::span<const std::uint8_t> block_bytes);
    std::shared_ptr<const PreparedBlock> prepare_block(std::span<const std::uint8_t> block_bytes,
                                                       const grpcconnector::SubmitJob& pool) const;
    // The same for a block decoded already (the download decodes every block it receives).
    std::shared_ptr<const PreparedBlock> prepare_block(grpcconnector::CompactBlock block,
                                                       const grpcconnector::SubmitJob& pool) const;
    ScanResult scan_prepared_block(const PreparedBlock& prepared, const grpcconnector::SubmitJob& pool);
    // Scans consecutive blocks as one: the wallet ends exactly as scanning them one by one
    // would leave it, but the blocks' part of the commitment tree is hashed once, layer by
    // layer on the pool, and each note's witnesses are read off those nodes for the blocks
    // whose witnesses are kept. Stops at the first block that does not follow (see
    // BlocksScan::stop); the blocks before it are taken.
    BlocksScan scan_prepared_blocks(std::span<const PreparedBlock* const> blocks, const grpcconnector::SubmitJob& pool);
    // Tries the keys from `from_key` on every output not yet matched (parsing the outputs first
    // when `trials` is empty), in parallel on the pool and the calling thread.
    static void trial_decrypt_outputs(const grpcconnector::CompactBlock& block,
                                      const std::vector<sapling::IncomingViewingKey>& ivks, std::size_t from_key,
                                      std::vector<OutputTrial>& trials, const grpcconnector::SubmitJob& pool);
    void cleanup_mempool();
    void cleanup_incoming_mempool();
    // Marks what the followed own sends spend as spent unconfirmed, wherever a scan (or a
    // rescan) brought it in again: none of it may go into another send meanwhile.
    void reserve_pending_inputs();
    // Own sends a restart brings back: the pending ones are followed again (one that was mined
    // or expired meanwhile is settled as a scan would) and what they spend is reserved; a send
    // the wallet holds already keeps its own record.
    void take_pending_sends(Txs pending, Txs expired);
    std::uint64_t invalidate_block(std::int32_t height);
    void scan_full_tx(const sapling::Transaction& tx, std::int32_t height, std::uint64_t datetime);
    void scan_mempool_tx(const sapling::Transaction& tx, std::int32_t height, bool from_mempool);

    // --- note selection and sending ---
    // The notes to spend, in the wallet's order until they reach the target; only those received
    // at `address` when one is given.
    std::vector<SpendableNote> select_notes(std::uint64_t anchor_offset, std::uint64_t target_value,
                                            const std::optional<std::string>& address = std::nullopt) const;
    // Every spendable transparent output, or only those of `address`.
    std::vector<Utxo> select_utxos(const std::optional<std::string>& address = std::nullopt) const;
    std::map<std::string, sapling::transparent::SecretKey> transparent_key_map() const;
    // The transaction sent, or an error text when nothing left the wallet (or the server
    // refused it). `prover` is asked once the transaction has all its inputs and outputs. With
    // `from`, one of the wallet's own addresses with its spending key, the send draws only on
    // that address's notes (shielded) or coins (transparent) and its change goes back to it;
    // without, on the notes and coins of the whole wallet.
    std::variant<BroadcastTx, std::string> build_and_broadcast_tx(
        std::uint32_t consensus_branch_id, const ProverSource& prover, std::vector<Payment> payments,
        std::uint64_t fee, const Broadcaster& broadcaster, const std::optional<std::string>& from = std::nullopt);
    // The own send whose fate is not known, still followed, that pays exactly `payments` with
    // `fee`: making the same payment again while it may still be mined sends it again rather
    // than a second one.
    std::optional<TxId> pending_send_paying(const std::vector<Payment>& payments, std::uint64_t fee) const;
    // The address a followed send drew on and brings its change back to; empty when it is not
    // followed.
    std::string pending_send_source(const TxId& txid) const;
    // Broadcasts a followed send's own transaction again (the same id). No answer of the server
    // makes it failed: a refusal of the same bytes may mean the server holds them already.
    std::variant<BroadcastTx, std::string> rebroadcast_tx(const TxId& txid, const Broadcaster& broadcaster);

    // --- the collections, for the report queries and tests ---
    const Guarded<ZKeys>& zkeys() const { return zkeys_; }
    const Guarded<TKeys>& tkeys() const { return tkeys_; }
    const Guarded<Blocks>& blocks() const { return blocks_; }
    const Guarded<Txs>& txs() const { return txs_; }
    const Guarded<Txs>& mempool_txs() const { return mempool_txs_; }
    // Own sends that left the mempool unmined past their expiry: their coins are spendable again,
    // unless a mined transaction spent them (`replaced_by`).
    const Guarded<Txs>& expired_txs() const { return expired_txs_; }
    const Guarded<IncomingMempool>& incoming_mempool_txs() const { return incoming_mempool_txs_; }
    Guarded<ZKeys>& zkeys_for_test() { return zkeys_; }
    Guarded<TKeys>& tkeys_for_test() { return tkeys_; }
    Guarded<Txs>& txs_for_test() { return txs_; }
    Guarded<Txs>& mempool_txs_for_test() { return mempool_txs_; }
    Guarded<Txs>& expired_txs_for_test() { return expired_txs_; }
    Guarded<IncomingMempool>& incoming_mempool_txs_for_test() { return incoming_mempool_txs_; }
    Guarded<Blocks>& blocks_for_test() { return blocks_; }
    std::uint64_t stored_birthday() const { return birthday_; }

private:
    explicit LightWallet(const LightClientConfig& config);

    // The 64-byte BIP-39 seed of the current seed.
    sapling::transparent::Bip39Seed bip39_seed() const;
    void apply_import_birthday(std::uint64_t birthday);
    // Unspent notes of transactions at or below `anchor`, of the address when one is given.
    std::uint64_t sum_unspent_notes(std::uint32_t anchor, const std::optional<std::string>& address,
                                    bool with_spending_key) const;
    std::string zaddress_text(const sapling::PaymentAddress& address) const;
    // The unlock; `strengthen` seals the wallet again when its derivation is weaker than a
    // fresh one (a removal of the encryption has no use for that).
    Status unlock_keys(std::string passphrase, bool strengthen);
    // Seals the unlocked wallet again under a fresh Argon2id derivation of the same passphrase.
    void reseal(std::string_view passphrase);

    LightClientConfig config_;
    bool encrypted_ = false;
    bool unlocked_ = true;
    std::array<std::uint8_t, 48> enc_seed_{};
    Bytes nonce_;
    KeyDerivation key_derivation_;
    bool resealed_ = false;
    std::array<std::uint8_t, 32> seed_{};
    // The wallet key while an encrypted wallet is unlocked, so that keys imported then can be
    // sealed at once; wiped at lock.
    std::optional<WalletKey> unlocked_key_;
    std::uint64_t birthday_ = 0;
    std::optional<std::string> file_fault_;  // memory only

    Guarded<ZKeys> zkeys_;
    Guarded<TKeys> tkeys_;
    Guarded<Blocks> blocks_;
    Guarded<Txs> txs_;
    Guarded<Txs> mempool_txs_;
    Guarded<Txs> expired_txs_;  // memory only
    Guarded<IncomingMempool> incoming_mempool_txs_;
};

}  // namespace lightwallet
