// The bench chain: its blocks as they have always come for a seed, the notes it pays to a
// wallet in real transactions, and a restored light wallet's full sync over such a chain.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "lightlib/grpcconnector/call.h"
#include "lightlib/grpcconnector/fetch.h"
#include "lightlib/grpcconnector/unary.h"
#include "lightlib/grpcconnector/worker_pool.h"
#include "lightlib/lightclient/client_support.h"
#include "lightlib/lightwallet/sim_wallet.h"
#include "sapling/keys/zip32.h"
#include "sapling/note/note_encryption.h"
#include "sapling/transparent/encoding.h"
#include "service.pb.h"
#include "tools/sim/lightd/sapling_output.h"
#include "tools/sim/lightd/server.h"
#include "util/hex.h"

namespace zentara::sim::lightd {
namespace {

namespace rpc = ::cash::z::wallet::sdk::rpc;

// The bench pool's note values: 10000 + its place in the pool.
constexpr std::uint64_t kPoolValue = 10000;
constexpr std::uint64_t kPoolSize = 1024;

std::map<std::uint64_t, Bytes> stream(const LightServer& server, std::uint64_t from, std::uint64_t to) {
    return lightwallet::test::fetch_blocks(server, from, to);
}

const sapling::IncomingViewingKey& own_ivk() {
    static const auto ivk = own_key().expandedSpendingKey().fullViewingKey().ivk();
    return ivk;
}

std::string as_string(const Hash32& hash) { return std::string(hash.begin(), hash.end()); }

Hash32 hash_of(const std::string& bytes) {
    Hash32 hash{};
    if (bytes.size() == hash.size()) std::copy(bytes.begin(), bytes.end(), hash.begin());
    return hash;
}

std::optional<sapling::CompactDecryptedNote> open_compact(const sapling::IncomingViewingKey& ivk,
                                                          const rpc::CompactSaplingOutput& output) {
    sapling::CompactCiphertext ciphertext{};
    if (output.ciphertext().size() != ciphertext.size()) return std::nullopt;
    std::copy(output.ciphertext().begin(), output.ciphertext().end(), ciphertext.begin());
    return sapling::tryCompactNoteDecryption(ivk, hash_of(output.epk()), hash_of(output.cmu()), ciphertext);
}

// The pool's outputs are made afresh, with fresh randomness, by every server; where they go is
// what a seed fixes. A pooled output is known by its place in the pool, which its note's value
// tells; nothing for an output that is no pooled note to the simulator's own address.
std::optional<std::uint64_t> pool_place(const rpc::CompactSaplingOutput& output) {
    const auto note = open_compact(own_ivk(), output);
    if (!note || !(note->address == filler_address()) || note->note.value < kPoolValue) return std::nullopt;
    const std::uint64_t place = note->note.value - kPoolValue;
    if (place >= kPoolSize) return std::nullopt;
    return place;
}

// The block with each pooled output replaced by its place in the pool; nothing for an output
// that is not pooled or for bytes the message does not account for.
std::optional<std::string> canonical(const Bytes& raw) {
    rpc::CompactBlock block;
    if (!block.ParseFromArray(raw.data(), static_cast<int>(raw.size()))) return std::nullopt;
    if (block.SerializeAsString() != std::string(raw.begin(), raw.end())) return std::nullopt;
    for (auto& tx : *block.mutable_vtx()) {
        for (auto& output : *tx.mutable_outputs()) {
            const auto place = pool_place(output);
            if (!place) return std::nullopt;
            output.set_cmu("pool " + std::to_string(*place));
            output.clear_epk();
            output.clear_ciphertext();
        }
    }
    return block.SerializeAsString();
}

// A digest of the blocks' canonical forms, in height order.
std::string digest(const std::map<std::uint64_t, Bytes>& blocks) {
    Bytes all;
    for (const auto& [height, raw] : blocks) {
        const auto form = canonical(raw);
        if (!form) return "block " + std::to_string(height) + " is no block of pooled outputs";
        const std::string framed = std::to_string(form->size()) + ":" + *form;
        all.insert(all.end(), framed.begin(), framed.end());
    }
    return sapling::txidToText(sapling::transparent::doubleSha256(all));
}

LightServer bench_server(std::uint64_t seed, std::uint64_t tip, bool empty_blocks = false) {
    ServerOptions options;
    options.tip_height = tip;
    options.bench = BenchChain{};
    options.bench->seed = seed;
    options.bench->empty_blocks = empty_blocks;
    return LightServer(options);
}

// Benchmark figures are compared across versions on the same chain: for a seed, every header,
// transaction id, output count and pick from the pool stays what it was.
TEST(SimBenchChain, BlocksComeAsTheyAlwaysHaveForTheSeed) {
    struct Case {
        std::uint64_t seed;
        bool empty_blocks;
        std::uint64_t tip;
        std::uint64_t from;
        std::uint64_t to;
        std::size_t outputs;
        std::string digest;
    };
    const Case cases[] = {
        {1, false, 100000, 100, 139, 378, "8f7ed6e8c1c24cfb7e8e1a7633b1a8fef939a6f082b5305cb65fbc68133d37ca"},
        {42, false, 100000, 99980, 100000, 203, "e7b29d9837ee7494ea7884e00c7b9b5629c567f358c73769781ec6a569c75ee0"},
        {5, true, 3000, 100, 119, 0, "e3bf421f2a20217591c491e8fa57c082a1c4499aefb17a705d1a0ffddb304e86"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        auto server = bench_server(c.seed, c.tip, c.empty_blocks);
        const auto blocks = stream(server, c.from, c.to);
        ASSERT_EQ(blocks.size(), c.to - c.from + 1);
        std::size_t outputs = 0;
        for (const auto& [height, raw] : blocks) {
            rpc::CompactBlock block;
            ASSERT_TRUE(block.ParseFromArray(raw.data(), static_cast<int>(raw.size())));
            for (const auto& tx : block.vtx()) outputs += static_cast<std::size_t>(tx.outputs_size());
        }
        EXPECT_EQ(outputs, c.outputs);
        EXPECT_EQ(digest(blocks), c.digest);
    }
}

// A wallet the bench chain pays: a key of the test's own.
struct Payee {
    sapling::ExtendedSpendingKey key;
    sapling::PaymentAddress address;
    sapling::IncomingViewingKey ivk;
};

const Payee& payee() {
    static const Payee payee = [] {
        constexpr std::string_view seed = "the bench chain's payee";
        const auto key = *sapling::ExtendedSpendingKey::master(
            std::span(reinterpret_cast<const std::uint8_t*>(seed.data()), seed.size()));
        return Payee{key, key.defaultAddress().second, key.expandedSpendingKey().fullViewingKey().ivk()};
    }();
    return payee;
}

ServerOptions paying(std::uint64_t seed, std::uint64_t tip, std::size_t notes, const sapling::PaymentAddress& to) {
    ServerOptions options;
    options.tip_height = tip;
    options.bench = BenchChain{};
    options.bench->seed = seed;
    options.bench->payments = BenchPayments{to, notes, "bench"};
    return options;
}

struct PaidOutput {
    std::uint64_t height = 0;
    std::uint64_t value = 0;
};

// The compact outputs the payee's key opens, in chain order.
std::vector<PaidOutput> paid_outputs(const std::map<std::uint64_t, Bytes>& blocks) {
    std::vector<PaidOutput> found;
    for (const auto& [height, raw] : blocks) {
        rpc::CompactBlock block;
        EXPECT_TRUE(block.ParseFromArray(raw.data(), static_cast<int>(raw.size())));
        for (const auto& tx : block.vtx()) {
            for (const auto& output : tx.outputs()) {
                if (const auto note = open_compact(payee().ivk, output)) found.push_back(PaidOutput{height, note->note.value});
            }
        }
    }
    return found;
}

std::variant<grpcconnector::RawTransaction, grpcconnector::CallError> get_transaction(const LightServer& server,
                                                                                       const std::string& txid) {
    grpcconnector::TxFilter filter;
    filter.hash.assign(txid.begin(), txid.end());
    return grpcconnector::unary_call<grpcconnector::RawTransaction>(server.uri(), false, "GetTransaction", filter);
}

bool not_found(const std::variant<grpcconnector::RawTransaction, grpcconnector::CallError>& reply) {
    const auto* error = std::get_if<grpcconnector::CallError>(&reply);
    const auto* status = error ? std::get_if<grpcconnector::Status>(error) : nullptr;
    return status && status->code == grpcconnector::Code::NotFound;
}

// Note k lands in the middle of the k-th of as many equal stretches of the chain, one a block
// at most; and only there.
TEST(SimBenchChain, NotesArePaidInBlocksSpreadEvenlyOverTheChain) {
    struct Case {
        std::uint64_t tip;
        std::size_t notes;
        std::vector<std::uint64_t> heights;
    };
    const Case cases[] = {
        {109, 4, {101, 103, 106, 108}},
        {103, 4, {100, 101, 102, 103}},
        {100, 1, {100}},
        {299, 5, {120, 160, 200, 240, 280}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("tip " + std::to_string(c.tip) + ", " + std::to_string(c.notes) + " notes");
        LightServer server(paying(3, c.tip, c.notes, payee().address));
        const auto paid = paid_outputs(stream(server, 100, c.tip));
        std::vector<std::uint64_t> heights;
        for (std::size_t k = 0; k < paid.size(); ++k) {
            heights.push_back(paid[k].height);
            EXPECT_EQ(paid[k].value, 1000 + k);
        }
        EXPECT_EQ(heights, c.heights);
    }
}

// Every transaction of a paid block is a real one behind its id, whose outputs are the compact
// block's; every other block, and every other output of a paid block, is what the same seed
// makes without payments.
TEST(SimBenchChain, PaidBlocksAreRealTransactionsAndTheRestIsUnchanged) {
    constexpr std::uint64_t kTip = 499;
    LightServer plain = bench_server(9, kTip);
    LightServer server(paying(9, kTip, 8, payee().address));
    const auto unpaid_blocks = stream(plain, 100, kTip);
    const auto blocks = stream(server, 100, kTip);
    ASSERT_EQ(blocks.size(), unpaid_blocks.size());

    std::map<std::uint64_t, std::size_t> notes;  // the note each paid height carries
    for (const auto& paid : paid_outputs(blocks)) notes[paid.height] = paid.value - 1000;
    ASSERT_EQ(notes.size(), 8u);

    std::size_t served = 0;
    for (const auto& [height, raw] : blocks) {
        SCOPED_TRACE("height " + std::to_string(height));
        rpc::CompactBlock block;
        rpc::CompactBlock unpaid;
        ASSERT_TRUE(block.ParseFromArray(raw.data(), static_cast<int>(raw.size())));
        const Bytes& unpaid_raw = unpaid_blocks.at(height);
        ASSERT_TRUE(unpaid.ParseFromArray(unpaid_raw.data(), static_cast<int>(unpaid_raw.size())));
        const auto note = notes.find(height);
        if (note == notes.end()) {
            EXPECT_EQ(canonical(raw), canonical(unpaid_raw));
            EXPECT_TRUE(not_found(get_transaction(server, block.vtx(0).hash())));
            continue;
        }
        EXPECT_EQ(block.hash(), unpaid.hash());
        EXPECT_EQ(block.prevhash(), unpaid.prevhash());
        EXPECT_EQ(block.time(), unpaid.time());
        ASSERT_EQ(block.vtx_size(), unpaid.vtx_size());
        std::size_t payee_outputs = 0;
        for (int t = 0; t < block.vtx_size(); ++t) {
            const auto& compact = block.vtx(t);
            ASSERT_EQ(compact.outputs_size(), unpaid.vtx(t).outputs_size());
            EXPECT_EQ(compact.index(), static_cast<std::uint64_t>(t));
            const auto reply = get_transaction(server, compact.hash());
            ASSERT_TRUE(std::holds_alternative<grpcconnector::RawTransaction>(reply)) << "transaction " << t;
            const auto& fetched = std::get<grpcconnector::RawTransaction>(reply);
            EXPECT_EQ(fetched.height, height);
            EXPECT_EQ(as_string(sapling::transparent::doubleSha256(fetched.data)), compact.hash());
            const auto tx = sapling::Transaction::fromBytes(fetched.data);
            ASSERT_TRUE(tx) << "transaction " << t;
            EXPECT_TRUE(tx->isSapling());
            EXPECT_TRUE(tx->shieldedSpends.empty());
            ASSERT_EQ(tx->shieldedOutputs.size(), static_cast<std::size_t>(compact.outputs_size()));
            std::int64_t value = 0;
            for (int o = 0; o < compact.outputs_size(); ++o) {
                const auto& full = tx->shieldedOutputs[static_cast<std::size_t>(o)];
                EXPECT_EQ(as_string(full.cmu), compact.outputs(o).cmu());
                EXPECT_EQ(as_string(full.ephemeralKey), compact.outputs(o).epk());
                EXPECT_EQ(std::string(full.encCiphertext.begin(),
                                      full.encCiphertext.begin() + sapling::kCompactPlaintextSize),
                          compact.outputs(o).ciphertext());
                if (auto paid = sapling::tryNoteDecryption(payee().ivk, full.ephemeralKey, full.cmu, full.encCiphertext)) {
                    ++payee_outputs;
                    EXPECT_EQ(paid->note.value, 1000 + note->second);
                    EXPECT_EQ(paid->memo.text(), "bench " + std::to_string(note->second));
                    value += static_cast<std::int64_t>(paid->note.value);
                    continue;
                }
                // The rest are the pool's own, whole: the full ciphertext opens, and the pick is the
                // unpaid block's.
                const auto pooled = sapling::tryNoteDecryption(own_ivk(), full.ephemeralKey, full.cmu, full.encCiphertext);
                ASSERT_TRUE(pooled) << "output " << o << " of transaction " << t;
                const auto place = pool_place(compact.outputs(o));
                EXPECT_TRUE(place && place == pool_place(unpaid.vtx(t).outputs(o)))
                    << "output " << o << " of transaction " << t;
                value += static_cast<std::int64_t>(pooled->note.value);
            }
            EXPECT_EQ(tx->valueBalance, -value);
            const auto found = server.find_transaction(hash_of(compact.hash()));
            ASSERT_TRUE(found);
            EXPECT_EQ(found->data, fetched.data);
            ++served;
        }
        EXPECT_EQ(payee_outputs, 1u);
    }
    EXPECT_GE(served, 8u);

    // A chain cut back below a paid block has it no more; grown again, it has it back.
    const auto last = blocks.at(notes.rbegin()->first);
    rpc::CompactBlock last_block;
    ASSERT_TRUE(last_block.ParseFromArray(last.data(), static_cast<int>(last.size())));
    server.set_tip_height(notes.rbegin()->first - 1);
    EXPECT_TRUE(not_found(get_transaction(server, last_block.vtx(0).hash())));
    server.set_tip_height(kTip);
    EXPECT_TRUE(std::holds_alternative<grpcconnector::RawTransaction>(get_transaction(server, last_block.vtx(0).hash())));
}

// Notes that cannot be paid, and blocks that cannot be made, are refused before the server starts.
TEST(SimBenchChain, ChainsThatCannotBeMadeStopTheStart) {
    sapling::Diversifier no_base{};
    while (no_base.base()) ++no_base.bytes[0];
    struct Case {
        std::string what;
        std::function<void(ServerOptions&)> change;
        std::string error;
    };
    const Case cases[] = {
        {"more notes than blocks", [](ServerOptions& o) { o.bench->payments->notes = 11; },
         "a bench chain of 10 blocks cannot pay 11 notes, one a block"},
        {"empty blocks", [](ServerOptions& o) { o.bench->empty_blocks = true; },
         "a bench chain of empty blocks pays no notes"},
        {"a long memo", [](ServerOptions& o) { o.bench->payments->memo = std::string(511, 'm'); },
         "a bench note's memo is longer than 512 bytes"},
        {"no output pool", [](ServerOptions& o) { o.bench->output_pool = 0; },
         "a bench chain of blocks with outputs needs an output pool"},
        {"no output pool and no notes",
         [](ServerOptions& o) {
             o.bench->output_pool = 0;
             o.bench->payments.reset();
         },
         "a bench chain of blocks with outputs needs an output pool"},
        {"no diversified base", [&](ServerOptions& o) { o.bench->payments->to.diversifier = no_base; },
         "the bench notes' address has no diversified base"},
    };
    for (const auto& c : cases) {
        ServerOptions options = paying(1, 109, 4, payee().address);
        c.change(options);
        try {
            LightServer server(options);
            ADD_FAILURE() << c.what << ": the server started";
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()), c.error) << c.what;
        }
    }
}

// GetTreeState on a bench chain, as on the simulator's own: the hash of the block served at that
// height and the tree after it, from every commitment the chain streams, in order. Heights are
// asked out of order, on both sides of the trees kept every 1,000 blocks; a paid block's note is
// among the commitments.
TEST(SimBenchChain, TreeStatesAreThoseOfTheBlocksItServes) {
    constexpr std::uint64_t kTip = 2600;
    LightServer server(paying(13, kTip, 3, payee().address));
    const std::vector<std::uint64_t> asked{2300, 1999, 2000, 100, kTip, 2001};
    std::map<std::uint64_t, std::string> trees;
    sapling::CommitmentTree tree;
    for (const auto& [height, raw] : stream(server, 100, kTip)) {
        rpc::CompactBlock block;
        ASSERT_TRUE(block.ParseFromArray(raw.data(), static_cast<int>(raw.size())));
        for (const auto& tx : block.vtx()) {
            for (const auto& output : tx.outputs()) tree.append(sapling::SaplingNode{hash_of(output.cmu())});
        }
        if (std::find(asked.begin(), asked.end(), height) != asked.end()) trees[height] = util::toHex(tree.toBytes());
    }
    for (const std::uint64_t height : asked) {
        SCOPED_TRACE("height " + std::to_string(height));
        const auto state = grpcconnector::get_tree_state(server.uri(), false, height);
        ASSERT_FALSE(grpcconnector::is_error(state)) << grpcconnector::error_text(state);
        const auto& got = std::get<grpcconnector::TreeState>(state);
        EXPECT_EQ(got.height, height);
        EXPECT_EQ(got.network, "main");
        const auto block = grpcconnector::get_block(server.uri(), false, height);
        ASSERT_FALSE(grpcconnector::is_error(block)) << grpcconnector::error_text(block);
        const auto& served = std::get<grpcconnector::CompactBlock>(block).hash;
        EXPECT_EQ(got.hash, sapling::txidToText(hash_of(std::string(served.begin(), served.end()))));
        EXPECT_EQ(got.sapling_tree, trees.at(height));
    }
    EXPECT_TRUE(grpcconnector::is_error(grpcconnector::get_tree_state(server.uri(), false, kTip + 1)));
    EXPECT_TRUE(grpcconnector::is_error(grpcconnector::get_block(server.uri(), false, kTip + 1)));
}

// A new wallet on a bench chain starts from the server's tree state at its birthday, as on any
// chain, and scans only the blocks after it. Its blocks carry no headers: the tree is checked
// against the server's tree state 100 blocks lower and the blocks between, once.
TEST(SimBenchChain, ANewWalletStartsAtItsBirthday) {
    constexpr std::uint64_t kTip = 20099;
    auto server = bench_server(17, kTip);
    lightclient::test::TestDataHome home;
    auto created = lightclient::LightClient::create_new(lightclient::test::connect(server), kTip);
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<lightclient::LightClient>>(created))
        << std::get<std::string>(created);
    const auto client = std::get<std::shared_ptr<lightclient::LightClient>>(created);
    EXPECT_EQ(client->last_scanned_height(), static_cast<std::int32_t>(kTip - 4)) << "the tip less the anchor offset";
    const auto synced = client->sync(false);
    ASSERT_TRUE(std::holds_alternative<lightclient::Json>(synced)) << lightclient::test::text_of(synced);
    EXPECT_EQ(client->last_scanned_height(), static_cast<std::int32_t>(kTip));
    std::size_t checks = 0;
    for (const auto& record : server.requests()) {
        if (record.method != "GetBlockRange") continue;
        rpc::BlockRange range;
        ASSERT_TRUE(range.ParseFromArray(record.request.data(), static_cast<int>(record.request.size())));
        if (range.end().height() == kTip - 4) {
            EXPECT_EQ(range.start().height(), kTip - 103) << "the check's blocks below the birthday";
            ++checks;
            continue;
        }
        EXPECT_GE(range.start().height(), kTip - 3);
    }
    EXPECT_EQ(checks, 1u);
    EXPECT_GE(server.request_count("GetBlockRange"), 2u);
}

// A restore of a busy wallet: a full sync over a bench chain that pays 20 notes to its first
// address finds every note, its value and its memo (which only the fetched transactions carry),
// with witnesses that lead to the roots of a tree built from the chain's own commitments.
TEST(SimBenchChain, ARestoredWalletsFullSyncFindsEveryNote) {
    constexpr std::uint64_t kTip = 3099;
    constexpr std::size_t kNotes = 20;
    // The first address of the wallet the seed phrase restores, learnt against a plain chain.
    sapling::PaymentAddress to;
    {
        lightclient::test::TestDataHome home;
        LightServer plain;
        const auto client = lightclient::test::restore(lightclient::test::connect(plain));
        ASSERT_TRUE(client);
        to = lightclient::test::first_zaddr(*client);
    }
    LightServer server(paying(11, kTip, kNotes, to));
    lightclient::test::TestDataHome home;
    const auto client = lightclient::test::restore(lightclient::test::connect(server));
    ASSERT_TRUE(client);
    ASSERT_EQ(lightclient::test::first_zaddr(*client), to);
    const auto synced = client->sync(false);
    ASSERT_TRUE(std::holds_alternative<lightclient::Json>(synced)) << lightclient::test::text_of(synced);
    EXPECT_EQ(client->last_scanned_height(), static_cast<std::int32_t>(kTip));

    // The roots after each of the last blocks, from every commitment of the chain in order.
    constexpr std::uint64_t kRootsKept = 200;
    std::map<std::uint64_t, Hash32> roots;
    sapling::CommitmentTree tree;
    for (const auto& [height, raw] : stream(server, 100, kTip)) {
        rpc::CompactBlock block;
        ASSERT_TRUE(block.ParseFromArray(raw.data(), static_cast<int>(raw.size())));
        for (const auto& tx : block.vtx()) {
            for (const auto& output : tx.outputs()) tree.append(sapling::SaplingNode{hash_of(output.cmu())});
        }
        if (height + kRootsKept > kTip) roots[height] = tree.root().bytes;
    }

    const auto wallet = client->wallet().read();
    EXPECT_EQ(wallet->zbalance(), kNotes * 1000 + kNotes * (kNotes - 1) / 2);
    std::map<std::uint64_t, std::string> memos;  // by value
    std::map<std::uint64_t, std::int32_t> heights;
    const auto txs = wallet->txs().read();
    for (const auto& [txid, tx] : *txs) {
        EXPECT_TRUE(tx.full_tx_scanned);
        for (const auto& note : tx.notes) {
            SCOPED_TRACE("the note of " + std::to_string(note.note.value) + " mottis");
            memos[note.note.value] = lightwallet::LightWallet::memo_text(note.memo).value_or("<no memo>");
            heights[note.note.value] = tx.block;
            ASSERT_FALSE(note.witnesses.empty());
            ASSERT_LE(note.witnesses.size(), kRootsKept);
            EXPECT_EQ(note.witnesses.back().root().bytes, roots.at(kTip));
            for (std::size_t j = 0; j < note.witnesses.size(); ++j) {
                EXPECT_EQ(note.witnesses[j].root().bytes, roots.at(kTip - (note.witnesses.size() - 1) + j))
                    << "witness " << j;
            }
        }
    }
    std::map<std::uint64_t, std::string> expected_memos;
    std::map<std::uint64_t, std::int32_t> expected_heights;
    for (std::size_t k = 0; k < kNotes; ++k) {
        expected_memos[1000 + k] = "bench " + std::to_string(k);
        // The middles of 20 stretches of 150 blocks from 100.
        expected_heights[1000 + k] = static_cast<std::int32_t>(100 + 75 + 150 * k);
    }
    EXPECT_EQ(memos, expected_memos);
    EXPECT_EQ(heights, expected_heights);
}

}  // namespace
}  // namespace zentara::sim::lightd
