// The thread benchmark's steps on an injected hash-rate feed at ten frames a second.
#include "ui/pages/mining_benchmark.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "i18n/i18n.h"

namespace zentara::ui {
namespace {

// Runs the benchmark's frames at 10 per second with the given rate per candidate.
template <class Rate>
std::vector<MiningBenchmarkStep> runBenchmark(MiningBenchmark& b, Rate rate, int maxFrames = 200000) {
    std::vector<MiningBenchmarkStep> steps;
    // The rate is asked for before every step, so it can depend on the candidate being tested. The
    // frame limit, 20000 simulated seconds by default, keeps a benchmark that never ends from
    // hanging the test.
    for (int i = 0; i < maxFrames && b.isRunning(); ++i) steps.push_back(StepMiningBenchmark(b, 0.1f, rate(b)));
    return steps;
}

TEST(MiningBenchmarkSteps, CandidatesEstimateAndProgress) {
    MiningBenchmark b;
    b.buildCandidates(16);
    // Candidates run from half the thread count up to all of it: 16 gives 8 to 16, and 3 gives 1
    // to 3 because 3 / 2 is cut to 1. A single thread would give 0 as the lower end, so the list
    // starts at 1.
    EXPECT_EQ(b.candidates, (std::vector<int>{8, 9, 10, 11, 12, 13, 14, 15, 16}));
    EXPECT_FLOAT_EQ(b.totalEstimatedSeconds(), 2065);
    b.buildCandidates(3);
    EXPECT_EQ(b.candidates, (std::vector<int>{1, 2, 3}));
    b.buildCandidates(4);
    EXPECT_EQ(b.candidates, (std::vector<int>{2, 3, 4}));
    b.buildCandidates(1);
    EXPECT_EQ(b.candidates, std::vector<int>{1});
    // Building the list does not start a run; that takes a change of state, which the tests below
    // make themselves.
    EXPECT_FALSE(b.isRunning());
    EXPECT_EQ(b.progress(), 0.0f);
}

// The progress line reads in the user's language, the thread count and the time left too.
TEST(MiningBenchmarkSteps, TheProgressLineSpeaksTheUsersLanguage) {
    MiningBenchmark b;
    b.buildCandidates(16);
    // State and index are set by hand, so the text can be checked without stepping through the
    // earlier candidates.
    b.state = MiningBenchmark::Measuring;
    b.index = 8;  // the last of nine, its 30 seconds of measuring ahead
    EXPECT_EQ(BenchmarkProgressText(b), "Testing 9/9 (16t) ~30s");
    b.index = 7;
    // rfind with position 0 can match only at the very start, so this tests the prefix and leaves
    // the exact time open.
    EXPECT_EQ(BenchmarkProgressText(b).rfind("Testing 8/9 (15t) ~", 0), 0u);
    EXPECT_NE(BenchmarkProgressText(b).find("m "), std::string::npos) << BenchmarkProgressText(b);
    ASSERT_TRUE(I18n::instance().loadLanguage("ru"));
    b.index = 8;
    EXPECT_EQ(BenchmarkProgressText(b), std::string(tr("mining_benchmark_testing")) + " 9/9 (16 пот.) ~30 с");
    b.index = 7;
    EXPECT_NE(BenchmarkProgressText(b).find(" мин "), std::string::npos) << BenchmarkProgressText(b);
    EXPECT_EQ(BenchmarkThreadsText(4), "4 пот.");
    I18n::instance().loadLanguage("en");
}

TEST(MiningBenchmarkSteps, ASteadyRateSettlesAfterAbout120SecondsAndTheBestCountIsSaved) {
    MiningBenchmark b;
    b.buildCandidates(3);
    b.restartAfter = true;
    b.state = MiningBenchmark::StartStep;
    // The first step is taken outside the loop to look at its requests: stop whatever runs, then
    // start the first candidate.
    const auto first = StepMiningBenchmark(b, 0.1f, 0);
    EXPECT_TRUE(first.stopMiner && first.startMiner);
    EXPECT_EQ(first.startThreads, 1);
    // Rates 100, 300, 200 for 1, 2, 3 threads.
    float stabilizedAt = 0;
    std::vector<MiningBenchmarkStep> steps;
    while (b.isRunning()) {
        // The rate peaks at the middle candidate, so neither the first, the last nor the highest
        // count can pass as the best by accident.
        const double rate = b.currentCandidate() == 2 ? 300 : 100.0 * b.currentCandidate();
        const int before = b.state;
        steps.push_back(StepMiningBenchmark(b, 0.1f, rate));
        // Catches the one frame in which the first candidate moves on to measuring. The test for 0
        // keeps later candidates from overwriting the time, as the total goes on growing.
        if (before == MiningBenchmark::Stabilizing && b.state == MiningBenchmark::Measuring && stabilizedAt == 0) {
            stabilizedAt = b.totalStabilizeSeconds;
        }
        EXPECT_LE(b.progress(), 1.0f);
    }
    EXPECT_NEAR(stabilizedAt, 120, 1.0);
    EXPECT_EQ(b.bestThreads, 2);
    ASSERT_EQ(b.results.size(), 3u);
    const MiningBenchmarkStep& last = steps.back();
    // The miner comes back with the best count because restartAfter was set; the final step
    // carries the stop, the save and the restart together.
    EXPECT_TRUE(last.stopMiner && last.saveThreads && last.startMiner);
    EXPECT_EQ(last.savedThreads, 2);
    EXPECT_EQ(last.startThreads, 2);
    EXPECT_FALSE(last.inconclusive);
}

TEST(MiningBenchmarkSteps, ATieKeepsTheSmallerCountAndZeroRatesAreInconclusive) {
    MiningBenchmark tie;
    tie.buildCandidates(2);
    tie.state = MiningBenchmark::StartStep;
    // Candidates 1 and 2 reach the same rate. A later count must be strictly better to win, so 1
    // stays.
    runBenchmark(tie, [](const MiningBenchmark&) { return 500.0; });
    EXPECT_EQ(tie.bestThreads, 1);

    MiningBenchmark zero;
    // Two candidates, 1 and 2, each of which uses up its full stabilizing time: 2 x 300 = 600
    // seconds in total.
    zero.buildCandidates(2);
    zero.restartAfter = true;
    zero.state = MiningBenchmark::StartStep;
    const auto steps = runBenchmark(zero, [](const MiningBenchmark&) { return 0.0; });
    EXPECT_EQ(zero.state, MiningBenchmark::Done);
    EXPECT_TRUE(steps.back().inconclusive);
    EXPECT_FALSE(steps.back().saveThreads);
    // Even with restartAfter set the run asks for no start, as it has no best count to start with.
    EXPECT_FALSE(steps.back().startMiner);
    // A rate that never settles is cut off at 300 seconds of stabilizing per step.
    EXPECT_NEAR(zero.totalStabilizeSeconds, 600, 1.0);
}

TEST(MiningBenchmarkSteps, ASwingingRateResetsTheStableCount) {
    MiningBenchmark b;
    b.buildCandidates(1);
    b.state = MiningBenchmark::StartStep;
    int frames = 0;
    while (b.state != MiningBenchmark::Measuring && b.isRunning()) {
        // 10-second windows alternate between 100 and 110: a 10 % swing.
        const double rate = (static_cast<int>(frames * 0.1f / 10) % 2) ? 110 : 100;
        // Frames 0 to 99 feed 100 and frames 100 to 199 feed 110, so neighbouring windows never
        // agree.
        StepMiningBenchmark(b, 0.1f, rate);
        ++frames;
    }
    // A steady rate would have left this phase after about 120 seconds; the swing holds it until
    // the cut-off of its single step.
    EXPECT_NEAR(b.totalStabilizeSeconds, 300, 1.0);
}

}  // namespace
}  // namespace zentara::ui
