#pragma once

// The worker pool of one sync attempt: clamp(processors, 2, 8) threads, jobs first come,
// first served. The destructor lets queued jobs run to their end, then joins.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "lightlib/grpcconnector/fetch.h"

namespace lightclient {

class ScanPool {
public:
    explicit ScanPool(std::size_t threads);
    ~ScanPool();
    ScanPool(const ScanPool&) = delete;
    ScanPool& operator=(const ScanPool&) = delete;

    void submit(std::function<void()> job);
    grpcconnector::SubmitJob submitter();
    std::size_t size() const { return threads_.size(); }

    // clamp(hardware threads, 2, 8)
    static std::size_t default_size();

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace lightclient
