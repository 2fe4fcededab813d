/*
 * Checks how named background tasks are started, kept apart, cancelled, joined and reaped. Tasks
 * of one name run one after another, while different names overlap. Bodies learn of cancellation
 * only through their Token, and joining alone does not cancel. The tests hold bodies back with a
 * promise or a token loop, so that the order of events does not rest on timing alone.
 */
#include "util/async_task_manager.h"

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "support/log_capture.h"
#include "support/memory_scan.h"
#include "support/test_env.h"

namespace zentara::util {
namespace {

using namespace std::chrono_literals;
using Token = AsyncTaskManager::Token;
using test::waitFor;

TEST(AsyncTaskManager, EmptyFunctionIsIgnored) {
    AsyncTaskManager tasks;
    tasks.submit("nothing", {});
    EXPECT_FALSE(tasks.isRunning("nothing"));
}

TEST(AsyncTaskManager, DefaultTokenIsNeverCancelled) {
    EXPECT_FALSE(Token().isCancelled());
}

TEST(AsyncTaskManager, SameNameWaitsForTheEarlierTask) {
    AsyncTaskManager tasks;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> firstSawCancel{false};
    std::atomic<bool> secondStarted{false};

    // The shared future is captured by value, so the body waits on its own copy.
    tasks.submit("Create seed wallet", [&, released](const Token& token) {
        released.wait();
        firstSawCancel = token.isCancelled();
    });
    // The second submit has its own thread because it may block until the first task ends. On this
    // thread it could keep set_value() from ever being reached.
    std::thread submitter([&] {
        tasks.submit("Create seed wallet", [&](const Token&) { secondStarted = true; });
    });
    // Gives a second task that wrongly starts early the time to show itself.
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(secondStarted) << "the second task must wait for the first";
    release.set_value();
    submitter.join();
    EXPECT_TRUE(waitFor([&] { return secondStarted.load(); }));
    EXPECT_FALSE(firstSawCancel) << "waiting is not cancelling";
}

TEST(AsyncTaskManager, DifferentNamesRunSideBySide) {
    AsyncTaskManager tasks;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> running{0};
    for (const char* name : {"Adopt seed wallet", "Empty-wallet sibling scan"}) {
        tasks.submit(name, [&, released](const Token&) {
            ++running;
            released.wait();
        });
    }
    // Neither body can end before the release, so a count of 2 means both are running at the same
    // time.
    EXPECT_TRUE(waitFor([&] { return running.load() == 2; }));
    EXPECT_TRUE(tasks.isRunning("Adopt seed wallet"));
    EXPECT_TRUE(tasks.isRunning("Empty-wallet sibling scan"));
    release.set_value();
    // The tasks use locals declared after the manager, which are destroyed before it, so they must
    // end here.
    tasks.joinAll();
    EXPECT_FALSE(tasks.isRunning("Adopt seed wallet"));
}

// What the submitting thread last moved through its vector registers (a key shown, a passphrase
// typed) must not start the task: the task would save it onto its own stack at its first lazily
// bound call.
TEST(AsyncTaskManager, ATaskStartsWithNoneOfTheSubmittersVectorRegisters) {
    test::MemoryNeedle needle;
    const char* secret = needle.hold("secret-extended-key-main1-made-up-for-the-registers-0123456789");
    AsyncTaskManager tasks;
    std::promise<std::vector<std::string>> seen;
    std::future<std::vector<std::string>> found = seen.get_future();
    // Comes directly before submit(), as other calls in between could overwrite the registers and
    // let the test pass for nothing.
    if (!test::leaveInVectorRegisters(secret)) GTEST_SKIP() << "no AVX";
    tasks.submit("Export private key", [&](const Token&) { seen.set_value(needle.findInVectorRegisters()); });
    ASSERT_EQ(found.wait_for(1min), std::future_status::ready);
    const std::vector<std::string> held = found.get();
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(held.empty()) << held.size() << " registers, the first " << held.front();
    tasks.joinAll();
}

TEST(AsyncTaskManager, FailingBodiesAreLoggedAndReaped) {
    // Declared before the manager, so it is still capturing when the manager's destructor runs.
    test::LogCapture log;
    AsyncTaskManager tasks;
    tasks.submit("decrypt-restart-import", [](const Token&) { throw std::runtime_error("bad passphrase"); });
    // Not a std::exception, so it has no message to log and takes the other path.
    tasks.submit("odd", [](const Token&) { throw 42; });
    EXPECT_TRUE(waitFor([&] { return !tasks.isRunning("decrypt-restart-import") && !tasks.isRunning("odd"); }));
    tasks.reapFinished();

    auto messages = log.messages();
    // The two tasks log from their own threads in either order. Comparing the whole sorted list
    // also catches extra lines.
    std::sort(messages.begin(), messages.end());
    EXPECT_EQ(messages, (std::vector<std::string>{"[AsyncTask:decrypt-restart-import] failed: bad passphrase\n",
                                                  "[AsyncTask:odd] failed with unknown exception\n"}));
}

TEST(AsyncTaskManager, FinishedTaskIsNotRunningAndNamesAreExact) {
    AsyncTaskManager tasks;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    tasks.submit("Switch wallet", [released](const Token&) { released.wait(); });
    EXPECT_TRUE(tasks.isRunning("Switch wallet"));
    // Names are compared whole and with their case; a prefix does not match.
    EXPECT_FALSE(tasks.isRunning("switch wallet"));
    EXPECT_FALSE(tasks.isRunning("Switch"));
    release.set_value();
    EXPECT_TRUE(waitFor([&] { return !tasks.isRunning("Switch wallet"); }));  // finished, not yet reaped
    tasks.reapFinished();
    EXPECT_FALSE(tasks.isRunning("Switch wallet"));
}

TEST(AsyncTaskManager, CancelAllThenJoinAllEndsCooperativeBodies) {
    AsyncTaskManager tasks;
    std::atomic<int> ended{0};
    for (int i = 0; i < 4; ++i) {
        tasks.submit("worker " + std::to_string(i), [&](const Token& token) {
            while (!token.isCancelled()) std::this_thread::sleep_for(1ms);
            ++ended;
        });
    }
    // Has to come first: these bodies loop until cancelled, so joinAll() alone would never return.
    tasks.cancelAll();
    tasks.joinAll();
    EXPECT_EQ(ended, 4);
}

TEST(AsyncTaskManager, JoinWaitsWithoutCancelling) {
    AsyncTaskManager tasks;
    // Starts as true, so the test also fails if join() returns before the body has written its
    // result.
    std::atomic<bool> cancelledSeen{true};
    tasks.submit("scan", [&](const Token& token) {
        std::this_thread::sleep_for(50ms);
        cancelledSeen = token.isCancelled();
    });
    tasks.join("scan");
    EXPECT_FALSE(cancelledSeen);
    EXPECT_FALSE(tasks.isRunning("scan"));
}

TEST(AsyncTaskManager, DestructorCancelsAndWaitsForEveryTask) {
    // Outside the inner scope, so the counter outlives the manager whose tasks write to it.
    std::atomic<int> ended{0};
    {
        AsyncTaskManager tasks;
        for (int i = 0; i < 3; ++i) {
            tasks.submit("job " + std::to_string(i), [&](const Token& token) {
                while (!token.isCancelled()) std::this_thread::sleep_for(1ms);
                // Delays the end past the cancellation, so a destructor that only cancelled
                // without waiting would leave the count below 3.
                std::this_thread::sleep_for(20ms);
                ++ended;
            });
        }
    }
    EXPECT_EQ(ended, 3);
}

}  // namespace
}  // namespace zentara::util
