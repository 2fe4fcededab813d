#include <gtest/gtest.h>

#include "services/network_refresh_service.h"

namespace zentara::services {
namespace {

using Service = NetworkRefreshService;

TEST(RescanProgress, RescanLines) {
    auto p = Service::parseRescanProgress("2026-01-01 Still rescanning. At block 500. Progress=0.4567\n");
    EXPECT_TRUE(p.rescanning);
    EXPECT_NEAR(p.rescanPercent, 45.67f, 1e-3);

    p = Service::parseRescanProgress("Rescanning... 37% done\n");
    EXPECT_FLOAT_EQ(p.rescanPercent, 37.0f);
    p = Service::parseRescanProgress("Rescanning... waiting");
    EXPECT_TRUE(p.rescanning);
    EXPECT_EQ(p.rescanPercent, 0.0f);
    EXPECT_EQ(p.statusLine, "Rescanning... waiting");

    p = Service::parseRescanProgress("Still rescanning Progress=.\n");
    EXPECT_EQ(p.rescanPercent, 0.0f);
    EXPECT_FALSE(p.statusLine.empty());

    p = Service::parseRescanProgress("Done rescanning\n");
    EXPECT_TRUE(p.rescanComplete);
    EXPECT_TRUE(p.statusLine.empty());
}

TEST(RescanProgress, CompletionByTiming) {
    struct Case {
        const char* line;
        bool complete;
    };
    const Case cases[] = {
        {"wallet rescan 1234ms", true},
        {"wallet rescan 1234ms\r", true},
        {"wallet rescan 1234 ms", false},
        {"rescan 1234ms", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Service::parseRescanProgress(c.line).rescanComplete, c.complete) << c.line;
}

TEST(RescanProgress, WitnessRebuild) {
    auto p = Service::parseRescanProgress("Reading blocks for witness rebuild: 300 / 1200\n");
    EXPECT_TRUE(p.buildingWitnesses);
    EXPECT_EQ(p.totalBlocks, 1200);
    EXPECT_EQ(p.blocksRemaining, 900);
    p = Service::parseRescanProgress("Reading blocks for witness rebuild: 1300/1200");
    EXPECT_EQ(p.totalBlocks, -1);
    EXPECT_EQ(p.blocksRemaining, -1);

    p = Service::parseRescanProgress("Building Witnesses for block 100. 250 remaining");
    EXPECT_EQ(p.blocksRemaining, 250);

    p = Service::parseRescanProgress(
        "Setting Initial Sapling Witness for tx abc123, 5 of 40\n"
        "Setting Initial Sapling Witness for tx def, 6 of 12\n"
        "Setting Initial Sapling Witness for tx nocomma 7 of 99\n");
    EXPECT_EQ(p.witnessTxids, (std::vector<std::string>{"abc123", "def"}));
    EXPECT_EQ(p.maxWitnessTxCount, 40);

    p = Service::parseRescanProgress("Building note witness cache with 4 thread(s)");
    EXPECT_TRUE(p.witnessCacheBuilding);
}

TEST(RescanProgress, TheLastMatchingLineIsTheStatus) {
    const auto p = Service::parseRescanProgress(
        "Rescanning from height 100\nBuilding Witnesses for block 5. 99999999999 remaining\n");
    EXPECT_TRUE(p.rescanning);
    EXPECT_EQ(p.statusLine, "Building Witnesses for block 5. 99999999999 remaining");
    EXPECT_EQ(p.blocksRemaining, -1);  // does not fit an int
    EXPECT_EQ(Service::parseRescanProgress("").statusLine, "");
}

}  // namespace
}  // namespace zentara::services
