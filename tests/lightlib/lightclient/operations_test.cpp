/*
 * Drives a light client against a simulated light server and checks what it reports for shielding,
 * sending and listening to the mempool. A typical test restores a wallet, queues payments to it,
 * moves the server's tip, syncs, and then compares balances, list entries and the server's request
 * counts. The client learns of new blocks only where a test syncs it, so a change on the server is
 * followed by a sync before the wallet is asked about it. The send-fate tests share a fixture with
 * one funded note and use server faults to leave a send's outcome open.
 */
#include <gtest/gtest.h>

#include <thread>

#include "../grpcconnector/sim_support.h"
#include "client_support.h"
#include "lightlib/grpcconnector/connection.h"
#include "support/test_env.h"

namespace lightclient {
namespace {

using zentara::sim::lightd::LightServer;
using zentara::sim::lightd::ServerOptions;

// Gives an empty string for every status but Failed, so comparing it with a message also checks
// that the call was refused.
std::string error_of(const SendResult& result) { return result.status == SendStatus::Failed ? result.error : ""; }

// Shielding builds and proves a real transaction, which the simulator verifies.
TEST(LightClientShield, SpendsOnlyWhatIsNotAlreadyBeingShielded) {
    test::TestDataHome home;
    ServerOptions options;
    // With automatic mining off, the shield sent below stays unconfirmed until a block is asked
    // for, which the pending entry and the last refusal depend on.
    options.auto_mine = false;
    LightServer server(options);
    auto client = test::restore(test::connect(server));
    ASSERT_TRUE(client);
    client->set_retry_pause(RetryPause{std::chrono::milliseconds(1)});
    const auto taddr = test::first_taddr(*client);

    // Exactly the fee: 10000 - 10000 leaves nothing to move, so the boundary itself must be
    // refused.
    server.queue_transparent_payment(taddr, 10000);
    server.mine_block();
    ASSERT_TRUE(std::holds_alternative<Json>(client->sync(false)));
    EXPECT_EQ(error_of(client->shield(std::nullopt)),
              "Not enough transparent balance to shield. Have 10000 mottis, need more than 10000 mottis to cover tx fee");

    // One motti more makes 10001, the smallest balance that can be shielded; after the fee of
    // 10000 the entry's value is 1.
    server.queue_transparent_payment(taddr, 1);
    server.mine_block();
    ASSERT_TRUE(std::holds_alternative<Json>(client->sync(false)));
    auto shielded = client->shield(std::nullopt);
    ASSERT_EQ(shielded.status, SendStatus::Sent) << shielded.error;
    const auto pending = Json::parse(client->transactions_json().dump());
    bool found = false;
    for (const auto& entry : pending) {
        if (entry.value("unconfirmed", false) && entry["txid"] == shielded.txid) {
            found = true;
            EXPECT_EQ(entry["outgoing_metadata"][0]["value"], 1);
        }
    }
    EXPECT_TRUE(found);

    // Before it is mined, the outputs it spends are no longer there to shield.
    EXPECT_EQ(error_of(client->shield(std::nullopt)),
              "Not enough transparent balance to shield. Have 0 mottis, need more than 10000 mottis to cover tx fee");
    // The two refusals were decided in the wallet: only the shield that succeeded reached the
    // server.
    EXPECT_EQ(server.request_count("SendTransaction"), 1u);
}

// The list's sent entry of the transaction `txid`.
Json sent_entry(const LightClient& client, const std::string& txid) {
    for (const auto& entry : client.transactions_json()) {
        if (entry["txid"] == txid && entry.contains("outgoing_metadata")) return entry;
    }
    // A null value when the list has no such entry; the caller's is_object check turns it into a
    // failure.
    return Json();
}

// Moves to the wallet's own address, as a user makes them: a shield that takes a note along
// (its value comes back as change) and a send to the wallet's own address. The list names what
// each moved, where to, and leaves only the fee as the coins the wallet lost: once read, after
// the wallet is saved and opened again, and after a restore from its words.
TEST(LightClientShield, AMoveToAnOwnAddressKeepsWhatItMovedAfterAReopenAndARestore) {
    test::TestDataHome home;
    LightServer server;
    const auto config = test::connect(server);
    auto client = test::restore(config);
    ASSERT_TRUE(client);
    client->set_retry_pause(RetryPause{std::chrono::milliseconds(1)});
    const std::string zaddr = client->wallet().read()->all_zaddresses()[0];
    server.queue_sapling_payment(test::first_zaddr(*client), 500000);
    server.queue_transparent_payment(test::first_taddr(*client), 300000);
    server.mine_block();
    // Puts five more blocks on top of the payments before the wallet is asked to spend them.
    server.set_tip_height(server.tip_height() + 5);
    ASSERT_TRUE(std::holds_alternative<Json>(client->sync(false)));

    ::testing::internal::CaptureStdout();
    // What the call prints is captured and dropped. Each capture must be ended before the next
    // begins, as googletest allows only one stdout capture at a time.
    const auto shielded = client->shield(std::nullopt);
    ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(shielded.status, SendStatus::Sent) << shielded.error;
    server.set_tip_height(server.tip_height() + 5);
    ASSERT_TRUE(std::holds_alternative<Json>(client->sync(false)));
    ::testing::internal::CaptureStdout();
    const auto sent = client->send({{zaddr, 100000, std::nullopt}}, kDefaultFee);
    ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(sent.status, SendStatus::Sent) << sent.error;
    server.set_tip_height(server.tip_height() + 1);
    ASSERT_TRUE(std::holds_alternative<Json>(client->sync(false)));

    // A failed ASSERT in here leaves only this lambda, not the test, so the later checks still
    // run; the trace tells which transaction failed.
    const auto moved = [&](const LightClient& c, const std::string& txid, std::uint64_t value) {
        SCOPED_TRACE(txid);
        const Json entry = sent_entry(c, txid);
        ASSERT_TRUE(entry.is_object()) << c.transactions_json().dump(2);
        EXPECT_EQ(entry["amount"], -10000) << "only the fee left the wallet";
        EXPECT_EQ(entry["full_tx_read"], true);
        ASSERT_EQ(entry["outgoing_metadata"].size(), 1u) << entry.dump(2);
        EXPECT_EQ(entry["outgoing_metadata"][0]["address"], zaddr);
        EXPECT_EQ(entry["outgoing_metadata"][0]["value"], value);
    };
    const std::string shield_id = shielded.txid;
    const std::string send_id = sent.txid;
    // The shield moved the transparent 300000 less the fee of 10000, so 290000; the note it took
    // along must not be counted in it.
    moved(*client, shield_id, 290000);
    moved(*client, send_id, 100000);
    // Both moves stay inside the wallet, so only two fees are missing: 500000 + 300000 - 2 * 10000
    // = 780000.
    EXPECT_EQ(client->wallet().read()->zbalance(), 780000u);

    // An empty result means the save succeeded. The client is then shut down and dropped before
    // the files are opened again, so the reopened wallet answers from what was stored.
    ASSERT_FALSE(client->save());
    client->shutdown();
    client.reset();
    auto reopened = LightClient::read_from_disk(config);
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<LightClient>>(reopened)) << std::get<std::string>(reopened);
    moved(*std::get<std::shared_ptr<LightClient>>(reopened), shield_id, 290000);
    moved(*std::get<std::shared_ptr<LightClient>>(reopened), send_id, 100000);
    std::get<std::shared_ptr<LightClient>>(reopened)->shutdown();
    // Drops the client held by the variant before another wallet is restored with the same config.
    reopened = {};

