// The thread benchmark end to end: the App's mining page steps it frame by frame, the App starts
// the miner simulator at every candidate count, the simulator's scripted rate for that count
// comes back through the wallet state, and the best count is saved and mined with. Frames carry
// a long injected delta, so the minutes of settling and measuring pass in the seconds the miner
// takes to start and report.
#include <chrono>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/test_waits.h"
#include "daemon/sim_support.h"
#include "ui/pages/mining_page.h"
#include "ui/widgets/imgui_headless.h"
#include "ui/widgets/notifications.h"

namespace zentara {
namespace {

using std::chrono::seconds;
using Benchmark = ui::MiningBenchmark;

// A Sapling address as the address check reads it (a valid checksum under "zs").
constexpr const char* kPayout = "zs1qpzry9x8gf2tvdw0s3jn54khce6mua7lxaupmu";
constexpr float kFrameSeconds = 2.5f;

class MiningBenchmarkEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // Three threads beat both two and four: the best is neither end of the range.
        setenv("XMRIG_SIM_THREAD_RATES",
               R"({"1":[400,400,400],"2":[800,800,800],"3":[1500,1500,1500],"4":[1200,1200,1200]})", 1);
        ASSERT_TRUE(app_.init());
        Settings& settings = *app_.settings();
        settings.pool_url = "stratum+tcp://pool.example.org:3433";
        settings.pool_worker = kPayout;
        settings.pool_threads = 0;
        AddressInfo row;
        row.address = kPayout;
        row.type = "shielded";
        row.isMine = true;
        app_.state().addresses = {row};
    }
    void TearDown() override {
        app_.shutdownSync();
        unsetenv("XMRIG_SIM_THREAD_RATES");
    }

    void frame() {
        ImGui::GetIO().DeltaTime = kFrameSeconds;
        imgui_.inWindow(ImVec2(1200, 900), [this] { app_.renderMiningPage(); });
    }
    // The App has copied the figures of a miner running `threads` threads into the state.
    bool waitForMiner(int threads) {
        return test::waitFor([&] {
            app_.update();
            return app_.state().poolMining && app_.state().minerThreads == threads &&
                   app_.state().minerHashrate10s > 0;
        }, test::kMustCome);
    }
    bool waitForStoppedMiner() {
        return test::waitFor([&] {
            app_.update();
            return !app_.xmrigManager() || (!app_.xmrigManager()->isRunning() && !app_.state().poolMining);
        }, test::kMustCome);
    }
    // What the benchmark button's second click does, with candidates from `maximum`.
    void startBenchmark(int maximum) {
        Benchmark& benchmark = ui::MiningBenchmarkRecord();
        benchmark.reset();
        benchmark.buildCandidates(maximum);
        benchmark.restartAfter = app_.state().poolMining;
        benchmark.savedThreads = ui::MiningState().threadCount;
        benchmark.state = Benchmark::StartStep;
    }
    // Frames until the run ends; while a candidate settles or is measured, each frame waits for
    // that candidate's miner to report, so every sample is its own.
    void runBenchmark() {
        Benchmark& benchmark = ui::MiningBenchmarkRecord();
        for (int frames = 0; benchmark.isRunning() && frames < 1000; ++frames) {
            if (benchmark.state == Benchmark::Stabilizing || benchmark.state == Benchmark::Measuring) {
                ASSERT_TRUE(waitForMiner(benchmark.currentCandidate())) << benchmark.currentCandidate() << " threads";
            }
            frame();
        }
        ASSERT_FALSE(benchmark.isRunning());
    }

    test::SimWorkingFolder folder_;
    test::HeadlessImGui imgui_{ImVec2(1200, 900)};
    App app_;
};

TEST_F(MiningBenchmarkEndToEnd, EveryCountIsMinedTheBestIsSavedAndAMinerThatRanBeforeMinesWithIt) {
    app_.startPoolMining(1);
    ASSERT_TRUE(waitForMiner(1));
    frame();
    EXPECT_EQ(ui::MiningState().threadCount, 1);

    startBenchmark(4);
    runBenchmark();
    const Benchmark& benchmark = ui::MiningBenchmarkRecord();
    ASSERT_EQ(benchmark.state, Benchmark::Done);
    std::vector<int> tried;
    for (const auto& result : benchmark.results) {
        tried.push_back(result.threads);
        EXPECT_DOUBLE_EQ(result.hashrate, result.threads == 2 ? 800 : result.threads == 3 ? 1500 : 1200)
            << result.threads << " threads";
    }
    EXPECT_EQ(tried, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(benchmark.bestThreads, 3);
    EXPECT_EQ(app_.settings()->pool_threads, 3);
    EXPECT_EQ(ui::MiningState().threadCount, 3);
    // It was mining before the run, so it mines on with the best count.
    ASSERT_TRUE(waitForMiner(3));
    EXPECT_EQ(app_.xmrigManager()->lastConfig().threads, 3);
}

TEST_F(MiningBenchmarkEndToEnd, AMinerThatWasStoppedBeforeIsStoppedAfter) {
    frame();
    ASSERT_FALSE(app_.state().poolMining);
    startBenchmark(1);  // a single candidate: one thread
    runBenchmark();
    const Benchmark& benchmark = ui::MiningBenchmarkRecord();
    ASSERT_EQ(benchmark.results.size(), 1u);
    EXPECT_DOUBLE_EQ(benchmark.results[0].hashrate, 400);
    EXPECT_EQ(benchmark.bestThreads, 1);
    EXPECT_EQ(app_.settings()->pool_threads, 1);
    ASSERT_TRUE(waitForStoppedMiner());
    // A later update does not bring it back.
    for (int i = 0; i < 10; ++i) app_.update();
    EXPECT_FALSE(app_.xmrigManager()->isRunning());
}

}  // namespace
}  // namespace zentara
