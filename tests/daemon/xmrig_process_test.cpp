#include <sys/stat.h>

#include <cstdlib>
#include <regex>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "daemon/embedded_resources.h"
#include "daemon/sim_support.h"
#include "daemon/xmrig_manager.h"
#include "support/test_env.h"

namespace zentara::daemon {
namespace {

using State = XmrigManager::State;
using std::chrono::milliseconds;
using std::chrono::seconds;

XmrigManager::PoolConfig pool() { return {"stratum+tcp://pool.example.org:3433", "zs1payout", "x", "rx/pellin", 2, false, true}; }

int32_t state(const XmrigManager& manager) { return manager.getState(); }
int32_t is(State s) { return static_cast<int32_t>(s); }

// The miner from the working folder (the daemon directory has none and the build carries none).
class MinerRun : public ::testing::Test {
protected:
    test::SimWorkingFolder folder_;
};

TEST_F(MinerRun, TheMinersFiguresArriveThroughItsStatisticsInterface) {
    setenv("XMRIG_SIM_HASHRATE", "[1234.5,null,1200]", 1);
    XmrigManager manager;
    ASSERT_TRUE(manager.start(pool())) << manager.getLastError();
    EXPECT_EQ(state(manager), is(State::Running));
    EXPECT_TRUE(manager.isRunning());
    EXPECT_EQ(manager.getThreads(), 2);
    EXPECT_FALSE(manager.start(pool()));
    EXPECT_EQ(manager.getLastError(), "Already running");

    const std::string path = XmrigManager::configPath();
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const auto config = nlohmann::json::parse(test::readFile(path));
    const int port = config["http"]["port"];
    EXPECT_GE(port, 18000);
    EXPECT_LE(port, 18999);
    EXPECT_EQ(port, manager.apiPort());
    EXPECT_TRUE(std::regex_match(config["http"]["access-token"].get<std::string>(), std::regex("[0-9a-f]{32}")));

    ASSERT_TRUE(test::waitFor([&] { return manager.getStats().connected; }));
    const auto stats = manager.getStats();
    EXPECT_DOUBLE_EQ(stats.hashrate10s, 1234.5);
    EXPECT_DOUBLE_EQ(stats.hashrate60s, 0.0);
    EXPECT_DOUBLE_EQ(stats.hashrate15m, 1200.0);
    EXPECT_EQ(stats.threads, 2);
    EXPECT_EQ(stats.version, "6.22.2");
    EXPECT_EQ(stats.pool, "stratum+tcp://pool.example.org:3433");
    EXPECT_GT(manager.memoryUsageMB(), 0.0);

    manager.drainOutput();
    const auto lines = manager.recentOutputLines(30);
    ASSERT_FALSE(lines.empty());
    std::size_t offset = 0;
    std::string output;
    EXPECT_TRUE(test::waitFor([&] {
        manager.drainOutput();
        output += manager.outputSince(offset);
        return output.find("[sim] GET /2/summary 200") != std::string::npos;
    }));

    manager.stop(3000);
    EXPECT_EQ(state(manager), is(State::Stopped));
    EXPECT_FALSE(manager.isRunning());
    unsetenv("XMRIG_SIM_HASHRATE");
}

TEST_F(MinerRun, AnAnswerForAnotherTokenChangesNothing) {
    setenv("XMRIG_SIM_EXPECT_TOKEN", "ffffffffffffffffffffffffffffffff", 1);
    XmrigManager manager;
    ASSERT_TRUE(manager.start(pool()));
    std::size_t offset = 0;
    std::string output;
    ASSERT_TRUE(test::waitFor([&] {
        manager.drainOutput();
        output += manager.outputSince(offset);
        return output.find("[sim] GET /2/summary 401") != std::string::npos;
    }));
    const auto stats = manager.getStats();
    EXPECT_DOUBLE_EQ(stats.hashrate10s, 0.0);
    EXPECT_FALSE(stats.connected);
    EXPECT_EQ(stats.version, "");
    manager.stop(3000);
    unsetenv("XMRIG_SIM_EXPECT_TOKEN");
}

TEST_F(MinerRun, ADeathIsReportedAfterTheWarmUp) {
    setenv("XMRIG_SIM_DIE", "1000:1", 1);
    XmrigManager manager;
    const auto begun = std::chrono::steady_clock::now();
    ASSERT_TRUE(manager.start(pool()));
    ASSERT_TRUE(test::waitFor([&] { return state(manager) == is(State::Error); }));
    EXPECT_GE(std::chrono::steady_clock::now() - begun, milliseconds(2900));
    EXPECT_EQ(manager.getLastError(), "xmrig process exited unexpectedly");
    EXPECT_FALSE(manager.isRunning());
    manager.stop(3000);
    EXPECT_EQ(state(manager), is(State::Stopped));
    unsetenv("XMRIG_SIM_DIE");
}

TEST_F(MinerRun, AMinerIgnoringTheStopIsKilledAfterTheWait) {
    setenv("XMRIG_SIM_HANG", "1", 1);
    XmrigManager manager;
    ASSERT_TRUE(manager.start(pool()));
    const auto begun = std::chrono::steady_clock::now();
    manager.stop(500);
    // Left to itself, a miner that ignores the stop would never end.
    EXPECT_LT(std::chrono::steady_clock::now() - begun, seconds(30));
    EXPECT_FALSE(manager.isRunning());
    EXPECT_EQ(state(manager), is(State::Stopped));
    unsetenv("XMRIG_SIM_HANG");
}

TEST_F(MinerRun, TheCapturedOutputKeepsItsLastMebibyte) {
    setenv("XMRIG_SIM_BURST", "1572864", 1);
    XmrigManager manager;
    ASSERT_TRUE(manager.start(pool()));
    std::size_t offset = 0;
    std::string seen;
    // Once the miner's speed lines follow the burst, the buffer starts at a line past it.
    ASSERT_TRUE(test::waitFor([&] {
        manager.drainOutput();
        seen += manager.outputSince(offset);
        return seen.find("[sim] speed") != std::string::npos;
    }));
    const auto lines = manager.recentOutputLines(1000);
    ASSERT_FALSE(lines.empty());
    std::size_t total = 0;
    for (const auto& line : lines) total += line.size() + 1;
    EXPECT_LE(total, 1048576u + 1);
    EXPECT_EQ(lines.front().find("xxxxxxxx"), std::string::npos) << lines.front().substr(0, 40);
    manager.stop(3000);
    unsetenv("XMRIG_SIM_BURST");
}

TEST_F(MinerRun, TheVersionIsDetectedOncePerRun) {
    setenv("XMRIG_SIM_VERSION_LINE", "XMRig 6.22.2", 1);
    XmrigManager::startVersionDetection();
    ASSERT_TRUE(test::waitFor([] { return XmrigManager::detectedVersion() == "6.22.2"; }));
    setenv("XMRIG_SIM_VERSION_LINE", "XMRig 7.0.0", 1);
    XmrigManager::startVersionDetection();
    std::this_thread::sleep_for(milliseconds(300));
    EXPECT_EQ(XmrigManager::detectedVersion(), "6.22.2");
}

}  // namespace
}  // namespace zentara::daemon
