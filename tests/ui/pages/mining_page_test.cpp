// The mining page over a scripted host, headless: the commit of the pool settings, the payout
// auto-fill, the refresh, and what starting, ending and leaving the page do to the benchmark.
#include <gtest/gtest.h>

#include <stdexcept>

#include "data/settings.h"
#include "support/log_capture.h"
#include "ui/pages/mining_page.h"
#include "ui/widgets/imgui_headless.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/page_states.h"

namespace zentara::ui {
namespace {

// Writes down the miner and pool requests in the order they arrive, so a test can compare whole
// sequences such as stop before start. Starting and stopping also change poolMining, because the
// page reads the miner's state back from here on its next frame.
class ScriptedHost : public MiningPageHost {
public:
    const WalletState& state() const override { return state_; }
    Settings* settings() const override { return settings_; }
    void startPoolMining(int threads) override {
        calls.push_back("start " + std::to_string(threads));
        state_.poolMining = true;
    }
    void stopPoolMining() override {
        calls.push_back("stop");
        state_.poolMining = false;
    }
    void startMining(int threads) override { calls.push_back("solo " + std::to_string(threads)); }
    int minerStartedThreads() const override { return startedThreads; }
    std::string minerVersionString() override { return {}; }
    bool minerFound() override { return found; }
    std::string latestMinerRelease(const std::string&) override {
        // Counted apart from calls, so tests that compare the call list are not disturbed by
        // release checks made while drawing.
        ++releaseChecks;
        return latest;
    }
    void openMinerUpdateDialog() override { calls.push_back("update dialog"); }
    services::PoolStatsSnapshot poolStatsSnapshot() const override {
        // Lets a test raise an exception from the middle of drawing, at the point where the page
        // fetches the pool statistics.
        if (throwFromStats) throw std::runtime_error("stats gone");
        return {};
    }
    void requestPoolStatsRefresh() override { calls.push_back("stats pass"); }
    void requestAutoBalance() override { calls.push_back("auto balance"); }
    double daemonMemoryUsage() override { return 0; }
    std::string daemonMemorySource() const override { return {}; }
    bool staysOnThisComputer() const override { return local; }
    services::ExplorerLink transactionExplorer(const std::string& txid) const override {
        return {"https://explorer.example/tx/" + txid, nullptr};
    }

    WalletState state_;
    Settings* settings_ = nullptr;
    std::vector<std::string> calls;
    int startedThreads = 0;
    std::string latest;
    // A miner is present unless a test says otherwise, since without one the page neither starts a
    // benchmark nor checks releases.
    bool found = true;
    int releaseChecks = 0;
    bool throwFromStats = false;
    bool local = false;
};

class MiningPageTest : public ::testing::Test {
protected:
    PageStates states_;
    ScopedPageStates bindStates_{states_};
    void SetUp() override {
        // The notifications are a singleton and would carry toasts from one test into the next,
        // which would spoil lastToast.
        Notifications::instance().activeToasts.clear();
        // "x" counts as no payout chosen yet: the page replaces it once the wallet has an address
        // of its own. The state holds no addresses by default, so in most tests nothing is filled
        // in and no miner restarts for it.
        settings_.pool_worker = "x";
        host_.settings_ = &settings_;
    }
    void frame() {
        imgui_.inWindow(ImVec2(1200, 900), [this] { RenderMiningTab(host_); });
    }
    std::string lastToast() const {
        const auto& toasts = Notifications::instance().activeToasts;
        // An empty text stands for no toast, which lets a test check that nothing was said.
        return toasts.empty() ? std::string() : toasts.back().message;
    }

