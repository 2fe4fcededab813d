/*
 * Drives an App without a window or a node through start-up, settings recovery, page choice and
 * shutdown. Most tests build a local App inside the fixture's ImGui context; those that need
 * settings, a client or a worker call init() first and shutdownSync() last. State that a node
 * would normally report, such as being connected or encrypted, is set directly through state().
 * Results that arrive later are awaited with waitFor, and messages are read from the captured log
 * or the shared notifications.
 */
#include "app/app.h"

#include <imgui.h>

#include <chrono>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/test_waits.h"
#include "support/imgui_context.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "ui/widgets/notifications.h"

namespace zentara {
namespace {

// init applies the skin's colours to the Dear ImGui style, so a context must exist; no
// window or GL context is needed.
class AppTest : public ::testing::Test {
protected:
    AppTest() { context_ = test::CreateImGuiContext(); }
    // The App objects are locals of the test bodies, so they are gone before the context is
    // destroyed.
    ~AppTest() override { ImGui::DestroyContext(context_); }

    ImGuiContext* context_;
};

TEST_F(AppTest, FreshAppIsDisconnectedOnTheOverview) {
    App app;
    EXPECT_EQ(app.statusText(), "Disconnected");
    EXPECT_EQ(app.currentPage(), 0);
    // Client and settings are created by init(), so callers have to expect null before it.
    EXPECT_EQ(app.rpcClient(), nullptr);
    EXPECT_EQ(app.settings(), nullptr);
    EXPECT_FALSE(app.workersBusy());
}

TEST_F(AppTest, InitStartsTheNodeClientAndWorker) {
    test::LogCapture log;
    App app;
    ASSERT_TRUE(app.init());
    EXPECT_TRUE(log.has("Initializing VantorMorvel..."));
    EXPECT_TRUE(log.has("Initialization complete"));
    ASSERT_NE(app.settings(), nullptr);
    ASSERT_NE(app.rpcClient(), nullptr);
    EXPECT_FALSE(app.rpcClient()->isConnected());
    ASSERT_NE(app.rpcWorker(), nullptr);
    EXPECT_TRUE(app.rpcWorker()->isRunning());
    // With no connection made yet, the console uses the main client and has none of its own.
    EXPECT_EQ(app.consoleRpcClient(), app.rpcClient());
    app.beginShutdown();
    app.shutdownSync();
}

TEST_F(AppTest, MissingActiveWalletFallsBackToTheDefault) {
    {
        Settings settings;
        settings.active_wallet_file = "gone.dat";
        ASSERT_TRUE(settings.save());
    }
    test::LogCapture log;
    App app;
    ASSERT_TRUE(app.init());
    EXPECT_EQ(app.settings()->active_wallet_file, "wallet.dat");
    EXPECT_TRUE(log.has("[App] active wallet 'gone.dat' not found at startup"));
    const auto& history = ui::Notifications::instance().history;
    ASSERT_FALSE(history.empty());
    // rfind with position 0 matches only at the start, so this checks the beginning of the message
    // and leaves the rest open.
    EXPECT_EQ(history.back().message.rfind("Your last-used wallet file (gone.dat) was not found", 0), 0u);
    EXPECT_EQ(history.back().level, ui::NotificationLevel::Warning);
    // A second Settings object reads the file again, which shows that the fallback was saved and
    // not just changed in memory.
    Settings reloaded;
    ASSERT_TRUE(reloaded.load());
    EXPECT_EQ(reloaded.active_wallet_file, "wallet.dat");
    app.shutdownSync();
}

TEST_F(AppTest, ShutdownIsIdempotentAndCompletesAfterOneSecond) {
    test::LogCapture log;
    App app;
    ASSERT_TRUE(app.init());
    // Taken before beginShutdown(), so the time measured here is never shorter than the App's own.
    // That keeps both one-second checks below valid on a slow machine.
    const auto begun = std::chrono::steady_clock::now();
    app.beginShutdown();
    // A repeated call must change nothing; the log may hold a single "starting" line.
    app.beginShutdown();
    EXPECT_TRUE(app.shuttingDown());
    EXPECT_EQ(app.shutdownStatus(), "Disconnecting...");
    int starts = 0;
    for (const std::string& line : log.messages()) starts += line.rfind("beginShutdown: starting", 0) == 0;
    EXPECT_EQ(starts, 1);
    // Not complete within its second; a look that a busy machine delayed past it tells nothing.
    const bool early = app.isShutdownComplete();
    if (std::chrono::steady_clock::now() - begun < std::chrono::seconds(1)) {
        EXPECT_FALSE(early);
    }
    // Complete once its work is done and the second is over, however slowly the work went.
    ASSERT_TRUE(test::waitFor([&] { return app.isShutdownComplete(); }, test::kMustCome));
    EXPECT_GE(std::chrono::steady_clock::now() - begun, std::chrono::seconds(1));
    app.shutdownSync();
    // The worker object is still there after the shutdown, but its thread has stopped.
    EXPECT_FALSE(app.rpcWorker()->isRunning());
}

// shutdownSync() has to stop the worker by itself when beginShutdown() was never called.
TEST_F(AppTest, SyncShutdownWithoutBeginTakesTheFallback) {
    test::LogCapture log;
    App app;
    ASSERT_TRUE(app.init());
    app.shutdownSync();
    EXPECT_TRUE(log.has("Synchronous shutdown fallback..."));
    EXPECT_FALSE(app.rpcWorker()->isRunning());
}

// The page is checked when it is set: FullNodeConsole and Explorer turn into Overview, while the
// plain number 14 is kept as given.
TEST_F(AppTest, PagesNotOfferedBecomeTheOverview) {
    App app;
    struct Case {
        int32_t request;
        int32_t page;
    };
    const Case cases[] = {{ui::Send, ui::Send}, {ui::FullNodeConsole, ui::Overview}, {ui::Settings, ui::Settings},
                          {ui::Explorer, ui::Overview}, {14, 14}};
    for (const Case& c : cases) {
        app.setCurrentPage(c.request);
        EXPECT_EQ(app.currentPage(), c.page) << c.request;
    }
}

// The widths are tried in this order on purpose: once 799 has collapsed the sidebar, 859 still
// keeps it collapsed and 860 is the first width that opens it.
TEST_F(AppTest, SidebarCollapseFollowsTheWindowWidth) {
    App app;
    app.applySidebarCollapse(799, 1);
    EXPECT_TRUE(app.sidebarCollapsed());
    app.applySidebarCollapse(859, 1);
    EXPECT_TRUE(app.sidebarCollapsed());
    app.applySidebarCollapse(860, 1);
    EXPECT_FALSE(app.sidebarCollapsed());
}

TEST_F(AppTest, EmbeddedNodeIsUnavailable) {
    test::LogCapture log;
    App app;
    EXPECT_FALSE(app.startEmbeddedDaemon());
    EXPECT_FALSE(app.startEmbeddedDaemon());
    int lines = 0;
    for (const std::string& line : log.messages()) lines += line.rfind("Embedded daemon support unavailable", 0) == 0;
    // Both failed starts are logged; the second is not swallowed as a repeat.
    EXPECT_EQ(lines, 2);
    EXPECT_FALSE(app.isEmbeddedDaemonRunning());
    EXPECT_FALSE(app.hasPinVault());
}

TEST_F(AppTest, DaemonStatusTextRoundTrips) {
    App app;
    EXPECT_EQ(app.daemonStatusText(), "");
    app.setDaemonStatusText("Error: gone");
    EXPECT_EQ(app.daemonStatusText(), "Error: gone");
}

TEST_F(AppTest, TransactionLoadingTexts) {
    App app;
    EXPECT_EQ(app.transactionLoadingText(), "");
    // Being connected is set by hand, so the refresh is queued with no node to answer it and its
    // text stays visible. Warming up then hides the text although the refresh is still queued.
    app.state().connected = true;
    app.refreshNow();
    EXPECT_EQ(app.transactionLoadingText(), "Queued transaction refresh");
    app.state().warmingUp = true;
    EXPECT_EQ(app.transactionLoadingText(), "");
}

// These exact values must hold; another starting value or mixing step would change them.
TEST(ClipboardHash, UsesTheShellsOwnOffsetBasis) {
    EXPECT_EQ(clipboardHash(""), 1469598103934665603ULL);
    EXPECT_EQ(clipboardHash("a"), 0x44bd8ad473cd9906ULL);
}

// The timeout is twice the auto-lock time but at least 600 seconds: 120 gives 240 and is raised to
// 600, while 301 gives 602 and stands. Zero or a negative auto-lock gives 86400, one day, and null
// settings give the minimum.
TEST(CredentialCheck, TheNodeStaysUnlockedTwiceTheAutoLockButTenMinutesAtLeast) {
    EXPECT_EQ(credentialCheckTimeout(nullptr), 600);
    Settings settings;
    for (const auto& [autoLock, timeout] : {std::pair{120, 600}, {900, 1800}, {0, 86400}, {-5, 86400}, {301, 602}}) {
        settings.auto_lock_timeout = autoLock;
        EXPECT_EQ(credentialCheckTimeout(&settings), timeout) << autoLock;
    }
}

TEST_F(AppTest, CredentialCheckWithoutAVaultAsksTheNodeOnlyForAnEncryptedWallet) {
    App app;
    ASSERT_TRUE(app.init());
    std::vector<bool> answers;
    // A null callback has to be accepted even when the answer comes at once.
    app.verifyDebugCredential("1234", nullptr);
    app.verifyDebugCredential("1234", [&](bool ok) { answers.push_back(ok); });
    ASSERT_EQ(answers, std::vector<bool>{true}) << "nothing to check, answered at once";

    // Now the node has to be asked. The wait keeps calling update() so that the worker's answer
    // can be delivered; with no node connected that answer is false.
    app.state().encrypted = true;
    app.verifyDebugCredential("1234", [&](bool ok) { answers.push_back(ok); });
    EXPECT_TRUE(test::waitFor(
        [&] {
            app.update();
            return answers.size() >= 2;
        },
        test::kMustCome));
    EXPECT_EQ(answers, (std::vector<bool>{true, false})) << "no node answers here";
    app.shutdownSync();
}

TEST_F(AppTest, NodeLifecycleActionsOnlySayTheyAreUnavailable) {
    App app;
    ASSERT_TRUE(app.init());
    // Notifications are shared and init() may add some, so the test counts from here: three calls
    // must add exactly three entries.
    const std::size_t before = ui::Notifications::instance().history.size();
    app.repairWallet();
    app.restartDaemon();
    app.reinstallBundledDaemon();
    const auto& history = ui::Notifications::instance().history;
    ASSERT_EQ(history.size(), before + 3);
    EXPECT_EQ(history.back().message, "Full-node lifecycle actions are unavailable in lite build");
    app.shutdownSync();
}

}  // namespace
}  // namespace zentara
