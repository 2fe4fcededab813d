/*
 * Checks RPCWorker, which runs posted tasks in order on its own thread and queues the callbacks
 * they return until another thread calls drainMainThreadCallbacks(). A job can thus make slow node
 * calls on the worker's thread while its results are applied on the draining thread. The tests
 * cover the order of start, post, stop and drain, the fate of tasks left in the queue, and
 * exceptions on both sides. Where a test must catch the worker in a certain state, it polls with
 * waitFor().
 */
#include "rpc/rpc_worker.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "log_counts.h"
#include "node_sim.h"
#include "rpc/rpc_client.h"
#include "support/test_env.h"

namespace zentara::rpc {
namespace {

using test::LogCapture;
using test::waitFor;
using namespace std::chrono_literals;

TEST(RpcWorker, TenTasksRunInOrderBeforeStopReturnsAndKeepTheirCallbacks) {
    RPCWorker worker;
    std::vector<int> ran;
    // Needs no lock, unlike ran, because the callbacks run on this thread inside the drain.
    std::vector<int> called;
    std::mutex mutex;
    worker.start();
    for (int i = 0; i < 10; ++i) {
        worker.post([i, &ran, &called, &mutex]() -> RPCWorker::MainCallback {
            // The short sleep lets stop() arrive while tasks are still queued, so the test shows
            // that stop() lets them finish first.
            std::this_thread::sleep_for(2ms);
            {
                std::lock_guard lock(mutex);
                ran.push_back(i);
            }
            return [i, &called] { called.push_back(i); };
        });
    }
    worker.stop();
    EXPECT_FALSE(worker.isRunning());
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(worker.pendingCallbacks(), 10u);
    EXPECT_EQ(worker.drainMainThreadCallbacks(), 10);
    EXPECT_EQ(called, ran);
    EXPECT_FALSE(worker.hasPendingCallbacks());
}

TEST(RpcWorker, EmptyCallbackQueuesNothing) {
    RPCWorker worker;
    worker.start();
    worker.post([]() -> RPCWorker::MainCallback { return {}; });
    worker.post(RPCWorker::Task{});
    worker.stop();
    EXPECT_FALSE(worker.hasPendingCallbacks());
    EXPECT_EQ(worker.drainMainThreadCallbacks(), 0);
}

TEST(RpcWorker, ThrowingTasksAreLoggedAndTheLoopGoesOn) {
    LogCapture log;
    RPCWorker worker;
    worker.start();
    worker.post([]() -> RPCWorker::MainCallback { throw std::runtime_error("node went away"); });
    // 42 is no std::exception, so it has no what() text to log; the line still starts with the
    // same prefix, hence the count of 2.
    worker.post([]() -> RPCWorker::MainCallback { throw 42; });
    bool ranAfter = false;
    worker.post([&]() -> RPCWorker::MainCallback { return [&] { ranAfter = true; }; });
    worker.stop();
    EXPECT_TRUE(containsMessage(log, "[RPCWorker] Task threw: node went away\n"));
    EXPECT_EQ(countContaining(log, "[RPCWorker] Task threw: "), 2u);
    EXPECT_EQ(worker.drainMainThreadCallbacks(), 1);
    EXPECT_TRUE(ranAfter);
}

TEST(RpcWorker, ThrowingCallbacksAreLoggedAndCountedAndTheDrainGoesOn) {
    LogCapture log;
    RPCWorker worker;
    int last = 0;
    worker.start();
    worker.post([]() -> RPCWorker::MainCallback { return [] { throw std::runtime_error("bad state"); }; });
    worker.post([]() -> RPCWorker::MainCallback { return [] { throw "not a std::exception"; }; });
    worker.post([&]() -> RPCWorker::MainCallback { return [&] { last = 3; }; });
    worker.stop();
    // The return value counts the callbacks that were run, including the two that threw.
    EXPECT_EQ(worker.drainMainThreadCallbacks(), 3);
    EXPECT_EQ(last, 3);
    EXPECT_TRUE(containsMessage(log, "[RPCWorker] Main-thread callback threw: bad state\n"));
    EXPECT_TRUE(containsMessage(log, "[RPCWorker] Main-thread callback threw unknown exception\n"));
}

// The process's thread count, as the kernel keeps it.
int process_threads() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The prefix "Threads:" is 8 characters long, and std::stoi skips the blanks before the
        // number. If no such line is found, the result is -1.
        if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
    }
    return -1;
}

TEST(RpcWorker, TaskPostedAfterTheThreadLeftWaitsUntilStopDiscardsIt) {
    // A thread started and joined first: a sanitizer's run-time starts a helper thread of its
    // own with the process's first thread, which must not count as the worker's. The kernel
    // still counts a joined thread until it has reaped it, so the count is read once it has.
    long helper = 0;
    std::thread([&] { helper = ::syscall(SYS_gettid); }).join();
    waitFor([&] { return !std::filesystem::exists("/proc/self/task/" + std::to_string(helper)); });
    const int before = process_threads();
    RPCWorker worker;
    worker.start();
    worker.requestStop();
    // False here means only that a stop was requested; the thread may still be on its way out,
    // which is why the thread count is polled next.
    EXPECT_FALSE(worker.isRunning());
    // The idle thread sees the flag and leaves, however long a loaded machine takes to run it.
    waitFor([&] { return process_threads() == before; });
    ASSERT_EQ(process_threads(), before) << "the worker's thread did not leave";
    bool ran = false;
    worker.post([&]() -> RPCWorker::MainCallback {
        ran = true;
        return {};
    });
    // Gives a thread that should no longer exist the time to take the task.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(worker.pendingTasks(), 1u);
    // A live thread finishes the queue before stop() returns, as the first test shows. Here nobody
    // is left to run the task, so stop() drops it.
    worker.stop();
    EXPECT_FALSE(ran);
    EXPECT_EQ(worker.pendingTasks(), 0u);
}

