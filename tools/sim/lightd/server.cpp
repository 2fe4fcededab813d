/*
 * Runs a light-wallet gRPC server on the loopback interface over a chain held in memory, with
 * faults its owner can switch on. Each call gets a reactor that reads one request; a worker thread
 * then has it answered under the server's mutex and sends the reply after letting the mutex go. An
 * ordinary chain is stored block by block, each with its commitment tree, while a bench chain is
 * computed from height and seed on demand. Changes that should end a wait notify a condition
 * variable shared by stalled calls and open mempool streams. Proofs are checked outside the mutex,
 * and spent notes and anchors again under it.
 */
#include "tools/sim/lightd/server.h"

#include <openssl/sha.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <span>
#include <stdexcept>
#include <thread>

#include <grpcpp/generic/async_generic_service.h>
#include <grpcpp/security/server_credentials.h>
#include <grpcpp/server.h>
#include <grpcpp/server_builder.h>

#include "platform/files.h"
#include "service.pb.h"
#include "sapling/keys/key_encoding.h"
#include "sapling/note/note_encryption.h"
#include "sapling/transaction/block_header.h"
#include "sapling/transaction/builder.h"
#include "sapling/transaction/local_prover.h"
#include "sapling/transparent/encoding.h"
#include "sapling/tree/commitment_tree.h"
#include "sapling/tree/tree_batch.h"
#include "tools/sim/lightd/sapling_output.h"
#include "tools/sim/lightd/state_file.h"
#include "tools/sim/lightd/tree_state.h"
#include "tools/sim/lightd/verification.h"

