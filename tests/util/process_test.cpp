#include "util/process.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/idle.h"
#include "platform/process.h"
#include "platform/system_info.h"
#include "support/test_env.h"

namespace zentara::util {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Puts a fake nvidia-smi running `script` first on PATH.
void installFakeNvidiaSmi(const std::string& script) {
    const fs::path bin = test::makeTempDir("gpu");
    test::writeFile(bin / "nvidia-smi", "#!/bin/sh\n" + script + "\n");
    fs::permissions(bin / "nvidia-smi", fs::perms::owner_all);
    setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);
}

TEST(RunCommand, EmptyCommandGivesNothing) {
    int code = 99;
    EXPECT_EQ(runCommand("", false, &code), "");
    EXPECT_EQ(code, -1);
    code = 99;
    EXPECT_EQ(runCommand("   ", true, &code), "");
    EXPECT_EQ(code, -1);
}

TEST(RunCommand, MissingProgramGivesNothing) {
    int code = 99;
    EXPECT_EQ(runCommand("zentara-no-such-program --version", true, &code), "");
    EXPECT_EQ(code, -1);
}

TEST(RunCommand, ReturnsOutputAndExitCode) {
    int code = 99;
    EXPECT_EQ(runCommand("sh -c \"echo hello; exit 7\"", false, &code), "hello\n");
    EXPECT_EQ(code, 7);
    EXPECT_EQ(runCommand("printf %s \"two words\""), "two words");
}

TEST(RunCommand, LargeOutputComesBackWhole) {
    std::string expected;
    for (int i = 1; i <= 5000; ++i) expected += std::to_string(i) + "\n";
    ASSERT_GT(expected.size(), 4096u);
    EXPECT_EQ(runCommand("seq 1 5000"), expected);
}

TEST(RunCommand, StandardErrorOnlyWhenMerged) {
    EXPECT_EQ(runCommand("sh -c \"echo problem >&2\"", false), "");
    EXPECT_EQ(runCommand("sh -c \"echo problem >&2\"", true), "problem\n");
}

TEST(RunCommand, NoShellInterpretsTheLine) {
    EXPECT_EQ(runCommand("echo $HOME;id|cat `x`"), "$HOME;id|cat `x`\n");
}

TEST(RunCommand, TimeLimitEndsAHangingCommand) {
    int code = 99;
    const auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(runCommand("sh -c \"echo partial; sleep 600\"", false, &code, 300ms), "partial\n");
    EXPECT_EQ(code, -1);
    EXPECT_LT(std::chrono::steady_clock::now() - began, 1min);
}

TEST(GpuUtilization, ParsesTheToolsOutput) {
    struct Case {
        std::string output;
        int expected;
    };
    const Case cases[] = {
        {"37\n", 37}, {"0\n", 0},    {"100\n", 100}, {"101\n", -1},          {"-3\n", -1},
        {"", -1},     {"[N/A]\n", 0}, {" 42\n13\n", 42}, {"99999999999999\n", -1}, {"12 %\n", 12},
    };
    for (const Case& c : cases) EXPECT_EQ(parseGpuUtilization(c.output), c.expected) << c.output;
}

TEST(GpuUtilization, QueriesAFakeToolOnPath) {
    struct Case {
        std::string script;
        int expected;
    };
    const Case cases[] = {
        {"echo 37", 37},
        {"echo 101", -1},
        {"echo '[N/A]'", 0},
        {"true", -1},
        {"printf '55\\n12\\n'", 55},
        {"echo 50 >&2", -1},
    };
    for (const Case& c : cases) {
        installFakeNvidiaSmi(c.script);
        EXPECT_EQ(queryGpuUtilization(1min), c.expected) << c.script;
    }
}

TEST(GpuUtilization, QueryPassesTheQueryArguments) {
    installFakeNvidiaSmi("[ \"$*\" = \"--query-gpu=utilization.gpu --format=csv,noheader,nounits\" ] && echo 64");
    EXPECT_EQ(queryGpuUtilization(1min), 64);
}

TEST(GpuUtilization, SlowToolGivesNoValueWithinTheLimit) {
    installFakeNvidiaSmi("sleep 600; echo 37");
    const auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(queryGpuUtilization(200ms), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - began, 1min);
}

