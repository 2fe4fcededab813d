#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <thread>

#include "client_support.h"
#include "../grpcconnector/sim_requests.h"
#include "../grpcconnector/sim_support.h"
#include "lightlib/grpcconnector/messages.h"
#include "lightlib/lightwallet/fault.h"
#include "service.pb.h"
#include "support/test_env.h"
#include "tools/sim/lightd/sapling_output.h"

namespace lightclient {
namespace {

using grpcconnector::test::block_ranges;

using zentara::sim::lightd::LightServer;
using zentara::sim::lightd::ServerOptions;
namespace rpc = ::cash::z::wallet::sdk::rpc;

class LightClientSync : public ::testing::Test {
protected:
    void SetUp() override {
        client = test::restore(config);
        ASSERT_TRUE(client);
        client->set_retry_pause(RetryPause{std::chrono::milliseconds(1)});
    }
    Json sync_ok() {
        auto result = client->sync(false);
        if (auto* error = std::get_if<std::string>(&result)) {
            ADD_FAILURE() << *error;
            return {};
        }
        return std::get<Json>(result);
    }
    std::vector<std::pair<std::uint64_t, std::uint64_t>> block_ranges() { return grpcconnector::test::block_ranges(server); }
    // The wallet's one transaction is read in full, its note's memo with it.
    void expect_only_payment_read(const char* memo) {
        auto wallet = client->wallet().read();
        auto txs = wallet->txs().read();
        ASSERT_EQ(txs->size(), 1u);
        EXPECT_TRUE(txs->begin()->second.full_tx_scanned);
        EXPECT_EQ(lightwallet::LightWallet::memo_text(txs->begin()->second.notes.at(0).memo), memo);
    }
    std::string wallet_hash_at(std::int32_t height) {
        auto wallet = client->wallet().read();
        for (const auto& block : *wallet->blocks().read()) {
            if (block.height == height) return lightwallet::txid_text(block.hash);
        }
        return "";
    }