    auto restored = test::restore(config, 0, 1, true);
    ASSERT_TRUE(restored);
    restored->set_retry_pause(RetryPause{std::chrono::milliseconds(1)});
    // The restored wallet has to find both moves in the chain, so it syncs before its list is
    // read.
    ASSERT_TRUE(std::holds_alternative<Json>(restored->sync(false)));
    moved(*restored, shield_id, 290000);
    moved(*restored, send_id, 100000);
    EXPECT_EQ(restored->wallet().read()->zbalance(), 780000u);
}

TEST(LightClientSend, RefusesALockedWalletAndAnEmptyList) {
    test::TestDataHome home;
    LightServer server;
    auto client = test::restore(test::connect(server));
    ASSERT_TRUE(client);
    EXPECT_EQ(error_of(client->send({}, 10000)), "Need at least one destination address");
    {
        // The block ends the write guard's life before the calls below, which need the wallet
        // themselves. An empty result from encrypt means success, and it leaves the wallet locked.
        auto wallet = client->wallet().write();
        ASSERT_FALSE(wallet->encrypt("pw"));
    }
    // The same empty list got another answer while the wallet was open: the lock is checked before
    // the destinations are.
    EXPECT_EQ(error_of(client->send({}, 10000)), "Wallet is locked");
    EXPECT_EQ(test::text_of(client->import_key("zxviews1nothing", 0)), "Wallet is locked");
    EXPECT_EQ(server.request_count("SendTransaction"), 0u);
}

// A send whose fate the server's answer leaves open: the wallet keeps its own id, marks what it
// spends, and follows that id until the transaction is mined or expires unmined.
class LightClientSendFate : public ::testing::Test {
protected:
    // Leaves each test a wallet whose only spendable money is one note of 200000. If a fatal check
    // fails here, googletest skips the test's body.
    void SetUp() override {
        client = test::restore(test::connect(server));
        ASSERT_TRUE(client);
        client->set_retry_pause(RetryPause{std::chrono::milliseconds(1)});
        server.queue_sapling_payment(test::first_zaddr(*client), 200000);
        server.mine_block();
        server.set_tip_height(server.tip_height() + 5);
        sync();
        ASSERT_EQ(spendable(), 200000u);
    }
    // The call limits hold beyond a single client, so the short send deadline some tests set is
    // put back to the defaults for whichever test runs next.
    void TearDown() override { grpcconnector::set_call_limits(grpcconnector::CallLimits{}); }

