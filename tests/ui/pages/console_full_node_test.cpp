/*
 * Drives the full node console without a window, both against a simulated node and against sources
 * made of local variables. In the first case commands go through ConsoleTab to the executor, the
 * worker thread performs the requests, and settle() pumps the results back until the executor is
 * idle. In the second, each update() compares the daemon's and miner's state with the last one
 * seen and hands new lines to a sink. The remaining tests cover how log lines are sorted into
 * channels and how a bounded log is forwarded without repeats.
 */
#include "ui/pages/console_full_node.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "rpc/node_sim_fixture.h"
#include "rpc/rpc_worker.h"
#include "support/test_env.h"
#include "ui/pages/console_log_mirror.h"
#include "ui/pages/console_tab.h"

namespace zentara::ui {
namespace {

// Adds a worker thread to the simulated node suite. The worker starts once the client is connected
// and is stopped in TearDown(), before the fixture's members are destroyed.
class FullNodeConsoleTest : public test::NodeSimSuite {
protected:
    void SetUp() override {
        NodeSimSuite::SetUp();
        ASSERT_TRUE(connectClient());
        worker_.start();
    }
    void TearDown() override { worker_.stop(); }

    FullNodeConsoleSources sources() {
        FullNodeConsoleSources s;
        // Called whenever the executor wants the node, and it captures the fixture, so an executor
        // must not outlive the test. The daemon and miner sources stay unset here.
        s.node = [this] { return services::NodeRequests(&client_, &worker_); };
        return s;
    }

    // Frames until the back end has nothing outstanding.
    void settle(ConsoleTab& console, ConsoleCommandExecutor& executor) {
        // The deadline keeps a lost reply from hanging the test; the checks after settle() fail
        // instead.
        const auto deadline = std::chrono::steady_clock::now() + test::kMustComeWithin;
        do {
            // Results of the worker are delivered as callbacks on this thread, so they must be
            // drained before the console looks for them.
            worker_.drainMainThreadCallbacks();
            console.driveBackEnd(executor);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } while (executor.isBusy() && std::chrono::steady_clock::now() < deadline);
        // One more round after the loop picks up what arrived between the last drain and the end
        // of the wait.
        worker_.drainMainThreadCallbacks();
        console.driveBackEnd(executor);
    }