namespace zentara::sim::lightd {
namespace rpc = ::cash::z::wallet::sdk::rpc;

namespace {

// The generic service sees the full path of a call. run() strips this prefix to get the bare name
// that keys the fault maps and the log; a path without it is logged whole and refused.
constexpr const char* kServicePrefix = "/cash.z.wallet.sdk.rpc.CompactTxStreamer/";
constexpr std::uint32_t kGenesisTime = 1600000000;
constexpr std::uint64_t kBlockSpacing = 75;  // seconds
// Every output is proved: enough for any chat item or note split.
constexpr std::size_t kMaxPaymentOutputs = 64;

// run() refuses a name missing here with UNIMPLEMENTED before answer() sees it, so a new branch
// there needs an entry here too. An entry without a branch would reply OK with no messages.
const std::set<std::string> kServedMethods = {
    "GetLatestBlock", "GetBlock",        "GetBlockRange",    "GetTransaction", "SendTransaction",
    "GetAddressTxids", "GetMempoolStream", "GetLightdInfo", "GetCoinsupply", "GetTreeState",
};

// Deterministic filler bytes: SHA-256 in counter mode over a seed text.
void fill(std::uint8_t* out, std::size_t size, const std::string& seed) {
    // Each round hashes the seed, a slash and the counter, and the last digest is cut to what is
    // left: 40 bytes are the 32 of "seed/0" and the first 8 of "seed/1". Equal seeds give equal
    // bytes, so a caller that needs distinct bytes must vary the seed.
    std::uint32_t counter = 0;
    std::size_t done = 0;
    while (done < size) {
        std::string input = seed + "/" + std::to_string(counter++);
        std::uint8_t block[32];
        ::SHA256(reinterpret_cast<const std::uint8_t*>(input.data()), input.size(), block);
        const std::size_t take = std::min<std::size_t>(32, size - done);
        std::memcpy(out + done, block, take);
        done += take;
    }
}

// Pays the recipients without a shielded spend: one made-up transparent input stands for the
// money. The same outgoing key goes into each output, so its holder can recover them all. An empty
// list or an address without a diversified base throws std::invalid_argument.
sapling::Transaction sapling_payment(const std::vector<SaplingRecipient>& recipients,
                                     const std::optional<sapling::OutgoingViewingKey>& ovk) {
    if (recipients.empty()) throw std::invalid_argument("a payment needs at least one output");
    sapling::Transaction tx;
    std::uint64_t total = 0;
    for (const auto& recipient : recipients) {
        auto output = make_sapling_output(recipient.to, recipient.value, recipient.memo, ovk);
        if (!output) throw std::invalid_argument("the payment address has no diversified base");
        total += recipient.value;
        tx.shieldedOutputs.push_back(*output);
    }
    // The value balance is what leaves the shielded pool, so money entering it is negative:
    // outputs of 300 and 700 give -1000.
    tx.valueBalance = -static_cast<std::int64_t>(total);
    // The first commitment is random from call to call, so as a seed it gives each payment its own
    // funding outpoint and signature bytes even when address, value and memo repeat.
    const std::string seed = sapling::txidToText(tx.shieldedOutputs.front().cmu);
    fill(tx.bindingSig.bytes.data(), tx.bindingSig.bytes.size(), "binding " + seed);
    sapling::TxIn funding;
    fill(funding.prevout.hash.data(), funding.prevout.hash.size(), "funding " + seed);
    tx.vin.push_back(funding);
    return tx;
}

sapling::Transaction sapling_payment(const sapling::PaymentAddress& to, std::uint64_t value, const sapling::Memo& memo,
                                     const std::optional<sapling::OutgoingViewingKey>& ovk) {
    return sapling_payment(std::vector<SaplingRecipient>{{to, value, memo}}, ovk);
}

// Blocks carry times near the real clock, so that wallets date their history as they would on
// a live chain.
std::uint32_t clock_now() {
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

// One transaction in three forms: the bytes as served, the id hashed from those bytes, and the
// parsed form that the trees, spends and address lookups read. add_mempool_raw() fills only the
// first two, so `tx` can be empty while `raw` is not.
struct SimTx {
    Bytes raw;
    Hash32 txid{};
    sapling::Transaction tx;
};

// The viewing side of the simulator's own key, derived once.
struct OwnKeys {
    sapling::IncomingViewingKey ivk;
    sapling::OutgoingViewingKey ovk;
    sapling::JubjubPoint nk;
};

const OwnKeys& own_keys() {
    static const OwnKeys keys = [] {
        const auto fvk = own_key().expandedSpendingKey().fullViewingKey();
        return OwnKeys{fvk.ivk(), fvk.ovk, fvk.nk};
    }();
    return keys;
}

// One of the simulator's own notes in a user's transaction, where the chain holds it.
struct OwnNote {
    // An index into `blocks`, not a height. It holds only while the mutex stays locked, because a
    // lower tip can remove the block it points to.
    std::size_t block_index = 0;
    Hash32 txid{};
    std::uint32_t output = 0;
    std::uint64_t position = 0;  // in the note commitment tree
    sapling::DecryptedNote decrypted;
    // Its own funds or change: the simulator's outgoing key recovers it.
    bool sent_by_self = false;
};

// Gives a memo a printable form: nothing for an empty one, the text for a text memo, and otherwise
// lower-case hex with the trailing zero bytes dropped. Bytes FF 00 01 followed by zeros give
// "ff0001": only zeros at the end go.
std::string memo_text(const sapling::Memo& memo) {
    if (memo.isEmpty()) return {};
    if (auto text = memo.text()) return *text;
    std::size_t used = memo.bytes.size();
    while (used > 0 && memo.bytes[used - 1] == 0) --used;
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (std::size_t i = 0; i < used; ++i) {
        hex += digits[memo.bytes[i] >> 4];
        hex += digits[memo.bytes[i] & 15];
    }
    return hex;
}

// A block of the ordinary chain. Its tree, root, header and hash are derived from the
// transactions, time and previous hash, so changing one of those in place would leave the derived
// fields stale; make_block() remakes them together.
struct SimBlock {
    std::uint64_t height = 0;
    Hash32 hash{};
    Hash32 prev_hash{};
    std::uint32_t time = 0;
    // 0 for an appended block. A reorg gives the blocks it remakes a fresh number, which enters
    // the header's nonce.
    std::uint32_t generation = 0;
    std::vector<SimTx> filler;
    std::vector<SimTx> user;  // kept across reorgs
    // The note commitment tree after this block's outputs, and its root once asked for.
    sapling::CommitmentTree tree;
    // Mutable so that root_of() and known_roots() can fill it in for a const block. That write is
    // not synchronised by itself, so the callers must hold the mutex.
    mutable std::optional<Hash32> root;
    // The header the block's hash is the hash of, with the tree's root as its final Sapling
    // root; none for a block kept from a chain made before blocks had headers.
    std::optional<sapling::BlockHeader> header;
};

// Hashes the serialized bytes, as parse_tx() does with bytes read back, so a transaction has the
// same id before and after the chain is saved and restored.
SimTx make_tx(const sapling::Transaction& tx) {
    SimTx sim;
    sim.tx = tx;
    sim.raw = tx.toBytes();
    sim.txid = sapling::transparent::doubleSha256(sim.raw);
    return sim;
}

// Runs the work on up to eight threads started for the call, taking items from a shared counter.
void on_threads(std::size_t count, const std::function<void(std::size_t)>& work) {
    // The calling thread is one of the workers: three items on a sixteen-core machine start two
    // more threads, and a count of 0 starts none. hardware_concurrency() may return 0, hence the
    // lower bound of 1.
    const std::size_t threads = std::min<std::size_t>({std::max(1u, std::thread::hardware_concurrency()), 8, count});
    std::atomic<std::size_t> next{0};
    auto run = [&] {
        // fetch_add hands each index to exactly one thread. Each thread stops at the first number
        // it draws that is not below `count`, so the counter ends somewhat past it.
        for (std::size_t i; (i = next.fetch_add(1)) < count;) work(i);
    };
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(run);
    run();
    // The threads use `next`, `run` and `work` by reference, so they must all end before this
    // frame does.
    for (auto& thread : pool) thread.join();
}

// The Merkle root of the block's transaction ids, as a node computes it: pairs hashed with
// SHA-256d, the last of an odd layer paired with itself.
Hash32 merkle_root(const SimBlock& block) {
    std::vector<Hash32> layer;
    // Fillers first, then user transactions: the order in which compact() lists them and
    // make_block() appends their outputs. A different order here would give a root that does not
    // match the served list.
    for (const auto* list : {&block.filler, &block.user}) {
        for (const auto& sim : *list) layer.push_back(sim.txid);
    }
    // A block without transactions gets an all-zero root. Without this return, front() below would
    // read from an empty vector.
    if (layer.empty()) return Hash32{};
    while (layer.size() > 1) {
        // Ids a, b, c become a, b, c, c. The next layer is H(ab), H(cc), and one more round gives
        // the root.
        if (layer.size() % 2 == 1) layer.push_back(layer.back());
        std::vector<Hash32> above;
        for (std::size_t i = 0; i < layer.size(); i += 2) {
            Bytes pair(layer[i].begin(), layer[i].end());
            pair.insert(pair.end(), layer[i + 1].begin(), layer[i + 1].end());
            above.push_back(sapling::transparent::doubleSha256(pair));
        }
        layer = std::move(above);
    }
    return layer.front();
}

// The header of a block of the simulator's own chain (its root set): a node's header but for the
// Equihash solution, which no wallet checks. The nonce comes from the height and the generation,
// so that a reorg gives the same height a new hash.
sapling::BlockHeader own_header(const SimBlock& block) {
    sapling::BlockHeader header;
    header.version = 4;
    header.prevHash = block.prev_hash;
    header.merkleRoot = merkle_root(block);
    // Reads the root unchecked, so make_block() and restore() have to set it before they call
    // this.
    header.finalSaplingRoot = *block.root;
    header.time = block.time;
    header.bits = 0x200f0f0f;
    const std::string seed = "zentara-sim-block " + std::to_string(block.height) + " " + std::to_string(block.generation);
    header.nonce = sapling::transparent::doubleSha256(Bytes(seed.begin(), seed.end()));
    return header;
}

std::string to_string(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
std::string to_string(const Hash32& bytes) { return std::string(bytes.begin(), bytes.end()); }

struct StreamError {
    // How many messages go out before the stream ends with the error; 0 fails the call before its
    // first message.
    std::size_t after = 0;
    int code = 0;
    std::string message;
};

struct Stall {
    // The number of messages already sent when the delay begins: 0 holds back the first message, 2
    // the third.
    std::size_t before = 0;
    std::chrono::milliseconds delay{0};
};

// What SendTransaction learns of the sent bytes before it takes the server's lock: proofs take
// long enough to check that other calls should not wait for them.
struct SendCheck {
    std::optional<sapling::Transaction> tx;  // nothing: the bytes are no transaction
    // Set only when the transaction parsed and its verification found a fault. With `tx` set and
    // both this and `failure` empty, verification passed.
    std::optional<std::string> reject_reason;
    std::optional<grpc::Status> failure;  // the verifying keys cannot be had
};

}  // namespace

// All state of the server, with the chain logic and the replies. `mutex` guards the chain,
// mempool, faults and log. The bench pool and paid blocks are fixed before listening and are read
// without it. Where pay_mutex and `mutex` are both held, pay_mutex is taken first; taking them the
// other way round could deadlock.
struct LightServer::Impl {
    ServerOptions options;
    std::unique_ptr<grpc::Server> server;
    std::unique_ptr<grpc::CallbackGenericService> service;
    int port = 0;

    mutable std::mutex mutex;
    std::condition_variable changed;  // chain, mempool, faults or stopping changed
    bool stopping = false;
    // Goes up in a reactor's constructor and down just before the reactor is deleted. Shutdown
    // waits for 0, because reactors hold a plain pointer to this struct.
    std::size_t active_calls = 0;
    std::condition_variable calls_done;

    std::vector<SimBlock> blocks;  // blocks[i].height == options.sapling_activation_height + i
    // Goes into the next mined block ahead of the mempool. Until then such transactions are not
    // streamed, not found by id and not part of the saved state.
    std::vector<SimTx> queued;
    std::vector<SimTx> mempool;
    // Grows when a block is mined or when streams are told to end. An open mempool stream
    // remembers the value it began with and ends on a difference.
    std::uint64_t mempool_epoch = 0;
    std::optional<std::uint64_t> mempool_height;  // the height streamed with mempool transactions
    // Starts at 1 because appended blocks carry 0, so a remade block never shares the generation
    // of an appended one.
    std::uint32_t next_generation = 1;
    std::uint64_t next_payment = 0;

    std::set<std::string> unimplemented;
    std::map<std::string, std::vector<Bytes>> raw_replies;
    bool unknown_fields = false;
    std::map<std::string, StreamError> stream_errors;
    std::map<std::string, Stall> stalls;
    std::uint64_t fault_epoch = 0;  // grows when the faults are cleared: stalls under way end
    std::set<std::uint64_t> forged;
    std::set<std::string> headerless;  // the methods that serve blocks without their headers
    bool cut = false;
    // A scripted answer for the next SendTransaction, used once.
    std::optional<std::pair<std::int32_t, std::string>> send_reply;
    TreeStateFault tree_state_fault = TreeStateFault::None;
    TransactionFault transaction_fault = TransactionFault::None;
    std::uint64_t tip_above = 0;  // blocks GetLatestBlock and GetLightdInfo name above the tip
    // Transparent payments GetAddressTxids serves that no block holds: the address's script, the
    // transaction and the height it is served with (0: the tip).
    struct UnminedPayment {
        sapling::Script script;
        SimTx sim;
        std::uint64_t height = 0;
    };
    std::vector<UnminedPayment> unmined_payments;

    std::vector<RequestRecord> log;
    std::set<std::string> peers;

    std::string state_notice;
    std::string last_save_error;  // reported once until a save succeeds again
    // One payment at a time, so that two never pick the same note; also guards the prover.
    std::mutex pay_mutex;
    std::optional<sapling::LocalTxProver> prover;

    // --- chain (mutex held) ---
    std::uint64_t first_height() const { return options.sapling_activation_height; }
    // An empty chain has its tip one below the activation height, so that append_block() lands on
    // the first height: with activation at 500 the tip is 499 and the first block 500. A bench
    // chain stores no blocks, so there the option itself is the tip.
    std::uint64_t tip() const {
        if (options.bench) return options.tip_height;
        return blocks.empty() ? first_height() - 1 : blocks.back().height;
    }

    // --- the bench chain (its pool and paid blocks are made before the server starts and never
    // change: blocks are made from them without the server's lock) ---
    struct PooledOutput {
        // Held as strings because protobuf takes bytes fields that way, so bench_block() needs no
        // conversion for each output.
        std::string cmu;
        std::string epk;
        std::string ciphertext;  // the compact part
    };
    std::vector<PooledOutput> bench_pool;
    // The whole outputs, for the paid blocks' transactions; kept apart from the compact parts,
    // which every unpaid block copies.
    std::vector<sapling::OutputDescription> bench_pool_full;

    struct PaidTx {
        Bytes raw;
        Hash32 txid{};
    };
    struct PaidBlock {
        std::vector<PaidTx> txs;
        std::string compact;  // as GetBlockRange sends it
    };
    std::map<std::uint64_t, PaidBlock> bench_paid;
    std::map<Hash32, std::pair<std::uint64_t, std::size_t>> bench_paid_txids;  // height, index in the block

    // The value of the pooled output at `place`: place 3 holds 10003. make_bench_pool() and
    // make_paid_block() both use it, so that a paid transaction's balance agrees with the notes in
    // it.
    static std::uint64_t pool_value(std::size_t place) { return 10000 + place; }

    // Throws std::invalid_argument for blocks with outputs and no pool to draw them from.
    void make_bench_pool() {
        // bench_pick() takes a remainder by the pool's size, so an empty pool would make it divide
        // by zero.
        if (!options.bench->empty_blocks && options.bench->output_pool == 0) {
            throw std::invalid_argument("a bench chain of blocks with outputs needs an output pool");
        }
        const std::size_t pool = options.bench->empty_blocks ? 0 : options.bench->output_pool;
        // Both pools are filled in step. One index from bench_pick() therefore names the same
        // output in its compact and its whole form.
        for (std::size_t i = 0; i < pool; ++i) {
            const auto output =
                *make_sapling_output(filler_address(), pool_value(i), sapling::Memo::empty(), std::nullopt);
            bench_pool.push_back(PooledOutput{
                to_string(output.cmu), to_string(output.ephemeralKey),
                std::string(output.encCiphertext.begin(), output.encCiphertext.begin() + sapling::kCompactPlaintextSize)});
            bench_pool_full.push_back(output);
        }
    }

    // The splitmix64 step. Consecutive inputs such as heights come out looking unrelated, and the
    // same input gives the same result, so a bench block can be computed again at will without
    // being stored.
    static std::uint64_t mix(std::uint64_t x) {
        x += 0x9E3779B97F4A7C15ull;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        return x ^ (x >> 31);
    }

    Hash32 bench_hash(std::uint64_t height) const {
        Hash32 hash{};
        // Heights below the chain have an all-zero hash, which makes the first block's previous
        // hash zero. Above that the hash needs only height and seed, so a header can name the
        // block under it without that block being made.
        if (height < first_height()) return hash;
        const std::string seed = "zentara-bench-block " + std::to_string(height) + " " + std::to_string(options.bench->seed);
        return sapling::transparent::doubleSha256(Bytes(seed.begin(), seed.end()));
    }

    // Outputs per block: 2 to 18 mostly, now and then up to 30; 10 on average. Output i goes into
    // transaction i % txs.
    struct BenchLayout {
        // The block's random draw, kept so that bench_pick() and the place of a paid note derive
        // from the same number.
        std::uint64_t r = 0;
        std::size_t outputs = 0;
        std::size_t txs = 0;
    };

    BenchLayout bench_layout(std::uint64_t height) const {
        BenchLayout layout;
        // The seed is shifted past the low 40 bits, so it does not overlap any height under 2^40.
        layout.r = mix(height ^ (options.bench->seed << 40));
        const std::uint64_t r = layout.r;
        // The usual draw is 2 to 18 outputs. Bits 20 to 23 of the draw then choose the exceptions:
        // 0, about one block in sixteen, redraws from 2 to 30, and 1, just as often, from 2 to 4.
        layout.outputs = 2 + (r % 17);
        if (((r >> 20) & 15) == 0) layout.outputs = 2 + ((r >> 24) % 29);
        if (((r >> 20) & 15) == 1) layout.outputs = 2 + ((r >> 24) % 3);
        // Never more transactions than outputs, so dealing output i to transaction i % txs leaves
        // none empty. Five outputs over three transactions fall as 0 and 3, 1 and 4, and 2.
        layout.txs = 1 + ((r >> 32) % std::min<std::size_t>(8, layout.outputs));
        return layout;
    }

    std::size_t bench_pick(const BenchLayout& layout, std::size_t output) const {
        // Different outputs can draw the same pool entry, so a commitment may occur more than once
        // in the chain. The pool must not be empty.
        return mix(layout.r + output) % bench_pool.size();
    }

    rpc::CompactBlock bench_header(std::uint64_t height) const {
        rpc::CompactBlock out;
        out.set_protoversion(1);
        out.set_height(height);
        out.set_hash(to_string(bench_hash(height)));
        out.set_prevhash(to_string(bench_hash(height - 1)));
        out.set_time(scripted_time(height));
        return out;
    }

    // The serialized compact block: kept bytes for a paid height, otherwise built again on each
    // call. It reads only what is fixed before the server listens, so any thread may call it
    // without the mutex.
    std::string bench_block(std::uint64_t height) const {
        if (!bench_paid.empty()) {
            if (const auto paid = bench_paid.find(height); paid != bench_paid.end()) return paid->second.compact;
        }
        rpc::CompactBlock out = bench_header(height);
        if (options.bench->empty_blocks) return out.SerializeAsString();
        const BenchLayout layout = bench_layout(height);
        std::vector<rpc::CompactTx*> vtx;
        for (std::size_t t = 0; t < layout.txs; ++t) {
            auto* tx = out.add_vtx();
            tx->set_index(t);
            Hash32 txid = bench_hash(height);
            // The block's hash with its first byte changed by the transaction's number, counted
            // from 1, so the ids differ from each other and from the block's hash. No transaction
            // stands behind such an id: find() knows only those of paid blocks.
            txid[0] ^= static_cast<std::uint8_t>(t + 1);
            tx->set_hash(to_string(txid));
            vtx.push_back(tx);
        }
        for (std::size_t i = 0; i < layout.outputs; ++i) {
            const auto& pooled = bench_pool[bench_pick(layout, i)];
            auto* o = vtx[i % layout.txs]->add_outputs();
            o->set_cmu(pooled.cmu);
            o->set_epk(pooled.epk);
            o->set_ciphertext(pooled.ciphertext);
        }
        return out.SerializeAsString();
    }

    // --- the bench chain's note commitment trees, made when GetTreeState first asks, one kept
    // every kBenchTreeEvery blocks so that a later ask starts from the nearest below (under
    // bench_tree_mutex, not the server's lock: they are made from what never changes) ---
    static constexpr std::uint64_t kBenchTreeEvery = 1000;
    std::mutex bench_tree_mutex;
    std::map<std::uint64_t, sapling::CommitmentTree> bench_trees;  // the tree after block h

    static sapling::SaplingNode node_of(const std::string& cmu) {
        sapling::SaplingNode node{};
        // A commitment of another length leaves the node zeroed; copying it regardless could run
        // past the string or the node.
        if (cmu.size() == node.bytes.size()) std::memcpy(node.bytes.data(), cmu.data(), cmu.size());
        return node;
    }

    // The commitments of bench block `height`, in the order its compact block lists them.
    void bench_leaves(std::uint64_t height, std::vector<sapling::SaplingNode>& out) const {
        if (options.bench->empty_blocks) return;
        if (const auto paid = bench_paid.find(height); paid != bench_paid.end()) {
            // Parsed back from the very bytes that are served, so the paid note sits among the
            // leaves exactly where a wallet finds it.
            rpc::CompactBlock block;
            block.ParseFromString(paid->second.compact);
            for (const auto& tx : block.vtx()) {
                for (const auto& output : tx.outputs()) out.push_back(node_of(output.cmu()));
            }
            return;
        }
        // Output i is in transaction i % txs (see bench_block).
        const BenchLayout layout = bench_layout(height);
        // Goes transaction by transaction, because a wallet appends in the order of the compact
        // block and not in the order of i. Five outputs in two transactions come as 0, 2, 4, 1, 3;
        // any other order gives a different root.
        for (std::size_t t = 0; t < layout.txs; ++t) {
            for (std::size_t i = t; i < layout.outputs; i += layout.txs) {
                out.push_back(node_of(bench_pool[bench_pick(layout, i)].cmu));
            }
        }
    }

    // The tree after bench block `height` (at least the activation height): the run of
    // commitments from the nearest kept tree below is hashed at once, and the trees after the
    // blocks at multiples of kBenchTreeEvery are read off it and kept.
    sapling::CommitmentTree bench_tree(std::uint64_t height) {
        // Held for the whole computation, so that two calls asking at once do not both hash the
        // same long stretch: the second finds the trees the first has kept.
        std::lock_guard lock(bench_tree_mutex);
        sapling::CommitmentTree base;
        std::uint64_t next = first_height();
        // upper_bound finds the first kept tree above `height`, and the entry before it is the
        // nearest at or below. With trees kept at 1000 and 2000, a request for 1500 starts from
        // 1000 and hashes the blocks 1001 to 1500.
        if (auto kept = bench_trees.upper_bound(height); kept != bench_trees.begin()) {
            --kept;
            base = kept->second;
            next = kept->first + 1;
        }
        if (next > height) return base;
        std::vector<sapling::SaplingNode> leaves;
        std::vector<std::pair<std::uint64_t, std::size_t>> marks;  // a height to keep, the leaves up to it
        for (std::uint64_t h = next; h <= height; ++h) {
            bench_leaves(h, leaves);
            // The count is of leaves in this batch, not in the whole tree, since treeAfter()
            // counts from the batch's start. If blocks 1001 to 2000 add 9800 leaves, the mark for
            // 2000 is 9800.
            if (h % kBenchTreeEvery == 0) marks.emplace_back(h, leaves.size());
        }
        auto batch = sapling::TreeBatch::build(base, std::move(leaves), on_threads);
        if (!batch) return base;  // more commitments than the tree holds: no bench chain is that long
        for (const auto& [kept_height, count] : marks) bench_trees.emplace(kept_height, batch->treeAfter(count));
        return batch->treeAfter(batch->leafCount());
    }

    std::string bench_tree_state(std::uint64_t height, TreeStateFault fault, bool below_tip) {
        const sapling::CommitmentTree tree = bench_tree(height);
        std::optional<sapling::CommitmentTree> next;
        // The tree above is built only for the fault that serves it. At the tip there is no block
        // above, and the reply gets a null pointer instead.
        if (fault == TreeStateFault::NextBlocksTree && below_tip) next = bench_tree(height + 1);
        return tree_state_reply(
            TreeStateBlock{height, bench_hash(height), scripted_time(height), &tree, next ? &*next : nullptr}, fault);
    }

    // The heights of the paid blocks: the middles of `notes` equal stretches of the chain.
    static std::vector<std::uint64_t> paid_heights(std::uint64_t first, std::uint64_t tip, std::size_t notes) {
        // With heights 100 to 199 and 4 notes the span is 100, and the heights are 100 plus 100/8,
        // 300/8, 500/8 and 700/8, rounded down: 112, 137, 162 and 187. They are distinct as long
        // as there are no more notes than blocks, which make_bench_payments() checks first. Two
        // notes at one height would collide in `bench_paid`.
        const std::uint64_t span = tip >= first ? tip - first + 1 : 0;
        std::vector<std::uint64_t> heights;
        for (std::uint64_t k = 0; k < notes; ++k) heights.push_back(first + (2 * k + 1) * span / (2 * notes));
        return heights;
    }

    // Block `height` with `note` in place of one of its pooled outputs: the same header, outputs
    // and picks from the pool as unpaid, but in real transactions, which its ids name.
    PaidBlock make_paid_block(std::uint64_t height, const sapling::OutputDescription& note, std::uint64_t note_value) const {
        const BenchLayout layout = bench_layout(height);
        // Another draw from the block's own randomness, so that the note's place in the block
        // varies from block to block as the seed fixes it.
        const std::size_t paid_output = mix(layout.r ^ 0x5061696420626C6Bull) % layout.outputs;
        std::vector<sapling::Transaction> txs(layout.txs);
        std::vector<std::uint64_t> values(layout.txs, 0);
        for (std::size_t i = 0; i < layout.outputs; ++i) {
            const std::size_t t = i % layout.txs;
            // The note replaces a pooled output instead of being added, so a paid block has as
            // many outputs and transactions as it would have unpaid.
            if (i == paid_output) {
                txs[t].shieldedOutputs.push_back(note);
                values[t] += note_value;
            } else {
                const std::size_t place = bench_pick(layout, i);
                txs[t].shieldedOutputs.push_back(bench_pool_full[place]);
                values[t] += pool_value(place);
            }
        }
        PaidBlock block;
        rpc::CompactBlock out = bench_header(height);
        for (std::size_t t = 0; t < layout.txs; ++t) {
            auto& tx = txs[t];
            // Funded from a transparent input, as a shielding transaction is; the wallet checks
            // neither it nor the binding signature.
            tx.expiryHeight = static_cast<std::uint32_t>(height + 20);
            tx.valueBalance = -static_cast<std::int64_t>(values[t]);
            const std::string seed = std::to_string(height) + " " + std::to_string(t) + " " +
                                     std::to_string(options.bench->seed);
            sapling::TxIn funding;
            fill(funding.prevout.hash.data(), funding.prevout.hash.size(), "bench funding " + seed);
            tx.vin.push_back(funding);
            fill(tx.bindingSig.bytes.data(), tx.bindingSig.bytes.size(), "bench binding " + seed);
            // Serialized only once the outputs, balance, funding input and signature bytes are in
            // place. A field changed after this would leave bytes and an id that do not belong to
            // `tx`.
            Bytes raw = tx.toBytes();
            const Hash32 txid = sapling::transparent::doubleSha256(raw);
            block.txs.push_back(PaidTx{std::move(raw), txid});

            auto* compact = out.add_vtx();
            compact->set_index(t);
            compact->set_hash(to_string(block.txs.back().txid));
            for (const auto& output : tx.shieldedOutputs) {
                auto* o = compact->add_outputs();
                o->set_cmu(to_string(output.cmu));
                o->set_epk(to_string(output.ephemeralKey));
                // Only the start of the ciphertext, without the memo, goes into a compact block. A
                // wallet that wants the memo fetches the whole transaction by its id, which is why
                // these blocks keep real transactions.
                o->set_ciphertext(std::string(output.encCiphertext.begin(),
                                              output.encCiphertext.begin() + sapling::kCompactPlaintextSize));
            }
        }
        block.compact = out.SerializeAsString();
        return block;
    }

    // Throws std::invalid_argument when the notes cannot be paid.
    void make_bench_payments() {
        // Has to run after make_bench_pool(), because make_paid_block() draws the other outputs
        // from the pool.
        const auto& payments = options.bench->payments;
        if (!payments || payments->notes == 0) return;
        const std::uint64_t first = first_height();
        const std::uint64_t tip_height = options.tip_height;
        const std::uint64_t blocks = tip_height >= first ? tip_height - first + 1 : 0;
        if (options.bench->empty_blocks) throw std::invalid_argument("a bench chain of empty blocks pays no notes");
        if (payments->notes > blocks) {
            throw std::invalid_argument("a bench chain of " + std::to_string(blocks) + " blocks cannot pay " +
                                        std::to_string(payments->notes) + " notes, one a block");
        }
        const auto heights = paid_heights(first, tip_height, payments->notes);
        // Note k carries the value 1000 + k and a memo ending in k, so a receiver can tell which
        // notes arrived: the third has the value 1002 and a memo ending in " 2".
        for (std::size_t k = 0; k < heights.size(); ++k) {
            const auto memo = sapling::Memo::fromText(payments->memo + " " + std::to_string(k));
            if (!memo) throw std::invalid_argument("a bench note's memo is longer than 512 bytes");
            const std::uint64_t value = 1000 + k;
            const auto note = make_sapling_output(payments->to, value, *memo, std::nullopt);
            if (!note) throw std::invalid_argument("the bench notes' address has no diversified base");
            PaidBlock block = make_paid_block(heights[k], *note, value);
            // The ids are entered before the block is moved into `bench_paid`. They let find()
            // serve the whole transaction that a compact block names.
            for (std::size_t t = 0; t < block.txs.size(); ++t) bench_paid_txids[block.txs[t].txid] = {heights[k], t};
            bench_paid.emplace(heights[k], std::move(block));
        }
    }

    // The steps depend on each other: transactions first, then the tree over their outputs, the
    // root, the header that holds both roots, and the hash last. The caller must pass the tree and
    // root of the block below; that the two belong together is not checked.
    SimBlock make_block(std::uint64_t height, const Hash32& prev, std::uint32_t time, std::uint32_t generation,
                        std::vector<SimTx> user, const sapling::CommitmentTree& tree_before, const Hash32& root_before) {
        SimBlock block;
        block.height = height;
        block.prev_hash = prev;
        block.time = time;
        block.generation = generation;
        // 0 and 1 both put a filler into each block, and testing for them first keeps a 0 away
        // from the remainder. With 10, only heights divisible by 10 get one.
        if (options.filler_every <= 1 || height % options.filler_every == 0) {
            sapling::Transaction filler;
            filler.expiryHeight = static_cast<std::uint32_t>(height + 20);
            // Real outputs to the simulator's own address: they decrypt for nobody else.
            for (std::size_t i = 0; i < 2; ++i) {
                // Made with new randomness on each call. A block remade by a reorg therefore gets
                // other commitments, another filler id and another tree root than the one it
                // replaces.
                filler.shieldedOutputs.push_back(
                    *make_sapling_output(filler_address(), 10000 + height, sapling::Memo::empty(), std::nullopt));
            }
            fill(filler.bindingSig.bytes.data(), filler.bindingSig.bytes.size(), "sig " + std::to_string(height));
            block.filler.push_back(make_tx(filler));
        }
        block.user = std::move(user);
        // In the order the compact block lists them, which is the order a wallet appends them.
        block.tree = tree_before;
        for (const auto* list : {&block.filler, &block.user}) {
            for (const auto& sim : *list) {
                for (const auto& output : sim.tx.shieldedOutputs) block.tree.append(sapling::SaplingNode{output.cmu});
            }
        }
        // A block without outputs keeps the root of the block under it: long chains of empty
        // blocks cost no hashing.
        block.root = block.tree.size() == tree_before.size() ? root_before : block.tree.root().bytes;
        block.header = own_header(block);
        block.hash = block.header->hash();
        return block;
    }

    sapling::CommitmentTree tree_before(std::size_t index) const {
        // `index` may equal blocks.size(), which gives the tree at the tip, as append_block()
        // needs it. The tree is returned as a copy, so appending to it leaves the stored block
        // alone.
        return index == 0 ? sapling::CommitmentTree{} : blocks[index - 1].tree;
    }

    static const Hash32& empty_root() {
        static const Hash32 root = sapling::CommitmentTree{}.root().bytes;
        return root;
    }

    Hash32 root_before(std::size_t index) const { return index == 0 ? empty_root() : root_of(blocks[index - 1]); }

    static std::uint32_t scripted_time(std::uint64_t height) {
        // Height 10 gives 1600000750. The time depends on the height alone, so a scripted or bench
        // chain is dated alike in each run.
        return kGenesisTime + static_cast<std::uint32_t>(height * kBlockSpacing);
    }

    // Now, or the last block's time when the clock stands behind it: block times never go back.
    void append_block(std::vector<SimTx> user, std::uint32_t time = clock_now()) {
        const std::uint64_t height = tip() + 1;
        const Hash32 prev = blocks.empty() ? Hash32{} : blocks.back().hash;
        // A scripted time replaces whatever the caller passed, and the maximum on the next line
        // applies to it as well.
        if (options.scripted_times) time = scripted_time(height);
        if (!blocks.empty()) time = std::max(time, blocks.back().time);
        blocks.push_back(
            make_block(height, prev, time, 0, std::move(user), tree_before(blocks.size()), root_before(blocks.size())));
    }

    // Plays a reorg: the blocks from `height` up keep their heights, times and user transactions
    // and get new fillers, trees and hashes. They are remade from the bottom up, since each one
    // takes its previous hash and tree from the block just remade below it.
    void rebuild_from(std::uint64_t height) {
        // Drawn once, so all blocks of one reorg share a generation.
        const std::uint32_t generation = next_generation++;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            if (blocks[i].height < height) continue;
            const Hash32 prev = i == 0 ? Hash32{} : blocks[i - 1].hash;
            blocks[i] = make_block(blocks[i].height, prev, blocks[i].time, generation, std::move(blocks[i].user),
                                   tree_before(i), root_before(i));
        }
    }

    static const Hash32& root_of(const SimBlock& block) {
        if (!block.root) block.root = block.tree.root().bytes;
        return *block.root;
    }

    // Every root the chain has had: the empty tree's, then the root after each block.
    std::vector<Hash32> known_roots() const {
        // The empty tree's root is at index 0 and that of blocks[i] at i + 1. to_state() relies on
        // this offset.
        std::vector<Hash32> roots{empty_root()};
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            // A block without outputs keeps the tree, and so the root, of the block under it:
            // long chains of empty blocks cost no hashing.
            const std::uint64_t before = i == 0 ? 0 : blocks[i - 1].tree.size();
            if (!blocks[i].root && blocks[i].tree.size() == before) blocks[i].root = roots.back();
            roots.push_back(root_of(blocks[i]));
        }
        return roots;
    }