    test::TestDataHome home;
    LightServer server;
    LightClientConfig config = test::connect(server);
    std::shared_ptr<LightClient> client;
};

TEST_F(LightClientSync, FollowsTheChainAndAtItsTipAnswersSuccessAlone) {
    const auto first = sync_ok();
    EXPECT_EQ(first.dump(), R"({"result":"success","latest_block":120,"downloaded_bytes":)" +
                                std::to_string(first["downloaded_bytes"].get<std::uint64_t>()) + "}");
    EXPECT_GT(first["downloaded_bytes"].get<std::uint64_t>(), 0u);
    EXPECT_EQ(client->last_scanned_height(), 120);
    const auto status = client->status();
    EXPECT_FALSE(status.is_syncing);
    EXPECT_EQ(status.synced_blocks, 120u);

    const auto ranges_before = block_ranges().size();
    EXPECT_EQ(sync_ok().dump(), R"({"result":"success"})");
    EXPECT_EQ(block_ranges().size(), ranges_before);
}

TEST_F(LightClientSync, ReceivesAPaymentWithItsMemo) {
    const auto to = test::first_zaddr(*client);
    server.queue_sapling_payment(to, 250000, *sapling::Memo::fromText("for the wallet"));
    server.mine_block();
    sync_ok();
    auto wallet = client->wallet().read();
    EXPECT_EQ(wallet->zbalance(), 250000u);
    auto txs = wallet->txs().read();
    ASSERT_EQ(txs->size(), 1u);
    const auto& tx = txs->begin()->second;
    EXPECT_TRUE(tx.full_tx_scanned);
    ASSERT_EQ(tx.notes.size(), 1u);
    EXPECT_EQ(lightwallet::LightWallet::memo_text(tx.notes[0].memo), "for the wallet");
}

// A sync whose transaction fetch fails is no success, however often it is tried: the attempt
// after it finds the wallet at the tip and must still read what the failed one could not.
TEST_F(LightClientSync, TransactionsAFailedAttemptCouldNotReadAreReadBeforeSuccess) {
    const auto to = test::first_zaddr(*client);
    server.queue_sapling_payment(to, 250000, *sapling::Memo::fromText("read me"));
    server.mine_block();
    server.set_unimplemented("GetTransaction");
    const auto failed = client->sync(false);
    ASSERT_TRUE(std::holds_alternative<std::string>(failed)) << std::get<Json>(failed).dump();
    EXPECT_NE(std::get<std::string>(failed).find("Error fetching all txns for memos"), std::string::npos);
    EXPECT_EQ(client->last_scanned_height(), 121) << "the blocks themselves were scanned";

    server.clear_faults();
    EXPECT_EQ(sync_ok().dump(), R"({"result":"success"})");
    expect_only_payment_read("read me");
}

// A server that answers GetTransaction with another transaction of its chain, or with none, is
// at fault: that is logged, nothing of the answer is scanned (the decoy asked before the payment
// comes back as the payment itself, whose memo must not be taken from it), and the payment stays
// unread while the sync goes on with its blocks. It is asked for again at each sync and read
// once the server answers right.
TEST_F(LightClientSync, ATransactionTheServerAnswersWithAnotherOrNoneIsNeverScanned) {
    const auto to = test::first_zaddr(*client);
    const auto paid = server.queue_sapling_payment(to, 250000, *sapling::Memo::fromText("read me"));
    server.mine_block();
    const auto unread = [&] {
        auto wallet = client->wallet().read();
        auto txs = wallet->txs().read();
        EXPECT_EQ(txs->size(), 1u) << "no entry for the transaction the server sent instead";
        if (txs->empty()) return false;
        const auto& tx = txs->begin()->second;
        return !tx.full_tx_scanned && tx.notes.size() == 1 && !lightwallet::LightWallet::memo_text(tx.notes[0].memo);
    };
    struct Case {
        zentara::sim::lightd::TransactionFault fault;
        const char* logged;
    };
    const std::string id = lightwallet::txid_text(paid);
    for (const Case& c : {Case{zentara::sim::lightd::TransactionFault::Other, "The server sent transaction "},
                          Case{zentara::sim::lightd::TransactionFault::Empty, "The server sent no transaction for "}}) {
        SCOPED_TRACE(c.logged);
        grpcconnector::test::LogCapture log;
        server.set_transaction_fault(c.fault);
        const auto asked = server.request_count("GetTransaction");
        sync_ok();
        EXPECT_GT(server.request_count("GetTransaction"), asked);
        EXPECT_TRUE(unread());
        EXPECT_EQ(client->last_scanned_height(), 121) << "the blocks themselves were scanned";
        EXPECT_GE(log.count(std::string(c.logged)), 1u);
        EXPECT_GE(log.count("for transaction " + id + "; it stays unread until the server sends it"), 1u);
    }

    server.clear_faults();
    EXPECT_EQ(sync_ok().dump(), R"({"result":"success"})");
    expect_only_payment_read("read me");
}

// The list tells a send whose full transaction is unread: its payment to someone else is not
// named yet, and the entry says so until the server answers with the transaction asked for.
TEST_F(LightClientSync, TheListSaysWhetherASendsPaymentsHaveBeenRead) {
    server.queue_sapling_payment(test::first_zaddr(*client), 200000);
    server.mine_block();
    server.set_tip_height(server.tip_height() + 5);
    sync_ok();
    const auto sent_entry = [&](const std::string& txid) {
        for (const auto& entry : client->transactions_json()) {
            if (entry["txid"] == txid && entry.contains("outgoing_metadata")) return Json(entry);
        }
        return Json();
    };
    ::testing::internal::CaptureStdout();
    const auto sent = client->send({{server.own_address(), 50000, std::string("thanks")}}, kDefaultFee);
    ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(sent.index(), 0u) << std::get<1>(sent);
    const std::string txid = std::get<0>(sent);
    const Json pending = sent_entry(txid);
    EXPECT_EQ(pending.value("unconfirmed", false), true) << pending.dump();
    EXPECT_EQ(pending.value("full_tx_read", false), true) << "the wallet made it: " << pending.dump();
    ASSERT_EQ(pending["outgoing_metadata"].size(), 1u) << pending.dump();

    server.set_transaction_fault(zentara::sim::lightd::TransactionFault::Other);
    sync_ok();
    const Json unread = sent_entry(txid);
    EXPECT_FALSE(unread.contains("unconfirmed")) << "mined: " << unread.dump();
    EXPECT_EQ(unread["outgoing_metadata"], Json::array()) << unread.dump();
    EXPECT_EQ(unread.value("full_tx_read", true), false) << unread.dump();
    EXPECT_EQ(unread["amount"], -60000) << "what left the wallet, the fee included";

    server.clear_faults();
    sync_ok();
    const Json read = sent_entry(txid);
    EXPECT_EQ(read.value("full_tx_read", false), true) << read.dump();
    ASSERT_EQ(read["outgoing_metadata"].size(), 1u) << read.dump();
    EXPECT_EQ(read["outgoing_metadata"][0]["address"], server.own_address());
    EXPECT_EQ(read["outgoing_metadata"][0]["value"], 50000);
}

TEST_F(LightClientSync, ARollbackOfThreeBlocksRecovers) {
    sync_ok();
    // A rollback is seen when the next block does not follow on.
    server.reorg_from(118);
    server.set_tip_height(121);
    EXPECT_NE(wallet_hash_at(120), lightwallet::txid_text(server.block_hash(120)));
    sync_ok();
    EXPECT_EQ(client->last_scanned_height(), 121);
    for (std::int32_t h : {117, 118, 119, 120, 121}) {
        EXPECT_EQ(wallet_hash_at(h), lightwallet::txid_text(server.block_hash(h))) << h;
    }
}

TEST_F(LightClientSync, AServerBehindTheWalletIsTriedSixTimes) {
    sync_ok();
    server.set_tip_height(110);
    const auto before = server.request_count("GetLatestBlock");
    auto result = client->sync(false);
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    EXPECT_EQ(std::get<std::string>(result), "Server's latest block(110) is behind ours(120)");
    EXPECT_EQ(server.request_count("GetLatestBlock") - before, 6u);
    EXPECT_EQ(client->last_scanned_height(), 120);
}

TEST_F(LightClientSync, AnUnscannableBlockFailsAtOnceWithoutRollingBack) {
    sync_ok();
    const auto hash_120 = wallet_hash_at(120);
    server.set_tip_height(121);
    // Decodes as a compact block, but its commitment is no field element's 32 bytes.
    grpcconnector::CompactBlock bad;
    bad.height = 121;
    bad.hash.assign(32, 0x21);
    const auto prev = server.block_hash(120);
    bad.prev_hash.assign(prev.begin(), prev.end());
    grpcconnector::CompactTx tx;
    tx.hash.assign(32, 0x33);
    grpcconnector::CompactSaplingOutput output;
    output.cmu.assign(31, 0xff);
    output.epk.assign(32, 0x01);
    output.ciphertext.assign(52, 0x02);
    tx.outputs.push_back(output);
    bad.vtx.push_back(tx);
    server.set_raw_replies("GetBlockRange", {grpcconnector::encode(bad)});
    const auto before = block_ranges().size();
    auto result = client->sync(false);
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    EXPECT_EQ(std::get<std::string>(result), "Error scanning block 121");
    // One download per attempt, never a rollback pass.
    EXPECT_EQ(block_ranges().size() - before, 6u);
    EXPECT_EQ(client->last_scanned_height(), 120);
    EXPECT_EQ(wallet_hash_at(120), hash_120);
}

// A server that keeps sending one block that does not fit below it: each attempt gives up after
// one rollback instead of walking back over the same block a hundred times, and the wallet keeps
// its blocks.
TEST_F(LightClientSync, AForgedBlockEndsTheAttemptAfterOneRollback) {
    sync_ok();
    server.mine_block();
    server.mine_block();
    server.forge_block(121);
    const auto before = block_ranges().size();
    const auto result = client->sync(false);
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    EXPECT_EQ(std::get<std::string>(result),
              "The server sent a block above height 120 that does not fit its own chain. Aborting.");
    EXPECT_EQ(block_ranges().size() - before, 12u) << "two downloads in each of six attempts";
    EXPECT_EQ(client->last_scanned_height(), 120);
    EXPECT_EQ(wallet_hash_at(120), lightwallet::txid_text(server.block_hash(120)));

    server.clear_faults();
    EXPECT_EQ(sync_ok()["latest_block"], 122);
    EXPECT_EQ(client->last_scanned_height(), 122);
}

TEST_F(LightClientSync, ClearingDropsTheBlocksAndARescanFindsThemAgain) {
    server.queue_sapling_payment(test::first_zaddr(*client), 70000);
    server.mine_block();
    sync_ok();
    client->clear_state_to(0);
    EXPECT_EQ(client->last_scanned_height(), 99);
    auto rescanned = client->rescan();
    ASSERT_TRUE(std::holds_alternative<Json>(rescanned)) << std::get<std::string>(rescanned);
    EXPECT_EQ(client->wallet().read()->zbalance(), 70000u);
    EXPECT_EQ(client->last_scanned_height(), 121);
}

// A server that sends no block headers and answers the tree after the block above the birthday
// (under the birthday's height and hash) is caught by the check against its blocks below: the
// restore and a rescan from the birthday each drop that tree and build it from the activation
// height. A rescan from the activation height takes no tree state at all and comes to the same.
TEST(LightClientRescanFrom, TheActivationHeightTakesNoTreeStateFromTheServer) {
    test::TestDataHome home;
    ServerOptions options;
    options.tip_height = 20000;
    options.filler_every = 1000;
    LightServer server(options);
    server.set_tree_state_fault(zentara::sim::lightd::TreeStateFault::NextBlocksTree);
    server.serve_without_headers("GetBlock");
    auto client = test::restore(test::connect(server), 14999);
    ASSERT_TRUE(client);
    client->set_retry_pause(RetryPause{std::chrono::milliseconds(1)});
    const auto tip_root = [&] {
        auto wallet = client->wallet().read();
        const auto blocks = wallet->blocks().read();
        return blocks->empty() ? std::string() : lightwallet::txid_text(blocks->back().tree.root().bytes);
    };
    const std::string chain_root = lightwallet::txid_text(server.tree_root(20000));
    const auto tree_states = [&] { return server.request_count("GetTreeState"); };
    EXPECT_EQ(client->last_scanned_height(), 99) << "the wrong tree was believed";
    ASSERT_TRUE(std::holds_alternative<Json>(client->sync(false)));
    EXPECT_EQ(client->last_scanned_height(), 20000);
    EXPECT_EQ(tip_root(), chain_root);
    EXPECT_EQ(tree_states(), 2u) << "the birthday's and the one below it";

    auto again = client->rescan();
    ASSERT_TRUE(std::holds_alternative<Json>(again)) << std::get<std::string>(again);
    EXPECT_EQ(tree_states(), 4u);
    EXPECT_EQ(tip_root(), chain_root) << "the birthday's tree state is the same wrong one, dropped again";
    const Json told = client->take_save_events_json();
    ASSERT_TRUE(told.contains("start_tree")) << told.dump();
    EXPECT_EQ(told["start_tree"]["height"], 14999);

    grpcconnector::test::LogCapture log;
    auto scanned = client->rescan(0);
    ASSERT_TRUE(std::holds_alternative<Json>(scanned)) << std::get<std::string>(scanned);
    EXPECT_EQ(tree_states(), 4u) << "no tree state was asked for";
    EXPECT_EQ(block_ranges(server).back().second, 20000u);
    EXPECT_EQ(client->last_scanned_height(), 20000);
    EXPECT_EQ(tip_root(), chain_root);
    EXPECT_EQ(log.count("Cleared wallet state to height 0"), 1u);
    EXPECT_TRUE(client->take_save_events_json().is_null()) << "nothing was refused";
    // Saved, as every rescan is: a client opened from the file has the chain's tree.
    client.reset();
    auto reopened = LightClient::read_from_disk(test::connect(server));
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<LightClient>>(reopened));
    client = std::get<std::shared_ptr<LightClient>>(reopened);
    EXPECT_EQ(tip_root(), chain_root);
}

// The issue's wrong balance: a payment to the wallet and a send of it that leaves change. Restored
// from a server that sends no headers and the tree after the block above the birthday, the notes
// would sit one block's outputs off their places, no spend would match, and the payment and the
// change would both count. The restore drops that tree, and the balance is the change alone.
TEST_F(LightClientSync, ARestoreFromAServerWithAWrongTreeAndNoHeadersCountsEverySpend) {
    const auto to = test::first_zaddr(*client);
    server.queue_sapling_payment(to, 50'000'000);
    server.mine_block();
    sync_ok();
    lightwallet::Hash32 nullifier{};
    {
        auto wallet = client->wallet().read();
        auto txs = wallet->txs().read();
        ASSERT_EQ(txs->size(), 1u);
        nullifier = txs->begin()->second.notes.at(0).nullifier;
    }
    // The send as the chain holds it: the note spent, the change back to the wallet.
    sapling::Transaction send;
    sapling::SpendDescription spend;
    spend.nullifier = nullifier;
    send.shieldedSpends.push_back(spend);
    send.shieldedOutputs.push_back(
        *zentara::sim::lightd::make_sapling_output(to, 39'990'000, sapling::Memo::empty(), std::nullopt));
    server.queue_transaction(send);
    server.mine_block();
    server.set_tip_height(server.tip_height() + 4);
    sync_ok();
    constexpr std::uint64_t kRight = 39'990'000;
    ASSERT_EQ(client->wallet().read()->zbalance(), kRight);

    server.set_tree_state_fault(zentara::sim::lightd::TreeStateFault::NextBlocksTree);
    server.serve_without_headers("GetBlock");
    test::TestDataHome restored_home;
    auto restored = test::restore(test::connect(server), 115);
    ASSERT_TRUE(restored);
    restored->set_retry_pause(RetryPause{std::chrono::milliseconds(1)});
    EXPECT_TRUE(restored->file_events_json().contains("start_tree"));
    ASSERT_TRUE(std::holds_alternative<Json>(restored->sync(false)));
    EXPECT_EQ(restored->last_scanned_height(), static_cast<std::int32_t>(server.tip_height()));
    const Json balance = restored->balance_json();
    EXPECT_EQ(balance["zbalance"], kRight) << "not 89990000: the payment and its change";
    EXPECT_EQ(restored->wallet().read()->zbalance(), kRight);
}

// A transaction the server keeps answering wrongly is asked for at every sync, and logged the
// first time for each kind of answer: another transaction, none, bytes that are no transaction.
// (The first sync also asks for the block's filler as a decoy, which the server answers with the
// payment: a line about the filler, not counted here.)
TEST_F(LightClientSync, ATransactionAnsweredWronglyAtEverySyncIsLoggedOncePerKindOfAnswer) {
    const auto to = test::first_zaddr(*client);
    const auto paid = server.queue_sapling_payment(to, 250000, *sapling::Memo::fromText("read me"));
    server.mine_block();
    const std::string id = lightwallet::txid_text(paid);
    grpcconnector::test::LogCapture log;
    const auto lines = [&](const std::string& part) {
        std::size_t count = 0;
        for (const auto& record : log.records()) {
            count += record.message.find(part) != std::string::npos &&
                     record.message.find("transaction " + id) != std::string::npos &&
                     record.message.find("sent transaction " + id) == std::string::npos;
        }
        return count;
    };
    const std::string unread = "; it stays unread until the server sends it";
    server.set_transaction_fault(zentara::sim::lightd::TransactionFault::Other);
    for (int i = 0; i < 5; ++i) sync_ok();
    EXPECT_EQ(lines("The server sent transaction "), 1u);
    server.set_transaction_fault(zentara::sim::lightd::TransactionFault::Empty);
    for (int i = 0; i < 5; ++i) sync_ok();
    EXPECT_EQ(lines("The server sent no transaction for "), 1u);
    server.set_transaction_fault(zentara::sim::lightd::TransactionFault::Other);
    for (int i = 0; i < 3; ++i) sync_ok();
    EXPECT_EQ(lines(unread), 2u) << "each kind once";

    server.clear_faults();
    rpc::RawTransaction junk;
    junk.set_data("no transaction");
    junk.set_height(121);
    const std::string reply = junk.SerializeAsString();
    server.set_raw_replies("GetTransaction", {zentara::sim::lightd::Bytes(reply.begin(), reply.end())});
    const auto asked = server.request_count("GetTransaction");
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(std::holds_alternative<std::string>(client->sync(false)));
    EXPECT_GE(server.request_count("GetTransaction") - asked, 12u) << "six attempts a sync";
    EXPECT_EQ(lines("Failed to read transaction "), 1u);

    server.clear_faults();
    sync_ok();
    expect_only_payment_read("read me");
}

// A server that names a tip above the blocks it sends: the wallet takes the blocks that came and
// says how far it got. The sync is "incomplete", its latest block the height scanned, with the
// tip the server named beside it; the status keeps the scanned height. The fault is logged once
// however often the sync runs into it, and the sync succeeds again once the blocks come.
TEST_F(LightClientSync, ATipTheServerNamesAndNeverDeliversIsNotCountedAsSynced) {
    server.set_tip_above_chain(10);
    grpcconnector::test::LogCapture log;
    const auto first = sync_ok();
    EXPECT_EQ(first["result"], "incomplete") << first.dump();
    EXPECT_EQ(first["latest_block"], 120);
    EXPECT_EQ(first["server_tip"], 130);
    EXPECT_GT(first["downloaded_bytes"].get<std::uint64_t>(), 0u);
    EXPECT_EQ(client->last_scanned_height(), 120);
    auto status = client->status();
    EXPECT_FALSE(status.is_syncing);
    EXPECT_EQ(status.synced_blocks, 120u);
    EXPECT_EQ(status.total_blocks, 130u);
    const std::string told =
        "The server named block 130 as its tip but sent blocks only up to 120: the wallet is synced to 120";
    EXPECT_EQ(log.count(told), 1u);

    for (int i = 0; i < 3; ++i) {
        const auto again = sync_ok();
        EXPECT_EQ(again.dump(), R"({"result":"incomplete","latest_block":120,"server_tip":130,"downloaded_bytes":0})");
    }
    EXPECT_EQ(log.count(told), 1u) << "logged once";
    EXPECT_EQ(log.count("Synced to 130"), 0u);

    server.set_tip_height(125);
    EXPECT_EQ(sync_ok()["latest_block"], 125);
    EXPECT_EQ(log.count("The server named block 135 as its tip but sent blocks only up to 125"), 1u);
    server.clear_faults();
    EXPECT_EQ(sync_ok().dump(), R"({"result":"success"})");
    EXPECT_EQ(client->last_scanned_height(), 125);
}

// A clear (a rescan's first step) holds off syncs until the wallet has its starting block again:
// a sync that came between the dropped blocks and the tree state at the birthday would scan from
// the activation height, and the rescan from the birthday would become the longest scan there is.
TEST(LightClientRescanFrom, NoSyncComesBetweenAClearAndItsStartingBlock) {
    test::TestDataHome home;
    LightServer server;
    auto client = test::restore(test::connect(server), 110);
    ASSERT_TRUE(client);
    ASSERT_TRUE(std::holds_alternative<Json>(client->sync(false)));
    server.set_stall("GetTreeState", 0, std::chrono::milliseconds(3'600'000));
    grpcconnector::test::LogCapture log;
    const std::size_t asked = server.request_count("GetTreeState");
    auto clearing = std::async(std::launch::async, [&] { client->clear_state_to(110); });
    ASSERT_TRUE(zentara::test::waitFor([&] { return server.request_count("GetTreeState") > asked; }))
        << "the clear asks for the tree state";
    auto syncing = std::async(std::launch::async, [&] { return client->sync(false); });
    // A sync that does not wait for the clear has ended by now.
    log.wait_for("Synced to 120", std::chrono::seconds(2));
    server.clear_faults();
    clearing.get();
    ASSERT_TRUE(std::holds_alternative<Json>(syncing.get()));
    auto wallet = client->wallet().read();
    const auto blocks = wallet->blocks().read();
    ASSERT_FALSE(blocks->empty());
    EXPECT_EQ(blocks->front().height, 110) << "the wallet starts at its birthday again";
    EXPECT_EQ(blocks->back().height, 120);
    EXPECT_EQ(lightwallet::txid_text(blocks->back().tree.root().bytes), lightwallet::txid_text(server.tree_root(120)));
}

// 60,000 blocks: the batches of 25,000 show in the requested ranges.
TEST(LightClientLongSync, SixtyThousandBlocksTakeThreeBatches) {
    test::TestDataHome home;
    ServerOptions options;
    options.tip_height = 60099;
    options.bench = zentara::sim::lightd::BenchChain{};
    options.bench->empty_blocks = true;
    LightServer server(options);
    auto client = test::restore(test::connect(server));
    ASSERT_TRUE(client);
    auto result = client->sync(false);
    ASSERT_TRUE(std::holds_alternative<Json>(result)) << std::get<std::string>(result);
    // Each batch's blocks come over several streams side by side, none crossing into the next
    // batch, together every block once.
    const auto ranges = block_ranges(server);
    const std::vector<std::pair<std::uint64_t, std::uint64_t>> batches = {{100, 25099}, {25100, 50099}, {50100, 60099}};
    ASSERT_FALSE(ranges.empty());
    EXPECT_EQ(ranges.front().first, 100u);
    EXPECT_EQ(ranges.back().second, 60099u);
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        if (i > 0) {
            EXPECT_EQ(ranges[i].first, ranges[i - 1].second + 1);
        }
        const bool inside = std::any_of(batches.begin(), batches.end(), [&](const auto& batch) {
            return ranges[i].first >= batch.first && ranges[i].second <= batch.second;
        });
        EXPECT_TRUE(inside) << ranges[i].first << "-" << ranges[i].second;
    }
    EXPECT_EQ(client->last_scanned_height(), 60099);
}

}  // namespace
}  // namespace lightclient

