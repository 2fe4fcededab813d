/*
 * Checks the frame-time log in two parts: the figures computed from a list of samples, and the
 * text written to disk. The log tests follow one order: open with a path and an interval in
 * frames, then beginFrame, any record calls, endFrame. A report is due once the interval's frames
 * have ended, so small intervals make one appear without waiting.
 */
#include "app/perf_log.h"

#include <gtest/gtest.h>

#include "support/planted_names.h"
#include "support/test_env.h"

namespace zentara {
namespace {

TEST(PerfLog, PercentilesOfThreeHundredSamples) {
    std::vector<double> samples;
    // Pushed from largest to smallest, so the figures come out right only if the order of the
    // input does not matter.
    for (int i = 300; i >= 1; --i) samples.push_back(i);
    const PhaseStats stats = computePhaseStats(samples);
    EXPECT_EQ(stats.min, 1);
    EXPECT_EQ(stats.max, 300);
    EXPECT_DOUBLE_EQ(stats.avg, 150.5);
    // 95% of 300 is 285, and the value at zero-based place 285 in sorted order is 286; likewise
    // 297 gives 298 for p99.
    EXPECT_EQ(stats.p95, 286);
    EXPECT_EQ(stats.p99, 298);
}

TEST(PerfLog, OneSampleIsEveryFigure) {
    std::vector<double> samples{42};
    const PhaseStats stats = computePhaseStats(samples);
    EXPECT_EQ(stats.min, 42);
    EXPECT_EQ(stats.p95, 42);
    EXPECT_EQ(stats.p99, 42);
    EXPECT_EQ(stats.max, 42);
}

TEST(PerfLog, ReportsEveryIntervalInNameOrder) {
    const auto path = test::makeTempDir("perf") / "perf.log";
    PerfLog log;
    log.open(path.string(), 2);
    ASSERT_TRUE(log.enabled());
    for (int frame = 0; frame < 2; ++frame) {
        log.beginFrame();
        log.record("NewFrame", PerfLog::Clock::now());
        // Recorded in one frame of the two, yet the report must still have its row.
        if (frame == 0) log.record("AppRender", PerfLog::Clock::now());
        log.endFrame();
    }
    // The count is back at zero because the second frame completed the interval.
    EXPECT_EQ(log.frameCount(), 0);
    const std::string text = test::readFile(path);
    EXPECT_NE(text.find("========== PerfLog started =========="), std::string::npos);
    EXPECT_NE(text.find("(2 frames) ---"), std::string::npos);
    const auto render = text.find("  AppRender ");
    const auto total = text.find("  FRAME_TOTAL ");
    const auto newFrame = text.find("  NewFrame ");
    ASSERT_NE(render, std::string::npos);
    EXPECT_LT(render, total);
    EXPECT_LT(total, newFrame);
    EXPECT_NE(text.find("  FPS: "), std::string::npos);
}

TEST(PerfLog, NeverWritesThroughWhatStandsAtItsName) {
    const auto dir = test::makeTempDir("perf-planted");
    for (const test::PlantedKind& kind : test::plantedKinds()) {
        SCOPED_TRACE(kind.what);
        const auto path = dir / "perf.log";
        const test::PlantedName planted(kind.kind, path, dir / "outside");
        PerfLog log;
        log.open(path.string(), 1);
        ASSERT_TRUE(log.enabled());
        log.beginFrame();
        log.endFrame();
        EXPECT_TRUE(planted.leftAlone());
        EXPECT_TRUE(planted.replacedWith("========== PerfLog started =========="));
        // FRAME_TOTAL comes first here since no phase was recorded.
        EXPECT_TRUE(planted.replacedWith("(1 frames) ---\n  FRAME_TOTAL "));
    }
}

TEST(PerfLog, UnopenableFileLeavesItDisabled) {
    PerfLog log;
    log.open((test::makeTempDir("perf") / "missing" / "perf.log").string(), 300);
    EXPECT_FALSE(log.enabled());
    log.beginFrame();
    log.endFrame();
    // A counted frame would show as 1, since one frame is far short of the 300 that bring a
    // report.
    EXPECT_EQ(log.frameCount(), 0);
}

}  // namespace
}  // namespace zentara