TEST(RpcWorker, StopOnANeverStartedWorkerKeepsItsTasks) {
    bool destroyed = false;
    struct Flag {
        bool* flag;
        ~Flag() {
            if (flag) *flag = true;
        }
    };
    {
        RPCWorker worker;
        std::shared_ptr<Flag> flag(new Flag{&destroyed});
        worker.post([flag]() -> RPCWorker::MainCallback { return {}; });
        // Leaves the copy captured by the queued task as the only owner, so destroyed turns true
        // exactly when the worker lets go of that task.
        flag.reset();
        worker.stop();
        EXPECT_EQ(worker.pendingTasks(), 1u);
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);  // the destructor drops it unrun
}

TEST(RpcWorker, TaskPostedBeforeStartRunsOnceStarted) {
    RPCWorker worker;
    std::atomic<bool> ran{false};
    worker.post([&]() -> RPCWorker::MainCallback {
        ran = true;
        return {};
    });
    worker.start();
    worker.start();  // no second thread
    // Waiting before stop() shows that the started thread picks up the earlier task by itself, not
    // merely as part of stopping.
    EXPECT_TRUE(waitFor([&] { return ran.load(); }));
    worker.stop();
    worker.stop();
    EXPECT_FALSE(worker.isRunning());
    worker.start();  // a stopped worker starts again
    EXPECT_TRUE(worker.isRunning());
}

// Idle counts the running job too, and holds only once its callback is queued.
TEST(RpcWorker, PendingTasksDoesNotCountTheRunningJobIdleDoes) {
    RPCWorker worker;
    EXPECT_TRUE(worker.isIdle());
    std::atomic<bool> started{false};
    // The first job spins until this is set, so the counts in between are taken while it is
    // certainly running.
    std::atomic<bool> release{false};
    worker.start();
    worker.post([&]() -> RPCWorker::MainCallback {
        started = true;
        while (!release) std::this_thread::sleep_for(1ms);
        return [] {};
    });
    ASSERT_TRUE(waitFor([&] { return started.load(); }));
    EXPECT_EQ(worker.pendingTasks(), 0u);
    EXPECT_FALSE(worker.isIdle());
    worker.post([]() -> RPCWorker::MainCallback { return {}; });
    worker.post([]() -> RPCWorker::MainCallback { return {}; });
    EXPECT_EQ(worker.pendingTasks(), 2u);
    release = true;
    ASSERT_TRUE(waitFor([&] { return worker.isIdle(); }));
    // This is the first job's callback; the two jobs posted after it returned empty ones.
    EXPECT_TRUE(worker.hasPendingCallbacks());
    worker.stop();
    EXPECT_EQ(worker.pendingTasks(), 0u);
}

TEST(RpcWorker, CallbackAppendedDuringADrainRunsInTheNextOne) {
    RPCWorker worker;
    worker.start();
    int second = 0;
    worker.post([&]() -> RPCWorker::MainCallback {
        return [&] {
            worker.post([&]() -> RPCWorker::MainCallback { return [&] { ++second; }; });
            // Puts the second callback in the queue while the first drain is still running. The
            // expected count of 1 leaves out the callback being run, and the worker can append
            // only if the drain does not keep the queue locked during a callback.
            ASSERT_TRUE(waitFor([&] { return worker.pendingCallbacks() == 1; }));
        };
    });
    ASSERT_TRUE(waitFor([&] { return worker.hasPendingCallbacks(); }));
    EXPECT_EQ(worker.drainMainThreadCallbacks(), 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(worker.drainMainThreadCallbacks(), 1);
    EXPECT_EQ(second, 1);
    worker.stop();
}

TEST(RpcWorker, JobsCallTheNodeAndHandResultsToTheDrainingThread) {
    test::NodeSim sim;
    RPCClient client;
    // Declared after the simulator and the client, so it is destroyed before them and its jobs
    // cannot outlive what they use.
    RPCWorker worker;
    worker.start();
    bool connected = false;
    int height = -1;
    worker.post([&]() -> RPCWorker::MainCallback {
        const bool ok = client.connect("127.0.0.1", sim.port(), "u", "p", false);
        const int blocks = client.call("getblockcount").get<int>();
        // ok and blocks are copied because the job's locals are gone by the time the drain runs
        // this. connected and height are therefore written on the draining thread.
        return [&, ok, blocks] {
            connected = ok;
            height = blocks;
        };
    });
    worker.stop();
    EXPECT_EQ(worker.drainMainThreadCallbacks(), 1);
    EXPECT_TRUE(connected);
    EXPECT_EQ(height, sim.state()["tip"].get<int>());
}

}  // namespace
}  // namespace zentara::rpc