    rpc::RPCWorker worker_;
};

TEST_F(FullNodeConsoleTest, ResultsErrorsAndTheStopConfirmation) {
    ConsoleTab console;
    FullNodeConsoleExecutor executor(sources());
    settle(console, executor);
    EXPECT_EQ(console.lines().back().text, "Connected to daemon");

    console.submitConsoleCommand(executor, "nosuchmethod");
    // Busy from the moment of submission, before any frame has run; settle() relies on this to
    // know there is something to wait for.
    EXPECT_TRUE(executor.isBusy());
    settle(console, executor);
    // The node client words the node's refusal; the console prints it after "Error: ".
    EXPECT_EQ(console.lines().back().text.rfind("Error: ", 0), 0u);
    EXPECT_NE(console.lines().back().text.find("Method not found"), std::string::npos);
    EXPECT_EQ(console.lines().back().channel, ConsoleChannel::Error);

    console.submitConsoleCommand(executor, "getblockcount");
    settle(console, executor);
    EXPECT_EQ(console.lines().back().channel, ConsoleChannel::Output);
    EXPECT_FALSE(console.lines().back().text.empty());

    // The bracket keeps "[1, 2" together as one argument despite its space. It is reported by
    // number and quoted in full.
    console.submitConsoleCommand(executor, "getblock [1, 2");
    settle(console, executor);
    EXPECT_EQ(console.lines().back().text, "Error: Argument 1 is not valid JSON: [1, 2");

    // The first "stop" only asks. The second, directly after it, is carried out.
    console.submitConsoleCommand(executor, "stop");
    settle(console, executor);
    EXPECT_EQ(console.lines().back().text,
              "'stop' will shut down the node and disconnect the wallet. Type 'stop' again to confirm.");
    console.submitConsoleCommand(executor, "stop");
    settle(console, executor);
    // The simulated process must really have ended. It is then replaced by a new one, because
    // later tests of the suite expect a running node.
    EXPECT_TRUE(sim_->waitExit(test::kMustComeWithin.count()));
    delete sim_;
    sim_ = new test::NodeSim();
}

TEST_F(FullNodeConsoleTest, NodeAndMinerEventsBecomeLines) {
    std::int32_t state = 0;
    std::string daemonOut;
    bool minerRunning = true;
    std::string minerOut;
    // Imitates a source that is read by position. The caller keeps the position; each call returns
    // what lies behind it and moves it to the end. If the text has shrunk, nothing is returned and
    // the position drops to the new end.
    auto tail = [](std::string& out) {
        return [&out](std::uint64_t& position) {
            std::string fresh = position < out.size() ? out.substr(position) : std::string();
            position = out.size();
            return fresh;
        };
    };
    FullNodeConsoleSources s;
    s.daemonState = [&] { return state; };
    s.daemonLastError = [] { return std::string("port in use"); };
    s.daemonOutput = tail(daemonOut);
    s.minerRunning = [&] { return minerRunning; };
    s.minerOutput = tail(minerOut);
    FullNodeConsoleExecutor executor(std::move(s));

    std::vector<std::pair<std::string, ConsoleChannel>> got;
    ConsoleSink sink = [&](const std::string& text, ConsoleChannel channel) { got.emplace_back(text, channel); };
    // Clears first, so the result holds only the lines of this one update.
    auto frame = [&] {
        got.clear();
        executor.update(sink);
        return got;
    };

    state = 1;
    // A state is reported when it changes, not while it lasts: the second frame in the same state
    // adds nothing.
    EXPECT_EQ(frame().size(), 4u);
    EXPECT_TRUE(frame().empty());
    state = 4;
    EXPECT_EQ(frame(), (decltype(got){{"Daemon error!port in use ===", ConsoleChannel::Error}}));
    EXPECT_TRUE(frame().empty());
    state = 2;
    EXPECT_EQ(frame(), (decltype(got){{"Daemon started", ConsoleChannel::Info}}));
    state = 3;
    // Takes away whatever state 3 reports, so the next check sees the change to 0 alone. That
    // change shows in the status label but adds no line.
    frame();
    state = 0;
    EXPECT_TRUE(frame().empty());
    EXPECT_EQ(executor.statusLabel().text, "Stopped");

    // Blank lines are dropped. For the daemon only the bracketed tag makes an error, so "ERROR x"
    // stays ordinary output; for the miner a failure outweighs "accepted" in the same line.
    daemonOut = "abc\n\nERROR x\n[ERROR] y\n";
    minerOut = "share accepted\naccepted but failed\n";
    EXPECT_EQ(frame(), (decltype(got){{"abc", ConsoleChannel::Daemon},
                                      {"ERROR x", ConsoleChannel::Daemon},
                                      {"[ERROR] y", ConsoleChannel::Error},
                                      {"share accepted", ConsoleChannel::Success},
                                      {"accepted but failed", ConsoleChannel::Error}}));
    daemonOut.resize(3);  // a restart: followed from the new end
    EXPECT_TRUE(frame().empty());
    daemonOut += "z\n";
    EXPECT_EQ(frame(), (decltype(got){{"z", ConsoleChannel::Daemon}}));

    minerRunning = false;
    // The executor must see the miner stopped for one frame, or it could not tell a restart from a
    // miner that kept running. The restart sets its reading position back to the start.
    frame();
    minerRunning = true;
    EXPECT_EQ(frame().size(), 2u);  // the whole output again
}

TEST(ConsoleLogMirror, ClassifierAndForwarding) {
    EXPECT_EQ(ClassifyLogLine("Server unreachable"), ConsoleChannel::Error);
    EXPECT_EQ(ClassifyLogLine("Wallet ready"), ConsoleChannel::AppLog);
    EXPECT_EQ(ClassifyLogLine("Wallet opened"), ConsoleChannel::Success);
    // Words of failure are looked at before words of success, so a line with both is an error.
    EXPECT_EQ(ClassifyLogLine("Wallet opened, error in sync"), ConsoleChannel::Error);
    EXPECT_EQ(ClassifyLogLine("[12:00] lightd: connected"), ConsoleChannel::Success);

    std::vector<std::string> held;
    // The log keeps 500 lines while the total goes on counting. From 1000 to 1003 there are 3 new
    // lines, which are the last 3 held.
    for (int i = 0; i < 500; ++i) held.push_back("line " + std::to_string(i));
    std::vector<std::string> got;
    ConsoleSink sink = [&](const std::string& text, ConsoleChannel) { got.push_back(text); };
    std::int64_t last = 1000;
    ForwardLogLines(1003, held, last, sink);
    EXPECT_EQ(got, (std::vector<std::string>{"line 497", "line 498", "line 499"}));
    EXPECT_EQ(last, 1003);
    got.clear();
    // 600 lines are new but only 500 are still held, so all of those are forwarded and the 100
    // before them are lost.
    ForwardLogLines(1603, held, last, sink);
    EXPECT_EQ(got.size(), 500u);
    got.clear();
    ForwardLogLines(1603, held, last, sink);
    EXPECT_TRUE(got.empty());
    // A negative mark means nothing was forwarded yet: everything held is sent, whatever the total
    // says.
    last = -1;
    ForwardLogLines(7, held, last, sink);
    EXPECT_EQ(got.size(), 500u);
}

}  // namespace
}  // namespace zentara::ui

namespace zentara::ui {
namespace {

TEST(ConsoleLogMirror, ApplicationLogLines) {
    // A line that is empty without its line ending yields no value, so the caller has nothing to
    // print.
    EXPECT_FALSE(ClassifyAppLogLine("\r\n"));
    EXPECT_EQ(ClassifyAppLogLine("Sync failed\r\n"), std::make_pair(std::string("Sync failed"), ConsoleChannel::Error));
    EXPECT_EQ(ClassifyAppLogLine("[WARN] slow")->second, ConsoleChannel::Warning);
    // An error word outranks the [WARN] tag.
    EXPECT_EQ(ClassifyAppLogLine("[WARN] an error")->second, ConsoleChannel::Error);
    EXPECT_EQ(ClassifyAppLogLine("Loaded 3 contacts\n")->second, ConsoleChannel::AppLog);
}

}  // namespace
}  // namespace zentara::ui
