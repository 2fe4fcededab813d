// The node console back end over the App's connection to the node simulator.
#include <gtest/gtest.h>

#include "app_node_fixture.h"
#include "ui/pages/console_full_node.h"

namespace zentara {
namespace {

class AppConsoleNodeTest : public test::AppNodeTest {
protected:
    // Frames until the console's back end has handed out everything.
    void frames(ui::ConsoleCommandExecutor& executor) {
        // The back end moves only when it is driven, so the condition itself drives it once per
        // pass until no command is running.
        ASSERT_TRUE(pumpUntil([&] {
            app_.console().driveBackEnd(executor);
            return !executor.isBusy();
        }));
        // One more pass after the executor has gone idle picks up output that was not handed over
        // in the last one.
        app_.console().driveBackEnd(executor);
    }
    // Needs at least one line in the console, as back() on an empty list is undefined.
    const std::string& lastLine() { return app_.console().lines().back().text; }
};

TEST_F(AppConsoleNodeTest, CommandsRunOnTheConsoleConnection) {
    connect();
    ui::FullNodeConsoleExecutor executor(app_.consoleSources());
    ui::ConsoleTab& console = app_.console();
    frames(executor);
    EXPECT_TRUE(executor.isReady());
    EXPECT_EQ(executor.statusLabel().text, "Running");

    clearTrace();
    console.submitConsoleCommand(executor, "getblockcount");
    frames(executor);
    EXPECT_EQ(methodsFrom("Console tab / User command"), (std::vector<std::string>{"getblockcount"}));
    EXPECT_EQ(console.lines().back().channel, ui::ConsoleChannel::Output);

    console.submitConsoleCommand(executor, "nosuchmethod");
    frames(executor);
    // rfind with position 0 can match only at the start, so this tests the prefix and not an
    // occurrence further on.
    EXPECT_EQ(lastLine().rfind("Error: ", 0), 0u);
    EXPECT_NE(lastLine().find("Method not found"), std::string::npos);

    console.submitConsoleCommand(executor, "stop");
    frames(executor);
    EXPECT_EQ(lastLine(), "'stop' will shut down the node and disconnect the wallet. Type 'stop' again to confirm.");
    // The first stop only asks. The short wait shows that the simulator is still running, while
    // the longer one below allows for a real shutdown.
    EXPECT_FALSE(sim_->waitExit(0.2));
    console.submitConsoleCommand(executor, "stop");
    frames(executor);
    EXPECT_TRUE(sim_->waitExit(10.0));
}

}  // namespace
}  // namespace zentara
