/*
 * Runs submitted jobs on a fixed set of threads that share one deque, one mutex and one condition
 * variable. Submitting puts a job at the back, or at the front when urgent, and wakes one worker.
 * Destruction raises the stop flag, and workers leave once the deque is empty.
 */
#include "lightlib/grpcconnector/worker_pool.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace grpcconnector {

namespace {

void lower_this_threads_priority() {
    const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
    // -1 is also a valid niceness, so only errno, cleared beforehand, tells a failure from a
    // result.
    errno = 0;
    const int now = ::getpriority(PRIO_PROCESS, tid);
    if (errno == 0) ::setpriority(PRIO_PROCESS, tid, std::min(now + 5, 19));
}

}  // namespace

WorkerPool::WorkerPool(std::size_t threads, Priority priority) {
    for (std::size_t i = 0; i < threads; ++i) {
        threads_.emplace_back([this, priority] {
            if (priority == Priority::Background) lower_this_threads_priority();
            for (;;) {
                std::function<void()> job;
                {
                    std::unique_lock lock(mutex_);
                    ready_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
                    // Empty here implies stopping_; a stop with jobs left still takes the next
                    // one.
                    if (jobs_.empty()) return;
                    job = std::move(jobs_.front());
                    jobs_.pop_front();
                }
                // Run unlocked, so other workers can take jobs and this one may submit more.
                job();
            }
        });
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_all();
    for (auto& thread : threads_) thread.join();
}

void WorkerPool::submit(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    ready_.notify_one();
}

void WorkerPool::submit_urgent(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_front(std::move(job));
    }
    ready_.notify_one();
}

SubmitJob WorkerPool::submitter() {
    // Holds a bare pointer: the returned function must not be called after the pool is gone.
    return [this](std::function<void()> job) { submit(std::move(job)); };
}

SubmitJob WorkerPool::urgent_submitter() {
    return [this](std::function<void()> job) { submit_urgent(std::move(job)); };
}

}  // namespace grpcconnector