    // Looks through mined user transactions, the mempool and the queue, so a note counts as spent
    // as soon as a spend of it is pending. Fillers are left out because make_block() gives them no
    // spends.
    bool nullifier_spent(const Hash32& nullifier) const {
        auto spends = [&](const SimTx& sim) {
            return std::any_of(sim.tx.shieldedSpends.begin(), sim.tx.shieldedSpends.end(),
                               [&](const sapling::SpendDescription& s) { return s.nullifier == nullifier; });
        };
        for (const auto& block : blocks) {
            if (std::any_of(block.user.begin(), block.user.end(), spends)) return true;
        }
        return std::any_of(mempool.begin(), mempool.end(), spends) || std::any_of(queued.begin(), queued.end(), spends);
    }

    const SimBlock* block_at(std::uint64_t height) const {
        // On a bench chain the result is null for each height, so callers handle that case before
        // or after. On an empty chain the tip is below the first height and the test refuses all
        // heights. The pointer is good only until the mutex is let go.
        if (options.bench || height < first_height() || height > tip()) return nullptr;
        return &blocks[height - first_height()];
    }

    rpc::CompactBlock compact(const SimBlock& block, const std::string& method) const {
        rpc::CompactBlock out;
        out.set_protoversion(1);
        out.set_height(block.height);
        // A forged height gets constant hashes that link to neither neighbour. It goes without a
        // header, since the header would still lead to the true hash.
        if (forged.count(block.height)) {
            Hash32 forged_hash{};
            forged_hash.fill(0xAB);
            out.set_hash(to_string(forged_hash));
            forged_hash.fill(0xCD);
            out.set_prevhash(to_string(forged_hash));
        } else {
            out.set_hash(to_string(block.hash));
            out.set_prevhash(to_string(block.prev_hash));
            if (block.header && !headerless.count(method)) out.set_header(to_string(block.header->toBytes()));
        }
        out.set_time(block.time);
        std::uint64_t index = 0;
        // The index runs on across both lists, so a transaction has the same position here as in
        // the Merkle root and the tree.
        for (const auto* list : {&block.filler, &block.user}) {
            for (const auto& sim : *list) {
                auto* tx = out.add_vtx();
                tx->set_index(index++);
                tx->set_hash(to_string(sim.txid));
                for (const auto& spend : sim.tx.shieldedSpends) tx->add_spends()->set_nf(to_string(spend.nullifier));
                for (const auto& output : sim.tx.shieldedOutputs) {
                    auto* o = tx->add_outputs();
                    o->set_cmu(to_string(output.cmu));
                    o->set_epk(to_string(output.ephemeralKey));
                    o->set_ciphertext(std::string(output.encCiphertext.begin(),
                                                  output.encCiphertext.begin() + sapling::kCompactPlaintextSize));
                }
            }
        }
        return out;
    }

