// The App's node operations against the node simulator: auto-shield of mined coins, the
// default ban list, the search for the lowest block the node still serves, and the
// reconciliation after a chain bootstrap.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app_node_fixture.h"
#include "support/log_capture.h"
#include "ui/widgets/notifications.h"

namespace zentara {
namespace {

bool toasted(const std::string& text) {
    const auto& history = ui::Notifications::instance().history;
    return std::any_of(history.begin(), history.end(), [&](const auto& entry) { return entry.message == text; });
}

class AppAutoShieldTest : public test::AppNodeTest {
protected:
    void SetUp() override {
        AppNodeTest::SetUp();
        app_.settings()->auto_shield = true;
        app_.settings()->default_fee = 0.0001;
    }

    // One core refresh with balances, applied.
    void coreRefresh() {
        app_.state().coreUpdatedAt = 0;  // past the balance throttle
        app_.refreshCoreData();
        // Settled includes the auto-shield job's answer, which may still wait for its frame.
        ASSERT_TRUE(pumpUntil([&] { return idle() && !app_.autoShieldInFlight(); }));
    }

    // Core refreshes until the wallet state shows `balance` as its confirmed transparent funds.
    void refreshUntilBalance(double balance) {
        for (int i = 0; i < 5 && std::abs(app_.state().transparentConfirmed - balance) > 1e-9; ++i) coreRefresh();
        ASSERT_NEAR(app_.state().transparentConfirmed, balance, 1e-9);
    }

    // Core refreshes until the node has been asked to shield `count` times in all.
    void refreshUntilShieldCalls(size_t count) {
        for (int i = 0; i < 5 && paramsOf("z_shieldcoinbase").size() < count; ++i) coreRefresh();
    }

    // Core refreshes until the node's own auto-shield report has been read.
    void learnNodeStatus() {
        for (int i = 0; i < 5 && !app_.nodeAutoShieldKnown(); ++i) coreRefresh();
        ASSERT_TRUE(app_.nodeAutoShieldKnown());
    }

    void setNodeAutoShield(const nlohmann::json& report) { sim_->control("/control/set", {{"autoshield", report}}); }
};

TEST_F(AppAutoShieldTest, OnlyMoreThanTheFeeIsShieldedToAnOwnAddressAndAFailureIsNotRetriedOnTheSameFunds) {
    test::LogCapture log;
    // A node without the report leaves the shielding to the wallet.
    setNodeAutoShield({{"refused", true}});
    const std::string watched = sim_->control("/control/watch_shielded")["address"];
    const std::string own = newShieldedAddress();
    const std::string transparent = newTransparentAddress();
    fund(transparent, 0.0001);
    connect();
    app_.refreshAddressData();
    ASSERT_TRUE(settle());
    ASSERT_EQ(app_.state().addresses.front().address, watched);
    ASSERT_FALSE(app_.state().addresses.front().isMine);
    learnNodeStatus();
    EXPECT_FALSE(app_.nodeAutoShield());

    refreshUntilBalance(0.0001);
    coreRefresh();
    EXPECT_TRUE(paramsOf("z_shieldcoinbase").empty());

    fund(transparent, 0.00000001);
    refreshUntilBalance(0.00010001);
    const auto sent = paramsOf("z_shieldcoinbase");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], nlohmann::json::array({"*", own, "0.00010000", 50}));
    EXPECT_EQ(methodsFrom("Auto-shield / z_shieldcoinbase"), std::vector<std::string>{"z_shieldcoinbase"});
    EXPECT_TRUE(log.has("[AutoShield] Shielding 0.00010001 ZNTA to " + own));
    // The funds are no coinbase: the node refuses, and the same funds are not offered again.
    EXPECT_TRUE(log.has("[AutoShield] Error: Could not find any coinbase funds to shield."));
    EXPECT_FALSE(app_.autoShieldInFlight());
    coreRefresh();
    coreRefresh();
    EXPECT_EQ(paramsOf("z_shieldcoinbase").size(), 1u);

    // New funds are worth another attempt.
    fund(transparent, 1.0);
    refreshUntilBalance(1.00010001);
    EXPECT_EQ(paramsOf("z_shieldcoinbase").size(), 2u);
}

