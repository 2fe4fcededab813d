/*
 * Drives the App's refresh scheduling against a node simulator and checks both what the App
 * reports, such as its page and timer intervals, and which node calls the trace recorded. The
 * fixture tests let running work finish with settle() and clear the trace before the step under
 * test, so that the calls found afterwards belong to that step. The last two tests need no node
 * and pass plain values to a label function and a throttle check.
 */
#include <ctime>

#include <gtest/gtest.h>

#include "app_node_fixture.h"

namespace zentara {
namespace {

using test::AppNodeTest;
using Service = services::NetworkRefreshService;
using Timer = Service::RefreshTimer;

TEST_F(AppNodeTest, APageSwitchWhileSyncingKeepsTheReducedSetButRefreshesAtOnce) {
    sim_->control("/control/set", {{"longestchain", 5000}});
    connect();
    app_.refreshCoreData();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(app_.state().syncing);
    clearTrace();
    app_.setCurrentPage(ui::Send);
    EXPECT_EQ(app_.currentPage(), ui::Send);
    EXPECT_TRUE(app_.reducedRefresh());
    const float expected[] = {10, 0, 0, 0};
    for (int timer = 0; timer < 4; ++timer) EXPECT_EQ(app_.refreshService().timerInterval(timer), expected[timer]);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(methodsFrom("Send tab / Address refresh").empty());

    // The peers page opens the Overview.
    app_.setCurrentPage(ui::Peers);
    EXPECT_EQ(app_.currentPage(), ui::Overview);
}

TEST_F(AppNodeTest, ALockedWalletStoresThePageButAsksNothing) {
    connect();
    app_.state().encrypted = true;
    app_.state().locked = true;
    clearTrace();
    app_.setCurrentPage(ui::History);
    EXPECT_EQ(app_.currentPage(), ui::History);
    const auto wanted = Service::intervalsForPage(ui::History);
    EXPECT_EQ(app_.refreshService().timerInterval(1), wanted.transactions);
    EXPECT_TRUE(idle());
    // Even with its interval timers due, the update must start no job. The loop below reports any
    // call by source and method, which tells more than a failed emptiness check.
    app_.refreshService().makeIntervalTimersDue();
    app_.update();
    EXPECT_TRUE(idle());
    for (const Traced& call : trace()) ADD_FAILURE() << call.source << ": " << call.method;
}

TEST_F(AppNodeTest, TheTransactionTimerAsksOnlyWhatThePageNeeds) {
    const std::string address = newShieldedAddress();
    fund(address, 1.0);
    connect();
    app_.refreshTransactionData();
    ASSERT_TRUE(settle());
    ASSERT_EQ(app_.lastTxHeight(), app_.state().blocks);
    ASSERT_FALSE(app_.fullTxRefreshPending());

    // Up to date on the Market page: the timer passes without a node call.
    app_.setCurrentPage(ui::Market);
    ASSERT_TRUE(settle());
    clearTrace();
    app_.refreshService().makeTimerDue(Timer::Transactions);
    app_.update();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(trace().empty());

    // Out of date on the Overview: a full refresh, not the recent poll.
    app_.setCurrentPage(ui::Overview);
    ASSERT_TRUE(settle());
    app_.refreshNow();
    clearTrace();
    app_.refreshService().makeTimerDue(Timer::RecentTransactions);
    app_.update();  // the address refresh that refreshNow asked for goes first
    ASSERT_TRUE(settle());
    app_.refreshService().makeTimerDue(Timer::Transactions);
    app_.update();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(methodsFrom("Overview tab / Transaction refresh").empty());
    // The recent poll's timer was made due as well, yet no call carries its label: the full
    // refresh takes its place.
    EXPECT_TRUE(methodsFrom("Overview tab / Recent transaction poll").empty());
    EXPECT_EQ(app_.lastTxHeight(), app_.state().blocks);
}

// Page numbers that name no page, here 42 and -1, become "App" without " tab", and a null action
// counts as none.
TEST(PageSourceLabel, PageThenAction) {
    EXPECT_EQ(pageSourceLabel(ui::Settings, ""), "Settings");
    EXPECT_EQ(pageSourceLabel(42, "Peer refresh"), "App / Peer refresh");
    EXPECT_EQ(pageSourceLabel(ui::Mining, "Mining refresh"), "Mining tab / Mining refresh");
    EXPECT_EQ(pageSourceLabel(-1, nullptr), "App");
}

TEST(AdaptiveThrottle, WaitsTenTimesTheLastDuration) {
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    EXPECT_TRUE(App::isAdaptiveRefreshAllowed(0, 1500));
    EXPECT_TRUE(App::isAdaptiveRefreshAllowed(now, 0));
    // A last duration of 1500 ms times ten gives a wait of 15 s, so 14 s after the last run is too
    // early and 15 s is enough.
    EXPECT_FALSE(App::isAdaptiveRefreshAllowed(now - 14, 1500));
    EXPECT_TRUE(App::isAdaptiveRefreshAllowed(now - 15, 1500));
}

}  // namespace
}  // namespace zentara
