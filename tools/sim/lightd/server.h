#pragma once

// A light server on loopback speaking cash.z.wallet.sdk.rpc.CompactTxStreamer over h2c or
// TLS, serving a scriptable chain "main": compact blocks with Sapling outputs, full
// transactions, transparent address histories, a mempool stream, coin supply and server
// information. Tests script faults (unimplemented methods, malformed replies, errors in
// mid-stream, stalls, reorgs) and read the request log.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "sapling/keys/sapling_keys.h"
#include "sapling/note/memo.h"
#include "tools/sim/lightd/transaction.h"

namespace zentara::sim::lightd {

struct TlsIdentity {
    std::string certificate_chain_pem;
    std::string private_key_pem;
};

// Notes a bench chain pays to a wallet, so that a restore of a busy wallet can be measured:
// one in each of `notes` blocks spread evenly over the chain as it starts (the activation height
// to the tip), each in place of one pooled output, the block keeping its number of outputs. Note
// k (from 0, oldest first) is 1000 + k mottis with the memo "<memo> k". Every transaction of those
// blocks is a real one, made at start, that GetTransaction serves.
struct BenchPayments {
    sapling::PaymentAddress to;
    std::size_t notes = 0;
    std::string memo = "bench";
};

// A long chain for benchmarks: blocks are made when asked for, each with 2 to 30 real Sapling
// outputs (10 on average) in 1 to 8 transactions, drawn from a pool of outputs made once to
// the simulator's own address. It keeps no note commitment tree and takes no transactions; only
// the blocks that pay `payments` have transactions behind their ids.
struct BenchChain {
    // At least one unless the blocks are empty (the server refuses to start).
    std::size_t output_pool = 1024;
    std::uint64_t seed = 1;
    // Blocks without transactions, for long chains whose contents do not matter.
    bool empty_blocks = false;
    // The server refuses to start (std::invalid_argument) when the notes do not fit: more notes
    // than blocks, notes in empty blocks, an address without a diversified base, a memo over
    // 512 bytes.
    std::optional<BenchPayments> payments;
};

struct ServerOptions {
    std::uint16_t port = 0;  // 0: a free port
    std::optional<TlsIdentity> tls;
    std::uint64_t sapling_activation_height = 100;
    std::uint64_t tip_height = 120;
    std::string consensus_branch_id = "76b809bb";
    // Mine each accepted transaction into a new block at once; otherwise it waits in the
    // mempool for mine_block().
    bool auto_mine = true;
    // Where SendTransaction finds sapling-spend.params and sapling-output.params for their
    // verifying keys; empty: the parameter files this build carries.
    std::string params_dir;
    std::optional<BenchChain> bench;
    // Where the chain is kept between runs (see state_file.h): read at start, replaced after
    // every change. Empty: the chain lives in memory only. A kept chain overrides tip_height,
    // sapling_activation_height and consensus_branch_id.
    std::string state_file;
    // A new chain's first block pays this many mottis to the simulator's own address, which
    // pay() then spends from; 0: no funds.
    std::uint64_t funds = 0;
    // No block is made above this height (0: no limit); what is sent meanwhile waits in the
    // mempool.
    std::uint64_t max_height = 0;
    // Block h carries the time 1600000000 + 75·h whatever the clock says (as a bench chain's
    // blocks do), for replies that must come out the same in every run; otherwise block times
    // follow the clock.
    bool scripted_times = false;
    // Filler transactions only in blocks whose height is a multiple of this (1: every block);
    // the others are empty. A long chain is quick to make this way: its filler outputs are real
    // Sapling outputs, each an encryption.
    std::uint64_t filler_every = 1;
};

// A wrong GetTreeState answer, for the wallets' checks of it.
enum class TreeStateFault {
    None,
    WrongHash,       // another block's hash
    UnparsableTree,  // a tree that does not read
    WrongHeight,     // the height above the one asked
    NextBlocksTree,  // the height and hash asked, with the tree after the block above it
};

// A wrong GetTransaction answer, for the wallets' check that a transaction is the one asked for.
enum class TransactionFault {
    None,
    Other,  // the chain's transaction after the one asked (after the last, the first)
    Empty,  // a reply that carries no transaction
};

// A note a wallet paid to the simulator's own address.
struct ReceivedNote {
    Hash32 txid{};
    std::uint64_t height = 0;
    std::uint32_t output = 0;  // the index among the transaction's Sapling outputs
    std::uint64_t value = 0;   // mottis
    // The memo as text; for a memo that is no text its bytes in hexadecimal; empty for none.
    std::string memo;
};

struct Payment {
    Hash32 txid{};
    std::uint64_t height = 0;
};

// One output of a payment the simulator makes: `value` mottis to a Sapling address of the main
// chain with a memo; 0 mottis carries the memo alone (as chat memos travel).
struct PaymentOutput {
    std::string address;
    std::uint64_t value = 0;
    std::string memo;
};

// One output of a queued transaction, to a payment address the test holds.
struct SaplingRecipient {
    sapling::PaymentAddress to;
    std::uint64_t value = 0;
    sapling::Memo memo = sapling::Memo::empty();
};

// A Sapling output of a transaction that a viewing key decrypts.
struct DecryptedOutput {
    std::uint32_t output = 0;  // the index among the transaction's Sapling outputs
    std::uint64_t value = 0;   // mottis
    sapling::Memo memo;
};

// Why pay() made no payment.
class PayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RequestRecord {
    std::string method;  // e.g. "GetBlockRange"
    std::string peer;    // the client's address and port: one per connection
    Bytes request;       // the request message as it arrived
};

struct MinedTransaction {
    Bytes data;
    Hash32 txid{};
    std::uint64_t height = 0;
};

class LightServer {
public:
    explicit LightServer(ServerOptions options = {});
    ~LightServer();
    LightServer(const LightServer&) = delete;
    LightServer& operator=(const LightServer&) = delete;

