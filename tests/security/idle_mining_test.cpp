/*
 * Drives IdleMining::step with hand-built inputs and checks the actions it returns: how many
 * threads to start, whether to stop the pool and what to log. An IdleMining object remembers
 * between steps whether it started the miner and which thread count it last chose, so the order of
 * steps within a test matters. The step tests begin with the same baseline input and play the
 * caller's part by setting minerRunning themselves.
 */
#include <gtest/gtest.h>

#include "security/idle_mining.h"

namespace zentara::security {
namespace {

// With 16 hardware threads and no explicit count, a start uses the automatic half, 8 threads.
IdleMiningInput idleInput() {
    IdleMiningInput input;
    input.hasSettings = true;
    input.mineWhenIdle = true;
    input.gpuAware = false;
    input.idleDelaySeconds = 120;
    input.hardwareThreads = 16;
    return input;
}

TEST(IdleMiningTest, ThreadCounts) {
    EXPECT_EQ(idleThreadCounts(8).automatic, 4);
    EXPECT_EQ(idleThreadCounts(8).maximum, 8);
    EXPECT_EQ(idleThreadCounts(2).automatic, 1);
    // An unknown count of 0 is raised to 1, so neither value can ask for zero threads.
    EXPECT_EQ(idleThreadCounts(0).maximum, 1);
    EXPECT_EQ(idleThreadCounts(0).automatic, 1);
}

TEST(IdleMiningTest, StartsWhenIdleAndStopsOnlyItsOwnMinerWhenTheUserReturns) {
    IdleMining mining;
    IdleMiningInput input = idleInput();
    // One second short of the 120 second delay; the limit itself already counts as idle.
    input.idleSeconds = 119;
    EXPECT_EQ(mining.step(input).startThreads, 0);
    input.idleSeconds = 120;
    IdleMiningActions actions = mining.step(input);
    EXPECT_EQ(actions.startThreads, 8);
    EXPECT_EQ(actions.log, "[App] Idle mining started after 120 seconds idle\n");
    EXPECT_EQ(mining.step(input).startThreads, 0);  // already started

    input.minerRunning = true;
    input.idleSeconds = 3;
    actions = mining.step(input);
    EXPECT_TRUE(actions.stopPool);
    EXPECT_EQ(actions.log, "[App] Idle mining stopped \xE2\x80\x94 user returned\n");

    // A miner the user started is not ours to stop.
    actions = mining.step(input);
    EXPECT_FALSE(actions.stopPool);
}

TEST(IdleMiningTest, BusyGraphicsCardAndBenchmarkKeepItWaiting) {
    IdleMining mining;
    IdleMiningInput input = idleInput();
    input.idleSeconds = 10000;
    input.gpuAware = true;
    input.gpuUtilization = [] { return 10; };
    EXPECT_EQ(mining.step(input).startThreads, 0);
    // A reading of -1 does not count as busy, so here the benchmark alone holds mining back.
    input.gpuUtilization = [] { return -1; };
    input.benchmarkRunning = true;
    EXPECT_EQ(mining.step(input).startThreads, 0);
    input.benchmarkRunning = false;
    EXPECT_EQ(mining.step(input).startThreads, 8);
}

TEST(IdleMiningTest, ThreadScalingRestartsTheRunningMinerOnly) {
    IdleMining mining;
    IdleMiningInput input = idleInput();
    input.hardwareThreads = 8;
    input.threadScaling = true;
    // The request for 32 threads is capped at the 8 hardware threads.
    input.threadsIdle = 32;
    input.idleSeconds = 500;
    EXPECT_EQ(mining.step(input).startThreads, 0);  // never starts a stopped miner

    input.minerRunning = true;
    IdleMiningActions actions = mining.step(input);
    EXPECT_TRUE(actions.stopPool);
    EXPECT_EQ(actions.startThreads, 8);
    EXPECT_EQ(actions.log, "[App] Idle thread scaling: 4 -> 8 threads (idle)\n");

    input.idleSeconds = 0;
    actions = mining.step(input);
    EXPECT_EQ(actions.startThreads, 4);
    EXPECT_EQ(actions.log, "[App] Idle thread scaling: 8 -> 4 threads (active)\n");

    input.reportedThreads = 0;
    EXPECT_EQ(mining.step(input).startThreads, 0);
    // A reported 0 triggers no restart, but 6 differs from the wanted 4 and does, although the
    // user is still active.
    input.reportedThreads = 6;
    EXPECT_EQ(mining.step(input).log, "[App] Idle thread scaling: initial 6 -> 4 threads (active)\n");
}

TEST(IdleMiningTest, SwitchingOffStopsTheIdleMiner) {
    IdleMining mining;
    IdleMiningInput input = idleInput();
    input.idleSeconds = 500;
    mining.step(input);
    input.mineWhenIdle = false;
    input.minerRunning = true;
    EXPECT_TRUE(mining.step(input).stopPool);
    EXPECT_FALSE(mining.active());
}

}  // namespace
}  // namespace zentara::security