    test::HeadlessImGui imgui_{ImVec2(1200, 900)};
    Settings settings_;
    ScriptedHost host_;
};

TEST_F(MiningPageTest, TheFirstFrameSwitchesToPoolModeAndFillsAnOwnedPayout) {
    settings_.pool_mode = false;
    settings_.pool_worker = "x";
    // The watch-only address comes first on purpose: taking the first entry of the list would pay
    // out to an address the wallet cannot spend from.
    host_.state_.addresses = {AddressInfo{"zs1watchonly", 0, "shielded", false, "", 0},
                              AddressInfo{"zs1owned", 0, "shielded", true, "", 0}};
    // With the miner running, a changed payout must reach it through a restart; the recorded stop
    // and start at the end depend on this.
    host_.state_.poolMining = true;
    frame();
    EXPECT_TRUE(settings_.pool_mode);
    EXPECT_EQ(settings_.pool_worker, "zs1owned");
    EXPECT_EQ(std::string(MiningState().payout), "zs1owned");
    Settings saved;
    // Reads the file back into a fresh object, which proves that the values were written and not
    // merely changed in memory.
    ASSERT_TRUE(saved.loadFrom(Settings::getDefaultPath()));
    EXPECT_TRUE(saved.pool_mode);
    EXPECT_EQ(saved.pool_worker, "zs1owned");
    // A running miner restarts with the new payout.
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"stop", "start 1"}));
}

TEST_F(MiningPageTest, TheCommitWaitsForTheInputAndStoresTrimmedTextsOnce) {
    frame();
    // Writes straight into the page's edit buffer, as the input widget would, and the size limit
    // keeps it within the array. The flag below marks the edit as not yet stored.
    std::snprintf(MiningState().poolUrl, sizeof MiningState().poolUrl, "%s", "  pool.example:3333 \t");
    MiningState().settingsDirty = true;
    CommitPoolSettings(host_, MiningState(), true);  // still typing
    EXPECT_NE(settings_.pool_url, "pool.example:3333");
    CommitPoolSettings(host_, MiningState(), false);
    EXPECT_EQ(settings_.pool_url, "pool.example:3333");
    // The trimmed text goes back into the buffer too, so the input shows what was stored.
    EXPECT_EQ(std::string(MiningState().poolUrl), "pool.example:3333");
    EXPECT_FALSE(MiningState().settingsDirty);
    EXPECT_TRUE(host_.calls.empty());  // no miner ran
}

TEST_F(MiningPageTest, TypingInThePoolAddressSavesOnlyOnceTheInputIsReleased) {
    settings_.pool_url = "pool.zentara.org:3433";
    frame();
    ImGuiIO& io = ImGui::GetIO();
    // The address input sits right of the mode toggle, on its row.
    io.MousePos = ImVec2(230, 14);
    // A click takes two frames, one with the button down and one with it up, because ImGui works
    // out clicks from the change between frames.
    io.MouseDown[0] = true;
    frame();
    io.MouseDown[0] = false;
    frame();
    // Stops here if the click missed the input; everything typed below would go nowhere and the
    // later failures would mislead.
    ASSERT_TRUE(io.WantTextInput);
    // Ctrl+A, then the new text over the selection.
    io.KeyMap[ImGuiKey_A] = 100;
    io.KeyCtrl = true;
    // The selection is made in a frame of its own, before any character is queued, so that the
    // typed text replaces the old address instead of being added to it.
    io.KeysDown[100] = true;
    frame();
    io.KeysDown[100] = false;
    io.KeyCtrl = false;
    frame();
    // The characters wait in ImGui's queue and are consumed by the next frame.
    for (char c : std::string(" my.pool:4444 ")) io.AddInputCharacter(static_cast<unsigned>(c));
    frame();
    EXPECT_EQ(std::string(MiningState().poolUrl), " my.pool:4444 ");
    EXPECT_EQ(settings_.pool_url, "pool.zentara.org:3433");  // still typing: nothing saved
    // A click on another part of the page takes the focus from the input, and that release is what
    // lets the commit go through.
    io.MousePos = ImVec2(600, 700);
    io.MouseDown[0] = true;
    frame();
    io.MouseDown[0] = false;
    frame();
    frame();
    EXPECT_EQ(settings_.pool_url, "my.pool:4444");
    Settings saved;
    ASSERT_TRUE(saved.loadFrom(Settings::getDefaultPath()));
    EXPECT_EQ(saved.pool_url, "my.pool:4444");
}