TEST(GpuUtilization, MissingToolGivesMinusOneAndIsProbedOnce) {
    setenv("PATH", test::makeTempDir("nogpu").c_str(), 1);
    EXPECT_EQ(queryGpuUtilization(1s), -1);
    EXPECT_EQ(getGpuUtilization(), -1);
    installFakeNvidiaSmi("echo 37");  // installed later in the run: not noticed
    EXPECT_EQ(getGpuUtilization(), -1);
}

// The tool answers only once the test lets it, and notes each of its starts. Until then every
// query of it meets its time limit; a reading that waited for the query would make a single
// call for each start of the tool, however fast or slow the machine.
TEST(GpuUtilization, CachedReadingNeverMakesTheCallerWait) {
    const fs::path dir = test::makeTempDir("gpu-held");
    const fs::path starts = dir / "starts";
    const fs::path release = dir / "release";
    installFakeNvidiaSmi("echo >> '" + starts.string() + "'\nwhile [ ! -e '" + release.string() +
                         "' ]; do sleep 0.05; done\necho 37");
    const auto startsSoFar = [&] {
        const std::string text = test::readFile(starts);
        return std::count(text.begin(), text.end(), '\n');
    };
    int calls = 0;
    ASSERT_TRUE(test::waitFor([&] {
        ++calls;
        EXPECT_EQ(getGpuUtilization(), -1) << "no reading yet";
        return startsSoFar() >= 2;
    })) << "a query that meets its time limit is made again";
    EXPECT_GE(calls, 10) << "the reading waited for the tool";

    test::writeFile(release, "");
    EXPECT_TRUE(test::waitFor([] { return getGpuUtilization() == 37; }));
}

TEST(SystemFigures, MemoryFiguresAreSane) {
    const double total = getTotalMemoryMB();
    EXPECT_GT(total, 0);
    EXPECT_EQ(getTotalMemoryMB(), total);
    const double used = getUsedMemoryMB();
    EXPECT_GT(used, 0);
    EXPECT_LE(used, total);
    EXPECT_GT(getProcessMemoryMB(), 0);
}

TEST(SystemFigures, ProcessMemoryAddsUpEveryProcessOfTheName) {
    // Two copies of sleep under one name, one in capitals. Not named "zentarad": other tests of
    // the suite may look for running nodes at the same time; and named for this process, as
    // another run of this test may be counting its own copies beside it.
    const std::string name = "zt-mem-" + std::to_string(::getpid());
    std::string capitals = name;
    std::transform(capitals.begin(), capitals.end(), capitals.begin(), [](unsigned char c) { return std::toupper(c); });
    const fs::path lower = test::makeTempDir("node-a") / name;
    const fs::path upper = test::makeTempDir("node-b") / capitals;
    fs::copy_file("/bin/sleep", lower);
    fs::copy_file("/bin/sleep", upper);
    std::error_code ec;
    auto a = platform::Process::spawn({.argv = {lower.string(), "30"}}, ec);
    auto b = platform::Process::spawn({.argv = {upper.string(), "30"}}, ec);
    ASSERT_TRUE(a && b);

    // Measured once both have settled (their resident sets stop growing after start-up).
    auto measure = [&]() -> double {
        const auto ra = platform::residentBytes(a->pid());
        const auto rb = platform::residentBytes(b->pid());
        return ra && rb ? static_cast<double>(*ra + *rb) / 1048576.0 : 0;
    };
    double expected = 0;
    for (int i = 0; i < 100; ++i) {
        const double before = measure();
        std::this_thread::sleep_for(30ms);
        expected = measure();
        if (expected > 0 && expected == before) break;
    }
    ASSERT_GT(expected, 0);
    EXPECT_NEAR(getProcessesMemoryMB("Zt-Mem-" + std::to_string(::getpid())), expected, expected * 0.25);
    a->terminate();
    b->terminate();
    EXPECT_EQ(getProcessesMemoryMB(name), 0);
}

TEST(SystemFigures, DaemonMemoryIsNeverNegative) {
    EXPECT_GE(getDaemonMemoryMB(), 0);
}

TEST(SystemFigures, IdleSecondsCountFromTheLastInput) {
    unsetenv("DISPLAY");
    // Read a moment after the input is noted, however long a busy machine makes that moment.
    platform::noteUserInput();
    EXPECT_LT(getIdleSeconds(), 60u);
    platform::noteUserInput(std::chrono::steady_clock::now() - 10min);
    const std::uint32_t idle = getIdleSeconds();
    EXPECT_GE(idle, 600u) << "whole seconds";
    EXPECT_LT(idle, 660u);
}

}  // namespace
}  // namespace zentara::util