    // Finds a transaction by id among paid bench blocks, mined blocks and the mempool, and returns
    // copies, so the result stays usable after the mutex is released.
    std::optional<MinedTransaction> find(const Hash32& txid) const {
        if (const auto paid = bench_paid_txids.find(txid); paid != bench_paid_txids.end()) {
            const auto [height, index] = paid->second;
            // A bench chain cut back below a paid block no longer has it.
            if (height <= tip()) {
                const PaidTx& paid_tx = bench_paid.at(height).txs[index];
                return MinedTransaction{paid_tx.raw, paid_tx.txid, height};
            }
        }
        for (const auto& block : blocks) {
            for (const auto* list : {&block.filler, &block.user}) {
                for (const auto& sim : *list) {
                    if (sim.txid == txid) return MinedTransaction{sim.raw, sim.txid, block.height};
                }
            }
        }
        for (const auto& sim : mempool) {
            // Height 0 marks a transaction that is in the mempool and in no block yet.
            if (sim.txid == txid) return MinedTransaction{sim.raw, sim.txid, 0};
        }
        return std::nullopt;
    }

    // The mined transaction after `txid` in chain order (block by block, fillers first), after
    // the last one the first; the first when `txid` is not in the chain.
    std::optional<MinedTransaction> mined_after(const Hash32& txid) const {
        // With transactions a, b, c in the chain, asking for b gives c, and asking for c or for an
        // unknown id gives a. The result is empty only when the chain has no transactions.
        std::optional<MinedTransaction> first;
        bool passed = false;
        for (const auto& block : blocks) {
            for (const auto* list : {&block.filler, &block.user}) {
                for (const auto& sim : *list) {
                    MinedTransaction mined{sim.raw, sim.txid, block.height};
                    if (passed) return mined;
                    if (!first) first = mined;
                    passed = sim.txid == txid;
                }
            }
        }
        return first;
    }

    // A max_height of 0 means no limit.
    bool full() const { return options.max_height != 0 && tip() >= options.max_height; }

    std::uint64_t mine() {
        // A full chain is left as it is: the queue and mempool keep their transactions, and the
        // caller gets the unchanged tip. A caller that needs to know whether a block was made must
        // compare heights or look up its transaction.
        if (full()) return tip();
        std::vector<SimTx> user = std::move(queued);
        queued.clear();
        for (auto& sim : mempool) user.push_back(std::move(sim));
        mempool.clear();
        append_block(std::move(user));
        // Ends the open mempool streams. They index into the mempool that was just emptied, so it
        // must not be cleared without raising this.
        ++mempool_epoch;
        changed.notify_all();
        persist();
        return tip();
    }

    // --- the kept chain (mutex held) ---
    ChainState to_state() const {
        // Transactions are saved as bytes only; restore() parses them and computes ids and trees
        // again. The roots are stored so that a reload can check the tree it rebuilds.
        const auto roots = known_roots();
        ChainState state;
        state.activation_height = options.sapling_activation_height;
        state.consensus_branch_id = options.consensus_branch_id;
        state.next_generation = next_generation;
        state.next_payment = next_payment;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const auto& block = blocks[i];
            StoredBlock stored{block.height, block.hash, block.prev_hash, roots[i + 1], block.time,
                               block.generation, {}, {}};
            for (const auto& sim : block.filler) stored.filler.push_back(sim.raw);
            for (const auto& sim : block.user) stored.user.push_back(sim.raw);
            state.blocks.push_back(std::move(stored));
        }
        for (const auto& sim : mempool) state.mempool.push_back(sim.raw);
        return state;
    }

    void persist() {
        // Called with the mutex held, so that the saved chain, mempool and counters belong to one
        // moment. A failed save is printed, and the server goes on from memory.
        if (options.state_file.empty() || options.bench) return;
        std::string error;
        if (save_chain_state(options.state_file, to_state(), error)) {
            last_save_error.clear();
        } else if (error != last_save_error) {
            std::fprintf(stderr, "lightd-sim: the chain cannot be saved to %s: %s\n", options.state_file.c_str(),
                         error.c_str());
            last_save_error = error;
        }
    }

    static std::optional<SimTx> parse_tx(const Bytes& raw) {
        auto tx = sapling::Transaction::fromBytes(raw);
        if (!tx) return std::nullopt;
        return SimTx{raw, sapling::transparent::doubleSha256(raw), std::move(tx.value())};
    }

    // Takes the kept chain when every transaction reads and the trees come out as kept.
    bool restore(const ChainState& state, std::string& why) {
        // Everything is read into local variables, and the members are set only after the last
        // check. A false return therefore leaves the server as it was, and the constructor can
        // make a new chain instead.
        if (!parse_branch_id(state.consensus_branch_id) || state.activation_height == 0) {
            why = "its chain parameters are not valid";
            return false;
        }
        std::vector<SimBlock> restored;
        sapling::CommitmentTree tree;
        for (const auto& stored : state.blocks) {
            SimBlock block;
            block.height = stored.height;
            block.hash = stored.hash;
            block.prev_hash = stored.prev_hash;
            block.time = stored.time;
            block.generation = stored.generation;
            for (const auto* from : {&stored.filler, &stored.user}) {
                auto& into = from == &stored.filler ? block.filler : block.user;
                for (const auto& raw : *from) {
                    auto sim = parse_tx(raw);
                    if (!sim) {
                        why = "a transaction of block " + std::to_string(stored.height) + " does not read";
                        return false;
                    }
                    // Fillers and then user transactions, the same order as in make_block(). The
                    // tree runs on through all blocks, and each block takes a copy as it stood
                    // after its outputs.
                    for (const auto& output : sim->tx.shieldedOutputs) tree.append(sapling::SaplingNode{output.cmu});
                    into.push_back(std::move(*sim));
                }
            }
            block.tree = tree;
            // Set before own_header(), which reads it. The kept root is taken as it is here, and
            // the check after the loop covers it for the last block.
            block.root = stored.tree_root;
            // A chain kept before blocks had headers keeps its hashes, and its blocks go without.
            if (auto header = own_header(block); header.hash() == block.hash) block.header = header;
            restored.push_back(std::move(block));
        }
        // Hashing the last root covers the commitments of all blocks, since each tree extends the
        // one before: a commitment changed anywhere below changes the root at the top. It also
        // avoids hashing a root for each block.
        if (!restored.empty() && restored.back().tree.root().bytes != *restored.back().root) {
            why = "its note commitment tree does not lead to the kept root";
            return false;
        }
        std::vector<SimTx> pool;
        for (const auto& raw : state.mempool) {
            auto sim = parse_tx(raw);
            if (!sim) {
                why = "a mempool transaction does not read";
                return false;
            }
            pool.push_back(std::move(*sim));
        }
        // The kept chain's parameters replace the configured ones. Blocks are found by their
        // distance from the activation height, so another activation height would make block_at()
        // return the wrong block.
        options.sapling_activation_height = state.activation_height;
        options.consensus_branch_id = state.consensus_branch_id;
        // At least 1, since 0 belongs to appended blocks.
        next_generation = std::max<std::uint32_t>(state.next_generation, 1);
        next_payment = state.next_payment;
        blocks = std::move(restored);
        mempool = std::move(pool);
        return true;
    }

    // A new chain up to the tip; with funds, its first block pays them to the simulator.
    void create_chain() {
        blocks.clear();
        mempool.clear();
        const std::uint64_t tip_height =
            options.max_height ? std::min(options.tip_height, options.max_height) : options.tip_height;
        // The new chain ends now, a block every 75 seconds before.
        const std::uint32_t now = clock_now();
        for (std::uint64_t h = first_height(); h <= tip_height; ++h) {
            std::vector<SimTx> user;
            // The funds go into the first block, so the simulator has a note of its own to spend
            // as soon as the chain stands. With a tip below the activation height the loop does
            // not run and there are no funds.
            if (h == first_height() && options.funds > 0) {
                user.push_back(make_tx(sapling_payment(filler_address(), options.funds,
                                                       *sapling::Memo::fromText("the light-server simulator's funds"),
                                                       own_keys().ovk)));
            }
            // Under a tip of 100, block 98 is dated 150 seconds before now. The cap at `now` keeps
            // the unsigned subtraction below from wrapping on a very long chain.
            const std::uint64_t behind = std::min<std::uint64_t>((tip_height - h) * kBlockSpacing, now);
            append_block(std::move(user), now - static_cast<std::uint32_t>(behind));
        }
    }