TEST_F(MiningPageTest, ResetDefaultsAndSavedLists) {
    host_.state_.addresses = {AddressInfo{"zs1watchonly", 0, "shielded", false, "", 0},
                              AddressInfo{"zs1owned", 0, "shielded", true, "", 0}};
    frame();
    std::snprintf(MiningState().poolUrl, sizeof MiningState().poolUrl, "%s", "other:1");
    // Restores the pool and picks the payout by the same rule as the auto-fill, passing over the
    // watch-only address.
    ResetPoolDefaults(host_, MiningState());
    EXPECT_EQ(std::string(MiningState().poolUrl), DefaultPoolEndpoint());
    EXPECT_EQ(std::string(MiningState().payout), "zs1owned");
    // The reset changes just the edit buffers; storing them is left to the commit, which acts on
    // this flag.
    EXPECT_TRUE(MiningState().settingsDirty);

    SavePoolUrl(settings_, "pool.a:1");
    // Saving the same address twice keeps one entry.
    SavePoolUrl(settings_, "pool.a:1");
    EXPECT_EQ(settings_.saved_pool_urls, std::vector<std::string>{"pool.a:1"});
    // The unset payout "x" is not worth keeping and is ignored.
    SavePayoutAddress(settings_, "x");
    EXPECT_TRUE(settings_.saved_pool_workers.empty());
}

TEST(SavedEntryRemoval, TwoQuickClicksRemoveAndAPauseOnlyArmsAgain) {
    ArmedDelete armed;
    // The time is an argument, so the three-second limit can be tested without waiting. The first
    // click arms row 2, and the second, one second later, removes it and disarms.
    EXPECT_FALSE(ClickRemoveZone(armed, 2, 10.0));
    EXPECT_EQ(armed.row, 2);
    EXPECT_TRUE(ClickRemoveZone(armed, 2, 11.0));
    EXPECT_EQ(armed.row, -1);

    EXPECT_FALSE(ClickRemoveZone(armed, 1, 20.0));
    // 23.5 - 20.0 = 3.5 seconds, so this counts as a first click again and removes nothing.
    EXPECT_FALSE(ClickRemoveZone(armed, 1, 23.5));  // more than 3 s later: armed afresh
    EXPECT_EQ(armed.row, 1);
    EXPECT_FALSE(ClickRemoveZone(armed, 0, 24.0));  // another row's zone moves the arm
    EXPECT_EQ(armed.row, 0);
    // The row was armed at 24.0, so at 27.5 it is past its three seconds and is cleared without a
    // click.
    ExpireArmedDelete(armed, 27.5);
    EXPECT_EQ(armed.row, -1);
}

TEST_F(MiningPageTest, RefreshRunsAStatisticsPassInBothModes) {
    settings_.pool_select_mode = 0;
    RefreshPoolStats(host_);
    EXPECT_EQ(host_.calls, std::vector<std::string>{"stats pass"});
    settings_.pool_select_mode = 1;
    RefreshPoolStats(host_);
    // The list goes on from the first refresh: mode 0 added one statistics pass, and mode 1 adds
    // another pass followed by the balancing.
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"stats pass", "stats pass", "auto balance"}));
    host_.calls.clear();
    // Leaving auto-balance changes the setting and asks for nothing; choosing it below asks for a
    // balancing pass at once.
    SelectPoolSelectMode(host_, false);
    EXPECT_EQ(settings_.pool_select_mode, 0);
    SelectPoolSelectMode(host_, true);
    EXPECT_EQ(host_.calls, std::vector<std::string>{"auto balance"});
}