    // A failed ASSERT returns from this helper only; the calling test goes on to its next check.
    void sync() { ASSERT_TRUE(std::holds_alternative<Json>(client->sync(false))); }
    std::uint64_t spendable() { return client->wallet().read()->spendable_zbalance(); }
    SendResult pay_the_simulator() {
        ::testing::internal::CaptureStdout();
        auto sent = client->send({{server.own_address(), 50000, std::string("thanks")}}, kDefaultFee);
        ::testing::internal::GetCapturedStdout();
        return sent;
    }
    // A send the simulator takes only an hour after it was asked, past a deadline of 2 s.
    SendResult pay_past_the_deadline() {
        grpcconnector::CallLimits limits;
        limits.send_deadline = std::chrono::seconds(2);
        grpcconnector::set_call_limits(limits);
        // The hour is never waited out: the tests clear the faults when they want the held
        // transaction taken.
        server.set_send_fault(zentara::sim::lightd::SendFault::TakenLate, std::chrono::hours(1));
        return pay_the_simulator();
    }
    // The list's entries of a send, in their order.
    std::vector<Json> entries_of(const std::string& txid) {
        std::vector<Json> out;
        for (const auto& entry : client->transactions_json()) {
            // Asking for the outgoing part leaves out an entry that has the same txid but only
            // tells of money received.
            if (entry["txid"] == txid && entry.contains("outgoing_metadata")) out.push_back(entry);
        }
        return out;
    }
    // The simulator's record of a transaction named as the wallet names it.
    std::optional<zentara::sim::lightd::MinedTransaction> on_chain(const std::string& txid) {
        zentara::sim::lightd::Hash32 id{};
        for (std::size_t i = 0; i < id.size() && 2 * i + 1 < txid.size(); ++i) {
            // The txid is hex with its bytes in reverse order. For 64 digits and a 32-byte id, the
            // first pair (i = 0) goes to byte 31 and the last (i = 31) to byte 0. The loop's bound
            // takes whole pairs only, so a shorter text leaves the remaining bytes zero.
            id[id.size() - 1 - i] = static_cast<std::uint8_t>(std::stoi(txid.substr(2 * i, 2), nullptr, 16));
        }
        return server.find_transaction(id);
    }