    // --- the simulator's own wallet (mutex held) ---
    std::vector<OwnNote> own_notes() const {
        std::vector<OwnNote> notes;
        const auto& keys = own_keys();
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const auto& block = blocks[i];
            // Only user transactions are searched. Filler outputs pay the same address, but they
            // count neither as balance nor as money that pay() could spend.
            if (block.user.empty()) continue;
            // The tree position of the block's first user output: the leaves before the block plus
            // its filler outputs. After 500 leaves and 2 filler outputs it is 502.
            std::uint64_t position = tree_before(i).size();
            for (const auto& sim : block.filler) position += sim.tx.shieldedOutputs.size();
            for (const auto& sim : block.user) {
                // The position moves on in the loop's header, so that outputs skipped by
                // `continue`, which are other people's, are counted too. A wrong position gives a
                // wrong nullifier and a witness for another leaf.
                for (std::size_t o = 0; o < sim.tx.shieldedOutputs.size(); ++o, ++position) {
                    const auto& output = sim.tx.shieldedOutputs[o];
                    auto note = sapling::tryNoteDecryption(keys.ivk, output.ephemeralKey, output.cmu, output.encCiphertext);
                    if (!note) continue;
                    // Recovery with the outgoing key works only for outputs made with that key:
                    // the initial funds, payments to itself and change. A wallet's payment
                    // decrypts above but fails here.
                    const bool own = sapling::tryOutputRecovery(keys.ovk, output.cv, output.cmu, output.ephemeralKey,
                                                                output.encCiphertext, output.outCiphertext)
                                         .has_value();
                    notes.push_back(OwnNote{i, sim.txid, static_cast<std::uint32_t>(o), position, std::move(*note), own});
                }
            }
        }
        return notes;
    }

    bool own_note_spent(const OwnNote& note) const {
        // The nullifier depends on the note's position in the tree. A note for which none can be
        // computed counts as spent, so pay() never picks it.
        const auto nullifier = note.decrypted.note.nullifier(own_keys().nk, note.position);
        return !nullifier || nullifier_spent(*nullifier);
    }

    // The witness of the leaf at `position` (in block `block_index`) at the tip.
    sapling::IncrementalWitness witness_at_tip(std::size_t block_index, std::uint64_t position) const {
        // Plays the commitments again from the note's block on. They go into a plain tree until
        // the note's leaf is the last one, at size position + 1, and a witness is taken there.
        // Later commitments are appended to the witness, which brings it to the tip's root.
        // Position 502 is reached at size 503.
        sapling::CommitmentTree tree = tree_before(block_index);
        std::optional<sapling::IncrementalWitness> witness;
        for (std::size_t i = block_index; i < blocks.size(); ++i) {
            for (const auto* list : {&blocks[i].filler, &blocks[i].user}) {
                for (const auto& sim : *list) {
                    for (const auto& output : sim.tx.shieldedOutputs) {
                        const sapling::SaplingNode node{output.cmu};
                        if (witness) {
                            witness->append(node);
                        } else {
                            tree.append(node);
                            if (tree.size() == position + 1) witness = sapling::IncrementalWitness::fromTree(tree);
                        }
                    }
                }
            }
        }
        if (!witness) throw std::logic_error("the simulator's note is not in its tree");
        return *witness;
    }

    // --- replies (mutex held) ---
    struct Reply {
        // What answer() decides under the mutex and run() sends after releasing it. Ordinary
        // replies are complete messages; the mempool stream, the bench range and the bench tree
        // state are only noted here and made later.
        std::vector<std::string> messages;
        grpc::Status status = grpc::Status::OK;
        bool mempool_stream = false;
        std::optional<std::pair<std::uint64_t, std::uint64_t>> bench_range;
        // A bench chain's tree state to make after the lock is let go: its height, the fault,
        // and whether a block lies above it.
        struct BenchTreeState {
            std::uint64_t height = 0;
            TreeStateFault fault = TreeStateFault::None;
            bool below_tip = false;
        };
        std::optional<BenchTreeState> bench_tree_state;
    };

    // Runs without the lock.
    SendCheck check_send(const std::string& request) {
        // Returned unchanged when the bytes do not parse. accept() takes the missing transaction
        // as a decode failure.
        SendCheck check;
        rpc::RawTransaction raw;
        if (!raw.ParseFromString(request)) return check;
        const auto data = std::span(reinterpret_cast<const std::uint8_t*>(raw.data().data()), raw.data().size());
        auto tx = sapling::Transaction::fromBytes(data);
        if (!tx) return check;
        check.tx = std::move(tx.value());
        std::vector<Hash32> roots;
        std::string branch_text;
        std::string params_dir;
        {
            // Locked only to copy what verification needs. The roots may be out of date by the
            // time the proofs are done, which is why accept() looks at the anchors again.
            std::lock_guard lock(mutex);
            roots = known_roots();
            branch_text = options.consensus_branch_id;
            params_dir = options.params_dir.empty() ? carried_params_dir() : options.params_dir;
        }
        const auto branch = parse_branch_id(branch_text);
        if (!branch) {
            check.failure = grpc::Status(grpc::StatusCode::INTERNAL, "bad consensus branch id " + branch_text);
            return check;
        }
        // Keys that cannot be loaded surface as an exception. It becomes a status here, because an
        // exception leaving the call's worker thread would end the process.
        try {
            const auto& keys = verifying_keys(params_dir);
            if (const auto error = sapling::verifyTransaction(*check.tx, *branch, roots, keys.spend, keys.output)) {
                check.reject_reason = reject_reason(*error, *check.tx);
            }
        } catch (const std::exception& e) {
            check.failure = grpc::Status(grpc::StatusCode::INTERNAL, e.what());
        }
        return check;
    }

    // Runs with the mutex held, so that a reply shows one state of the chain. An unknown method
    // falls through to an empty OK reply; run() keeps such names away.
    Reply answer(const std::string& method, const std::string& request, const SendCheck& send_check) {
        Reply reply;
        auto bad_request = [&] {
            reply.status = grpc::Status(grpc::StatusCode::INVALID_ARGUMENT, "request does not parse");
            return reply;
        };
        if (method == "GetLatestBlock") {
            rpc::BlockID id;
            id.set_height(tip());
            if (options.bench) id.set_hash(to_string(bench_hash(tip())));
            if (const auto* block = block_at(tip())) id.set_hash(to_string(block->hash));
            // Names a tip the chain does not have, with a made-up hash. A request for a block
            // above the real tip still answers that it was not found.
            if (tip_above > 0) {
                id.set_height(tip() + tip_above);
                Hash32 none{};
                none.fill(0xEF);
                id.set_hash(to_string(none));
            }
            reply.messages.push_back(id.SerializeAsString());
        } else if (method == "GetBlock") {
            rpc::BlockID id;
            if (!id.ParseFromString(request)) return bad_request();
            if (options.bench && id.height() >= first_height() && id.height() <= tip()) {
                reply.messages.push_back(bench_block(id.height()));
                return reply;
            }
            const auto* block = block_at(id.height());
            if (!block) {
                reply.status = grpc::Status(grpc::StatusCode::NOT_FOUND, "block not found");
                return reply;
            }
            reply.messages.push_back(compact(*block, method).SerializeAsString());
        } else if (method == "GetBlockRange") {
            rpc::BlockRange range;
            if (!range.ParseFromString(request)) return bad_request();
            const std::uint64_t start = range.start().height();
            const std::uint64_t end = range.end().height();
            if (options.bench) {
                // Made and sent one by one, without the server's lock.
                if (start <= end && start <= tip()) reply.bench_range = {std::max(start, first_height()), std::min(end, tip())};
            } else if (start <= end) {
                for (std::uint64_t h = start; h <= end; ++h) {
                    if (const auto* block = block_at(h)) reply.messages.push_back(compact(*block, method).SerializeAsString());
                }
            } else {
                // A start above the end streams downwards: 5 to 3 sends 5, 4, 3. The test h > 0
                // stops an end of 0 from wrapping the unsigned height. Heights outside the chain
                // are skipped and are no error.
                for (std::uint64_t h = start; h >= end && h > 0; --h) {
                    if (const auto* block = block_at(h)) reply.messages.push_back(compact(*block, method).SerializeAsString());
                }
            }
        } else if (method == "GetTransaction") {
            rpc::TxFilter filter;
            if (!filter.ParseFromString(request)) return bad_request();
            Hash32 txid{};
            // Checked before the copy, which always reads 32 bytes from the request.
            if (filter.hash().size() != txid.size()) {
                reply.status = grpc::Status(grpc::StatusCode::INVALID_ARGUMENT, "transaction id must be 32 bytes");
                return reply;
            }
            std::memcpy(txid.data(), filter.hash().data(), txid.size());
            if (transaction_fault == TransactionFault::Empty) {
                reply.messages.push_back(rpc::RawTransaction().SerializeAsString());
                return reply;
            }
            const auto found = transaction_fault == TransactionFault::Other ? mined_after(txid) : find(txid);
            if (!found) {
                reply.status = grpc::Status(grpc::StatusCode::NOT_FOUND, "transaction not found");
                return reply;
            }
            rpc::RawTransaction raw;
            raw.set_data(to_string(found->data));
            raw.set_height(found->height);
            reply.messages.push_back(raw.SerializeAsString());
        } else if (method == "SendTransaction") {
            rpc::RawTransaction raw;
            if (!raw.ParseFromString(request)) return bad_request();
            // A scripted reply goes before a failure to load the keys, so such a test runs without
            // the Sapling parameters.
            if (send_check.failure && !send_reply) {
                reply.status = *send_check.failure;
                return reply;
            }
            reply.messages.push_back(send(raw, send_check).SerializeAsString());
        } else if (method == "GetAddressTxids") {
            rpc::TransparentAddressBlockFilter filter;
            if (!filter.ParseFromString(request)) return bad_request();
            const auto script = p2pkh_script(filter.address());
            if (!script) {
                reply.status = grpc::Status(grpc::StatusCode::INVALID_ARGUMENT, "invalid transparent address");
                return reply;
            }
            // The ids found so far. A transaction also belongs to the address when one of its
            // inputs spends from an id in this set. The chain is walked upwards, so a payment is
            // entered before what spends it.
            std::set<Hash32> paying;
            for (const auto& block : blocks) {
                if (block.height < filter.range().start().height() || block.height > filter.range().end().height()) {
                    continue;
                }
                for (const auto* list : {&block.filler, &block.user}) {
                    for (const auto& sim : *list) {
                        bool touches = false;
                        for (const auto& out : sim.tx.vout) touches = touches || out.scriptPubKey == *script;
                        for (const auto& in : sim.tx.vin) touches = touches || paying.count(in.prevout.hash) > 0;
                        if (!touches) continue;
                        paying.insert(sim.txid);
                        rpc::RawTransaction raw;
                        raw.set_data(to_string(sim.raw));
                        raw.set_height(block.height);
                        reply.messages.push_back(raw.SerializeAsString());
                    }
                }
            }
            for (const auto& payment : unmined_payments) {
                // Served with height 0, a payment moves along with the tip; with a fixed height it
                // stays there. Either way the requested range applies.
                const std::uint64_t height = payment.height ? payment.height : tip();
                if (payment.script != *script || height < filter.range().start().height() ||
                    height > filter.range().end().height()) {
                    continue;
                }
                rpc::RawTransaction raw;
                raw.set_data(to_string(payment.sim.raw));
                raw.set_height(height);
                reply.messages.push_back(raw.SerializeAsString());
            }
        } else if (method == "GetMempoolStream") {
            reply.mempool_stream = true;
        } else if (method == "GetLightdInfo") {
            rpc::LightdInfo info;
            info.set_version("v0.4.13-sim");
            info.set_vendor("Zentara light-server simulator");
            info.set_taddrsupport(true);
            info.set_chainname("main");
            info.set_saplingactivationheight(options.sapling_activation_height);
            info.set_consensusbranchid(options.consensus_branch_id);
            info.set_blockheight(tip() + tip_above);
            info.set_difficulty(1);
            info.set_longestchain(tip() + tip_above);
            // Ten below the tip, and 0 on a chain of up to ten blocks, where the unsigned
            // difference would wrap.
            info.set_notarized(tip() > 10 ? tip() - 10 : 0);
            reply.messages.push_back(info.SerializeAsString());
        } else if (method == "GetTreeState") {
            rpc::BlockID id;
            if (!id.ParseFromString(request)) return bad_request();
            if (options.bench && id.height() >= first_height() && id.height() <= tip()) {
                // The trees can take long to hash, so only the request is noted here. Whether a
                // block lies above is decided now, under the mutex, because the tip may move
                // before the tree is made.
                reply.bench_tree_state = Reply::BenchTreeState{id.height(), tree_state_fault, id.height() < tip()};
                return reply;
            }
            const auto* block = block_at(id.height());
            if (!block) {
                reply.status = grpc::Status(grpc::StatusCode::NOT_FOUND, "block not found");
                return reply;
            }
            const auto* above = block_at(id.height() + 1);
            reply.messages.push_back(tree_state_reply(
                TreeStateBlock{block->height, block->hash, block->time, &block->tree, above ? &above->tree : nullptr},
                tree_state_fault));
        } else if (method == "GetCoinsupply") {
            rpc::Coinsupply supply;
            supply.set_result("success");
            supply.set_coin("ZNTA");
            supply.set_height(tip());
            supply.set_supply(tip() * 300000000ull);
            supply.set_zfunds(tip() * 1000000ull);
            supply.set_total(tip() * 301000000ull);
            reply.messages.push_back(supply.SerializeAsString());
        }
        return reply;
    }

    rpc::SendResponse send(const rpc::RawTransaction& raw, const SendCheck& check) {
        // A scripted reply answers one send and is then dropped. The transaction it answers is
        // neither judged nor kept, and the next send goes through accept() again.
        if (!send_reply) return accept(raw, check);
        rpc::SendResponse response;
        response.set_errorcode(send_reply->first);
        response.set_errormessage(std::move(send_reply->second));
        send_reply.reset();
        return response;
    }

    // What a node answers for a transaction it checked: taken into the mempool (and mined at
    // once with auto_mine), or refused with its reason.
    rpc::SendResponse accept(const rpc::RawTransaction& raw, const SendCheck& check) {
        rpc::SendResponse response;
        // The refusals come in a fixed order: bytes that do not parse, an id already known, a
        // failed verification, and last what depends on the chain as it is now.
        auto refuse = [&](std::int32_t code, std::string message) {
            response.set_errorcode(code);
            response.set_errormessage(std::move(message));
            return response;
        };
        if (!check.tx) return refuse(-22, "TX decode failed");
        const Bytes data(raw.data().begin(), raw.data().end());
        const Hash32 txid = sapling::transparent::doubleSha256(data);
        // find() also looks in the mempool, so sending the same bytes twice is refused before a
        // block is mined too.
        if (find(txid)) return refuse(-27, "transaction already in block chain");
        if (check.reject_reason) return refuse(kRejectedCode, *check.reject_reason);
        // The chain may have moved (a reorg, another send) since the check.
        const auto roots = known_roots();
        // Proofs and signatures depend on the transaction alone and need no second look.
        // Nullifiers and anchors do: a reorg can remove the root a spend was proved against, and
        // another send can use up the note.
        for (const auto& spend : check.tx->shieldedSpends) {
            if (nullifier_spent(spend.nullifier) || std::find(roots.begin(), roots.end(), spend.anchor) == roots.end()) {
                return refuse(kRejectedCode, kShieldedRequirementsNotMet);
            }
        }
        mempool.push_back(SimTx{data, txid, *check.tx});
        changed.notify_all();
        if (options.auto_mine) {
            mine();
        } else {
            persist();
        }
        response.set_errorcode(0);
        // On success the message field carries the transaction's id in double quotes, so a client
        // has to strip them before using it.
        response.set_errormessage("\"" + sapling::txidToText(txid) + "\"");
        return response;
    }
};