    std::uint16_t port() const;
    // "http://127.0.0.1:PORT", or "https://localhost:PORT" with TLS.
    std::string uri() const;

    // --- chain ---
    std::uint64_t tip_height() const;
    // Grows the chain with filler blocks, or cuts it back.
    void set_tip_height(std::uint64_t height);
    // Replaces every block from `height` up with blocks of new hashes (the same user
    // transactions at the same heights).
    void reorg_from(std::uint64_t height);
    // A block with the mempool's transactions and any queued ones; returns its height.
    std::uint64_t mine_block();
    // Queues a transaction for the next block (not shown in the mempool).
    Hash32 queue_transaction(const sapling::Transaction& tx);
    // A transaction paying `value` mottis to a transparent address, for the next block.
    Hash32 queue_transparent_payment(const std::string& address, std::int64_t value);
    // A transaction with one real Sapling output of `value` mottis to `to`, for the next
    // block; with `ovk` the sender can recover it.
    Hash32 queue_sapling_payment(const sapling::PaymentAddress& to, std::uint64_t value,
                                 const sapling::Memo& memo = sapling::Memo::empty(),
                                 const std::optional<sapling::OutgoingViewingKey>& ovk = std::nullopt);
    // One transaction with an output, and a memo, for each recipient, in this order.
    Hash32 queue_sapling_payment(const std::vector<SaplingRecipient>& outputs,
                                 const std::optional<sapling::OutgoingViewingKey>& ovk = std::nullopt);
    // The same transactions put into the mempool.
    Hash32 add_mempool_sapling_payment(const sapling::PaymentAddress& to, std::uint64_t value,
                                       const sapling::Memo& memo = sapling::Memo::empty());
    Hash32 add_mempool_sapling_payment(const std::vector<SaplingRecipient>& outputs);
    std::optional<MinedTransaction> find_transaction(const Hash32& txid) const;
    // The outputs of a mined or mempool transaction that `ivk` decrypts, in output order, with
    // their memos; nothing when the chain does not hold the transaction.
    std::optional<std::vector<DecryptedOutput>> decrypt_outputs(const Hash32& txid,
                                                                const sapling::IncomingViewingKey& ivk) const;
    // The same with the simulator's own key: what users' transactions paid it.
    std::optional<std::vector<DecryptedOutput>> decrypt_outputs(const Hash32& txid) const;
    Hash32 block_hash(std::uint64_t height) const;
    // Unix seconds: a new chain ends at the time it was made, a block mined later carries the
    // time it was mined (never before the block under it); 0 for no block.
    std::uint32_t block_time(std::uint64_t height) const;
    // The root of the note commitment tree after the block at `height` (every Sapling output
    // from the activation height up, in block order): an anchor SendTransaction takes.
    Hash32 tree_root(std::uint64_t height) const;
    // The note commitment tree after the block at `height`, serialised; empty for no block.
    Bytes tree_bytes(std::uint64_t height) const;

