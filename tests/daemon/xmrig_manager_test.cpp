#include "daemon/xmrig_manager.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "daemon/embedded_resources.h"
#include "daemon/sim_support.h"
#include "support/test_env.h"

namespace zentara::daemon {
namespace {

using Stats = XmrigManager::Stats;

TEST(MinerConfig, TheDocumentHoldsExactlyTheMinersMembers) {
    XmrigManager::PoolConfig config;
    config.url = "stratum+tcp://pool.example.org:3433";
    config.user = "zs1payout";
    config.pass = "x";
    config.algo = "rx/pellin";
    config.tls = true;
    config.hugePages = false;
    const std::string text = XmrigManager::configDocument(config, 18123, "0123456789abcdef0123456789abcdef");
    const auto doc = nlohmann::json::parse(text);
    const nlohmann::json expected = {
        {"autosave", false},
        {"background", false},
        {"colors", false},
        {"cpu", {{"enabled", true}, {"huge-pages", false}, {"max-threads-hint", 100}, {"priority", 0}, {"yield", true}}},
        {"donate-level", 0},
        {"http",
         {{"access-token", "0123456789abcdef0123456789abcdef"},
          {"enabled", true},
          {"host", "127.0.0.1"},
          {"port", 18123},
          {"restricted", true}}},
        {"pools",
         {{{"algo", "rx/pellin"},
           {"keepalive", true},
           {"pass", "x"},
           {"tls", true},
           {"url", "stratum+tcp://pool.example.org:3433"},
           {"user", "zs1payout"}}}},
        {"print-time", 10},
        {"randomx", {{"1gb-pages", false}, {"init", -1}, {"mode", "auto"}, {"numa", true}, {"scratchpad_prefetch_mode", 1}}},
        {"retries", 5},
        {"retry-pause", 5},
    };
    EXPECT_EQ(doc, expected);
    // Four blanks per level, members in key order, no line break after the last brace.
    EXPECT_EQ(text.rfind("{\n    \"autosave\": false,\n    \"background\": false,", 0), 0u);
    EXPECT_EQ(text.back(), '}');
}

TEST(MinerConfig, TextsAreWrittenAsUtf8AndBrokenTextIsRefused) {
    XmrigManager::PoolConfig config;
    config.user = "caf\xC3\xA9";
    EXPECT_NE(XmrigManager::configDocument(config, 18000, "t").find("caf\xC3\xA9"), std::string::npos);
    config.user = "bad\xFF";
    EXPECT_THROW(XmrigManager::configDocument(config, 18000, "t"), nlohmann::json::exception);
}

TEST(MinerConfig, ThreadCounts) {
    struct Case {
        int32_t requested;
        uint32_t hardware;
        int32_t expected;
    };
    const Case cases[] = {{0, 8, 4}, {0, 3, 1}, {12, 8, 8}, {3, 8, 3}, {-1, 0, 1}, {2, 0, 1}};
    for (const auto& c : cases) EXPECT_EQ(XmrigManager::effectiveThreads(c.requested, c.hardware), c.expected);
}

TEST(MinerPool, HostAndPrivacy) {
    EXPECT_EQ(XmrigManager::poolHostOf("stratum+tcp://pool.example.org:3433"), "pool.example.org");
    EXPECT_EQ(XmrigManager::poolHostOf("pool.example.org:3433"), "pool.example.org");
    EXPECT_EQ(XmrigManager::poolHostOf("pool.example.org"), "pool.example.org");
    for (const char* host : {"192.168.1.20", "172.20.0.5", "localhost", "127.0.0.1", "10.1.2.3", "169.254.1.1", "poolhost",
                             "miner.local", "::1", "fd00::1"}) {
        EXPECT_TRUE(XmrigManager::isPrivatePoolHost(host)) << host;
    }
    for (const char* host : {"172.32.0.5", "pool.example.org", "8.8.8.8"}) {
        EXPECT_FALSE(XmrigManager::isPrivatePoolHost(host)) << host;
    }
}

TEST(MinerSummary, WhatTheMinerReportsIsTaken) {
    Stats stats;
    XmrigManager::applySummary(
        R"({"version":"6.22.2","hashrate":{"total":[1234.5,null,1200],"threads":[[1],[2],[3],[4],[5],[6]]},
            "connection":{"pool":"p:1","algo":"rx/pellin","uptime":37,"accepted":7,"rejected":1,"diff":5000.5},
            "resources":{"memory":{"free":1,"total":2,"resident_set_memory":3}},"cpu":{"threads":8}})",
        stats);
    EXPECT_EQ(stats.version, "6.22.2");
    EXPECT_DOUBLE_EQ(stats.hashrate10s, 1234.5);
    EXPECT_DOUBLE_EQ(stats.hashrate60s, 0.0);
    EXPECT_DOUBLE_EQ(stats.hashrate15m, 1200.0);
    EXPECT_TRUE(stats.connected);
    EXPECT_EQ(stats.accepted, 7);
    EXPECT_EQ(stats.rejected, 1);
    EXPECT_DOUBLE_EQ(stats.difficulty, 5000.5);
    EXPECT_EQ(stats.pool, "p:1");
    EXPECT_EQ(stats.residentSetMemory, 3);
    EXPECT_EQ(stats.threads, 6);
}