namespace lightclient {
namespace {

TEST(LightClientSyncProgress, ALineOnlyWhenMoreThanAHundredBlocksRemain) {
    struct Case {
        std::uint64_t tip;
        std::string printed;
    };
    const Case cases[] = {{200, "\n"}, {201, "Syncing 100/201\r\n"}};
    for (const auto& c : cases) {
        test::TestDataHome home;
        zentara::sim::lightd::ServerOptions options;
        options.tip_height = c.tip;
        zentara::sim::lightd::LightServer server(options);
        auto client = test::restore(test::connect(server));
        ASSERT_TRUE(client);
        testing::internal::CaptureStdout();
        auto result = client->sync(true);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << c.tip;
        EXPECT_TRUE(std::holds_alternative<Json>(result));
    }
}

}  // namespace
}  // namespace lightclient

namespace lightclient {
namespace {

// A wallet fault met while a block is scanned on the pool ends the sync on its own thread,
// where the command entry turns it into its fault reply.
TEST(LightClientSyncFault, AFaultOnThePoolReachesTheSyncsCaller) {
    test::TestDataHome home;
    zentara::sim::lightd::LightServer server;
    auto client = test::restore(test::connect(server));
    ASSERT_TRUE(client);
    client->wallet().read().mut().txs_for_test().mark_damaged();
    EXPECT_THROW(client->sync(false), lightwallet::Fault);
    EXPECT_EQ(client->last_scanned_height(), 99);
}

}  // namespace
}  // namespace lightclient
