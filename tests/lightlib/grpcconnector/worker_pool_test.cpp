// The pool's order (urgent jobs before every job still waiting) and its background priority.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "lightlib/grpcconnector/worker_pool.h"

namespace grpcconnector {
namespace {

// On Linux niceness belongs to the thread, hence the thread id. -1 is also a valid niceness, so
// errno is cleared to let a failure be told apart.
int this_threads_niceness() {
    errno = 0;
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
}

TEST(WorkerPool, UrgentJobsGoBeforeTheJobsWaitingAndBackgroundThreadsYield) {
    std::mutex mutex;
    std::condition_variable changed;
    bool release = false;
    std::vector<int> order;
    int niceness = 0;
    const int ours = this_threads_niceness();
    {
        // One thread makes the order certain. The pool's destructor ends the block and finishes
        // the waiting jobs, so the results are read afterwards without the lock.
        WorkerPool pool(1, WorkerPool::Priority::Background);
        // The one thread is held, so that the jobs after it queue up.
        pool.submit([&] {
            std::unique_lock lock(mutex);
            niceness = this_threads_niceness();
            changed.wait(lock, [&] { return release; });
        });
        for (int i = 1; i <= 3; ++i) {
            pool.submit([&, i] {
                std::lock_guard lock(mutex);
                order.push_back(i);
            });
        }
        // Submitted last, yet its 0 must come first in the order.
        pool.urgent_submitter()([&] {
            std::lock_guard lock(mutex);
            order.push_back(0);
        });
        {
            std::lock_guard lock(mutex);
            release = true;
        }
        changed.notify_all();
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    // The background thread is five steps nicer than its creator, capped at 19, the weakest
    // priority Linux has.
    EXPECT_EQ(niceness, std::min(ours + 5, 19));
    EXPECT_EQ(this_threads_niceness(), ours) << "the caller's own priority is left alone";
}

}  // namespace
}  // namespace grpcconnector
