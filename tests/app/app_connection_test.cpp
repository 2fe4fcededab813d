/*
 * Drives an App against a node simulator and checks what a connection, its loss and the later
 * refreshes do to the wallet state and to the RPC calls made. A test acts on the App, waits with
 * pumpUntil or settle until the answers have been handled, then compares app_.state() with the
 * simulator's own state. The simulator's trace is read by source label, so a test can tell which
 * part of the App asked for a method; clearTrace goes before an action whose calls are to be
 * judged alone. Faults and warm-up messages are set on the simulator, not in the App.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "app_node_fixture.h"
#include "support/log_capture.h"

namespace zentara {
namespace {

using test::AppNodeTest;
using Service = services::NetworkRefreshService;

TEST_F(AppNodeTest, ConnectingReadsTheKeptInfoAndBringsUpTheFastLane) {
    test::LogCapture log;
    connect();
    // An exact list, not a search: connecting may make one call under this label and no second
    // one.
    EXPECT_EQ(methodsFrom("Startup / Connection init"), std::vector<std::string>{"getwalletinfo"});
    // The fast lane comes up after the connection itself, so the test waits for its log line
    // before it asks for the client.
    ASSERT_TRUE(pumpUntil([&] { return log.has("[FastLane] "); }));
    EXPECT_TRUE(log.has("[FastLane] Secondary RPC client connected"));
    EXPECT_EQ(app_.statusText(), "Connected");
    EXPECT_EQ(app_.state().blocks, sim_->state()["tip"].get<int>());
    EXPECT_TRUE(app_.state().encryptionKnown);
    EXPECT_TRUE(app_.fastRpcClient()->isConnected());
    // The Overview's core refresh takes the fast lane once it is up.
    clearTrace();
    // The trace was emptied just before, so the calls found below can only come from this refresh.
    app_.refreshCoreData();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(methodsFrom("Overview tab / Core refresh").empty());
    EXPECT_EQ(app_.savedConfig().port, sim_->port());
}

TEST_F(AppNodeTest, ARefusedConnectionLeavesTheAppDisconnected) {
    rpc::ConnectionConfig wrong = config();
    wrong.rpcpassword = "not-the-password";
    app_.connectToNode(wrong);
    // Waits for the attempt to end, not for a connection: connected stays false here and waiting
    // for it would only run into the time limit.
    ASSERT_TRUE(pumpUntil([this] { return !app_.state().connecting; }));
    EXPECT_FALSE(app_.state().connected);
    EXPECT_NE(app_.statusText(), "Connected");
    EXPECT_EQ(app_.fastRpcClient(), nullptr);
}

TEST_F(AppNodeTest, WarmingUpShowsTheLoadingPhaseUntilGetinfoAnswers) {
    // The high count keeps the node warming up through the checks that follow; the second control
    // call below sets it to 0 and so ends the phase.
    sim_->control("/control/warmup", {{"count", 1000}, {"message", "Loading block index..."}});
    app_.connectToNode(config());
    ASSERT_TRUE(pumpUntil([this] { return app_.state().connected; }));
    // Connected and warming up hold together: the node is reached, but core refreshes are held
    // back and only the warm-up poll runs.
    EXPECT_TRUE(app_.state().warmingUp);
    ASSERT_TRUE(settle());
    EXPECT_EQ(app_.statusText(), "Loading blockchain data...");
    EXPECT_EQ(app_.state().warmupText, "Loading blockchain data...");
    EXPECT_FALSE(methodsFrom("Startup / Warmup poll").empty());
    EXPECT_TRUE(methodsFrom("Overview tab / Core refresh").empty());

    sim_->control("/control/warmup", {{"count", 0}});
    app_.refreshCoreData();
    // Waiting for idle() as well lets the refreshes that follow the warm-up finish, so that their
    // calls are in the trace when it is read.
    ASSERT_TRUE(pumpUntil([this] { return !app_.state().warmingUp && idle(); }));
    EXPECT_EQ(app_.statusText(), "Connected");
    EXPECT_EQ(app_.state().warmupText, "");
    EXPECT_EQ(app_.state().blocks, sim_->state()["tip"].get<int>());
    // The full refresh follows the end of the warm-up.
    EXPECT_FALSE(methodsFrom("Overview tab / Core refresh").empty());
    EXPECT_FALSE(methodsFrom("Overview tab / Address refresh").empty());
}

TEST(DaemonLoadingStatus, TheFirstNamedPhaseDecides) {
    struct Case {
        std::string message;
        std::string title;
        bool hasDetail;
    };
    // The second row names two phases and must still give a single title. The last row names none:
    // the message itself becomes the title and the detail stays empty.
    const Case cases[] = {
        {"Loading block index...", "Loading blockchain data...", true},
        {"Verifying blocks... Loading wallet", "Loading blockchain data...", true},
        {"Rescanning...", "Scanning for transactions...", true},
        {"Pruning blockstore...", "Optimizing storage...", true},
        {"Something else", "Something else", false},
    };
    for (const Case& c : cases) {
        const DaemonLoadingText text = daemonLoadingStatus(c.message);
        EXPECT_EQ(text.title, c.title) << c.message;
        // The detail is read through its first character, so it has to point to a string even when
        // there is nothing to say: "" and not null.
        EXPECT_EQ(*text.detail != '\0', c.hasDetail) << c.message;
    }
}

TEST_F(AppNodeTest, ThreeEmptyCoreResultsLoseTheConnectionAndSettleEveryWaitingSend) {
    const std::string from = newShieldedAddress();
    fund(from, 5.0);
    connect();
    app_.refreshAddressData();
    ASSERT_TRUE(settle());
    // A long step keeps the operation unfinished until the connection is lost. If it ended sooner,
    // the callback would bring the send's real result instead of an unknown one.
    setOperationStep(600000);
    int calls = 0;
    // Starts at the opposite of what is expected, as fate does below, so a callback that never ran
    // cannot pass the checks.
    bool okSeen = true;
    std::string detail;
    SendFate fate = SendFate::Failed;
    app_.sendTransaction(from, newShieldedAddress(), 1.0, 0.0001, "", [&](const SendOutcome& outcome) {
        ++calls;
        okSeen = outcome.sent();
        fate = outcome.fate;
        detail = outcome.text;
    });
    ASSERT_TRUE(pumpUntil([this] { return !app_.pendingOperationIds().empty(); }));
    ASSERT_TRUE(settle());  // the refreshes an accepted send asks for

    sim_->fault({{"method", "*"}, {"error", {{"code", -1}, {"message", "down"}}}});
    // Rounds 1 and 2 leave the connection standing, and the third failure in a row drops it.
    // Settling inside the loop makes each refresh count as a round of its own.
    for (int round = 1; round <= 3; ++round) {
        app_.refreshCoreData();
        ASSERT_TRUE(settle()) << round;
        EXPECT_EQ(app_.state().connected, round < 3) << round;
    }
    EXPECT_EQ(app_.statusText(), "Lost connection to daemon");
    // Losing the connection has to answer the waiting callback exactly once; a second call would
    // report the same send twice.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(okSeen);
    EXPECT_EQ(fate, SendFate::Unknown) << "the node may have broadcast it";
    EXPECT_EQ(detail, "Status not known \xE2\x80\x94 check History before trying again.");
    EXPECT_TRUE(app_.pendingOperationIds().empty());
    EXPECT_TRUE(app_.pendingSends().empty());
    EXPECT_EQ(app_.fastRpcWorker(), nullptr);
    // After the loss no job may still count as in flight, since such a mark would outlive the
    // connection whose answer it waits for.
    for (int job = 0; job < Service::kJobCount; ++job) {
        EXPECT_FALSE(app_.refreshService().isInFlight(static_cast<Service::Job>(job))) << job;
    }
}

TEST_F(AppNodeTest, ACoreResultWithChainDataResetsTheFailureCount) {
    connect();
    sim_->fault({{"method", "*"}, {"error", {{"code", -1}, {"message", "down"}}}});
    // Two rounds are one short of the three that drop the connection, so the counter can be seen
    // at 2 and then going back to 0.
    for (int round = 0; round < 2; ++round) {
        app_.refreshCoreData();
        ASSERT_TRUE(settle());
    }
    EXPECT_EQ(app_.coreRefreshFailures(), 2);
    sim_->reset();
    app_.refreshCoreData();
    ASSERT_TRUE(settle());
    EXPECT_EQ(app_.coreRefreshFailures(), 0);
    EXPECT_TRUE(app_.state().connected);
}

TEST_F(AppNodeTest, AResultFromBeforeAReconnectChangesNothing) {
    newShieldedAddress();
    connect();
    app_.state().shieldedAddresses.clear();
    // The delay holds the one answer back long enough for the connection to be dropped while the
    // request is still under way.
    sim_->fault({{"method", "z_listaddresses"}, {"delay_ms", 300}, {"times", 1}});
    app_.requestAddressRefresh();
    app_.handleConnectionLost("Lost connection to daemon");
    // The late answer is counted as stale, which proves that it did arrive and was dropped;
    // without this wait the empty list below would prove nothing.
    ASSERT_TRUE(pumpUntil([this] { return app_.refreshService().jobStats(Service::Addresses).staleDropped == 1; }));
    EXPECT_TRUE(app_.state().shieldedAddresses.empty());
    // The refresh is still owed, because the dropped answer must not pass for a completed one.
    EXPECT_TRUE(app_.addressRefreshPending());
}

TEST_F(AppNodeTest, MiningRefreshAsksGetmininginfoEveryFifthCallOutsideTheMiningPage) {
    connect();
    auto callOnce = [this] {
        clearTrace();
        app_.refreshMiningInfo();
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a lambda that returns the method list.
        EXPECT_TRUE(settle());
        return methodsFrom("Overview tab / Mining refresh");
    };
    // Find the call that asks, then four quiet ones and the fifth that asks alone.
    std::vector<std::string> asked;
    // Connecting may already have moved the call counter, so the asking call can be any of the
    // first five. From there the rhythm is fixed: four empty lists, then one getmininginfo.
    for (int i = 0; i < 5 && asked.empty(); ++i) asked = callOnce();
    ASSERT_EQ(asked, std::vector<std::string>{"getmininginfo"});
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(callOnce().empty()) << i;
    EXPECT_EQ(callOnce(), std::vector<std::string>{"getmininginfo"});

    app_.setCurrentPage(ui::Mining);
    // Lets whatever the page change started finish first, so that it does not mix with the calls
    // traced in the loop.
    ASSERT_TRUE(settle());
    for (int i = 0; i < 5; ++i) {
        clearTrace();
        app_.refreshMiningInfo();
        ASSERT_TRUE(settle());
        const auto methods = methodsFrom("Mining tab / Mining refresh");
        // Searches the list instead of comparing it whole, since other methods may be asked in the
        // same refresh.
        EXPECT_NE(std::find(methods.begin(), methods.end(), "getlocalsolps"), methods.end()) << i;
    }
}

TEST_F(AppNodeTest, PeerRefreshFillsThePeerTable) {
    connect();
    app_.state().peers.clear();
    app_.refreshPeerInfo();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(methodsFrom("Overview tab / Peer refresh").empty());
    // The time stamp, not the number of rows, shows that the answer was taken in.
    EXPECT_GT(app_.state().peersUpdatedAt, 0);
}

}  // namespace
}  // namespace zentara