TEST_F(MiningPageTest, TheBenchmarkArmsWithItsDurationThenRunsAndLeavingLeavesAStoppedMinerStopped) {
    // Draws once first, so whatever the first frame sets up is done before the benchmark is
    // pressed.
    frame();
    MiningState().threadCount = 3;
    PressBenchmarkStart(host_, MiningState(), 16);
    EXPECT_EQ(lastToast(), "Benchmark takes ~2065s and interrupts mining. Click again to start.");
    EXPECT_FALSE(IsMiningBenchmarkRunning());
    EXPECT_TRUE(host_.calls.empty());

    PressBenchmarkStart(host_, MiningState(), 16);
    EXPECT_TRUE(IsMiningBenchmarkRunning());
    frame();
    // The run starts at 8, half of the 16 threads, and its first step asks for a stop even though
    // no miner was running.
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"stop", "start 8"}));

    host_.calls.clear();
    CancelMiningBenchmark(&host_);
    EXPECT_FALSE(IsMiningBenchmarkRunning());
    // No start follows the stop, because the miner was not running when the benchmark began.
    EXPECT_EQ(host_.calls, std::vector<std::string>{"stop"});
    EXPECT_FALSE(host_.state_.poolMining);
}

TEST_F(MiningPageTest, LeavingWithTheMinerRunningBeforeRestartsItWithTheSavedCount) {
    host_.state_.poolMining = true;
    frame();
    host_.calls.clear();
    // With 4 threads the benchmark tries 2, 3 and 4, so a restart with 5 can only come from the
    // count set before the run.
    MiningState().threadCount = 5;
    PressBenchmarkStart(host_, MiningState(), 4);
    PressBenchmarkStart(host_, MiningState(), 4);
    frame();
    // Drops the stop and start of the first candidate, leaving only what the cancel does.
    host_.calls.clear();
    CancelMiningBenchmark(&host_);
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"stop", "start 5"}));
}

// The mine button stops a running benchmark's miner and the benchmark with it, in every phase
// (between steps, when the benchmark itself has the miner stopped, too), and says so; the run
// saves nothing and starts nothing again. Without a benchmark it starts and stops the miner.
TEST_F(MiningPageTest, StoppingMiningDuringABenchmarkEndsTheBenchmarkAndSaysSo) {
    for (const int phase : {MiningBenchmark::Stabilizing, MiningBenchmark::Measuring, MiningBenchmark::Cooling}) {
        SCOPED_TRACE(phase);
        host_.state_.poolMining = true;
        frame();
        MiningState().threadCount = 5;
        settings_.pool_threads = 5;
        PressBenchmarkStart(host_, MiningState(), 4);
        PressBenchmarkStart(host_, MiningState(), 4);
        frame();
        // Puts the run straight into the phase under test instead of stepping through the
        // simulated minutes before it.
        MiningBenchmarkRecord().state = phase;
        // The host has to match the phase. In Cooling the miner is already down, and the button
        // must still end the run rather than start mining.
        host_.state_.poolMining = phase != MiningBenchmark::Cooling;
        host_.calls.clear();
        Notifications::instance().activeToasts.clear();

        PressMineButton(host_, MiningState());
        EXPECT_FALSE(IsMiningBenchmarkRunning());
        EXPECT_EQ(host_.calls, std::vector<std::string>{"stop"});
        EXPECT_EQ(lastToast(), "The benchmark ended with the miner: no thread count was saved.");
        // One more frame, because a run that was still alive would ask for its next start here.
        frame();
        EXPECT_EQ(host_.calls, std::vector<std::string>{"stop"}) << "the ended run starts nothing again";
        EXPECT_EQ(settings_.pool_threads, 5);
    }
    host_.calls.clear();
    Notifications::instance().activeToasts.clear();
    // The loop left the miner stopped, so the first press starts it with the saved five threads
    // and the second stops it.
    PressMineButton(host_, MiningState());
    PressMineButton(host_, MiningState());
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"start 5", "stop"}));
    EXPECT_EQ(lastToast(), "");

    // A miner that dies under the run ends it too; without a run nothing is said.
    PressBenchmarkStart(host_, MiningState(), 4);
    PressBenchmarkStart(host_, MiningState(), 4);
    // Takes no host: the miner is already gone, so this ends the run and gives the notice without
    // asking for a stop.
    EndMiningBenchmarkWithMiner();
    EXPECT_FALSE(IsMiningBenchmarkRunning());
    EXPECT_EQ(lastToast(), "The benchmark ended with the miner: no thread count was saved.");
    Notifications::instance().activeToasts.clear();
    EndMiningBenchmarkWithMiner();
    EXPECT_EQ(lastToast(), "");
}