    // Members are destroyed in reverse order: the client goes first, then the server it talks to,
    // and the data folder last.
    test::TestDataHome home;
    LightServer server;
    std::shared_ptr<LightClient> client;
};

TEST_F(LightClientSendFate, ASendAnsweredWithAnotherIdIsFollowedUnderItsOwnIdUntilItExpires) {
    // Must exist before the send, since it counts the log lines written while the call is
    // answered.
    grpcconnector::test::LogCapture log;
    server.set_send_fault(zentara::sim::lightd::SendFault::OtherId);
    const auto sent = pay_the_simulator();
    ASSERT_EQ(sent.status, SendStatus::Unknown) << sent.error;
    EXPECT_NE(sent.error.find("the light server named another transaction"), std::string::npos) << sent.error;
    ASSERT_EQ(sent.txid.size(), 64u);
    EXPECT_FALSE(on_chain(sent.txid)) << "the id is the wallet's own, not the one the server named";
    EXPECT_EQ(log.count("with another transaction id"), 1u);
    auto pending = entries_of(sent.txid);
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].value("status", ""), "unknown") << pending[0].dump();
    EXPECT_EQ(pending[0].value("unconfirmed", false), true);
    // The payment is only 50000, but it uses the wallet's one note whole, so all 200000 stop being
    // spendable.
    EXPECT_EQ(spendable(), 0u) << "what it spends stays marked: it may yet be mined";

    // Twenty blocks past the height it was made for, it can be mined no more.
    server.clear_faults();
    // The boundary is tried from both sides: 19 blocks on, the send is still open, and the next
    // sync, at 20, finds it expired.
    server.set_tip_height(server.tip_height() + 19);
    sync();
    EXPECT_EQ(entries_of(sent.txid).at(0).value("status", ""), "unknown") << "still valid for one more block";
    server.set_tip_height(server.tip_height() + 1);
    sync();
    const auto expired = entries_of(sent.txid);
    ASSERT_EQ(expired.size(), 1u) << "an expired send stays in the list";
    EXPECT_EQ(expired[0].value("status", ""), "expired") << expired[0].dump();
    EXPECT_EQ(expired[0]["outgoing_metadata"][0]["value"], 50000);
    EXPECT_EQ(spendable(), 200000u) << "its coins are back";
    EXPECT_TRUE(client->wallet().read()->mempool_txs().read()->empty());
    EXPECT_FALSE(on_chain(sent.txid));
}

TEST_F(LightClientSendFate, ASendTakenAfterTheDeadlineIsFollowedUntilItIsMined) {
    const auto sent = pay_past_the_deadline();
    ASSERT_EQ(sent.status, SendStatus::Unknown) << sent.error;
    EXPECT_EQ(sent.error.rfind("grpc-status: DeadlineExceeded", 0), 0u) << sent.error;
    EXPECT_FALSE(on_chain(sent.txid)) << "the server has not taken it yet";
    ASSERT_EQ(entries_of(sent.txid).size(), 1u);
    EXPECT_EQ(entries_of(sent.txid)[0].value("status", ""), "unknown");

    // The server takes it after all, long after the wallet stopped waiting.
    server.clear_faults();
    // The server takes the held transaction in its own time once the fault is cleared, so the test
    // polls for it; syncing earlier could miss the block.
    ASSERT_TRUE(zentara::test::waitFor([&] { return on_chain(sent.txid).has_value(); }));
    sync();
    const auto mined = entries_of(sent.txid);
    ASSERT_EQ(mined.size(), 1u);
    EXPECT_FALSE(mined[0].contains("unconfirmed")) << mined[0].dump();
    EXPECT_FALSE(mined[0].contains("status")) << "a mined send is just mined: " << mined[0].dump();
    EXPECT_EQ(mined[0]["block_height"], on_chain(sent.txid)->height);
    EXPECT_TRUE(client->wallet().read()->mempool_txs().read()->empty());
    // A mined send must have left both side lists, or it would be listed a second time.
    EXPECT_TRUE(client->wallet().read()->expired_txs().read()->empty());
    // Following a send only watches for it: the request that timed out is the only one made.
    EXPECT_EQ(server.request_count("SendTransaction"), 1u);
}

