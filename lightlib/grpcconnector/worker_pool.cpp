#include "lightlib/grpcconnector/worker_pool.h"

namespace grpcconnector {

WorkerPool::WorkerPool(std::size_t threads) {
    for (std::size_t i = 0; i < threads; ++i) {
        threads_.emplace_back([this] {
            for (;;) {
                std::function<void()> job;
                {
                    std::unique_lock lock(mutex_);
                    ready_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
                    if (jobs_.empty()) return;
                    job = std::move(jobs_.front());
                    jobs_.pop_front();
                }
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
    return [this](std::function<void()> job) { submit(std::move(job)); };
}

SubmitJob WorkerPool::urgent_submitter() {
    return [this](std::function<void()> job) { submit_urgent(std::move(job)); };
}

}  // namespace grpcconnector