TEST(MinerSummary, PartialAndForeignAnswersChangeOnlyWhatTheyCan) {
    Stats stats;
    stats.hashrate10s = 9;
    XmrigManager::applySummary(R"({"hashrate":{"total":[1,2]},"cpu":{"threads":8},"connection":{"uptime":0}})", stats);
    EXPECT_DOUBLE_EQ(stats.hashrate10s, 9.0);
    EXPECT_EQ(stats.threads, 8);
    EXPECT_FALSE(stats.connected);

    XmrigManager::applySummary(R"({"version":5,"connection":{"uptime":4}})", stats);
    EXPECT_EQ(stats.version, "");
    EXPECT_TRUE(stats.connected);

    // A wrong token gets the miner's 401 document: nothing changes.
    const Stats before = stats;
    XmrigManager::applySummary(R"({"status":401,"error":"Unauthorized"})", stats);
    XmrigManager::applySummary("{not json", stats);
    EXPECT_EQ(stats.uptime, before.uptime);
    EXPECT_EQ(stats.threads, before.threads);

    // A member of the wrong type ends the update there.
    XmrigManager::applySummary(R"({"hashrate":{"total":[5,6,7]},"connection":"down","cpu":{"threads":2}})", stats);
    EXPECT_DOUBLE_EQ(stats.hashrate10s, 5.0);
    EXPECT_EQ(stats.threads, 8);
}

TEST(MinerVersion, TheVersionInTheFirstLine) {
    struct Case {
        const char* output;
        const char* version;
    };
    const Case cases[] = {
        {"XMRig 6.22.2\n built on Dec 2025", "6.22.2"},
        {"xmrig 6.21.0-mo1 more text", "6.21.0-mo1"},
        {"xmrig 6.21.0- next", "6.21.0"},
        {"release 7 build 12", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(XmrigManager::parseVersion(c.output), c.version) << c.output;
}

TEST(MinerVersion, AProbeNeverRunsAPathAShellCouldMisread) {
    EXPECT_EQ(XmrigManager::probeVersion("/tmp/a&b/xmrig", std::chrono::seconds(1)), "");
    EXPECT_EQ(XmrigManager::probeVersion("", std::chrono::seconds(1)), "");
}

TEST(MinerVersion, TheProbeReadsTheMinersLineAndGivesUpOnAHang) {
    setenv("XMRIG_SIM_VERSION_LINE", "XMRig 6.22.2", 1);
    EXPECT_EQ(XmrigManager::probeVersion(XMRIG_SIM, std::chrono::seconds(60)), "6.22.2");
    setenv("XMRIG_SIM_VERSION_HANG", "1", 1);
    const auto begun = std::chrono::steady_clock::now();
    EXPECT_EQ(XmrigManager::probeVersion(XMRIG_SIM, std::chrono::milliseconds(300)), "");
    // A hung miner would never answer.
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(60));
    unsetenv("XMRIG_SIM_VERSION_HANG");
}

TEST(MinerStart, WithoutAMinerNothingStarts) {
    XmrigManager manager;
    EXPECT_FALSE(manager.start({}));
    EXPECT_EQ(manager.getState(), static_cast<int32_t>(XmrigManager::State::Error));
    EXPECT_EQ(manager.getLastError(), "xmrig binary not found");
    EXPECT_EQ(manager.lastStartOutcome().failure, XmrigManager::StartFailure::NoBinary);
    EXPECT_EQ(manager.lastStartOutcome().log, "xmrig binary not found");
    manager.stop(3000);
    EXPECT_EQ(manager.getState(), static_cast<int32_t>(XmrigManager::State::Stopped));
}

TEST(MinerStart, AConfigurationThatCannotBeWrittenStopsTheStart) {
    test::SimWorkingFolder folder;
    // A file where the configuration's folder belongs.
    test::writeFile(std::filesystem::path(XmrigManager::configPath()).parent_path(), "not a folder");
    XmrigManager manager;
    EXPECT_FALSE(manager.start({"pool.example.org:3433", "zs1", "x", "rx/pellin", 1, false, false}));
    EXPECT_EQ(manager.getLastError(), "Cannot write xmrig config: " + XmrigManager::configPath());
    EXPECT_EQ(manager.lastStartOutcome().failure, XmrigManager::StartFailure::NoConfig);
    EXPECT_EQ(manager.getState(), static_cast<int32_t>(XmrigManager::State::Error));
}

// A miner the system will not run (no execute permission here; a scanner or a noexec mount
// refuses the same way) is told apart from other launch failures, with the folder it is in.
TEST(MinerStart, AMinerTheSystemRefusesToRunIsToldWithItsFolder) {
    test::SimWorkingFolder folder;
    const std::filesystem::path miner = std::filesystem::path(getDaemonDirectory()) / kMinerName;
    std::filesystem::create_directories(miner.parent_path());
    test::writeFile(miner, "#!/bin/sh\nexit 0\n");
    ASSERT_EQ(::chmod(miner.c_str(), 0644), 0);
    XmrigManager manager;
    EXPECT_FALSE(manager.start({"pool.example.org:3433", "zs1", "x", "rx/pellin", 1, false, false}));
    const XmrigManager::StartOutcome outcome = manager.lastStartOutcome();
    EXPECT_EQ(outcome.failure, XmrigManager::StartFailure::Refused);
    EXPECT_EQ(outcome.code, EACCES);
    EXPECT_EQ(outcome.folder, miner.parent_path().string());
    EXPECT_EQ(outcome.log, manager.getLastError());

    // A later start that launches forgets the refusal.
    std::filesystem::remove(miner);
    ASSERT_TRUE(manager.start({"pool.example.org:3433", "zs1", "x", "rx/pellin", 1, false, false})) << manager.getLastError();
    EXPECT_EQ(manager.lastStartOutcome().failure, XmrigManager::StartFailure::None);
    manager.stop(3000);
}

}  // namespace
}  // namespace zentara::daemon
