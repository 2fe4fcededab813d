// Compact block scanning against the light-server simulator: notes and memos found, the
// commitment tree and witnesses in step with the chain's, reorgs, refused blocks, the mempool.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <thread>
#include <vector>

#include "lightlib/grpcconnector/mempool.h"
#include "lightlib/grpcconnector/sim_support.h"
#include "lightlib/grpcconnector/messages.h"
#include "lightlib/grpcconnector/worker_pool.h"
#include "lightlib/lightwallet/report.h"
#include "sapling/transaction/builder.h"
#include "sim_wallet.h"
#include "tools/sim/lightd/sapling_output.h"
#include "wallet_support.h"

namespace lightwallet {
namespace {

using zentara::sim::lightd::LightServer;
using zentara::sim::lightd::ServerOptions;

const SaplingNoteData& only_note(const LightWallet& wallet, const TxId& txid) {
    auto txs = wallet.txs().read();
    return txs->at(txid).notes.at(0);
}

TEST(WalletScan, FindsPaymentsMemosAndKeepsTheChainsTree) {
    LightServer server;
    auto wallet = test::restored(7);
    const auto address = wallet->all_zaddresses()[0];
    const auto txid =
        server.queue_sapling_payment(test::payment_address(address), 200000, *sapling::Memo::fromText("hello"));
    const auto paid_at = server.mine_block();
    ASSERT_FALSE(test::sync(*wallet, server, 100, paid_at));

    EXPECT_EQ(wallet->zbalance(), 200000u);
    EXPECT_EQ(wallet->zbalance(address), 200000u);
    EXPECT_EQ(wallet->zbalance(wallet->all_taddresses()[0]), 0u);
    {
        auto txs = wallet->txs().read();
        ASSERT_EQ(txs->size(), 1u);
        const auto& tx = txs->at(txid);
        EXPECT_EQ(tx.block, static_cast<std::int32_t>(paid_at));
        EXPECT_TRUE(tx.full_tx_scanned);
        ASSERT_EQ(tx.notes.size(), 1u);
        EXPECT_EQ(LightWallet::memo_text(tx.notes[0].memo), "hello");
        EXPECT_FALSE(tx.notes[0].is_change);
        EXPECT_EQ(tx.notes[0].witnesses.back().root().bytes, server.tree_root(paid_at));
    }
    EXPECT_EQ(wallet->blocks().read()->back().tree.root().bytes, server.tree_root(paid_at));
    EXPECT_EQ(wallet->all_zaddresses().size(), 6u) << "a payment to the newest address adds five";

    // Four blocks make it verified; one more makes it spendable.
    for (int i = 0; i < 4; ++i) server.mine_block();
    ASSERT_FALSE(test::sync_to_tip(*wallet, server));
    EXPECT_EQ(wallet->verified_zbalance(), 200000u);
    EXPECT_EQ(wallet->spendable_zbalance(), 0u);
    server.mine_block();
    ASSERT_FALSE(test::sync_to_tip(*wallet, server));
    EXPECT_EQ(wallet->spendable_zbalance(), 200000u);
    EXPECT_EQ(only_note(*wallet, txid).witnesses.back().root().bytes, server.tree_root(server.tip_height()));
}

TEST(WalletScan, BlockResultsAndRefusedBlocks) {
    LightServer server;
    auto wallet = test::restored(7);
    auto blocks = test::fetch_blocks(server, 100, 103);
    ASSERT_EQ(blocks.size(), 4u);
    for (std::uint64_t h : {100u, 101u})
        ASSERT_TRUE(std::holds_alternative<std::vector<TxId>>(wallet->scan_block(blocks[h])));

    auto edited = [&](std::uint64_t h, auto change) {
        auto block =
            std::get<grpcconnector::CompactBlock>(grpcconnector::decode<grpcconnector::CompactBlock>(blocks[h]));
        change(block);
        return grpcconnector::encode(block);
    };
    const auto before = test::written(*wallet);
    auto same = wallet->scan_block(blocks[101]);
    EXPECT_TRUE(std::get<std::vector<TxId>>(same).empty());
    // A block's hashes are its header's where it carries one: an edited hash field counts without it.
    EXPECT_EQ(std::get<std::int32_t>(wallet->scan_block(edited(101, [](auto& b) {
                  b.header.clear();
                  b.hash[0] ^= 1;
              }))),
              101);
    EXPECT_EQ(std::get<std::int32_t>(wallet->scan_block(blocks[103])), 101) << "a gap answers the last height";
    EXPECT_EQ(std::get<std::int32_t>(wallet->scan_block(edited(102, [](auto& b) {
                  b.header.clear();
                  b.prev_hash[0] ^= 1;
              }))),
              101);
    const Bytes garbage{0xff, 0xff, 0xff};
    EXPECT_EQ(std::get<std::int32_t>(wallet->scan_block(garbage)), -1);
    // A commitment that is no field element: the block is refused and nothing changes.
    auto bad_cmu =
        edited(102, [](auto& b) { std::fill(b.vtx[0].outputs[0].cmu.begin(), b.vtx[0].outputs[0].cmu.end(), 0xff); });
    EXPECT_EQ(std::get<std::int32_t>(wallet->scan_block(bad_cmu)), -1);
    EXPECT_EQ(test::written(*wallet), before);
    EXPECT_EQ(wallet->last_block_height(), 101);
    ASSERT_TRUE(std::holds_alternative<std::vector<TxId>>(wallet->scan_block(blocks[102])));
    EXPECT_EQ(wallet->blocks().read()->back().tree.root().bytes, server.tree_root(102));
}

TEST(WalletScan, KeepsTheNewestBlocksAndWitnesses) {
    ServerOptions options;
    options.tip_height = 100;
    LightServer server(options);
    auto wallet = test::restored(7);
    const auto txid = server.queue_sapling_payment(test::payment_address(wallet->all_zaddresses()[0]), 5000);
    ASSERT_EQ(server.mine_block(), 101u);
    server.set_tip_height(203);
    ASSERT_FALSE(test::sync(*wallet, server, 100, 203));
    EXPECT_EQ(wallet->blocks().read()->size(), 101u);
    EXPECT_EQ(wallet->blocks().read()->front().height, 103);
    const auto& note = only_note(*wallet, txid);
    EXPECT_EQ(note.witnesses.size(), 100u);
    EXPECT_EQ(note.witnesses.back().root().bytes, server.tree_root(203));
}

TEST(WalletScan, ReorgIsDetectedAndRolledBack) {
    LightServer server;
    auto wallet = test::restored(7);
    const auto txid = server.queue_sapling_payment(test::payment_address(wallet->all_zaddresses()[0]), 5000);
    server.mine_block();  // 121
    server.set_tip_height(125);
    ASSERT_FALSE(test::sync(*wallet, server, 100, 125));
    server.reorg_from(123);
    server.mine_block();
    // As the client's sync does: each answer is invalidated and the scan resumes below it.
    std::uint64_t total = 0;
    std::vector<std::int32_t> answers;
    while (auto answer = test::sync_to_tip(*wallet, server)) {
        answers.push_back(*answer);
        total += wallet->invalidate_block(*answer);
        ASSERT_LT(answers.size(), 10u);
    }
    EXPECT_EQ(answers, (std::vector<std::int32_t>{125, 124, 123}));
    EXPECT_EQ(total, 3u);
    EXPECT_EQ(only_note(*wallet, txid).witnesses.back().root().bytes, server.tree_root(126));
    EXPECT_EQ(only_note(*wallet, txid).witnesses.size(), 6u);
    EXPECT_EQ(wallet->invalidate_block(500), 0u);
    EXPECT_EQ(wallet->invalidate_block(50), 27u);
    EXPECT_TRUE(wallet->blocks().read()->empty());
    EXPECT_TRUE(wallet->txs().read()->empty());
}

TEST(WalletScan, TreeCheckpointLineEveryTenThousandBlocks) {
    ServerOptions options;
    options.sapling_activation_height = 9998;
    options.tip_height = 10001;
    LightServer server(options);
    auto wallet = test::restored(7, 0, test::main_config(9998));
    grpcconnector::test::LogCapture log;
    const auto stopped = test::sync_to_tip(*wallet, server);
    ASSERT_FALSE(stopped) << *stopped << " last " << wallet->last_block_height();
    ASSERT_EQ(log.count("Sapling tree at height\n(10000, \""), 1u);
    EXPECT_EQ(log.count("Sapling tree at height"), 1u);
}

// Blocks prepared ahead of their scan are decrypted again for keys added in between.
TEST(WalletScan, PreparedBlocksTryKeysAddedSince) {
    LightServer server;
    auto wallet = test::restored(7);
    auto reference = test::restored(7, 1);
    const auto second = reference->all_zaddresses()[1];
    const auto txid = server.queue_sapling_payment(test::payment_address(second), 8000);
    const auto paid_at = server.mine_block();
    auto blocks = test::fetch_blocks(server, 100, paid_at);
    std::vector<std::shared_ptr<const PreparedBlock>> prepared;
    for (const auto& [height, bytes] : blocks) prepared.push_back(wallet->prepare_block(bytes, {}));
    ASSERT_EQ(wallet->add_zaddr(), second);
    for (const auto& p : prepared)
        ASSERT_TRUE(std::holds_alternative<std::vector<TxId>>(wallet->scan_prepared_block(*p, {})));
    EXPECT_EQ(wallet->zbalance(second), 8000u);
    EXPECT_EQ(only_note(*wallet, txid).account, 1u);
    EXPECT_EQ(std::get<std::int32_t>(wallet->scan_prepared_block(*wallet->prepare_block(Bytes{1, 2, 3}, {}), {})), -1);
}

sapling::Transaction mempool_payment(const sapling::PaymentAddress& to, std::uint64_t value, const std::string& memo) {
    sapling::Transaction tx;
    tx.expiryHeight = 1000;
    tx.shieldedOutputs.push_back(
        *zentara::sim::lightd::make_sapling_output(to, value, *sapling::Memo::fromText(memo), std::nullopt));
    tx.valueBalance = -static_cast<std::int64_t>(value);
    return tx;
}

// A payment seen in the mempool counts as unconfirmed; mined, its entry takes the block's height.
TEST(WalletScan, MempoolPaymentsBecomeMinedOrLeave) {
    LightServer server;
    server.set_mempool_height(0);
    auto wallet = test::restored(7);
    ASSERT_FALSE(test::sync_to_tip(*wallet, server));
    const auto address = wallet->all_zaddresses()[0];
    const auto other = wallet->add_zaddr();
    const auto tx = mempool_payment(test::payment_address(address), 30000, "soon");
    server.add_mempool_transaction(tx);

    auto [sender, receiver] = grpcconnector::make_channel<grpcconnector::RawTransaction>();
    std::thread subscription(
        [&, s = std::move(sender)]() mutable { (void)grpcconnector::monitor_mempool(server.uri(), s); });
    auto raw = receiver.receive();
    server.end_mempool_streams();
    subscription.join();
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->height, 0u) << "the simulator sends the height it was told to";
    auto parsed = sapling::Transaction::fromBytes(raw->data);
    ASSERT_TRUE(parsed.ok());
    wallet->scan_mempool_tx(parsed.value(), static_cast<std::int32_t>(raw->height), true);
    wallet->scan_mempool_tx(parsed.value(), 0, true);
    EXPECT_EQ(wallet->unconfirmed_zbalance(), 30000u);
    EXPECT_EQ(wallet->unconfirmed_zbalance(address), 30000u);
    EXPECT_EQ(wallet->unconfirmed_zbalance(other), 0u);
    EXPECT_EQ(wallet->zbalance(), 30000u);
    EXPECT_EQ(wallet->incoming_mempool_txs().read()->at(tx.txid()).size(), 1u) << "the same memo is recorded once";