TEST_F(MiningPageTest, AnInconclusiveRunWarnsAndSavesNothing) {
    frame();
    // A known value to compare with afterwards; any count stored by the inconclusive step would
    // change it.
    settings_.pool_threads = 0;
    // The step is filled in by hand, which tests how the page carries out a request apart from how
    // the benchmark arrives at it.
    MiningBenchmarkStep step;
    step.stopMiner = true;
    step.inconclusive = true;
    CarryOutBenchmarkStep(host_, MiningState(), step);
    EXPECT_EQ(lastToast(),
              "Benchmark inconclusive: no hashrate samples were recorded. Check the pool connection and try again.");
    EXPECT_EQ(settings_.pool_threads, 0);

    MiningBenchmarkStep save;
    save.saveThreads = true;
    save.savedThreads = 6;
    save.startMiner = true;
    save.startThreads = 6;
    host_.calls.clear();
    CarryOutBenchmarkStep(host_, MiningState(), save);
    EXPECT_EQ(settings_.pool_threads, 6);
    // The count goes to both the setting and the page's own state. If one were missed, the page
    // would show a different number from the one saved.
    EXPECT_EQ(MiningState().threadCount, 6);
    // Just a start is recorded, because this step does not ask for a stop.
    EXPECT_EQ(host_.calls, std::vector<std::string>{"start 6"});
}

TEST_F(MiningPageTest, ThreadCountChangesSaveAndRestartARunningMiner) {
    host_.state_.poolMining = true;
    frame();
    host_.calls.clear();
    // The miner is stopped before it is started again, as it takes its thread count at the start.
    ApplyThreadCount(host_, MiningState(), 4);
    EXPECT_EQ(settings_.pool_threads, 4);
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"stop", "start 4"}));
}

// Without a miner the page reads no release feed, and the Mine button is greyed out saying why.
TEST_F(MiningPageTest, WithoutAMinerNoReleaseIsAskedForAndMiningCannotStart) {
    host_.found = false;
    host_.latest = "v6.22.1";
    // Several frames, to show that the check stays off and is not merely delayed by one frame.
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(host_.releaseChecks, 0);
    EXPECT_TRUE(MiningState().latestMinerVersion.empty());
    host_.found = true;
    frame();
    // The check follows on the first frame with a miner present, so finding one later needs no
    // restart of the page.
    EXPECT_EQ(host_.releaseChecks, 1);
    EXPECT_EQ(MiningState().latestMinerVersion, "v6.22.1");
}

TEST(MineButton, BlocksInTheOrderTheUserMendsThem) {
    struct Case {
        bool poolMining;
        bool generating;
        bool found;
        const char* payout;
        bool local;
        MineBlock block;
        const char* tooltip;
    };
    // Where several things are wrong, the first one is named: solo mining, then the missing miner,
    // then the payout. The second row has all three and reports solo mining; the third has the
    // last two and reports the miner. For the payout, "x" is accepted while an empty text or "abc"
    // is not.
    const Case cases[] = {
        {false, false, true, "x", false, MineBlock::None, "start_mining"},
        {false, true, false, "", false, MineBlock::SoloMining, "mining_stop_solo_for_pool"},
        {false, false, false, "", false, MineBlock::NoMiner, "mining_no_miner"},
        {false, false, false, "x", false, MineBlock::NoMiner, "mining_no_miner"},
        // A wallet that stays on this computer downloads no miner: it is not sent to the update button.
        {false, false, false, "x", true, MineBlock::NoMiner, "mining_no_miner_local"},
        {false, false, true, "", false, MineBlock::NeedsPayout, "mining_pool_needs_payout_tooltip"},
        {false, false, true, "abc", true, MineBlock::NeedsPayout, "mining_pool_needs_payout_tooltip"},
        // A running miner can always be stopped.
        {true, false, false, "", false, MineBlock::None, "stop_mining"},
    };
    for (const Case& c : cases) {
        // Whether the wallet stays on this computer is not passed here: it changes the wording of
        // the tooltip, never the block itself.
        const MineBlock block = MineButtonBlock(c.poolMining, c.generating, c.found, c.payout);
        EXPECT_EQ(block, c.block) << c.payout << c.found;
        EXPECT_STREQ(MineButtonTooltipKey(block, c.poolMining, c.local), c.tooltip) << c.payout << c.found;
    }
}

