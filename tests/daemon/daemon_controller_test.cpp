/*
 * Exercises the daemon controller from plain decisions, such as the stop plan and the height
 * parser, up to runs against a simulated node. In those runs the controller's daemon gets an
 * isolated data folder before it starts, and the test then polls with waitFor, because state and
 * output change while the node runs in a process of its own. One-shot flags, the crash count and
 * the read offset are used up or moved on by calls, so the order of the checks matters.
 */
#include "daemon/daemon_controller.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "daemon/node_probes.h"
#include "daemon/sim_support.h"
#include "data/settings.h"
#include "support/fixed_port.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "util/paths.h"

namespace zentara::daemon {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

TEST(LastReportedHeight, TheLastHeightInTheOutputCounts) {
    struct Case {
        const char* output;
        int32_t expected;
    };
    // Digits are read up to the first other character, so 12a gives 12. Missing digits and a
    // height of zero both come back as -1, the same as no match.
    const Case cases[] = {
        {"UpdateTip: height=1200  x\nUpdateTip: height=1250 y\n", 1250},
        {"tip height=", -1},
        {"height=0 ", -1},
        {"height=12a", 12},
        {"no height here", -1},
        {"", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(lastHeightIn(c.output), c.expected) << c.output;
}

TEST(StopPlan, KeepRunningWinsThenExternalThenStop) {
    DaemonController controller;
    auto plan = controller.planStop(false, false);
    EXPECT_EQ(plan.stopDaemon, 1);
    EXPECT_STREQ(plan.reason, "stopping managed daemon");
    EXPECT_STREQ(plan.message, "Sending stop command to daemon...");
    // With both arguments set, the keep-running reason is the one reported, so it takes
    // precedence.
    plan = controller.planStop(true, true);
    EXPECT_EQ(plan.stopDaemon, 0);
    EXPECT_STREQ(plan.reason, "keep_daemon_running enabled");
    EXPECT_STREQ(plan.message, "Disconnecting (daemon stays running)...");
}

TEST(DaemonControllerSettings, StartOptionsSetTheOneShotFlags) {
    DaemonController controller;
    controller.applyStartOptions({false, false, false}, nullptr);
    EXPECT_FALSE(controller.rescanOnNextStart());
    // The first two options are on here: rescan follows, while zap stays off until its own setter
    // is called.
    controller.applyStartOptions({true, true, false}, nullptr);
    EXPECT_TRUE(controller.rescanOnNextStart());
    EXPECT_FALSE(controller.zapWalletTxesOnNextStart());
    controller.setZapWalletTxesOnNextStart(true);
    EXPECT_TRUE(controller.zapWalletTxesOnNextStart());
    EXPECT_FALSE(controller.takeExternalFlag());
}

TEST(DaemonControllerRun, ANodeFoundInTheWorkingFolderReportsItsHeightAndItsCrash) {
    test::SimWorkingFolder folder;
    std::vector<EmbeddedDaemon::State> seen;  // outlives the controller, which reports into it
    std::unique_ptr<DaemonController> started;
    test::NodeStart outcome = test::NodeStart::NoAnswer;
    // A controller of its own on another port when another program had the one chosen.
    const int port = test::startOnFixedPort([&](std::uint16_t candidate) {
        // The old controller goes before the list is cleared; in the other order, states it
        // reports while shutting down would be left in front of the new run's.
        started.reset();
        seen.clear();
        const auto dataDir = test::makeNodeDataDir("ctl", candidate);
        started = std::make_unique<DaemonController>();
        started->setStateListener([&](EmbeddedDaemon::State state, const std::string&) { seen.push_back(state); });
        started->daemon()->configureIsolated(dataDir.string(), {"-simexit=2500:3"});
        // A start that fails outright is no port clash, so the search ends here. The outcome is
        // then still not Serving, and the assertion below fails the test.
        if (!started->start(nullptr)) return true;
        outcome = test::waitForNodeOn(candidate, dataDir);
        return outcome != test::NodeStart::PortTaken;
    });
    ASSERT_EQ(outcome, test::NodeStart::Serving) << "on port " << port;
    DaemonController& controller = *started;
    ASSERT_TRUE(test::postNodeControl(port, "log", {{"raw", "UpdateTip: height=1200  a\nUpdateTip: height=1250 b\n"}}));
    ASSERT_TRUE(test::waitFor([&] { return controller.lastReportedHeight() == 1250; }));

    // The offset is the caller's read position: the first call moves it past the text it returns,
    // so the second finds nothing new.
    uint64_t offset = 0;
    const std::string first = controller.readNewOutput(offset);
    EXPECT_NE(first.find("height=1250"), std::string::npos);
    EXPECT_EQ(controller.readNewOutput(offset), "");

    ASSERT_TRUE(test::waitFor([&] { return controller.state() == EmbeddedDaemon::State::Error; }));
    // Taking the crash count also resets it, hence 1 here and 0 on the next line.
    EXPECT_EQ(controller.takeCrashCount(), 1);
    EXPECT_EQ(controller.crashCount(), 0);
    EXPECT_EQ(controller.lastError().rfind("zentarad exited unexpectedly (exit code: 3)", 0), 0u);
    controller.stop(1000);
    // Comparing the whole list also catches a repeated or additional state. A stop after a crash
    // still passes through Stopping to Stopped.
    EXPECT_EQ(seen, (std::vector<EmbeddedDaemon::State>{EmbeddedDaemon::State::Starting, EmbeddedDaemon::State::Running,
                                                        EmbeddedDaemon::State::Error, EmbeddedDaemon::State::Stopping,
                                                        EmbeddedDaemon::State::Stopped}));
}

TEST(DaemonControllerRun, SalvageWinsOverZapAndRescanAndReindexGoesAlongside) {
    // The node may find its port taken: only its command line counts here.
    const auto dataDir = test::makeNodeDataDir("flags", test::fixedLoopbackPort());
    DaemonController controller;
    controller.setRescanOnNextStart(true);
    controller.setZapWalletTxesOnNextStart(true);
    controller.setSalvageWalletOnNextStart(true);
    controller.setReindexOnNextStart(true);
    controller.daemon()->configureIsolated(dataDir.string(), {});
    ASSERT_TRUE(controller.daemon()->start(ZENTARAD_SIM));
    ASSERT_TRUE(test::waitFor([&] { return fs::exists(dataDir / "sim-argv.json"); }));
    const auto argv = nlohmann::json::parse(test::readFile(dataDir / "sim-argv.json"));
    const std::vector<std::string> args = argv.get<std::vector<std::string>>();
    const std::vector<std::string> tail(args.end() - 3, args.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"-salvagewallet", "-reindex", "-datadir=" + dataDir.string()}));
    // Losing to salvage still uses a flag up: both read false after the start, so neither carries
    // over to a later one.
    EXPECT_FALSE(controller.rescanOnNextStart());
    EXPECT_FALSE(controller.zapWalletTxesOnNextStart());
    controller.stop(0);
}

TEST(RemoveChainData, OnlyChainDataGoes) {
    test::LogCapture log;
    const fs::path dir = test::makeTempDir("chain");
    EXPECT_EQ(DaemonController::removeChainData(dir), 0);
    EXPECT_TRUE(log.messages().empty());
    test::writeFile(dir / "blocks" / "blk00000.dat", "b");
    test::writeFile(dir / "peers.dat", "p");
    test::writeFile(dir / "wallet.dat", "w");
    test::writeFile(dir / "ZENTARA.conf", "c");
    // The count covers what lies inside a folder too: blocks and its one file make 2, and
    // peers.dat makes 3.
    EXPECT_EQ(DaemonController::removeChainData(dir), 3);
    EXPECT_FALSE(fs::exists(dir / "blocks"));
    EXPECT_FALSE(fs::exists(dir / "peers.dat"));
    EXPECT_TRUE(fs::exists(dir / "wallet.dat"));
    EXPECT_TRUE(fs::exists(dir / "ZENTARA.conf"));
    EXPECT_TRUE(log.has("[DaemonLifecycle] Removed blocks (2 entries)"));
}

TEST(LifecycleContexts, FlagsAndSleeps) {
    util::AsyncTaskManager::Token none;
    bool flag = true;
    AsyncLifecycleTaskContext async(&none, &flag);
    EXPECT_FALSE(async.isCancelled());
    EXPECT_TRUE(async.isFlagSet());
    // A negative duration has to return; treated as a huge unsigned wait, it would hang the test
    // here.
    async.sleepFor(-5);
    auto cancel = std::make_shared<std::atomic<bool>>(true);
    util::AsyncTaskManager::Token cancelled(cancel);
    EXPECT_TRUE(AsyncLifecycleTaskContext(&cancelled, &flag).isCancelled());
    ImmediateLifecycleTaskContext now;
    EXPECT_FALSE(now.isCancelled());
    EXPECT_FALSE(now.isFlagSet());
}

}  // namespace
}  // namespace zentara::daemon
