/*
 * Threads started at construction share one mutex-guarded queue: submitting appends a job and
 * wakes one sleeper, and destruction sets a flag, wakes them all and joins.
 */
#include "lightlib/lightclient/scan_pool.h"

#include <algorithm>

namespace lightclient {

ScanPool::ScanPool(std::size_t threads) {
    for (std::size_t i = 0; i < threads; ++i) {
        threads_.emplace_back([this] {
            for (;;) {
                std::function<void()> job;
                {
                    std::unique_lock lock(mutex_);
                    ready_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
                    // Tested instead of stopping_, so jobs still queued at shutdown are run first.
                    if (jobs_.empty()) return;
                    job = std::move(jobs_.front());
                    jobs_.pop_front();
                }
                // Runs unlocked, so a job may itself submit; an exception leaving it would
                // terminate the process.
                job();
            }
        });
    }
}

ScanPool::~ScanPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_all();
    for (auto& thread : threads_) thread.join();
}

void ScanPool::submit(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    ready_.notify_one();
}

grpcconnector::SubmitJob ScanPool::submitter() {
    // Captures the bare pool pointer, so it must not be called once the pool is gone.
    return [this](std::function<void()> job) { submit(std::move(job)); };
}

std::size_t ScanPool::default_size() {
    // May be 0 when unknown, which the clamp turns into 2; 16 becomes 8.
    const std::size_t n = std::thread::hardware_concurrency();
    return std::clamp<std::size_t>(n, 2, 8);
}

}  // namespace lightclient