// A wallet that stays on this computer asks no pool for its statistics and no release server
// for the miner's releases, whatever is pressed; a choice of auto-balance made before can be left.
TEST_F(MiningPageTest, AWalletOnThisComputerAsksNoPoolAndNoReleaseServer) {
    host_.local = true;
    host_.latest = "v6.22.1";
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(host_.releaseChecks, 0);
    settings_.pool_select_mode = 0;
    RefreshPoolStats(host_);
    // The choice is refused and the setting stays 0, since balancing would have to ask the pools.
    SelectPoolSelectMode(host_, true);
    EXPECT_EQ(settings_.pool_select_mode, 0);
    // Set directly, because the page would not accept it; this stands for a choice saved earlier.
    // Leaving it below works and makes no request.
    settings_.pool_select_mode = 1;
    RefreshPoolStats(host_);
    SelectPoolSelectMode(host_, false);
    EXPECT_EQ(settings_.pool_select_mode, 0);
    EXPECT_TRUE(host_.calls.empty());
}

// Without a miner there is nothing to measure: the benchmark's start neither arms nor runs.
TEST_F(MiningPageTest, WithoutAMinerTheBenchmarkDoesNotStart) {
    host_.found = false;
    frame();
    // Pressed twice, since one press would only arm the benchmark even with a miner present.
    PressBenchmarkStart(host_, MiningState(), 16);
    PressBenchmarkStart(host_, MiningState(), 16);
    EXPECT_FALSE(MiningState().benchmarkArmed);
    EXPECT_FALSE(IsMiningBenchmarkRunning());
    EXPECT_EQ(lastToast(), "");
    frame();
    EXPECT_TRUE(host_.calls.empty());
}

TEST_F(MiningPageTest, AFullFrameWithMinerFiguresDrawsWithoutErrors) {
    host_.state_.poolMining = true;
    // Fills the figures, the output line and a pool payout, so the frames also draw the panels
    // that have nothing to show in the other tests.
    host_.state_.minerHashrate10s = 1500;
    host_.state_.minerHashrateHistory = {1000, 1200, 1500, 1400};
    host_.state_.minerOutput = {"[2026-12-18] speed 10s/60s/15m 1500.0 n/a n/a H/s"};
    host_.state_.transactions = {TransactionInfo{"t", "receive", 0.5, 1, 10, "", "", "Mining Pool payout #7"}};
    host_.latest = "v6.22.1";
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(MiningState().latestMinerVersion, "v6.22.1");
}

TEST_F(MiningPageTest, AnExceptionInAPanelIsLoggedOncePerFrameAndTheWindowStillDraws) {
    host_.throwFromStats = true;  // thrown inside the pool list's child window
    test::LogCapture log;
    // Two frames in a row show that catching the exception leaves ImGui fit to draw again,
    // although a child window was open when it was thrown.
    frame();
    frame();
    int lines = 0;
    // The comparison adds 1 for a matching message and 0 for any other, so unrelated log lines do
    // not count.
    for (const auto& message : log.messages()) lines += message.find("[MiningTab] Exception: stats gone") != std::string::npos;
    EXPECT_EQ(lines, 2);
    host_.throwFromStats = false;
    // Once the statistics work again the page draws as before; the failure leaves nothing behind
    // that stops it.
    frame();
    EXPECT_TRUE(settings_.pool_mode);
}

}  // namespace
}  // namespace zentara::ui