namespace {

// One call, handled on a thread of its own so that it may wait (stalls, open streams).
//
// gRPC makes the reactor on one of its threads and runs each reaction on whichever of them is
// free, handing the reactor over through its own synchronisation, which ThreadSanitizer does not
// see in a gRPC built without it. Every hand-over therefore also passes `handover_`: before each
// operation is started and on entering each reaction, so that what one side wrote before it is
// ordered before what the other reads after it, also for the thread the call then runs on.
class CallReactor : public grpc::ServerGenericBidiReactor {
public:
    CallReactor(grpc::GenericCallbackServerContext* context, LightServer::Impl* impl)
        : context_(context), impl_(impl) {
        {
            std::lock_guard lock(impl_->mutex);
            // Counted before the first read begins, so that a shutdown waiting for 0 does not miss
            // this call.
            ++impl_->active_calls;
        }
        hand_over();
        // Comes last, when all members are set up, since the reactions it leads to use them.
        StartRead(&request_);
    }

    void OnReadDone(bool ok) override {
        hand_over();
        if (!ok) {
            // No worker starts on this path, so its share is given up here. Otherwise the reactor
            // would never be deleted and shutdown would wait for it forever.
            finish(grpc::Status(grpc::StatusCode::INVALID_ARGUMENT, "no request message"));
            release_worker_share();
            return;
        }
        // The thread is detached, so nobody joins it. The worker's share keeps the reactor alive
        // until run() returns, and active_calls makes shutdown wait for it.
        std::thread([this] {
            run();
            release_worker_share();
        }).detach();
    }

    void OnWriteDone(bool ok) override {
        hand_over();
        // In a bench stream no thread waits for the write; the next block is made right here, in
        // the completion of the one before.
        if (bench_streaming_) {
            bench_write_next(ok);
            return;
        }
        std::lock_guard lock(write_mutex_);
        write_ok_ = ok;
        writing_ = false;
        write_done_.notify_all();
    }

    void OnCancel() override {
        hand_over();
        // The flag is set under the server's mutex because stalls and mempool streams test it
        // there before they sleep. Set without the mutex, it could fall between their test and
        // their sleep, and the wake-up would be lost.
        std::lock_guard lock(impl_->mutex);
        cancelled_ = true;
        impl_->changed.notify_all();
    }

    void OnDone() override {
        hand_over();
        release();
    }

private:
    void hand_over() { std::lock_guard lock(handover_); }

    // Every operation the call starts: the reaction it ends in may run on another thread.
    void start_write(grpc::ByteBuffer* buffer) {
        hand_over();
        StartWrite(buffer);
    }
    void finish(const grpc::Status& status) {
        hand_over();
        Finish(status);
    }

    void release_worker_share() { release(); }

    void release() {
        // The worker and OnDone may come here in either order, and the last one deletes the
        // object. The count goes down before the deletion, so nothing after it may use impl_: the
        // server may already be going away.
        if (--refs_ == 0) {
            {
                std::lock_guard lock(impl_->mutex);
                --impl_->active_calls;
                impl_->calls_done.notify_all();
            }
            delete this;
        }
    }

    std::string request_bytes() {
        std::vector<grpc::Slice> slices;
        std::string out;
        // A request that cannot be read comes back as an empty string, which protobuf parses as a
        // message with default fields.
        if (!request_.Dump(&slices).ok()) return out;
        for (const auto& s : slices) out.append(reinterpret_cast<const char*>(s.begin()), s.size());
        return out;
    }

    bool write(const std::string& bytes) {
        grpc::Slice slice(bytes.data(), bytes.size());
        // A member and not a local, because the buffer has to live until OnWriteDone.
        outgoing_ = grpc::ByteBuffer(&slice, 1);
        {
            std::lock_guard lock(write_mutex_);
            // Set before the write starts. The completion may come on another thread before this
            // one begins to wait; setting the flag after it would leave the wait without an end.
            writing_ = true;
        }
        start_write(&outgoing_);
        std::unique_lock lock(write_mutex_);
        write_done_.wait(lock, [&] { return !writing_; });
        return write_ok_;
    }

    void bench_write_next(bool ok) {
        // Called first by run() and then from each finished write. A failed write ends the call as
        // cancelled, and passing the last height ends it with OK, which also covers a range that
        // is empty from the start.
        if (!ok || bench_next_ > bench_end_) {
            finish(ok ? grpc::Status::OK : grpc::Status::CANCELLED);
            return;
        }
        bench_message_ = impl_->bench_block(bench_next_++);
        grpc::Slice slice(bench_message_.data(), bench_message_.size());
        outgoing_ = grpc::ByteBuffer(&slice, 1);
        // The last step: OnWriteDone may run on another thread as soon as the write starts, and it
        // changes these same members.
        start_write(&outgoing_);
    }

    // Waits for `delay`; false when the call or the server ends meanwhile.
    bool stall(std::chrono::milliseconds delay) {
        std::unique_lock lock(impl_->mutex);
        // Remembered so that clear_faults() can end this stall. When the epoch has moved, the wait
        // stops early and the result is true, so the message goes out; a cancelled call or a
        // stopping server gives false. Running out of time also gives true.
        const std::uint64_t epoch = impl_->fault_epoch;
        return !impl_->changed.wait_for(lock, delay,
                                        [&] { return cancelled_ || impl_->stopping || impl_->fault_epoch != epoch; }) ||
               (!cancelled_ && !impl_->stopping);
    }

    // The worker's whole job: take the answer under the mutex, then write without it. Each path
    // leads to one finish; for a bench range bench_write_next() makes it.
    void run() {
        const std::string& full = context_->method();
        const std::string method =
            full.rfind(kServicePrefix, 0) == 0 ? full.substr(std::strlen(kServicePrefix)) : full;
        const std::string request = request_bytes();
        SendCheck send_check;
        // Done before the mutex is taken below, since check_send() locks it itself and the proofs
        // take long.
        if (method == "SendTransaction") send_check = impl_->check_send(request);

        LightServer::Impl::Reply reply;
        std::optional<StreamError> stream_error;
        std::optional<Stall> stall_at;
        bool unknown_fields = false;
        bool refused = false;
        {
            std::lock_guard lock(impl_->mutex);
            // Recorded before the call is judged, so refused and failing calls show up in the log
            // as well.
            impl_->log.push_back(RequestRecord{method, context_->peer(), Bytes(request.begin(), request.end())});
            impl_->peers.insert(context_->peer());
            if (full.rfind(kServicePrefix, 0) != 0 || !kServedMethods.count(method) ||
                impl_->unimplemented.count(method)) {
                refused = true;
            } else {
                reply = impl_->answer(method, request, send_check);
            }
            if (auto it = impl_->raw_replies.find(method); it != impl_->raw_replies.end()) {
                // Raw replies replace everything answer() decided, also an error status or a
                // stream to be made later. answer() has still run, with its effects: a sent
                // transaction is taken in even though the client sees other bytes. A refused
                // method stays refused.
                reply.messages.clear();
                for (const auto& raw : it->second) reply.messages.push_back(to_string(raw));
                reply.mempool_stream = false;
                reply.bench_range.reset();
                reply.bench_tree_state.reset();
                reply.status = grpc::Status::OK;
            }
            if (auto it = impl_->stream_errors.find(method); it != impl_->stream_errors.end()) stream_error = it->second;
            if (auto it = impl_->stalls.find(method); it != impl_->stalls.end()) stall_at = it->second;
            unknown_fields = impl_->unknown_fields;
        }
        // Made here because the mutex is free again: bench_tree() takes its own lock and may hash
        // for a long time.
        if (const auto& state = reply.bench_tree_state) {
            reply.messages.push_back(impl_->bench_tree_state(state->height, state->fault, state->below_tip));
        }
        if (refused) {
            finish(grpc::Status(grpc::StatusCode::UNIMPLEMENTED,
                                "unknown method " + method + " for service cash.z.wallet.sdk.rpc.CompactTxStreamer"));
            return;
        }
        if (!reply.status.ok()) {
            finish(reply.status);
            return;
        }

        std::size_t sent = 0;
        auto send_one = [&](std::string message) -> bool {
            // `sent` counts finished messages, so both faults are tested before the message with
            // that index. With both set at the same place the delay comes first and then the
            // error.
            if (stall_at && stall_at->before == sent && !stall(stall_at->delay)) return false;
            if (stream_error && stream_error->after == sent) return false;
            // Protobuf fields may follow one another in any order, so bytes appended to a
            // serialized message read as one more field. The fields before it keep their values.
            if (unknown_fields) message += std::string("\x78\x01", 2);
            if (!write(message)) return false;
            ++sent;
            return true;
        };
        auto finish_with = [&] {
            bool cancelled = false;
            {
                std::lock_guard lock(impl_->mutex);
                cancelled = cancelled_;
            }
            // send_one() does not say why it stopped, so the reason is worked out again here: a
            // scripted error that has come due wins over a cancelled call, and what remains ends
            // with OK.
            if (stream_error && stream_error->after == sent) {
                finish(grpc::Status(static_cast<grpc::StatusCode>(stream_error->code), stream_error->message));
            } else if (cancelled) {
                finish(grpc::Status::CANCELLED);
            } else {
                finish(grpc::Status::OK);
            }
        };

        if (reply.bench_range) {
            // Each block is made and written from the previous write's completion: no thread
            // hand-over per block.
            {
                std::lock_guard lock(write_mutex_);
                // The range is in place before the flag is raised, because OnWriteDone goes to
                // these members as soon as it sees the flag.
                bench_next_ = reply.bench_range->first;
                bench_end_ = reply.bench_range->second;
                bench_streaming_ = true;
            }
            // Starts the first write and returns. The worker then gives up its share, and the one
            // held for OnDone keeps the reactor alive for the rest of the stream.
            bench_write_next(true);
            return;
        }
        if (!reply.mempool_stream) {
            for (auto& message : reply.messages) {
                if (!send_one(std::move(message))) break;
            }
            // A stall set to the number of messages delays the final status: with three messages
            // and `before` 3, all three arrive and the end of the stream is late.
            if (stall_at && stall_at->before == sent && sent == reply.messages.size()) stall(stall_at->delay);
            finish_with();
            return;
        }

        // The mempool stream: what is there, then each newcomer, until a block comes.
        std::size_t next = 0;
        std::uint64_t epoch = 0;
        {
            std::lock_guard lock(impl_->mutex);
            epoch = impl_->mempool_epoch;
        }
        for (;;) {
            std::vector<std::string> batch;
            {
                std::unique_lock lock(impl_->mutex);
                impl_->changed.wait(lock, [&] {
                    return cancelled_ || impl_->stopping || impl_->mempool_epoch != epoch ||
                           next < impl_->mempool.size() ||
                           (stream_error && stream_error->after == sent);
                });
                // Tested before new entries are read: once a block has come the mempool has been
                // emptied, and `next` no longer says anything about it.
                if (cancelled_ || impl_->stopping || impl_->mempool_epoch != epoch) break;
                if (stream_error && stream_error->after == sent) break;
                // The new entries are copied under the mutex and sent after it is released, so
                // that a slow client does not hold up other calls.
                for (; next < impl_->mempool.size(); ++next) {
                    rpc::RawTransaction raw;
                    raw.set_data(to_string(impl_->mempool[next].raw));
                    // Unless a height was set for tests, the one that the next block will have.
                    raw.set_height(impl_->mempool_height.value_or(impl_->tip() + 1));
                    batch.push_back(raw.SerializeAsString());
                }
            }
            bool ok = true;
            for (auto& message : batch) {
                if (!(ok = send_one(std::move(message)))) break;
            }
            if (!ok) break;
        }
        finish_with();
    }