    // Another payment that is never mined.
    const auto lost = mempool_payment(test::payment_address(address), 7000, "never");
    wallet->scan_mempool_tx(lost, 0, true);

    const auto mined_at = server.mine_block();
    ASSERT_FALSE(test::sync_to_tip(*wallet, server));
    EXPECT_TRUE(wallet->incoming_mempool_txs().read()->empty());
    {
        auto txs = wallet->txs().read();
        ASSERT_TRUE(txs->count(tx.txid()));
        EXPECT_EQ(txs->at(tx.txid()).block, static_cast<std::int32_t>(mined_at))
            << "the block's height, not the mempool's";
        EXPECT_EQ(txs->at(tx.txid()).notes.size(), 1u);
        EXPECT_FALSE(txs->count(lost.txid())) << "a mempool-only entry leaves 20 blocks past its height";
    }
    EXPECT_EQ(wallet->zbalance(), 30000u);
    EXPECT_GE(wallet->birthday(), 100u);
}

// The received entries of a transaction of two memo outputs (a chat item) by position and memo.
std::vector<std::pair<std::uint64_t, std::string>> received_memos(const LightWallet& wallet, const std::string& txid) {
    std::vector<std::pair<std::uint64_t, std::string>> memos;
    for (const auto& entry : lightclient::transaction_list(wallet)) {
        if (entry.value("txid", "") != txid || !entry.contains("position")) continue;
        memos.emplace_back(entry["position"].get<std::uint64_t>(), entry["memo"].get<std::string>());
    }
    std::sort(memos.begin(), memos.end());
    return memos;
}

// Memos seen in the mempool keep their positions once mined, so a reader keyed by transaction
// and position takes each of them once.
TEST(WalletScan, MempoolMemosKeepTheirPositionsOnceMined) {
    LightServer server;
    auto wallet = test::restored(7);
    ASSERT_FALSE(test::sync_to_tip(*wallet, server));
    const auto address = test::payment_address(wallet->all_zaddresses()[0]);
    const auto txid = server.add_mempool_sapling_payment(
        {{address, 0, *sapling::Memo::fromText("header")}, {address, 0, *sapling::Memo::fromText("payload")}});
    const auto tx = sapling::Transaction::fromBytes(server.find_transaction(txid)->data);
    ASSERT_TRUE(tx.ok());
    wallet->scan_mempool_tx(tx.value(), 0, true);
    const std::vector<std::pair<std::uint64_t, std::string>> expected{{0, "header"}, {1, "payload"}};
    EXPECT_EQ(received_memos(*wallet, txid_text(txid)), expected) << "unconfirmed";

    server.mine_block();
    ASSERT_FALSE(test::sync_to_tip(*wallet, server));
    EXPECT_TRUE(wallet->incoming_mempool_txs().read()->empty());
    EXPECT_EQ(received_memos(*wallet, txid_text(txid)), expected) << "mined; zero-value notes are listed";
}

// A pending send's note stays current while pending; when the send expires the note is free
// again and spends beside another note at one anchor.
TEST(WalletScan, ExpiredPendingSendFreesItsNote) {
    LightServer server;
    auto wallet = test::restored(7);
    const auto address = test::payment_address(wallet->all_zaddresses()[0]);
    const auto first = server.queue_sapling_payment(address, 40000);
    server.mine_block();
    const auto second = server.queue_sapling_payment(address, 50000);
    server.mine_block();
    server.set_tip_height(130);
    ASSERT_FALSE(test::sync_to_tip(*wallet, server));

    const TxId pending{0xEE};
    auto record = WalletTx::make(130, 0, pending);
    wallet->mempool_txs_for_test().write()->emplace(pending, record);
    wallet->txs_for_test().write()->at(first).notes[0].unconfirmed_spent = pending;
    // Its change, heard in the mempool, is among the wallet's transactions as a payment seen there:
    // no block holds it, so the send is still pending.
    auto heard = WalletTx::make(130, 0, pending);
    heard.incoming_metadata.push_back(IncomingTxMetadata{wallet->all_zaddresses()[0], 1000, sapling::Memo::empty(), true});
    wallet->txs_for_test().write()->emplace(pending, heard);
    EXPECT_EQ(wallet->select_notes(4, 60000).size(), 1u);

    server.set_tip_height(149);
    ASSERT_FALSE(test::sync_to_tip(*wallet, server));
    EXPECT_EQ(wallet->mempool_txs().read()->size(), 1u) << "target 130 survives block 149";
    // Another pending send of the same height, mined in block 150, its last valid one.
    const auto mined_last = server.queue_sapling_payment(address, 1000);
    wallet->mempool_txs_for_test().write()->emplace(mined_last, WalletTx::make(130, 0, mined_last));
    ASSERT_EQ(server.mine_block(), 150u);
    ASSERT_FALSE(test::sync_to_tip(*wallet, server));
    EXPECT_TRUE(wallet->mempool_txs().read()->empty()) << "and goes after block 150";
    EXPECT_FALSE(only_note(*wallet, first).unconfirmed_spent);
    {
        auto expired = wallet->expired_txs().read();
        ASSERT_EQ(expired->size(), 1u) << "the send mined in block 150 did not expire";
        EXPECT_EQ(expired->begin()->first, pending) << "kept, for the history to say so";
    }
    const auto listed = lightclient::transaction_list(*wallet);
    const auto entry = std::find_if(listed.begin(), listed.end(),
                                    [&](const lightclient::Json& e) { return e["txid"] == txid_text(pending); });
    ASSERT_NE(entry, listed.end());
    EXPECT_EQ(entry->value("status", ""), "expired") << entry->dump();

    const auto chosen = wallet->select_notes(4, 60000);
    ASSERT_EQ(chosen.size(), 2u);
    sapling::Builder builder(150);
    for (const auto& n : chosen) {
        EXPECT_FALSE(builder.addSaplingSpend(n.extsk, n.diversifier, n.note, n.witness).has_value());
    }
    EXPECT_EQ(chosen[0].witness.root().bytes, server.tree_root(146));
    (void)second;
}


// The scan's tree, witnesses, notes, nullifiers and balance against the plain reading of the
// chain: every commitment appended one by one to a tree and to the witnesses of the wallet's
// notes. The notes sit among other outputs: two in one transaction around someone else's,
// two transactions in one block, blocks side by side, the first over a hundred blocks
// before the tip (its oldest witnesses are dropped).
TEST(WalletScan, TreeAndWitnessesMatchAppendingEveryCommitmentInTurn) {
    ServerOptions options;
    options.tip_height = 104;
    LightServer server(options);
    auto wallet = test::restored(7);
    const auto mine = test::payment_address(wallet->all_zaddresses()[0]);
    const auto other = test::payment_address(server.own_address());
    std::uint64_t paid = 0;
    const auto pay = [&](std::uint64_t value) {
        paid += value;
        return server.queue_sapling_payment(mine, value);
    };
    pay(1000);
    server.mine_block();
    server.set_tip_height(server.tip_height() + 70);
    paid += 2000 + 3000;
    server.queue_sapling_payment({{mine, 2000}, {other, 7}, {other, 8}, {mine, 3000}, {other, 9}});
    pay(4000);
    server.mine_block();
    pay(5000);
    server.mine_block();
    server.set_tip_height(server.tip_height() + 40);
    server.queue_sapling_payment({{other, 7}, {other, 8}, {other, 9}});
    pay(6000);
    server.mine_block();
    server.set_tip_height(server.tip_height() + 3);
    const std::uint64_t tip = server.tip_height();
    ASSERT_FALSE(test::sync(*wallet, server, 100, tip));
    EXPECT_EQ(wallet->zbalance(), paid);

    // The wallet's notes by commitment.
    std::map<sapling::Hash256, SaplingNoteData> notes;
    {
        auto txs = wallet->txs().read();
        for (const auto& [id, tx] : *txs) {
            for (const auto& note : tx.notes) notes.emplace(note.note.cmu()->toBytes(), note);
        }
    }
    ASSERT_EQ(notes.size(), 6u);

    sapling::CommitmentTree tree;
    std::map<std::uint64_t, sapling::CommitmentTree> trees;
    std::map<sapling::Hash256, std::vector<sapling::IncrementalWitness>> histories;
    for (const auto& [height, bytes] : test::fetch_blocks(server, 100, tip)) {
        const auto block =
            std::get<grpcconnector::CompactBlock>(grpcconnector::decode<grpcconnector::CompactBlock>(bytes));
        for (auto& [cmu, history] : histories) history.push_back(history.back());
        for (const auto& tx : block.vtx) {
            for (const auto& output : tx.outputs) {
                sapling::Hash256 cmu{};
                std::copy(output.cmu.begin(), output.cmu.end(), cmu.begin());
                const auto leaf = sapling::SaplingNode::fromCmu(*sapling::Fr::fromBytes(cmu));
                ASSERT_TRUE(tree.append(leaf));
                for (auto& [mine, history] : histories) ASSERT_TRUE(history.back().append(leaf));
                if (notes.count(cmu)) histories[cmu].push_back(sapling::IncrementalWitness::fromTree(tree));
            }
        }
        trees[height] = tree;
    }
    ASSERT_EQ(histories.size(), notes.size());
    for (const auto& [cmu, note] : notes) {
        auto expected = histories.at(cmu);
        if (expected.size() > 100) expected.erase(expected.begin(), expected.end() - 100);
        ASSERT_EQ(note.witnesses.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(note.witnesses[i].toBytes(), expected[i].toBytes()) << "witness " << i;
        }
        const auto nf = note.note.nullifier(note.extfvk.fullViewingKey().nk, expected.back().position());
        EXPECT_EQ(note.nullifier, *nf);
    }
    const auto blocks = wallet->blocks().read();
    ASSERT_EQ(blocks->size(), 101u);
    for (const auto& block : *blocks) {
        ASSERT_EQ(block.tree, trees.at(static_cast<std::uint64_t>(block.height))) << block.height;
    }
    EXPECT_EQ(blocks->back().tree.root().bytes, server.tree_root(tip));
}

}  // namespace
}  // namespace lightwallet