TEST_F(AppAutoShieldTest, MinedCoinsAreShieldedOnceWhileTheOperationRunsAndNeverWhenTheNodeShieldsThem) {
    test::LogCapture log;
    const std::string own = newShieldedAddress();
    newTransparentAddress();
    sim_->control("/control/set", {{"coinbase_maturity", 1}});
    sim_->control("/control/mine", {{"blocks", 3}, {"to_wallet", true}});
    setOperationStep(60000);
    connect();
    learnNodeStatus();
    refreshUntilShieldCalls(1);
    ASSERT_EQ(paramsOf("z_shieldcoinbase").size(), 1u);
    ASSERT_EQ(app_.pendingOperationIds().size(), 1u);
    const std::string opid = app_.pendingOperationIds().front();
    EXPECT_TRUE(log.has("[AutoShield] Started: " + opid));
    // The operation is still running: no second job on the same coins.
    coreRefresh();
    coreRefresh();
    EXPECT_EQ(paramsOf("z_shieldcoinbase").size(), 1u);

    // After a reconnect the node says it shields by itself.
    setNodeAutoShield({{"autoshield", true}, {"autoshieldaddress", own}});
    app_.handleConnectionLost("test");
    EXPECT_FALSE(app_.nodeAutoShieldKnown());
    connect();
    learnNodeStatus();
    EXPECT_TRUE(app_.nodeAutoShield());
    EXPECT_EQ(app_.nodeAutoShieldAddress(), own);
    sim_->control("/control/mine", {{"blocks", 3}, {"to_wallet", true}});
    coreRefresh();
    coreRefresh();
    EXPECT_EQ(paramsOf("z_shieldcoinbase").size(), 1u);
}

TEST_F(AppAutoShieldTest, TheStatusIsReadWithTheSettingOffAndAPlainStringReplyIsAnError) {
    test::LogCapture log;
    app_.settings()->auto_shield = false;
    setNodeAutoShield({{"autoshield", false}, {"disabled_reason", "no seed"}});
    const std::string transparent = newTransparentAddress();
    newShieldedAddress();
    fund(transparent, 2.0);
    connect();
    learnNodeStatus();
    EXPECT_EQ(app_.nodeAutoShieldDisabledReason(), "no seed");
    EXPECT_EQ(paramsOf("z_autoshieldstatus").size(), 1u);
    coreRefresh();
    EXPECT_TRUE(paramsOf("z_shieldcoinbase").empty());

    app_.settings()->auto_shield = true;
    app_.settings()->default_fee = 0.0002;
    sim_->fault({{"method", "z_shieldcoinbase"}, {"result", "opid-as-text"}, {"times", 1}});
    refreshUntilShieldCalls(1);
    const auto sent = paramsOf("z_shieldcoinbase");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][2], "0.00020000");
    EXPECT_TRUE(log.has("[AutoShield] Error: "));
    EXPECT_TRUE(app_.pendingOperationIds().empty());
    EXPECT_EQ(paramsOf("z_autoshieldstatus").size(), 1u);
}

TEST_F(AppAutoShieldTest, NothingStartsWhileTheChainSyncs) {
    const std::string transparent = newTransparentAddress();
    newShieldedAddress();
    fund(transparent, 2.0);
    sim_->control("/control/set", {{"longestchain", 5000}});
    connect();
    coreRefresh();
    coreRefresh();
    ASSERT_TRUE(app_.state().syncing);
    EXPECT_TRUE(paramsOf("z_autoshieldstatus").empty());
    EXPECT_TRUE(paramsOf("z_shieldcoinbase").empty());
}

class AppBanlistTest : public test::AppNodeTest {};