    grpc::GenericCallbackServerContext* context_;
    LightServer::Impl* impl_;
    grpc::ByteBuffer request_;
    grpc::ByteBuffer outgoing_;
    std::mutex write_mutex_;
    std::condition_variable write_done_;
    bool writing_ = false;
    bool write_ok_ = false;
    bool cancelled_ = false;  // guarded by impl_->mutex
    std::atomic<bool> bench_streaming_{false};
    std::uint64_t bench_next_ = 0;
    std::uint64_t bench_end_ = 0;
    std::string bench_message_;
    std::atomic<int> refs_{2};  // the worker and gRPC's OnDone
    std::mutex handover_;
};

class Service : public grpc::CallbackGenericService {
public:
    explicit Service(LightServer::Impl* impl) : impl_(impl) {}
    grpc::ServerGenericBidiReactor* CreateReactor(grpc::GenericCallbackServerContext* context) override {
        // Nobody keeps this pointer to delete it: the reactor deletes itself when both of its
        // shares are released.
        return new CallReactor(context, impl_);
    }

private:
    LightServer::Impl* impl_;
};

}  // namespace

LightServer::LightServer(ServerOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
    if (impl_->options.bench) {
        // Both run before listen(), because bench calls read the pool and the paid blocks without
        // a lock. The pool comes first, since the paid blocks draw on it.
        impl_->make_bench_pool();
        impl_->make_bench_payments();
    }

    std::shared_ptr<grpc::ServerCredentials> credentials = grpc::InsecureServerCredentials();
    if (impl_->options.tls) {
        grpc::SslServerCredentialsOptions ssl;
        ssl.pem_key_cert_pairs.push_back(
            {impl_->options.tls->private_key_pem, impl_->options.tls->certificate_chain_pem});
        credentials = grpc::SslServerCredentials(ssl);
    }
    // The chain is made (or read) once the port is ours, so that a simulator that cannot start
    // never writes over the kept chain of the one that holds the port; calls wait meanwhile.
    std::unique_lock lock(impl_->mutex);
    listen(impl_->options.port);
    // A bench chain is complete at this point and is neither read from nor written to a state
    // file.
    if (impl_->options.bench) return;
    try {
        bool restored = false;
        if (!impl_->options.state_file.empty()) {
            LoadedState loaded = load_chain_state(impl_->options.state_file);
            if (loaded.state) {
                std::string why;
                restored = impl_->restore(*loaded.state, why);
                if (!restored) keep_damaged_aside(impl_->options.state_file, why, loaded);
            }
            // Thrown before a new chain is made or saved, so an error left in `loaded` keeps this
            // run from writing over the state file.
            if (!loaded.error.empty()) throw std::runtime_error(loaded.error);
            impl_->state_notice = loaded.notice;
        }
        if (!restored) impl_->create_chain();
        impl_->persist();
    } catch (...) {
        // stop() locks the mutex itself, and calls that arrived meanwhile need it to end, so it
        // must be free. The destructor does not run for an object whose constructor throws, which
        // is why the listener is stopped here.
        lock.unlock();
        stop();
        throw;
    }
}

LightServer::~LightServer() { stop(); }

void LightServer::listen(int port) {
    std::shared_ptr<grpc::ServerCredentials> credentials = grpc::InsecureServerCredentials();
    if (impl_->options.tls) {
        grpc::SslServerCredentialsOptions ssl;
        ssl.pem_key_cert_pairs.push_back(
            {impl_->options.tls->private_key_pem, impl_->options.tls->certificate_chain_pem});
        credentials = grpc::SslServerCredentials(ssl);
    }
    impl_->service = std::make_unique<Service>(impl_.get());
    grpc::ServerBuilder builder;
    // gRPC shares ports by default: a second simulator on a taken port would start and take
    // half of the calls instead of failing.
    builder.AddChannelArgument(GRPC_ARG_ALLOW_REUSEPORT, 0);
    // Stays 0 when the port could not be taken. Asked for port 0, the system picks one and its
    // number arrives here, so port() and uri() name the real one.
    int bound = 0;
    builder.AddListeningPort("127.0.0.1:" + std::to_string(port), credentials, &bound);
    builder.RegisterCallbackGenericService(impl_->service.get());
    impl_->server = builder.BuildAndStart();
    if (!impl_->server || bound == 0) {
        impl_->server.reset();
        throw std::runtime_error("the light-server simulator cannot listen on 127.0.0.1:" + std::to_string(port));
    }
    impl_->port = bound;
}

// Ends every call (stalled ones too) and the listener; the caller holds no lock.
void LightServer::shut_down_listener() {
    {
        // The flag goes first: stalled calls and mempool streams see it and end by themselves,
        // while new waits return at once.
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
        impl_->changed.notify_all();
    }
    // Called without the mutex, which running calls need to finish. Those still open after two
    // seconds are cancelled by gRPC.
    if (impl_->server) impl_->server->Shutdown(std::chrono::system_clock::now() + std::chrono::seconds(2));
    {
        std::unique_lock lock(impl_->mutex);
        // Workers run on detached threads, so the reactors themselves are waited for: after this
        // none of them uses this object. Calling again, or after cut(), finds the count at 0 and
        // no server, and returns.
        impl_->calls_done.wait(lock, [&] { return impl_->active_calls == 0; });
    }
    if (impl_->server) impl_->server->Wait();
}

void LightServer::stop() { shut_down_listener(); }

void LightServer::cut() {
    {
        std::lock_guard lock(impl_->mutex);
        // A second cut does nothing. The lock ends with this scope because shut_down_listener()
        // takes the same mutex, which is not recursive.
        if (impl_->cut) return;
    }
    shut_down_listener();
    std::lock_guard lock(impl_->mutex);
    // The server goes before the service it was registered with. The chain, faults and log stay,
    // so only the connection is lost.
    impl_->server.reset();
    impl_->service.reset();
    impl_->cut = true;
    // Lowered again, or each stall and mempool stream after regrow() would end at once.
    impl_->stopping = false;
}

void LightServer::regrow() {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->cut) return;
    // Takes the port used before, so clients find the server under the same address, even if the
    // system had picked the port. If another program has it by now, listen() throws and `cut`
    // stays true, so regrow() can be tried again. Calls that arrive early wait for the mutex.
    listen(impl_->port);
    impl_->cut = false;
}

bool LightServer::is_cut() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->cut;
}

std::uint16_t LightServer::port() const { return static_cast<std::uint16_t>(impl_->port); }

std::string LightServer::uri() const {
    // With TLS the host is given by name, and the certificate must cover that name for clients
    // that check it.
    return impl_->options.tls ? "https://localhost:" + std::to_string(impl_->port)
                              : "http://127.0.0.1:" + std::to_string(impl_->port);
}

std::uint64_t LightServer::tip_height() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->tip();
}

void LightServer::set_tip_height(std::uint64_t height) {
    std::lock_guard lock(impl_->mutex);
    if (impl_->options.bench) {
        // Only the number changes: bench blocks are computed from their height, so moving the tip
        // costs nothing in either direction.
        impl_->options.tip_height = height;
        impl_->changed.notify_all();
        return;
    }
    // Growing adds blocks without touching the queue or the mempool. Shrinking drops blocks from
    // the top together with their user transactions, and a height below the activation height
    // empties the chain.
    if (impl_->options.max_height) height = std::min(height, impl_->options.max_height);
    while (impl_->tip() < height) impl_->append_block({});
    while (!impl_->blocks.empty() && impl_->tip() > height) impl_->blocks.pop_back();
    impl_->changed.notify_all();
    impl_->persist();
}

void LightServer::reorg_from(std::uint64_t height) {
    std::lock_guard lock(impl_->mutex);
    // A height above the tip changes no block, though it still uses up a generation number.
    impl_->rebuild_from(height);
    impl_->changed.notify_all();
    impl_->persist();
}

std::uint64_t LightServer::mine_block() {
    std::lock_guard lock(impl_->mutex);
    return impl_->mine();
}

Hash32 LightServer::queue_transaction(const sapling::Transaction& tx) {
    std::lock_guard lock(impl_->mutex);
    // Nobody is notified, because queued transactions are not streamed. They first become visible
    // in the block that mine_block() makes.
    impl_->queued.push_back(make_tx(tx));
    return impl_->queued.back().txid;
}

Hash32 LightServer::queue_transparent_payment(const std::string& address, std::int64_t value) {
    const auto script = p2pkh_script(address);
    if (!script) throw std::invalid_argument("not a transparent address: " + address);
    sapling::Transaction tx;
    sapling::TxIn funding;
    {
        // Released before queue_transaction(), which locks the same mutex again. The number makes
        // two equal payments differ in their input and so in their id. It is saved with the chain,
        // so a restart goes on counting.
        std::lock_guard lock(impl_->mutex);
        const std::string seed = "payment " + std::to_string(impl_->next_payment++);
        fill(funding.prevout.hash.data(), funding.prevout.hash.size(), seed);
    }
    tx.vin.push_back(funding);
    tx.vout.push_back(sapling::TxOut{value, *script});
    return queue_transaction(tx);
}

Hash32 LightServer::queue_sapling_payment(const sapling::PaymentAddress& to, std::uint64_t value,
                                          const sapling::Memo& memo,
                                          const std::optional<sapling::OutgoingViewingKey>& ovk) {
    return queue_transaction(sapling_payment(to, value, memo, ovk));
}

Hash32 LightServer::queue_sapling_payment(const std::vector<SaplingRecipient>& outputs,
                                          const std::optional<sapling::OutgoingViewingKey>& ovk) {
    return queue_transaction(sapling_payment(outputs, ovk));
}

Hash32 LightServer::add_mempool_sapling_payment(const sapling::PaymentAddress& to, std::uint64_t value,
                                                const sapling::Memo& memo) {
    return add_mempool_sapling_payment(std::vector<SaplingRecipient>{{to, value, memo}});
}

Hash32 LightServer::add_mempool_sapling_payment(const std::vector<SaplingRecipient>& outputs) {
    const sapling::Transaction tx = sapling_payment(outputs, std::nullopt);
    add_mempool_transaction(tx);
    return tx.txid();
}

std::optional<MinedTransaction> LightServer::find_transaction(const Hash32& txid) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->find(txid);
}

std::optional<std::vector<DecryptedOutput>> LightServer::decrypt_outputs(const Hash32& txid,
                                                                         const sapling::IncomingViewingKey& ivk) const {
    // No value means that the transaction is unknown or does not parse; an empty list means that
    // none of its outputs belong to the key. The lookup takes the mutex, and decryption works on a
    // copy without it.
    const auto found = find_transaction(txid);
    if (!found) return std::nullopt;
    const auto tx = sapling::Transaction::fromBytes(found->data);
    if (!tx) return std::nullopt;
    std::vector<DecryptedOutput> outputs;
    for (std::size_t i = 0; i < tx->shieldedOutputs.size(); ++i) {
        const auto& output = tx->shieldedOutputs[i];
        if (auto note = sapling::tryNoteDecryption(ivk, output.ephemeralKey, output.cmu, output.encCiphertext)) {
            outputs.push_back(DecryptedOutput{static_cast<std::uint32_t>(i), note->note.value, note->memo});
        }
    }
    return outputs;
}

std::optional<std::vector<DecryptedOutput>> LightServer::decrypt_outputs(const Hash32& txid) const {
    return decrypt_outputs(txid, own_keys().ivk);
}

Hash32 LightServer::block_hash(std::uint64_t height) const {
    std::lock_guard lock(impl_->mutex);
    // Heights off the chain give an all-zero hash, on bench and ordinary chains alike.
    if (impl_->options.bench) return height <= impl_->tip() ? impl_->bench_hash(height) : Hash32{};
    const auto* block = impl_->block_at(height);
    return block ? block->hash : Hash32{};
}

std::uint32_t LightServer::block_time(std::uint64_t height) const {
    std::lock_guard lock(impl_->mutex);
    const auto* block = impl_->block_at(height);
    // Also 0 for a bench chain, whose blocks block_at() does not know.
    return block ? block->time : 0;
}

Hash32 LightServer::tree_root(std::uint64_t height) const {
    std::lock_guard lock(impl_->mutex);
    const auto* block = impl_->block_at(height);
    return block ? Impl::root_of(*block) : Hash32{};
}

Bytes LightServer::tree_bytes(std::uint64_t height) const {
    std::lock_guard lock(impl_->mutex);
    const auto* block = impl_->block_at(height);
    return block ? block->tree.toBytes() : Bytes{};
}

std::string LightServer::own_address() const {
    return sapling::encodePaymentAddress(sapling::kMainnetPrefixes.paymentAddress, filler_address());
}

std::uint64_t LightServer::own_balance() const {
    std::lock_guard lock(impl_->mutex);
    std::uint64_t balance = 0;
    for (const auto& note : impl_->own_notes()) {
        // Spends waiting in the mempool or queue already count, while change counts only once it
        // is mined. Between the two the balance is lower by the whole note.
        if (!impl_->own_note_spent(note)) balance += note.decrypted.note.value;
    }
    return balance;
}