// A server that keeps to no expiry height takes and mines a send after the wallet told it
// expired: the wallet lists it mined, and no longer as expired.
TEST_F(LightClientSendFate, ASendToldExpiredThatABlockHoldsAfterAllIsListedMined) {
    const auto sent = pay_past_the_deadline();
    ASSERT_EQ(sent.status, SendStatus::Unknown) << sent.error;
    // Twenty-five blocks is past the twenty a send stays valid, while the server still holds the
    // request and has mined nothing of it.
    server.set_tip_height(server.tip_height() + 25);
    sync();
    ASSERT_EQ(entries_of(sent.txid).size(), 1u);
    ASSERT_EQ(entries_of(sent.txid)[0].value("status", ""), "expired");

    server.clear_faults();
    ASSERT_TRUE(zentara::test::waitFor([&] { return on_chain(sent.txid).has_value(); }));
    sync();
    const auto mined = entries_of(sent.txid);
    ASSERT_EQ(mined.size(), 1u) << "one row: the mined one";
    EXPECT_FALSE(mined[0].contains("status")) << mined[0].dump();
    EXPECT_EQ(mined[0]["block_height"], on_chain(sent.txid)->height);
    EXPECT_TRUE(client->wallet().read()->expired_txs().read()->empty());
}

TEST_F(LightClientSendFate, ASendThatNeverReachedTheServerFailedAndSpendsNothing) {
    // The connection is cut before the send, so the request cannot have arrived. That is why the
    // result is Failed and not Unknown, and why no note has to stay reserved.
    server.cut();
    const auto sent = pay_the_simulator();
    server.regrow();
    EXPECT_EQ(sent.status, SendStatus::Failed);
    EXPECT_EQ(sent.error.rfind("transport error", 0), 0u) << sent.error;
    EXPECT_EQ(spendable(), 200000u) << "nothing is marked: a new send may take the same notes";
    EXPECT_TRUE(client->wallet().read()->mempool_txs().read()->empty());

    // The same payment again, with the connection back: it can only succeed if the first attempt
    // left the single note free.
    const auto again = pay_the_simulator();
    ASSERT_EQ(again.status, SendStatus::Sent) << again.error;
    EXPECT_TRUE(on_chain(again.txid));
    EXPECT_FALSE(entries_of(again.txid).at(0).contains("status"));
}

}  // namespace
}  // namespace lightclient

namespace lightclient {
namespace {

using zentara::test::waitFor;

TEST(LightClientMempool, PaymentsHeardInTheMempoolAreUnconfirmedUntilShutdown) {
    test::TestDataHome home;
    LightServer server;
    auto client = test::restore(test::connect(server));
    ASSERT_TRUE(client);
    client->set_monitor_pause(MonitorPause{5, std::chrono::milliseconds(10)});
    ASSERT_TRUE(std::holds_alternative<Json>(client->sync(false)));
    client->start_mempool_monitor();
    // The payment is added only once the monitor has its stream open, so that it is heard there.
    ASSERT_TRUE(waitFor([&] { return server.request_count("GetMempoolStream") >= 1; }));
    server.add_mempool_sapling_payment(test::first_zaddr(*client), 33000);
    EXPECT_TRUE(waitFor([&] { return client->wallet().read()->unconfirmed_zbalance() == 33000; }));

    // Shutdown comes before the streams end: a monitor still running would answer a closed stream
    // by opening a new one, and the count would go on rising.
    client->shutdown();
    server.end_mempool_streams();
    const auto after = server.request_count("GetMempoolStream");
    // 300 ms is many times the monitor's 10 ms pause, long enough for a monitor still alive to
    // show itself with another request.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(server.request_count("GetMempoolStream"), after);
}

}  // namespace
}  // namespace lightclient