TEST_F(AppBanlistTest, TheBuiltInListBansNothingAndARefusedEntryIsNotCounted) {
    test::LogCapture log;
    ui::Notifications::instance().history.clear();
    connect();
    EXPECT_TRUE(paramsOf("setban").empty());
    EXPECT_FALSE(log.has("[Banlist]"));

    node_.call("setban", {"203.0.113.0/24", "add", 600});
    app_.applyBanlistEntries({"198.51.100.7", "203.0.113.0/24", "192.0.2.44"});
    ASSERT_TRUE(pumpUntil([&] { return log.has("[Banlist] "); }));
    EXPECT_TRUE(log.has("[Banlist] Applied 2 default bans"));
    const auto sent = paramsOf("setban");
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[1], nlohmann::json::array({"198.51.100.7", "add", 315360000}));
    EXPECT_EQ(sent[3], nlohmann::json::array({"192.0.2.44", "add", 315360000}));
    EXPECT_EQ(methodsFrom("Startup / Default banlist").size(), 3u);

    // The page's ban of an address the node bans already is refused with the node's words.
    app_.banPeer("198.51.100.7", 86400);
    ASSERT_TRUE(pumpUntil([&] { return toasted("Ban failed: Error: IP/Subnet already banned"); }));
    EXPECT_EQ(paramsOf("setban").back(), nlohmann::json::array({"198.51.100.7", "add", 86400}));
}

class AppLowestBlockTest : public test::AppNodeTest {
protected:
    test::NodeSim::Options simOptions() override {
        test::NodeSim::Options options;
        options.extraArgs = {"-simblocks=2000"};
        return options;
    }

    struct Answer {
        bool found = false;
        int height = -1;
        bool wholeChain = false;
    };

    App::LowestBlockCallback recordInto(std::optional<Answer>& answer, int& calls) {
        return [&answer, &calls](bool found, int height, bool wholeChain) {
            ++calls;
            answer = Answer{found, height, wholeChain};
        };
    }
};

TEST_F(AppLowestBlockTest, NotConnectedAnswersAtOnce) {
    std::optional<Answer> answer;
    int calls = 0;
    app_.detectLowestAvailableBlockHeight(recordInto(answer, calls));
    ASSERT_EQ(calls, 1);
    EXPECT_FALSE(answer->found);
    EXPECT_EQ(answer->height, 0);
    EXPECT_FALSE(answer->wholeChain);
}

TEST_F(AppLowestBlockTest, ThePrunedRangeIsFoundOffTheUiThreadWhileFramesRun) {
    sim_->control("/control/set", {{"pruned_below", 1000}});
    connect();
    ASSERT_EQ(app_.state().blocks, 2000);
    // Each probe takes a while, so the search outlasts many frames.
    sim_->fault({{"method", "getblockhash"}, {"delay_ms", 20}});
    std::optional<Answer> answer;
    int calls = 0;
    app_.detectLowestAvailableBlockHeight(recordInto(answer, calls));
    EXPECT_EQ(calls, 0);
    int frames = 0;
    ASSERT_TRUE(pumpUntil([&] {
        ++frames;
        return calls > 0;
    }));
    EXPECT_GT(frames, 10);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(answer->found);
    EXPECT_EQ(answer->height, 1000);
    EXPECT_FALSE(answer->wholeChain);
    EXPECT_LE(paramsOf("getblock").size(), 11u);
}

TEST_F(AppLowestBlockTest, ANodeLostDuringTheSearchFindsNothing) {
    connect();
    sim_->fault({{"method", "getblockhash"}, {"delay_ms", 100}});
    std::optional<Answer> answer;
    int calls = 0;
    app_.detectLowestAvailableBlockHeight(recordInto(answer, calls));
    ASSERT_TRUE(pumpUntil([&] { return paramsOf("getblock").size() >= 1; }));
    sim_->terminate();
    ASSERT_TRUE(pumpUntil([&] { return calls > 0; }));
    EXPECT_FALSE(answer->found);
    EXPECT_EQ(answer->height, 0);
    EXPECT_FALSE(answer->wholeChain);
}

TEST_F(AppLowestBlockTest, ABootstrapIsReconciledOnceTheNodeAnswers) {
    ui::Notifications::instance().history.clear();
    app_.markBootstrapCompleted();
    app_.update();
    EXPECT_TRUE(app_.bootstrapReconcilePending());
    connect();
    ASSERT_TRUE(pumpUntil([&] { return toasted("Full-node lifecycle actions are unavailable in lite build"); }));
    EXPECT_TRUE(toasted("Bootstrap complete \xE2\x80\x94 reconciling your wallet with the new chain data."));
    EXPECT_FALSE(app_.bootstrapReconcilePending());
    EXPECT_FALSE(methodsFrom("Rescan / Lowest available block").empty());
}

}  // namespace
}  // namespace zentara
