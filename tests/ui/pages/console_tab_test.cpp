/*
 * Drives the console tab without a window. Text reaches the store in two steps: adding a line or
 * submitting a command puts it in a pending queue, and taking or ingesting that queue moves it
 * into the stored lines, where it is trimmed, folded and filtered. That is why the tests take
 * pending lines before they look at the store, and why several drain and clear a fresh console
 * first, to be rid of its welcome lines. Commands go to a recording back end whose public flags
 * the tests set.
 */
#include "ui/pages/console_tab.h"

#include <atomic>
#include <deque>
#include <thread>

#include <gtest/gtest.h>

#include "rpc/rpc_trace.h"
#include "ui/pages/console_reference.h"

namespace zentara::ui {
namespace {

// A back end that records what the console hands it.
class RecordingExecutor : public ConsoleCommandExecutor {
public:
    bool ready = true;
    bool busy = false;
    bool fullNode = false;
    std::vector<std::string> submitted;
    // Replies waiting to be polled, as text and error flag; the oldest is handed out first.
    std::deque<std::pair<std::string, bool>> results;

    bool isReady() override { return ready; }
    bool isBusy() const override { return busy; }
    void submit(const std::string& line) override { submitted.push_back(line); }
    // Gives out one reply per call. With none left it returns false and leaves text and isError
    // untouched.
    bool pollOutput(std::string& text, bool& isError) override {
        if (results.empty()) return false;
        text = results.front().first;
        isError = results.front().second;
        results.pop_front();
        return true;
    }
    void update(const ConsoleSink&) override {}
    bool isFullNode() const override { return fullNode; }
    // The light table is returned even when fullNode is set.
    const std::vector<ConsoleCommandCategory>* commandReference() override { return LiteConsoleReference(); }
    ConsoleChannelCaps channelCapabilities() const override { return {false, true, false, true}; }
    // A fixed marker that a test can tell apart from the console's own lines.
    void printHelp(const ConsoleSink& sink) override { sink("help text", ConsoleChannel::Info); }
    std::vector<ConsoleStatusLine> statusLines() const override { return {}; }
    ConsoleStatusLabel statusLabel() override { return {}; }
};

// Sees stored lines, folded or filtered ones included, but not those still pending.
std::vector<std::string> texts(const ConsoleTab& console) {
    std::vector<std::string> out;
    for (const ConsoleLine& line : console.lines()) out.push_back(line.text);
    return out;
}

TEST(ConsoleStore, WelcomeLinesComeFirst) {
    ConsoleTab console;
    console.ingestPendingLines();
    ASSERT_EQ(console.lines().size(), 3u);
    EXPECT_EQ(console.lines()[0].text, "Welcome to VantorMorvel Console");
    EXPECT_EQ(console.lines()[0].channel, ConsoleChannel::Info);
    EXPECT_EQ(console.lines()[1].text, "Type 'help' for available commands");
    EXPECT_EQ(console.lines()[2].text, "");
    EXPECT_EQ(console.lines()[2].channel, ConsoleChannel::Output);
}

TEST(ConsoleStore, FloodIsTrimmedToTheNewestLines) {
    ConsoleTab console;
    console.takePendingLines();
    console.clearLines();
    for (int i = 0; i < 10005; ++i) console.addLine("line " + std::to_string(i), ConsoleChannel::Output);
    // Read after the adds, so the single step expected below comes from the take and its trim
    // alone.
    const auto generation = console.storeGeneration();
    EXPECT_EQ(console.takePendingLines(), (std::pair<std::size_t, std::size_t>{10005, 5}));
    ASSERT_EQ(console.lines().size(), 10000u);
    EXPECT_EQ(console.lines().front().text, "line 5");
    EXPECT_EQ(console.lines().back().text, "line 10004");
    EXPECT_EQ(console.storeGeneration(), generation + 1);
    // An empty take is no change and must leave the generation alone.
    EXPECT_EQ(console.takePendingLines(), (std::pair<std::size_t, std::size_t>{0, 0}));
    EXPECT_EQ(console.storeGeneration(), generation + 1);
}

TEST(ConsoleStore, ClearKeepsPendingLines) {
    ConsoleTab console;
    console.ingestPendingLines();
    console.addLine("late", ConsoleChannel::Output);
    // Clearing empties the store but not the queue, so late survives and the notice is queued
    // behind it.
    console.clearConsole();
    EXPECT_TRUE(console.lines().empty());
    console.ingestPendingLines();
    EXPECT_EQ(texts(console), (std::vector<std::string>{"late", "Console cleared"}));
}

TEST(ConsoleStore, TraceLineFormatAndHook) {
    // The test main pins TZ=UTC; 1766066587 is 14:03:07 UTC.
    EXPECT_EQ(FormatRpcTraceLine(1766066587, "Explorer tab / Search", "getblock"),
              "[14:03:07] [Explorer tab / Search] getblock");

    // On the heap so that it can be destroyed while the worker thread is still tracing.
    auto console = std::make_unique<ConsoleTab>();
    // The welcome lines have to go first: the wait loop below ends at the first take that moves
    // something, and that must be a trace line.
    console->takePendingLines();
    rpc::setRpcTraceEnabled(true);
    std::atomic<bool> running{true};
    std::thread tracer([&] {
        rpc::RpcSourceScope scope("Worker");
        while (running) rpc::traceRpcCall("getinfo");
    });
    while (console->takePendingLines().first == 0) std::this_thread::yield();
    ASSERT_FALSE(console->lines().empty());
    // The time in front varies, so the match starts after it.
    EXPECT_NE(console->lines().back().text.find("] [Worker] getinfo"), std::string::npos);
    EXPECT_EQ(console->lines().back().channel, ConsoleChannel::RpcTrace);
    console.reset();  // tracing goes on against no console
    // Switched on again so that the worker's calls meet enabled tracing and no console, whatever
    // the destructor did to the switch; the short sleep gives them time to run.
    rpc::setRpcTraceEnabled(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Has to come before the join, as the worker loops until it sees false.
    running = false;
    tracer.join();
    rpc::setRpcTraceEnabled(false);
}

TEST(ConsoleStore, ResultsBecomeChannelledFoldableLines) {
    ConsoleTab console;
    console.takePendingLines();
    console.clearLines();
    // Splits into six lines, closing brackets included; the error line makes seven.
    console.appendResult("{\n  \"a\": [\n    1,\n    2\n  ]\n}", false);
    console.appendResult("boom", true);
    console.takePendingLines();
    const auto& lines = console.lines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0].channel, ConsoleChannel::JsonBracket);
    EXPECT_EQ(lines[0].childCount, 5);
    EXPECT_EQ(lines[1].channel, ConsoleChannel::JsonKey);
    EXPECT_EQ(lines[1].childCount, 3);
    EXPECT_EQ(lines[2].channel, ConsoleChannel::JsonLiteral);
    EXPECT_EQ(lines[6].text, "Error: boom");
    EXPECT_EQ(lines[6].channel, ConsoleChannel::Error);
}

TEST(ConsoleStore, FoldingOnlyWhileNothingIsHidden) {
    ConsoleTab console;
    console.takePendingLines();
    console.clearLines();
    console.appendResult("{\n  \"a\": [\n    1,\n    2\n  ]\n}", false);
    console.takePendingLines();
    // With trace lines shown as well, no filter hides anything, so folds apply.
    console.filter().showRpcTrace = true;
    EXPECT_TRUE(console.toggleFold(1));
    EXPECT_FALSE(console.toggleFold(2));
    console.rebuildVisibleLines();
    EXPECT_EQ(console.visible(), (std::vector<std::int32_t>{0, 1, 5}));

    console.filter().textLower = "2";
    console.rebuildVisibleLines();
    EXPECT_EQ(console.visible(), (std::vector<std::int32_t>{3}));

    console.filter().textLower.clear();
    console.filter().errorsOnly = true;
    console.rebuildVisibleLines();
    EXPECT_TRUE(console.visible().empty());
}

TEST(ConsoleStore, NewLinesCountOnlyShownLinesWhileScrolledUp) {
    ConsoleTab console;
    console.ingestPendingLines();
    console.autoScroll() = false;
    console.addLine("trace", ConsoleChannel::RpcTrace);
    console.addLine("shown", ConsoleChannel::Output);
    console.ingestPendingLines();
    // Two lines came in, but trace lines are hidden unless the filter shows them, so one counts.
    EXPECT_EQ(console.newLines(), 1u);
}

TEST(ConsoleSubmit, SecretsNeverReachEchoOrHistory) {
    ConsoleTab console;
    RecordingExecutor executor;
    console.takePendingLines();
    console.setInput("  unlock hunter2 ");
    EXPECT_TRUE(console.submitInput(executor));
    EXPECT_TRUE(console.input().empty());
    console.takePendingLines();
    EXPECT_EQ(console.lines().back().text, "> unlock ****");
    EXPECT_EQ(console.lines().back().channel, ConsoleChannel::Command);
    // The back end gets the real password, trimmed of outer spaces, while echo and history hold
    // the mask.
    EXPECT_EQ(executor.submitted, (std::vector<std::string>{"unlock hunter2"}));
    console.navigateHistory(true);
    EXPECT_EQ(console.input(), "unlock ****");
    console.navigateHistory(false);
    // Stepping past the newest entry returns to an empty input.
    EXPECT_EQ(console.input(), "");
}

TEST(ConsoleSubmit, BuiltInsAndNotReady) {
    ConsoleTab console;
    RecordingExecutor executor;
    console.takePendingLines();
    console.clearLines();
    // An empty line is refused before it is echoed or remembered, as the lists below show.
    EXPECT_FALSE(console.submitConsoleCommand(executor, ""));
    // Recognised despite its case and outer spaces, yet echoed and remembered as typed.
    console.submitConsoleCommand(executor, "  HELP ");
    console.submitConsoleCommand(executor, "exit");
    executor.ready = false;
    console.submitConsoleCommand(executor, "balance");
    console.takePendingLines();
    EXPECT_EQ(texts(console), (std::vector<std::string>{">   HELP ", "help text", "> exit",
                                                         "'quit'/'exit' aren't needed here — just close the window.",
                                                         "> balance", "Error: no wallet open"}));
    // The console answers help and exit itself and the readiness check stops balance, so nothing
    // gets here, though all three enter the history.
    EXPECT_TRUE(executor.submitted.empty());
    EXPECT_EQ(console.history(), (std::vector<std::string>{"  HELP ", "exit", "balance"}));

    console.submitConsoleCommand(executor, "cls");
    console.takePendingLines();
    // The six earlier lines are gone; the echo of cls was still pending when the store was
    // emptied, so it remains.
    EXPECT_EQ(texts(console), (std::vector<std::string>{"> cls", "Console cleared"}));
}

TEST(ConsoleSubmit, StopAgainstAFullNodeNeedsTwoInARow) {
    ConsoleTab console;
    RecordingExecutor executor;
    executor.fullNode = true;
    console.submitConsoleCommand(executor, "stop");
    // The first stop just arms the confirmation and is not sent.
    EXPECT_TRUE(console.stopConfirmPending());
    console.submitConsoleCommand(executor, "getinfo");
    // getinfo in between disarms it, so the next stop counts as a first one again.
    EXPECT_FALSE(console.stopConfirmPending());
    console.submitConsoleCommand(executor, "stop");
    EXPECT_EQ(executor.submitted, (std::vector<std::string>{"getinfo"}));
    console.submitConsoleCommand(executor, "stop");
    EXPECT_EQ(executor.submitted, (std::vector<std::string>{"getinfo", "stop"}));
    EXPECT_FALSE(console.stopConfirmPending());

    executor.ready = false;
    console.takePendingLines();
    console.submitConsoleCommand(executor, "getinfo");
    console.takePendingLines();
    // The wording depends on the back end: the light one in the test above reports that no wallet
    // is open.
    EXPECT_EQ(console.lines().back().text, "Error: Not connected to daemon");
}

TEST(ConsoleSubmit, BusyBackEndTakesNoInput) {
    ConsoleTab console;
    RecordingExecutor executor;
    executor.busy = true;
    console.setInput("balance");
    EXPECT_FALSE(console.submitInput(executor));
    // Refused text stays in the field, so the user can send it once the back end is free.
    EXPECT_EQ(console.input(), "balance");
    EXPECT_TRUE(executor.submitted.empty());
}

TEST(ConsoleSubmit, TabCompletionListsOrReplaces) {
    ConsoleTab console;
    console.takePendingLines();
    console.clearLines();
    console.setInput("getb");
    console.completeInput();
    // The matches part right after getb, as getblock and getbalance do, so there is nothing to
    // add; the candidates are listed instead, four to a line.
    EXPECT_EQ(console.input(), "getb");
    console.takePendingLines();
    EXPECT_EQ(texts(console), (std::vector<std::string>{
                                  "Completions:", "  getblockchaininfo  getblockcount  getbestblockhash  getblock",
                                  "  getblockhash  getblockheader  getblocksubsidy  getbalance"}));
    console.setInput("z_getop");
    console.completeInput();
    // The common start of z_getoperationstatus and z_getoperationresult, so the input grows
    // without a choice being made.
    EXPECT_EQ(console.input(), "z_getoperation");
    console.setInput("getblockha");
    console.completeInput();
    EXPECT_EQ(console.input(), "getblockhash");
    console.setInput(std::string(5000, 'x'));
    // Overlong input is cut, not refused: of the 5000 characters, one fewer than the capacity
    // remains.
    EXPECT_EQ(console.input().size(), ConsoleTab::kInputCapacity - 1);
}

}  // namespace
}  // namespace zentara::ui
