/*
 * Tests how the node's command line is built and how a daemon object starts, watches and stops a
 * simulated node. The run tests launch that node in a data folder and on a port of its own, feed
 * lines into its debug.log through a control request, and poll until the daemon's captured output
 * or state has followed. Because the capture lags behind the log, a test waits for one step to
 * show before it takes the next. Nodes started outside the daemon object serve to show what it
 * leaves alone and what holds it back.
 */
#include "daemon/embedded_daemon.h"

#include <signal.h>

#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "daemon/node_probes.h"
#include "daemon/sim_support.h"
#include "platform/process.h"
#include "platform/system_info.h"
#include "support/fixed_port.h"
#include "support/log_capture.h"
#include "support/test_env.h"

namespace zentara::daemon {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(NodeArguments, CacheIsAnEighthOfTheMemoryWithinItsBounds) {
    struct Case {
        std::optional<uint64_t> memoryMiB;
        const char* expected;
    };
    // The division rounds down: 3607 / 8 is 450.875 and gives 450, while 3608 / 8 is exactly 451.
    // From 32768 MiB upwards the result stays at 4096, and unknown memory gets 450.
    const Case cases[] = {
        {3607, "-dbcache=450"},   {3608, "-dbcache=451"},   {16384, "-dbcache=2048"},
        {32767, "-dbcache=4095"}, {32768, "-dbcache=4096"}, {1u << 20, "-dbcache=4096"},
        {std::nullopt, "-dbcache=450"},
    };
    for (const auto& c : cases) EXPECT_EQ(dbcacheArgument(c.memoryMiB), c.expected);
}

TEST(NodeArguments, TheFixedListHasTheChainsFifteenArguments) {
    const auto args = buildBaseArguments();
    ASSERT_EQ(args.size(), 15u);
    EXPECT_EQ(args[0], "-tls=only");
    EXPECT_EQ(args[2], "-ac_name=ZENTARA");
    EXPECT_EQ(args[8], "-addnode=seed.zentara.network");
    EXPECT_EQ(args[13], "-usemnemonic=1");
    const auto memory = platform::readMemoryInfo();
    ASSERT_TRUE(memory);
    // The last argument depends on the machine, so the expected value is worked out from the same
    // memory reading; the shift by 20 turns bytes into MiB.
    EXPECT_EQ(args[14], dbcacheArgument(memory->totalBytes >> 20));
}

TEST(NodeArguments, TheLoggedCommandLineQuotesOnlyWhatMustBeQuoted) {
    struct Case {
        std::string argument;
        std::string written;
    };
    // Backslashes are doubled only in front of a quote, the closing one included. In the fifth
    // case the inner backslash stays single and the last becomes two; in the sixth, two before a
    // quote become four, plus one that escapes the quote itself.
    const Case cases[] = {
        {"-rescan", "-rescan"},
        {"a b", "\"a b\""},
        {"", "\"\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"dir\\ x\\", "\"dir\\ x\\\\\""},
        {"a\\\\\"b c", "\"a\\\\\\\\\\\"b c\""},
    };
    for (const auto& c : cases) {
        // The program path is in quotes even though it has no space, unlike the arguments.
        EXPECT_EQ(quoteCommandLine("/opt/zentarad", {c.argument}), "\"/opt/zentarad\" " + c.written) << c.argument;
    }
}

TEST(NodeExit, SignalsAndCodesAreDescribed) {
    EXPECT_EQ(describeExit({true, 3, 0}), "exit code: 3");
    EXPECT_EQ(describeExit({true, 0, 0}), "exit code: 0");
    // When the first field is false, the signal is described and the code is passed over; 139 is
    // 128 + 11, the shell's way of writing the same signal.
    EXPECT_EQ(describeExit({false, 139, 11}), "signal 11 (SIGSEGV)");
    EXPECT_EQ(describeExit({false, 137, 9}), "signal 9 (SIGKILL)");
}

// An isolated node on a port of its own, started from the simulator's path.
struct IsolatedNode {
    explicit IsolatedNode(std::vector<std::string> extra = {})
        : port(test::fixedLoopbackPort()), dataDir(test::makeNodeDataDir("node", port)), extra_(std::move(extra)) {
        // Put in front of the caller's arguments, an order that the command line test below
        // checks.
        extra_.insert(extra_.begin(), "-usemnemonic=1");
        configure();
    }
    // Until it serves: when another program had the port, a daemon of its own starts again on
    // another, in the same folder.
    bool startAndWait() {
        // At most ten ports are tried. Any outcome other than a taken port is final, so a node
        // that fails for another reason is not started again.
        for (int attempt = 0; attempt < 10; ++attempt) {
            if (!node->start(ZENTARAD_SIM)) return false;
            const test::NodeStart outcome = test::waitForNodeOn(port, dataDir);
            if (outcome != test::NodeStart::PortTaken) return outcome == test::NodeStart::Serving;
            port = test::fixedLoopbackPort();
            // The node's configuration must name the new port before the next start, or the node
            // would try the taken one again.
            test::writeNodeConf(dataDir, port);
            configure();
        }
        return false;
    }
    // Declared ahead of dataDir because members are initialised in declaration order and the
    // folder is made with this port.
    int port;
    fs::path dataDir;
    std::unique_ptr<EmbeddedDaemon> node;

private:
    void configure() {
        // This replaces the daemon object, so a reference to the old one must not be kept across
        // startAndWait().
        node = std::make_unique<EmbeddedDaemon>();
        node->configureIsolated(dataDir.string(), extra_);
    }
    std::vector<std::string> extra_;
};

TEST(EmbeddedDaemonRun, AnIsolatedNodeGetsItsOwnFolderAndRunsUntilStopped) {
    test::LogCapture log;
    IsolatedNode n({"-connect=0", "-listen=0", "-maxconnections=0"});
    ASSERT_TRUE(n.startAndWait());
    EXPECT_EQ(n.node->state(), EmbeddedDaemon::State::Running);
    EXPECT_TRUE(n.node->isRunning());
    EXPECT_GT(n.node->memoryUsageMB(), 0.0);
    EXPECT_EQ(n.node->debugLogPath(), n.dataDir.string() + "/debug.log");

    const auto argv = nlohmann::json::parse(test::readFile(n.dataDir / "sim-argv.json"));
    ASSERT_GE(argv.size(), 5u);
    const std::vector<std::string> tail(argv.end() - 5, argv.end());
    // The data folder comes first, then the fixture's own argument, then the caller's in the order
    // given.
    EXPECT_EQ(tail, (std::vector<std::string>{"-datadir=" + n.dataDir.string(), "-usemnemonic=1", "-connect=0",
                                               "-listen=0", "-maxconnections=0"}));
    // A second start while it runs changes nothing.
    EXPECT_TRUE(n.node->start(ZENTARAD_SIM));
    EXPECT_TRUE(log.has("[INFO] Daemon already running"));

    test::postNodeControl(n.port, "stop", {});
    // The node has already been asked to shut down when this is called, and its exit does not
    // count as a crash.
    n.node->stop(10000);
    EXPECT_EQ(n.node->state(), EmbeddedDaemon::State::Stopped);
    EXPECT_FALSE(n.node->isRunning());
    EXPECT_EQ(n.node->crashCount(), 0);
}

TEST(EmbeddedDaemonRun, AnUnexpectedExitIsCountedAndReported) {
    IsolatedNode n({"-simexit=1500:3"});
    // The log already has text when the node starts. Capture has to begin at the end of that text,
    // or the check on the output further down fails.
    test::writeFile(n.dataDir / "debug.log", "written before the launch: never captured\n");
    ASSERT_TRUE(n.startAndWait());
    ASSERT_TRUE(test::postNodeControl(n.port, "log", {{"raw", "first\nsecond\n\nthird\n"}}));
    ASSERT_TRUE(test::waitFor([&] { return n.node->output().find("third\n") != std::string::npos; }));
    EXPECT_EQ(n.node->output().find("before the launch"), std::string::npos);
    ASSERT_TRUE(test::waitFor([&] { return n.node->state() == EmbeddedDaemon::State::Error; }));
    EXPECT_EQ(n.node->crashCount(), 1);
    const std::string report = n.node->lastError();
    EXPECT_EQ(report.rfind("zentarad exited unexpectedly (exit code: 3)\n\nLaunch details:\n  Binary: ", 0), 0u)
        << report;
    EXPECT_NE(report.find("\n  Command: \"" + std::string(ZENTARAD_SIM) + "\" -tls=only"), std::string::npos);
    EXPECT_NE(report.find("\n\nDaemon output:\n"), std::string::npos);
    EXPECT_NE(report.find("Simulated exit with code 3"), std::string::npos);
    EXPECT_FALSE(n.node->isRunning());

    n.node->stop(1000);
    EXPECT_EQ(n.node->state(), EmbeddedDaemon::State::Stopped);
    // Stopping leaves the crash count as it was; it clears only the Error state.
    EXPECT_EQ(n.node->crashCount(), 1);
}

TEST(EmbeddedDaemonRun, RecentLinesCountEmptyLinesButSkipThem) {
    IsolatedNode n;
    ASSERT_TRUE(n.startAndWait());
    ASSERT_TRUE(test::postNodeControl(n.port, "log", {{"raw", "a\nb\n\nc\n"}}));
    ASSERT_TRUE(test::waitFor([&] {
        const std::string out = n.node->output();
        // The length is checked first, since size() - 7 would wrap around on shorter output and
        // compare() would throw.
        return out.size() >= 7 && out.compare(out.size() - 7, 7, "a\nb\n\nc\n") == 0;
    }));
    // The last three lines are b, an empty one and c. The empty line uses up one of the three and
    // is then dropped, so two come back.
    EXPECT_EQ(n.node->recentOutputLines(3), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(n.node->recentOutputLines(0), std::vector<std::string>{});
    n.node->stop(0);
}

TEST(EmbeddedDaemonRun, TheCaptureKeepsItsNewestMebibyteFromALineStart) {
    IsolatedNode n;
    ASSERT_TRUE(n.startAndWait());
    // 1,400,000 bytes: past the trim threshold, with line starts inside the part that is kept.
    std::string chunk;
    for (int i = 0; chunk.size() < 1400000; ++i) chunk += "line " + std::to_string(i) + " of the node's log\n";
    ASSERT_TRUE(test::postNodeControl(n.port, "log", {{"raw", chunk}}));
    // Lines near the end are 29 bytes long with their five-digit number, so 30 bytes hold the
    // whole last line and match only once the end of the chunk has been captured.
    const std::string last = chunk.substr(chunk.size() - 30);
    ASSERT_TRUE(test::waitFor([&] { return n.node->output().ends_with(last); }));
    const std::string out = n.node->output();
    // Trimmed back to a mebibyte whenever it passes 1.25 MiB, so never much more than that.
    EXPECT_LT(out.size(), chunk.size());
    EXPECT_LE(out.size(), 1310720u + 4095u);
    // The trimmed text must open with a whole line, not with the rest of one cut in two.
    EXPECT_EQ(out.rfind("line ", 0), 0u) << out.substr(0, 30);
    n.node->stop(0);
}

TEST(EmbeddedDaemonRun, ANodeIgnoringTheStopIsTerminatedAfterTheTimeOut) {
    test::LogCapture log;
    IsolatedNode n({"-simignoreterm"});
    ASSERT_TRUE(n.startAndWait());
    const auto begun = std::chrono::steady_clock::now();
    n.node->stop(300);
    const auto took = std::chrono::steady_clock::now() - begun;
    EXPECT_FALSE(n.node->isRunning());
    EXPECT_FALSE(isPortInUse(n.port));
    EXPECT_EQ(n.node->state(), EmbeddedDaemon::State::Stopped);
    // An exit forced by the stop is not a crash, even though the node was killed by a signal.
    EXPECT_EQ(n.node->crashCount(), 0);
    EXPECT_TRUE(log.has("Timeout \xE2\x80\x94 forcing daemon termination..."));
    // SIGTERM is ignored, so the SIGKILL comes after the 2 s grace.
    EXPECT_GE(took, milliseconds(2000));
    EXPECT_NE(test::readFile(n.dataDir / "debug.log").find("ignored"), std::string::npos);
}

TEST(EmbeddedDaemonRun, AStopLeavesANodeItDidNotStartRunning) {
    auto started = test::startForeignNode("foreign", {"-simignoreterm"});
    ASSERT_TRUE(started.process) << started.error.message();
    ASSERT_EQ(started.outcome, test::NodeStart::Serving) << "on port " << started.port;
    auto& foreign = started.process;
    const int port = started.port;

    test::LogCapture log;
    EmbeddedDaemon never;
    // This daemon object started nothing, so its stop reports the other process but must neither
    // signal nor wait for it.
    never.stop(300);
    EXPECT_TRUE(log.has("Found zentarad not started by this wallet (PID "));
    EXPECT_TRUE(foreign->running());
    EXPECT_TRUE(isPortInUse(port));
    EXPECT_EQ(never.state(), EmbeddedDaemon::State::Stopped);
    // The node was started to ignore SIGTERM, so the clean-up uses SIGKILL.
    foreign->signal(SIGKILL);
    foreign->wait(seconds(5));
}

TEST(EmbeddedDaemonRun, ARotatedLogIsReadFromItsStart) {
    IsolatedNode n;
    ASSERT_TRUE(n.startAndWait());
    ASSERT_TRUE(test::postNodeControl(n.port, "log", {{"raw", "before the rotation\n"}}));
    // The first line must be captured before the file is emptied, or it would be lost.
    ASSERT_TRUE(test::waitFor([&] { return n.node->output().ends_with("before the rotation\n"); }));
    // The file is now shorter than the position read so far. The reader has to notice that and go
    // back to the start, while the text it already captured stays.
    fs::resize_file(n.dataDir / "debug.log", 0);
    ASSERT_TRUE(test::postNodeControl(n.port, "log", {{"raw", "after\n"}}));
    ASSERT_TRUE(test::waitFor([&] { return n.node->output().ends_with("before the rotation\nafter\n"); }));
    n.node->stop(0);
}

TEST(EmbeddedDaemonRun, ANodeProcessStillRunningHoldsBackAStartOfTheDefaultNode) {
    if (isPortInUse(kDefaultRpcPort)) GTEST_SKIP() << "a node serves the default port here";
    auto started = test::startForeignNode("previous");
    ASSERT_TRUE(started.process) << started.error.message();
    ASSERT_EQ(started.outcome, test::NodeStart::Serving) << "on port " << started.port;
    auto& previous = started.process;
    EmbeddedDaemon node;
    const auto begun = std::chrono::steady_clock::now();
    EXPECT_FALSE(node.start(ZENTARAD_SIM));
    // The start does not give up at once: it allows the earlier process at least 300 ms to go
    // away.
    EXPECT_GE(std::chrono::steady_clock::now() - begun, milliseconds(300));
    EXPECT_EQ(node.state(), EmbeddedDaemon::State::Error);
    EXPECT_EQ(node.lastError(), "A previous zentarad is still shutting down and holding the data directory lock. "
                                "Retrying shortly\xE2\x80\xA6");
    previous->terminate(seconds(3));
}

TEST(EmbeddedDaemonRun, TheExecutableIsFoundInTheWorkingFolder) {
    // Checked before the simulated folder exists, to show that the match below comes from that
    // folder.
    EXPECT_EQ(findDaemonExecutable(), "");
    test::SimWorkingFolder folder;
    EXPECT_EQ(findDaemonExecutable(), (folder.path() / "zentarad").string());
}

TEST(EmbeddedDaemonRun, AMissingExecutableIsAnError) {
    EmbeddedDaemon node;
    node.configureIsolated(test::makeTempDir("none").string(), {});
    // An empty path counts as no executable: the start returns false and leaves the Error state
    // with a message.
    EXPECT_FALSE(node.start(""));
    EXPECT_EQ(node.state(), EmbeddedDaemon::State::Error);
    EXPECT_EQ(node.lastError().rfind("zentarad binary not found.\n\n", 0), 0u);
}

}  // namespace
}  // namespace zentara::daemon