std::vector<ReceivedNote> LightServer::received() const {
    std::lock_guard lock(impl_->mutex);
    std::vector<ReceivedNote> notes;
    for (const auto& note : impl_->own_notes()) {
        // Leaves out the initial funds and change, which the simulator sent itself. Notes it has
        // spent since stay in the list, because this is a history and not a balance.
        if (note.sent_by_self) continue;
        notes.push_back(ReceivedNote{note.txid, impl_->blocks[note.block_index].height, note.output,
                                     note.decrypted.note.value, memo_text(note.decrypted.memo)});
    }
    return notes;
}

Payment LightServer::pay(const std::string& address, std::uint64_t value, const std::string& memo) {
    return pay(std::vector<PaymentOutput>{{address, value, memo}});
}

// Checks the outputs, picks a note and its witness under the mutex, proves without it, and hands
// the result in the way a wallet's transaction comes. The pay mutex is held from picking to
// mining.
Payment LightServer::pay(const std::vector<PaymentOutput>& outputs) {
    struct Output {
        sapling::PaymentAddress to;
        sapling::Amount amount;
        sapling::Memo memo;
    };
    if (outputs.empty()) throw PayError("a payment needs at least one output");
    if (outputs.size() > kMaxPaymentOutputs) {
        throw PayError("a payment has at most " + std::to_string(kMaxPaymentOutputs) + " outputs");
    }
    std::vector<Output> made;
    std::uint64_t value = 0;
    for (const auto& output : outputs) {
        const auto to = sapling::decodePaymentAddress(sapling::kMainnetPrefixes.paymentAddress, output.address);
        if (!to) throw PayError("not a Sapling address of the main chain: " + output.address);
        const auto memo = output.memo.empty() ? sapling::Memo::empty() : sapling::Memo::fromText(output.memo);
        if (!memo) throw PayError("the memo is longer than 512 bytes");
        const auto amount = sapling::Amount::fromU64(output.value);
        if (!amount) throw PayError("the amount must be at most 21000000 ZNTA");
        // A zero amount is allowed when a memo travels with it, and refused when the output would
        // carry nothing at all.
        if (output.value == 0 && memo->isEmpty()) throw PayError("the amount must be more than 0, or carry a memo");
        // At most 64 amounts, each within the money supply, stay far inside 64 bits, so the sum
        // cannot wrap before it is tested against the supply as a whole.
        value += output.value;
        made.push_back(Output{*to, *amount, *memo});
    }
    const auto total = sapling::Amount::fromU64(value);
    const auto needed = total ? *total + *sapling::Amount::fromI64(sapling::kDefaultFee) : std::nullopt;
    if (!needed) throw PayError("the amount and the fee exceed the money supply");

    std::lock_guard pay_lock(impl_->pay_mutex);
    std::optional<OwnNote> spend;
    std::optional<sapling::IncrementalWitness> witness;
    std::uint32_t target_height = 0;
    std::uint32_t branch = 0;
    std::string params_dir;
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->options.bench) throw PayError("a bench chain takes no payments");
        if (impl_->full()) {
            throw PayError("the chain has reached its last height " + std::to_string(impl_->tip()) +
                           ": no block can be made");
        }
        std::uint64_t spendable = 0;
        // The youngest note that covers it: its witness is the quickest to bring to the tip.
        for (auto& note : impl_->own_notes()) {
            if (impl_->own_note_spent(note)) continue;
            spendable += note.decrypted.note.value;
            // One note has to cover amount and fee alone: notes of 5 and 7 cannot pay 10, although
            // the error then reports 12 as spendable. The notes come in chain order, so the last
            // that fits is the youngest.
            if (note.decrypted.note.value >= static_cast<std::uint64_t>(needed->value())) spend = std::move(note);
        }
        if (!spend) {
            throw PayError("the simulator's notes do not cover " + std::to_string(value) + " mottis and the fee (" +
                           std::to_string(spendable) + " mottis spendable)");
        }
        // Witness, target height and branch are read under one lock with the chosen note, so they
        // describe the same chain.
        witness = impl_->witness_at_tip(spend->block_index, spend->position);
        target_height = static_cast<std::uint32_t>(impl_->tip() + 1);
        branch = *parse_branch_id(impl_->options.consensus_branch_id);
        params_dir = impl_->options.params_dir.empty() ? carried_params_dir() : impl_->options.params_dir;
    }

    // The parameters are read at the first payment and the prover is kept for later ones. After a
    // failure it stays empty, so the next payment reads the files again. The pay mutex guards it.
    if (!impl_->prover) {
        const auto spend_params = platform::readFile(params_dir + "/sapling-spend.params");
        const auto output_params = platform::readFile(params_dir + "/sapling-output.params");
        if (spend_params && output_params) {
            impl_->prover = sapling::LocalTxProver::fromBytes(
                std::span(reinterpret_cast<const std::uint8_t*>(spend_params->data()), spend_params->size()),
                std::span(reinterpret_cast<const std::uint8_t*>(output_params->data()), output_params->size()));
        }
        if (!impl_->prover) throw PayError("the Sapling parameters in " + params_dir + " cannot be read");
    }
    const auto& keys = own_keys();
    sapling::Builder builder(target_height);
    if (auto error = builder.addSaplingSpend(own_key(), spend->decrypted.address.diversifier, spend->decrypted.note,
                                             *witness)) {
        throw PayError("the simulator's note cannot be spent: " + error->longForm());
    }
    for (const auto& output : made) {
        if (auto error = builder.addSaplingOutput(keys.ovk, output.to, output.amount, output.memo)) {
            throw PayError("the payment cannot be made: " + error->longForm());
        }
    }
    // Change returns to the simulator's own address under its own outgoing key, which is how
    // own_notes() recognises it and received() leaves it out.
    builder.setChangeAddress(keys.ovk, filler_address());
    auto built = builder.build(branch, *impl_->prover);
    if (!built) throw PayError("the payment cannot be built: " + built.error().longForm());

    // Checked as any sent transaction is, then mined at once.
    rpc::RawTransaction raw;
    raw.set_data(to_string(built->toBytes()));
    // Called before the lock below, as check_send() takes the mutex itself. The chain may move
    // during proving, and accept() then refuses the payment with its usual reason.
    const SendCheck check = impl_->check_send(raw.SerializeAsString());
    if (check.failure) throw PayError(check.failure->error_message());
    std::lock_guard lock(impl_->mutex);
    const rpc::SendResponse response = impl_->accept(raw, check);
    if (response.errorcode() != 0) throw PayError("the payment was refused: " + response.errormessage());
    // With auto_mine accept() has mined already, and a second call would add another block.
    if (!impl_->options.auto_mine) impl_->mine();
    const Hash32 txid = built->txid();
    const auto mined = impl_->find(txid);
    // Height 0 means that the payment is still in the mempool, as when the chain reached its last
    // height while the proof was made.
    return Payment{txid, mined ? mined->height : 0};
}

std::string LightServer::state_notice() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->state_notice;
}

void LightServer::add_mempool_transaction(const sapling::Transaction& tx) {
    std::lock_guard lock(impl_->mutex);
    // Taken as given, without the checks of accept(), so a transaction that SendTransaction would
    // refuse can be served too.
    impl_->mempool.push_back(make_tx(tx));
    impl_->changed.notify_all();
    impl_->persist();
}

void LightServer::add_mempool_raw(Bytes data) {
    std::lock_guard lock(impl_->mutex);
    // The bytes need not be a transaction. The parsed form stays empty, so once mined they add no
    // outputs to the tree and no nullifiers.
    SimTx sim;
    sim.txid = sapling::transparent::doubleSha256(data);
    sim.raw = std::move(data);
    impl_->mempool.push_back(std::move(sim));
    impl_->changed.notify_all();
    impl_->persist();
}

void LightServer::end_mempool_streams() {
    std::lock_guard lock(impl_->mutex);
    // Ends the streams that are open now as a new block would, while the mempool keeps its
    // transactions. A stream opened afterwards sends them again.
    ++impl_->mempool_epoch;
    impl_->changed.notify_all();
}

void LightServer::set_mempool_height(std::optional<std::uint64_t> height) {
    std::lock_guard lock(impl_->mutex);
    impl_->mempool_height = height;
}

void LightServer::set_unimplemented(const std::string& method, bool unimplemented) {
    std::lock_guard lock(impl_->mutex);
    if (unimplemented) {
        impl_->unimplemented.insert(method);
    } else {
        impl_->unimplemented.erase(method);
    }
}

void LightServer::set_raw_replies(const std::string& method, std::vector<Bytes> messages) {
    std::lock_guard lock(impl_->mutex);
    // Replaces earlier raw replies of the method. An empty list makes it succeed without any
    // message.
    impl_->raw_replies[method] = std::move(messages);
}

void LightServer::set_unknown_fields(bool on) {
    std::lock_guard lock(impl_->mutex);
    impl_->unknown_fields = on;
}

void LightServer::set_stream_error(const std::string& method, std::size_t after, int code, std::string message) {
    std::lock_guard lock(impl_->mutex);
    impl_->stream_errors[method] = StreamError{after, code, std::move(message)};
    impl_->changed.notify_all();
}

void LightServer::set_stall(const std::string& method, std::size_t before, std::chrono::milliseconds delay) {
    std::lock_guard lock(impl_->mutex);
    impl_->stalls[method] = Stall{before, delay};
}

void LightServer::forge_block(std::uint64_t height) {
    std::lock_guard lock(impl_->mutex);
    impl_->forged.insert(height);
}

void LightServer::serve_without_headers(const std::string& method) {
    // Only these two methods send compact blocks, so another name could have no effect and is
    // refused.
    if (method != "GetBlock" && method != "GetBlockRange") {
        throw std::invalid_argument("\"method\" must be GetBlock or GetBlockRange");
    }
    std::lock_guard lock(impl_->mutex);
    impl_->headerless.insert(method);
}

void LightServer::set_send_reply(std::int32_t code, std::string message) {
    std::lock_guard lock(impl_->mutex);
    impl_->send_reply = std::make_pair(code, std::move(message));
}

void LightServer::set_tree_state_fault(TreeStateFault fault) {
    std::lock_guard lock(impl_->mutex);
    impl_->tree_state_fault = fault;
}

void LightServer::set_transaction_fault(TransactionFault fault) {
    std::lock_guard lock(impl_->mutex);
    impl_->transaction_fault = fault;
}

void LightServer::set_tip_above_chain(std::uint64_t blocks) {
    std::lock_guard lock(impl_->mutex);
    impl_->tip_above = blocks;
}

Hash32 LightServer::serve_transparent_payment_in_no_block(const std::string& address, std::int64_t value,
                                                          std::optional<std::uint64_t> height) {
    const auto script = p2pkh_script(address);
    if (!script) throw std::invalid_argument("not a transparent address: " + address);
    sapling::Transaction tx;
    sapling::TxIn funding;
    std::lock_guard lock(impl_->mutex);
    // The count of such payments goes into the seed, so equal ones get different ids. The mutex is
    // held from the count to the insertion, so that two callers cannot use the same number.
    fill(funding.prevout.hash.data(), funding.prevout.hash.size(),
         "payment in no block " + std::to_string(impl_->unmined_payments.size()));
    tx.vin.push_back(funding);
    tx.vout.push_back(sapling::TxOut{value, *script});
    // 0 stands for no fixed height: the payment is then served at whatever the tip is when asked.
    impl_->unmined_payments.push_back(Impl::UnminedPayment{*script, make_tx(tx), height.value_or(0)});
    return impl_->unmined_payments.back().sim.txid;
}

void LightServer::clear_faults() {
    std::lock_guard lock(impl_->mutex);
    impl_->tree_state_fault = TreeStateFault::None;
    impl_->transaction_fault = TransactionFault::None;
    impl_->tip_above = 0;
    impl_->unmined_payments.clear();
    impl_->unimplemented.clear();
    impl_->raw_replies.clear();
    impl_->unknown_fields = false;
    impl_->stream_errors.clear();
    impl_->stalls.clear();
    impl_->forged.clear();
    impl_->headerless.clear();
    impl_->send_reply.reset();
    // Wakes the calls that are stalling, which go on at once instead of waiting out a delay that
    // no longer applies. The chain, the mempool and the request log are kept.
    ++impl_->fault_epoch;
    impl_->changed.notify_all();
}

std::vector<RequestRecord> LightServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->log;
}

std::size_t LightServer::request_count(const std::string& method) const {
    std::lock_guard lock(impl_->mutex);
    std::size_t count = 0;
    // A comparison adds 0 or 1. Refused calls are in the log and count as well.
    for (const auto& record : impl_->log) count += record.method == method;
    return count;
}

std::size_t LightServer::connection_count() const {
    std::lock_guard lock(impl_->mutex);
    // Counts distinct peer addresses since the start, ports included, so a client that connects
    // again from another port counts twice, and closed connections stay in the number.
    return impl_->peers.size();
}

}  // namespace zentara::sim::lightd
