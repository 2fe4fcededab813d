#pragma once

// A fixed pool of worker threads for the block consumer's jobs (and whoever else hands out
// work): jobs first come, first served, but for urgent ones, which go before every job still
// waiting (a scan that waits on its helpers must not queue behind the blocks prepared ahead of
// it). The destructor lets queued jobs run to their end, then joins.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "lightlib/grpcconnector/fetch.h"

namespace grpcconnector {

class WorkerPool {
public:
    // Background threads run at a lower scheduling priority (five steps of niceness): a sync's
    // number crunching then yields to the program's window and to the threads that download,
    // without stalling behind an ordinary desktop's other work.
    enum class Priority { Normal, Background };

    explicit WorkerPool(std::size_t threads, Priority priority = Priority::Normal);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void submit(std::function<void()> job);
    void submit_urgent(std::function<void()> job);
    SubmitJob submitter();
    SubmitJob urgent_submitter();
    std::size_t size() const { return threads_.size(); }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace grpcconnector
