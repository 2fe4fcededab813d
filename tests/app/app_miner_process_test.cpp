/*
 * Drives an App through its pool mining paths: queued control tasks, starting, switching, stopping
 * and losing a miner, the notices shown, and the reading of pool statistics. A typical test puts a
 * simulated working folder in place, calls init(), edits settings or address rows, starts mining,
 * then polls app.update() inside waitFor until the state or the notification history shows the
 * result. Starts take effect asynchronously, so outcomes are waited for rather than read straight
 * away. Notifications, I18n and the environment are shared by the whole process, so tests that
 * depend on them clear or restore them. Tests end with shutdownSync().
 */
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/test_waits.h"
#include "app_context.h"
#include "daemon/embedded_resources.h"
#include "daemon/sim_support.h"
#include "data/settings.h"
#include "i18n/i18n.h"
#include "support/closed_port.h"
#include "support/log_capture.h"
#include "support/name_lookups.h"
#include "support/test_env.h"
#include "tools/sim/lightd/local_profile.h"
#include "ui/dialogs/update_dialogs.h"
#include "ui/widgets/notifications.h"
#include "util/pool_catalog.h"

namespace zentara {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using MinerProcessTest = test::ImGuiContextTest;

// Compares whole messages, not substrings, so punctuation and the current language both matter.
// The history belongs to a singleton: unless a test clears it, a notice from earlier can also
// match.
bool historyHas(const std::string& message) {
    for (const auto& entry : ui::Notifications::instance().history) {
        if (entry.message == message) return true;
    }
    return false;
}

TEST_F(MinerProcessTest, MiningTasksRunInPostingOrderAndAThrowingOneIsLogged) {
    test::LogCapture log;
    App app;
    std::mutex mutex;
    std::vector<int> ran;
    // The tasks can run on another thread than the one polling below, so the vector is guarded on
    // both sides.
    const auto record = [&](int n) {
        std::lock_guard lock(mutex);
        ran.push_back(n);
    };
    app.postMiningControl([&] { record(1); });
    // Placed between two recording tasks: 2 can be recorded only if the queue outlives the
    // exception.
    app.postMiningControl([] { throw std::runtime_error("config vanished"); });
    app.postMiningControl([&] { record(2); });
    // Three tasks are posted but two entries are awaited, since the throwing one records nothing.
    ASSERT_TRUE(test::waitFor([&] {
        std::lock_guard lock(mutex);
        return ran.size() == 2;
    }, test::kMustCome));
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    // Needs no wait of its own: tasks run in order, so once 2 is recorded the throw before it has
    // been dealt with.
    EXPECT_TRUE(log.has("[MiningControl] Task threw: config vanished"));

    app.shutdownSync();
    // A task posted after shutdown must be dropped. The pause gives one that was wrongly accepted
    // time to run, which would bring the size to 3.
    app.postMiningControl([&] { record(3); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(MinerProcessTest, InitWritesTheCarriedParameterFilesFirst) {
    App app;
    ASSERT_TRUE(app.init());
    const fs::path dir = daemon::getDaemonDirectory();
    EXPECT_EQ(fs::file_size(dir / daemon::kSpendParams), 47958396u);
    EXPECT_EQ(fs::file_size(dir / daemon::kOutputParams), 3592860u);
    // init() alone creates no manager; it appears on demand, through ensureXmrigManager() or a
    // pool start.
    EXPECT_EQ(app.xmrigManager(), nullptr);
    app.shutdownSync();
}

TEST_F(MinerProcessTest, TheRunningMinersFiguresReachTheStateAndABalancedSwitchRestartsIt) {
    // Declared ahead of the App, so it is in place for init() and, by reverse order of
    // destruction, goes away only after the App.
    test::SimWorkingFolder folder;
    App app;
    ASSERT_TRUE(app.init());
    app.settings()->pool_url = "my-own-pool.example.org:4444";
    daemon::XmrigManager& miner = app.ensureXmrigManager();
    // Filled by position: the first value is read back below as url, the second as user, the fifth
    // as threads.
    daemon::XmrigManager::PoolConfig config{app.settings()->pool_url, "zs1payout", "x", "rx/pellin", 1, false, false};
    // The config is captured by value because the task may run later; the miner is captured by
    // reference and must stay alive until the task is done.
    app.postMiningControl([&miner, config] { miner.start(config); });
    ASSERT_TRUE(test::waitFor([&] {
        app.update();
        // Waiting for a hashrate as well as the mining flag means real figures have arrived, so
        // the checks on memory, output and history below have something to see.
        return app.state().poolMining && app.state().minerHashrate10s > 0;
    }, test::kMustCome));
    EXPECT_TRUE(historyHas("Pool miner connected and hashing."));
    EXPECT_EQ(app.state().minerThreads, 1);
    EXPECT_GT(app.state().minerMemory, 0);
    EXPECT_FALSE(app.state().minerOutput.empty());
    EXPECT_FALSE(app.state().minerHashrateHistory.empty());

    // The only built-in pool answers: the user's own pool gives way to it.
    const util::KnownPool& builtIn = util::knownPools().front();
    // Built by hand, so the balancing decision depends on no network. Its one entry is keyed by
    // the built-in pool's id, which leaves that pool as the only one with figures.
    services::PoolStatsSnapshot snapshot;
    snapshot.ready = true;
    snapshot.stats[builtIn.id] = util::PoolStats{builtIn.id, 1500.0, true, 1.0};
    app.applyPoolAutoBalance(snapshot);
    // The setting changes before applyPoolAutoBalance() returns, while the miner's restart has to
    // be waited for.
    EXPECT_EQ(app.settings()->pool_url, builtIn.url);
    EXPECT_TRUE(historyHas("Auto-balanced mining to " + builtIn.name));
    // Both conditions are needed: the old process would satisfy isRunning() alone while still on
    // the former url.
    ASSERT_TRUE(test::waitFor([&] { return miner.lastConfig().url == builtIn.url && miner.isRunning(); }, test::kMustCome));
    // The switch changes the url only; thread count and payout carry over from the running
    // configuration.
    EXPECT_EQ(miner.lastConfig().threads, 1);
    EXPECT_EQ(miner.lastConfig().user, "zs1payout");

    // The miner must already be down when beginShutdown() returns, hence no wait before the check
    // and no reliance on shutdownSync().
    app.beginShutdown();
    EXPECT_FALSE(miner.isRunning());
    app.shutdownSync();
}

TEST_F(MinerProcessTest, AMinerThatDiesIsReportedOnce) {
    test::SimWorkingFolder folder;
    // It dies a while after its start, long after the start has been seen on a busy machine.
    setenv("XMRIG_SIM_DIE", "20000:1", 1);
    App app;
    ASSERT_TRUE(app.init());
    daemon::XmrigManager& miner = app.ensureXmrigManager();
    app.postMiningControl([&miner] { miner.start({"pool.example.org:3333", "zs1", "x", "rx/pellin", 1, false, false}); });
    ASSERT_TRUE(test::waitFor([&] {
        app.update();
        return app.state().poolMining;
    }, test::kMustCome));
    // Mining was seen running just above, so a false flag here means the run ended, not that it
    // had yet to begin.
    ASSERT_TRUE(test::waitFor([&] {
        app.update();
        return !app.state().poolMining && historyHas("Miner stopped unexpectedly.");
    }, test::kMustCome));
    // The manager's English reason is the log's, not the notice's.
    EXPECT_FALSE(historyHas("Miner stopped: xmrig process exited unexpectedly"));
    // The variable is process-wide; left set, it would reach miners started by later tests.
    unsetenv("XMRIG_SIM_DIE");
    app.shutdownSync();
}

// A Sapling address as the address check reads it (a valid checksum under "zs").
constexpr const char* kPayout = "zs1qpzry9x8gf2tvdw0s3jn54khce6mua7lxaupmu";

// The mine flag decides whether a pool start may pay to the row: a start passes over rows that are
// not the wallet's own.
AddressInfo shieldedRow(const std::string& address, bool mine) {
    AddressInfo row;
    row.address = address;
    row.type = "shielded";
    row.isMine = mine;
    return row;
}

TEST_F(MinerProcessTest, PoolMiningStartsFromTheSettingsAndStops) {
    test::SimWorkingFolder folder;
    App app;
    ASSERT_TRUE(app.init());
    app.settings()->pool_url = "stratum+tcp://pool.example.org:3433";
    app.settings()->pool_worker = "";
    app.state().addresses = {shieldedRow(kPayout, true)};
    app.startPoolMining(1);
    ASSERT_TRUE(test::waitFor([&] {
        app.update();
        // The pointer is tested first because init() leaves the manager null until a start creates
        // it.
        return app.xmrigManager() && app.xmrigManager()->isRunning();
    }, test::kMustCome));
    EXPECT_EQ(app.xmrigManager()->lastConfig().user, kPayout);
    EXPECT_EQ(app.xmrigManager()->lastConfig().url, "stratum+tcp://pool.example.org:3433");
    // Uptime and accepted shares must rise above zero first, so that the zeros checked after the
    // stop prove a reset rather than values that were never set.
    ASSERT_TRUE(test::waitFor([&] {
        app.update();
        const WalletState& state = app.state();
        return state.minerHashrate10s > 0 && state.minerUptime > 0 && state.minerAccepted > 0;
    }, test::kMustCome));

    // Once stopped, the page reads no live figures but keeps the run's chart and log.
    app.stopPoolMining();
    ASSERT_TRUE(test::waitFor([&] {
        app.update();
        return !app.xmrigManager()->isRunning() && !app.state().poolMining;
    }, test::kMustCome));
    // A reference, so the checks after the later update() calls see the current state.
    const WalletState& state = app.state();
    EXPECT_EQ(state.minerHashrate10s, 0);
    EXPECT_EQ(state.minerHashrate60s, 0);
    EXPECT_EQ(state.minerHashrate15m, 0);
    EXPECT_EQ(state.minerExtra, 0);
    EXPECT_EQ(state.minerAccepted, 0);
    EXPECT_EQ(state.minerRejected, 0);
    EXPECT_EQ(state.minerUptime, 0);
    EXPECT_EQ(state.minerMemory, 0);
    EXPECT_FALSE(state.minerConnected);
    // A copy, unlike the state reference above, so it can be compared with the live history after
    // further updates.
    const std::vector<double> history = state.minerHashrateHistory;
    EXPECT_TRUE(std::any_of(history.begin(), history.end(), [](double sample) { return sample > 0; }));
    EXPECT_FALSE(state.minerOutput.empty());
    // Updates after a stop must not append samples: two more leave the chart exactly as it was.
    app.update();
    app.update();
    EXPECT_EQ(state.minerHashrateHistory, history);
    app.shutdownSync();
}

TEST_F(MinerProcessTest, APoolStartTakesAtLeastOneThreadAndPaysTheWalletsOwnShieldedAddress) {
    test::SimWorkingFolder folder;
    App app;
    ASSERT_TRUE(app.init());
    app.settings()->pool_url = "stratum+tcp://pool.example.org:3433";
    app.settings()->pool_worker = "x";
    const std::string watched = "zs1qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq";
    // The watched address comes first on purpose: a start that simply took the first shielded row
    // would pay an address the wallet does not own.
    app.state().addresses = {shieldedRow(watched, false), shieldedRow(kPayout, true)};
    // Drops notices left by earlier tests, which could otherwise end the wait below at once.
    ui::Notifications::instance().history.clear();
    // Asks for zero threads; the configuration checked below must hold 1.
    app.startPoolMining(0);
    ASSERT_TRUE(test::waitFor([&] {
        app.update();
        // The escapes are the UTF-8 bytes of an em dash and an ellipsis. A hex escape swallows
        // every hex digit after it, so the space following \x94 is what ends it.
        return historyHas("Starting pool miner \xE2\x80\x94 connecting to the pool\xE2\x80\xA6");
    }, test::kMustCome));
    const daemon::XmrigManager::PoolConfig config = app.xmrigManager()->lastConfig();
    EXPECT_EQ(config.threads, 1);
    EXPECT_EQ(config.user, kPayout);
    EXPECT_EQ(config.pass, "x");
    app.shutdownSync();
}

// The notices of a pool start speak the user's language: the start in German, each way a start
// fails in Russian, its reason included (the manager's English stays in the log).
TEST_F(MinerProcessTest, ThePoolStartsNoticesSpeakTheUsersLanguage) {
    test::SimWorkingFolder folder;
    App app;
    ASSERT_TRUE(app.init());
    ASSERT_TRUE(I18n::instance().loadLanguage("de"));
    app.settings()->pool_url = "stratum+tcp://pool.example.org:3433";
    app.settings()->pool_worker = "x";
    app.state().addresses = {shieldedRow(kPayout, true)};
    ui::Notifications::instance().history.clear();
    app.startPoolMining(0);
    // EXPECT rather than ASSERT, so a missing notice does not leave the test before English is
    // restored. The last notice is printed as a hint, and the empty check is there because back()
    // on an empty history is undefined.
    EXPECT_TRUE(test::waitFor([&] {
        app.update();
        return historyHas("Pool-Miner wird gestartet – Verbindung zum Pool wird hergestellt…");
    }, test::kMustCome)) << (ui::Notifications::instance().history.empty() ? std::string()
                                                                       : ui::Notifications::instance().history.back().message);
    ASSERT_TRUE(I18n::instance().loadLanguage("ru"));
    using Failure = daemon::XmrigManager::StartFailure;
    // Pairs a failure with its Russian notice. The last text of an outcome is the English log
    // line, and the number is the system's error code: 8 in the last case shows up in the notice
    // as "(ошибка 8)".
    const struct {
        daemon::XmrigManager::StartOutcome outcome;
        std::string notice;
    } cases[] = {
        {{Failure::NoBinary, "", 0, "xmrig binary not found"},
         "Не удалось запустить майнер пула: программа майнера (xmrig) не найдена"},
        {{Failure::AlreadyRunning, "", 0, "Already running"}, "Не удалось запустить майнер пула: майнер уже запущен"},
        {{Failure::NoConfig, "", 0, "Cannot write xmrig config: /nowhere/xmrig-pool.json"},
         "Не удалось запустить майнер пула: не удалось записать файл его настроек"},
        {{Failure::NotLaunched, "", 8, "CreateProcess failed for xmrig (error 8): Exec format error"},
         "Не удалось запустить майнер пула: система не смогла его запустить (ошибка 8)"},
    };
    for (const auto& c : cases) {
        // A new capture and a cleared history for each case keep one outcome's log line or notice
        // from satisfying the next.
        test::LogCapture log;
        ui::Notifications::instance().history.clear();
        // The outcome is handed in directly, so these failures need not be provoked with a real
        // process.
        app.reportMinerStartOutcome(false, c.outcome);
        app.update();
        EXPECT_TRUE(historyHas(c.notice)) << c.outcome.log;
        EXPECT_TRUE(log.has("[ERROR] Pool mining: " + c.outcome.log)) << c.outcome.log;
        // None of these four failures opens the antivirus help; a miner refused by the system
        // does, as a later test checks.
        EXPECT_FALSE(app.antivirusHelpOpen());
    }
    // The language is process-wide and other tests compare English notices.
    I18n::instance().loadLanguage("en");
    app.shutdownSync();
}

TEST_F(MinerProcessTest, ARigNameIsNoPayoutAndNothingStarts) {
    App app;
    ASSERT_TRUE(app.init());
    // Unlike the worker "x" above, which lets the start use the wallet's own address, this name
    // stops it, even though a valid address of the wallet is listed.
    app.settings()->pool_worker = "rig01";
    app.state().addresses = {shieldedRow(kPayout, true)};
    ui::Notifications::instance().history.clear();
    app.startPoolMining(2);
    // Looked for without a wait: the refusal is raised before startPoolMining() returns.
    EXPECT_TRUE(historyHas("Pool payout address is not a valid Zentara address \xE2\x80\x94 mining not started."));
    // Gives anything deferred a chance to surface before checking that nothing started.
    app.update();
    EXPECT_FALSE(app.xmrigManager()->isRunning());
    EXPECT_FALSE(historyHas("Starting pool miner \xE2\x80\x94 connecting to the pool\xE2\x80\xA6"));

    app.shutdownSync();
}

// A miner the system refuses to run (here one without execute permission, as a scanner or a
// noexec mount would refuse it) is told in the user's language with the folder it is in, and
// opens the antivirus help.
TEST_F(MinerProcessTest, AMinerTheSystemRefusesIsToldWithItsFolderAndOpensTheHelp) {
    test::SimWorkingFolder folder;
    App app;
    ASSERT_TRUE(app.init());
    const fs::path miner = fs::path(daemon::getDaemonDirectory()) / daemon::kMinerName;
    fs::create_directories(miner.parent_path());
    test::writeFile(miner, "#!/bin/sh\nexit 0\n");
    // The script itself would run; only the missing execute bit makes the launch fail. The file
    // exists, so this is a refusal and not the "not found" failure.
    ASSERT_EQ(::chmod(miner.c_str(), 0644), 0);
    ASSERT_TRUE(I18n::instance().loadLanguage("ru"));
    app.settings()->pool_url = "stratum+tcp://pool.example.org:3433";
    // A valid address as the worker serves as the payout itself, so no address rows are needed
    // here.
    app.settings()->pool_worker = kPayout;
    ui::Notifications::instance().history.clear();
    app.startPoolMining(1);
    // Built from the real folder, so the notice must name the place where the miner lies, not a
    // fixed path.
    const std::string notice = "Антивирус или система не дали запустить майнер (xmrig). Разрешите запуск программ из " +
                               miner.parent_path().string() + " и снова запустите майнинг.";
    EXPECT_TRUE(test::waitFor([&] {
        app.update();
        return historyHas(notice);
    }, test::kMustCome)) << (ui::Notifications::instance().history.empty() ? std::string()
                                                                       : ui::Notifications::instance().history.back().message);
    EXPECT_TRUE(app.antivirusHelpOpen());
    // The history was cleared before the start, so this covers the notices raised since then: none
    // may carry advice meant for another platform.
    for (const auto& entry : ui::Notifications::instance().history) {
        EXPECT_EQ(entry.message.find("Windows"), std::string::npos) << entry.message;
        EXPECT_EQ(entry.message.find("APPDATA"), std::string::npos) << entry.message;
    }
    I18n::instance().loadLanguage("en");
    app.shutdownSync();
}

// No simulated working folder is set up here, so the start finds no miner program and the failure
// arrives as a notice.
TEST_F(MinerProcessTest, AMinerThatCannotStartIsReported) {
    App app;
    ASSERT_TRUE(app.init());
    app.settings()->pool_url = "stratum+tcp://pool.example.org:3433";
    app.settings()->pool_worker = kPayout;
    app.startPoolMining(1);
    ASSERT_TRUE(test::waitFor([&] {
        app.update();
        return historyHas("Failed to start pool miner: the miner program (xmrig) was not found");
    }, test::kMustCome));
    app.shutdownSync();
}

TEST_F(MinerProcessTest, WithAMinerInitStartsReadingTheBuiltInPoolsStatistics) {
    test::SimWorkingFolder folder;
    App app;
    ASSERT_TRUE(app.init());
    EXPECT_TRUE(app.minerFound());
    // Names off this computer are refused in this test: the pass asks for the built-in pool and
    // ends with its failed record.
    ASSERT_TRUE(test::waitFor([&] { return app.poolStats().snapshot().ready; }, test::kMustCome));
    // The snapshot becomes ready even when the pool could not be reached, and the failure still
    // leaves an entry under the pool's id.
    EXPECT_EQ(app.poolStats().snapshot().stats.count(util::knownPools().front().id), 1u);
    const auto asked = test::namesLookedUpOffThisComputer();
    // Shows that the pass really tried to reach out, rather than ending without asking.
    EXPECT_FALSE(asked.empty());
    app.shutdownSync();
}

// scripts/run --local's profile with a miner beside the wallet: the start reads no pool's
// statistics, since a wallet that stays on this computer reads nothing outside; neither a
// refresh asked for, nor auto-balance chosen before, nor the miner update dialog reaches out.
TEST_F(MinerProcessTest, WithAMinerAWalletOnThisComputerReadsNoPoolsStatisticsAtStart) {
    test::SimWorkingFolder folder;
    test::ClosedPort server;
    // Must be written before init(), which reads the settings that put the wallet in light mode.
    ASSERT_EQ(sim::lightd::write_local_profile(Settings::getDefaultPath(), server.uri()), "");
    App app;
    ASSERT_TRUE(app.init());
    // With no miner found the statistics might stay unread for that reason alone, so the test
    // insists on one, and on light mode, before checking for silence.
    ASSERT_TRUE(app.minerFound());
    ASSERT_TRUE(app.lightMode());
    EXPECT_FALSE(app.poolStats().isRefreshing());
    EXPECT_FALSE(app.poolStats().snapshot().ready);

    app.settings()->pool_mode = true;
    app.settings()->pool_select_mode = 1;
    app.requestPoolStatsRefresh();
    app.requestPoolAutoBalance();
    app.openMinerUpdateDialog();
    // Several updates let requests that are only acted on in a later frame come through before the
    // checks.
    for (int i = 0; i < 20; ++i) app.update();
    EXPECT_FALSE(app.poolStats().isRefreshing());
    EXPECT_FALSE(ui::XmrigUpdateDialog::isOpen());
    // Leaves time for a lookup on a background thread to be recorded. Comparing with an empty list
    // makes a failure print the names asked for.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(test::namesLookedUpOffThisComputer(), std::vector<std::string>{});
    app.shutdownSync();
    // Removed once the App has shut down, so a later test does not start from this local profile.
    fs::remove(Settings::getDefaultPath());
}

TEST_F(MinerProcessTest, ShutdownCancelsABootstrap) {
    App app;
    ASSERT_TRUE(app.init());
    // Port 1 on the loopback address keeps the download on this computer.
    services::Bootstrap* run = app.startBootstrap("http://127.0.0.1:1/ZENTARA.zip");
    ASSERT_NE(run, nullptr);
    app.shutdownSync();
    // After shutdown the App holds no bootstrap, so the pointer obtained above must not be used
    // any more.
    EXPECT_EQ(app.bootstrap(), nullptr);
}

}  // namespace
}  // namespace zentara