namespace lightwallet {
namespace {

Bytes with_spends(const Bytes& bytes, std::size_t tx, const std::vector<Hash32>& nullifiers) {
    auto block = std::get<grpcconnector::CompactBlock>(grpcconnector::decode<grpcconnector::CompactBlock>(bytes));
    for (const auto& nf : nullifiers) block.vtx.at(tx).spends.push_back(grpcconnector::CompactSaplingSpend{Bytes(nf.begin(), nf.end())});
    return grpcconnector::encode(block);
}

// Scans `blocks` in batches of `size`; the first stop answered, if any.
std::optional<std::int32_t> scan_in_batches(LightWallet& wallet, const std::vector<Bytes>& blocks, std::size_t size) {
    grpcconnector::WorkerPool pool(4);
    for (std::size_t from = 0; from < blocks.size(); from += size) {
        std::vector<std::shared_ptr<const PreparedBlock>> prepared;
        for (std::size_t i = from; i < std::min(blocks.size(), from + size); ++i) {
            prepared.push_back(wallet.prepare_block(blocks[i], pool.submitter()));
        }
        std::vector<const PreparedBlock*> batch;
        for (const auto& p : prepared) batch.push_back(p.get());
        const auto scan = wallet.scan_prepared_blocks(batch, pool.urgent_submitter());
        if (scan.stop) return *scan.stop;
        EXPECT_EQ(scan.scanned, batch.size());
    }
    return std::nullopt;
}

std::size_t tx_index(const Bytes& bytes, const TxId& txid) {
    const auto block = std::get<grpcconnector::CompactBlock>(grpcconnector::decode<grpcconnector::CompactBlock>(bytes));
    for (std::size_t t = 0; t < block.vtx.size(); ++t) {
        if (std::equal(txid.begin(), txid.end(), block.vtx[t].hash.begin(), block.vtx[t].hash.end())) return t;
    }
    ADD_FAILURE() << "no such transaction in the block";
    return 0;
}

std::map<std::string, Hash32> nullifiers_by_value(const LightWallet& wallet) {
    std::map<std::string, Hash32> out;
    auto txs = wallet.txs().read();
    for (const auto& [id, tx] : *txs) {
        for (const auto& note : tx.notes) out[std::to_string(note.note.value)] = note.nullifier;
    }
    return out;
}

// Batches of any size leave the wallet byte for byte as a scan block by block does: a note found
// in the middle of a batch, one spent in the batch that found it, one spent in a later batch,
// one found and spent well over a hundred blocks before the end, a spend beside an own output
// (change), payments to the newest address that add keys for the blocks after them, spends of
// nullifiers that are not the wallet's, and the kept blocks and their trees.
TEST(WalletScan, BatchesOfAnySizeLeaveTheWalletAsBlockByBlock) {
    LightServer server;
    auto reference = test::restored(7, 10);
    const auto address = [&](std::size_t n) { return test::payment_address(reference->all_zaddresses()[n]); };
    const auto other = test::payment_address(server.own_address());
    server.queue_sapling_payment(address(0), 1000);  // adds keys 1..5
    server.mine_block();
    server.set_tip_height(server.tip_height() + 30);
    server.queue_sapling_payment({{address(0), 2000}, {other, 7}, {address(0), 3000}});
    server.queue_sapling_payment(address(5), 4000);  // to the newest: adds keys 6..10
    server.mine_block();
    server.mine_block();
    server.set_tip_height(server.tip_height() + 3);
    server.queue_sapling_payment({{other, 8}, {address(10), 5000}});
    server.mine_block();
    server.set_tip_height(server.tip_height() + 140);
    server.queue_sapling_payment(address(1), 6000);
    server.mine_block();
    server.set_tip_height(server.tip_height() + 20);
    const auto paid_7000 = server.queue_sapling_payment(address(0), 7000);
    const auto last_paid = server.mine_block();
    server.set_tip_height(server.tip_height() + 2);

    std::vector<Bytes> blocks;
    for (auto& [height, bytes] : test::fetch_blocks(server, 100, server.tip_height())) blocks.push_back(std::move(bytes));

    // The nullifiers the wallet learns, to spend its notes in later blocks.
    auto learner = test::restored(7);
    ASSERT_FALSE(scan_in_batches(*learner, blocks, 1));
    const auto nf = nullifiers_by_value(*learner);
    ASSERT_EQ(nf.size(), 7u);
    const auto index_of = [&](std::uint64_t height) { return static_cast<std::size_t>(height - 100); };
    const std::uint64_t first_paid = 121;
    Hash32 stranger{};
    stranger.fill(0x5a);
    blocks[index_of(first_paid + 2)] = with_spends(blocks[index_of(first_paid + 2)], 0, {stranger});
    blocks[index_of(first_paid + 10)] = with_spends(blocks[index_of(first_paid + 10)], 0, {nf.at("1000"), stranger});
    blocks[index_of(first_paid + 40)] = with_spends(blocks[index_of(first_paid + 40)], 0, {nf.at("3000")});
    // A spend of a note of the same key in the transaction that pays the wallet 7000: that note
    // is change.
    blocks[index_of(last_paid)] = with_spends(blocks[index_of(last_paid)], tx_index(blocks[index_of(last_paid)], paid_7000),
                                              {nf.at("2000")});

    auto by_block = test::restored(7);
    ASSERT_FALSE(scan_in_batches(*by_block, blocks, 1));
    EXPECT_EQ(by_block->zbalance(), 4000u + 5000 + 6000 + 7000);
    {
        auto txs = by_block->txs().read();
        std::size_t spent = 0;
        std::size_t change = 0;
        for (const auto& [id, tx] : *txs) {
            for (const auto& note : tx.notes) {
                spent += note.spent.has_value();
                change += note.is_change;
            }
        }
        EXPECT_EQ(spent, 3u);
        EXPECT_EQ(change, 1u);
    }
    const auto expected = test::written(*by_block);
    // Under a sanitizer the sizes between the edges, each a full scan again, are left out: the
    // smallest batch and one batch for the whole chain still meet every case above.
    const std::vector<std::size_t> sizes =
        zentara::test::kSanitized ? std::vector<std::size_t>{2, 1000} : std::vector<std::size_t>{2, 7, 64, 150, 1000};
    for (const std::size_t size : sizes) {
        auto batched = test::restored(7);
        ASSERT_FALSE(scan_in_batches(*batched, blocks, size)) << size;
        EXPECT_EQ(test::written(*batched), expected) << "batches of " << size;
    }
}

// A batch stops at the first block that does not follow, keeping the blocks before it, and
// answers as a scan block by block would.
TEST(WalletScan, ABatchStopsAtTheFirstBlockThatDoesNotFollow) {
    LightServer server;
    server.queue_sapling_payment(test::payment_address(test::restored(7)->all_zaddresses()[0]), 1000);
    server.mine_block();
    server.set_tip_height(server.tip_height() + 10);
    std::vector<Bytes> blocks;
    for (auto& [height, bytes] : test::fetch_blocks(server, 100, server.tip_height())) blocks.push_back(std::move(bytes));
    auto edited = [&](std::size_t i, auto change) {
        auto block = std::get<grpcconnector::CompactBlock>(grpcconnector::decode<grpcconnector::CompactBlock>(blocks[i]));
        change(block);
        return grpcconnector::encode(block);
    };
    struct Case {
        const char* name;
        std::size_t at;  // the block replaced
        Bytes bytes;
        std::int32_t stop;
    };
    const std::vector<Case> cases{
        // Without its header, whose hashes would count instead of the fields.
        {"a prev hash of another chain", 25, edited(25, [](auto& b) {
             b.header.clear();
             b.prev_hash[0] ^= 1;
         }),
         124},
        {"a gap", 25, blocks[26], 124},
        {"bytes that do not decode", 25, Bytes{0xff, 0xff}, -1},
        {"a commitment that is no field element", 25,
         edited(25, [](auto& b) { std::fill(b.vtx[0].outputs[0].cmu.begin(), b.vtx[0].outputs[0].cmu.end(), 0xff); }), -1},
    };
    for (const auto& c : cases) {
        auto chain = blocks;
        chain[c.at] = c.bytes;
        auto by_block = test::restored(7);
        std::optional<std::int32_t> first_stop;
        for (const auto& bytes : chain) {
            auto result = by_block->scan_block(bytes);
            if (auto* stop = std::get_if<std::int32_t>(&result)) {
                first_stop = *stop;
                break;
            }
        }
        EXPECT_EQ(first_stop, c.stop) << c.name;
        auto batched = test::restored(7);
        grpcconnector::WorkerPool pool(2);
        std::vector<std::shared_ptr<const PreparedBlock>> prepared;
        std::vector<const PreparedBlock*> batch;
        for (const auto& bytes : chain) prepared.push_back(batched->prepare_block(bytes, {}));
        for (const auto& p : prepared) batch.push_back(p.get());
        const auto scan = batched->scan_prepared_blocks(batch, pool.urgent_submitter());
        EXPECT_EQ(scan.stop, c.stop) << c.name;
        EXPECT_EQ(scan.scanned, c.at) << c.name;
        EXPECT_EQ(scan.touched.size(), 1u) << c.name << ": the paid block";
        EXPECT_EQ(test::written(*batched), test::written(*by_block)) << c.name;
        EXPECT_EQ(batched->last_block_height(), 124) << c.name;
    }
}

}  // namespace
}  // namespace lightwallet