    // --- the simulator's own wallet ---
    // Its own address as text ("zs1...").
    std::string own_address() const;
    // What its own notes in users' transactions (the funds, change, what wallets paid it)
    // hold unspent, in mottis.
    std::uint64_t own_balance() const;
    // A real Sapling payment from the simulator's own notes: a spend, an output of `value`
    // mottis to `address` with the memo, change back to itself, proved with the parameter
    // files (params_dir) and signed; verified as SendTransaction verifies and mined into a
    // new block at once. Throws PayError with the reason. Takes seconds (the proofs).
    Payment pay(const std::string& address, std::uint64_t value, const std::string& memo);
    // One transaction with an output for each entry and the change, shuffled as the builder
    // does; an output of 0 mottis needs a memo.
    Payment pay(const std::vector<PaymentOutput>& outputs);
    // The notes users' transactions paid to the simulator's own address, oldest first; its own
    // funds and change are not among them.
    std::vector<ReceivedNote> received() const;
    // Why a kept chain could not be used (it was set aside); empty when all went well.
    std::string state_notice() const;

    // --- mempool ---
    void add_mempool_transaction(const sapling::Transaction& tx);
    void add_mempool_raw(Bytes data);
    // The height sent with mempool transactions (some servers send 0); nothing: the tip + 1.
    void set_mempool_height(std::optional<std::uint64_t> height);
    // Ends every open mempool stream (as a new block does).
    void end_mempool_streams();

    // --- faults ---
    void set_unimplemented(const std::string& method, bool unimplemented = true);
    // Replies with these message bytes instead of the real ones (a unary method sends
    // the first only).
    void set_raw_replies(const std::string& method, std::vector<Bytes> messages);
    // Appends an unknown field (number 15, varint) to every reply message.
    void set_unknown_fields(bool on);
    // Ends the method's reply stream with a status after `after` messages.
    void set_stream_error(const std::string& method, std::size_t after, int code, std::string message);
    // Waits `delay` before message number `before` (0: before the first reply). Clearing the
    // faults ends the waits under way.
    void set_stall(const std::string& method, std::size_t before, std::chrono::milliseconds delay);
    // Serves the block at `height` with a previous-block hash and a hash of no real block, as a
    // forged block comes; the chain itself does not change.
    void forge_block(std::uint64_t height);
    // Serves the blocks of "GetBlock" or "GetBlockRange" without their headers, as many real
    // servers do; their hashes stay. Throws std::invalid_argument for any other method.
    void serve_without_headers(const std::string& method);
    // The server goes away: open calls end, connections close and the port stops listening
    // until regrow(). The chain stays as it is.
    void cut();
    // Listens again on the same port after cut(); throws std::runtime_error when it cannot.
    void regrow();
    bool is_cut() const;
    // The next SendTransaction replies with this code and message, accepting nothing. Without
    // it a sent transaction is verified as a node would (proofs, signatures, value balance,
    // anchors among the chain's tree roots, nullifiers not yet spent) and refused with -26 and
    // the node's reject reason when it fails.
    void set_send_reply(std::int32_t code, std::string message);
    // GetTreeState answers wrongly until set back to None (clear_faults does too).
    void set_tree_state_fault(TreeStateFault fault);
    // GetTransaction answers wrongly until set back to None (clear_faults does too).
    void set_transaction_fault(TransactionFault fault);
    // GetLatestBlock and GetLightdInfo name a tip `blocks` above the chain's (a hash of no block
    // with it), while the blocks end where the chain does; 0 ends it (clear_faults does too).
    void set_tip_above_chain(std::uint64_t blocks);
    // GetAddressTxids also serves, for `address`, a transaction paying it `value` mottis at
    // `height` (nothing: the tip), which no block holds, as a server serves a payment whose
    // block was cut off; GetTransaction does not know it. Its id; until clear_faults. Throws
    // std::invalid_argument for an address that is no transparent one.
    Hash32 serve_transparent_payment_in_no_block(const std::string& address, std::int64_t value,
                                                 std::optional<std::uint64_t> height = std::nullopt);
    void clear_faults();

    // --- log ---
    std::vector<RequestRecord> requests() const;
    std::size_t request_count(const std::string& method) const;
    // Distinct client connections seen so far.
    std::size_t connection_count() const;

    struct Impl;

private:
    void stop();
    void shut_down_listener();
    // Builds the gRPC server on 127.0.0.1:port (0: a free one); the caller holds the lock.
    void listen(int port);

    std::unique_ptr<Impl> impl_;
};

}  // namespace zentara::sim::lightd
