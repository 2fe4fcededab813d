#pragma once

// Splitting work over every core: std threads, each taking one contiguous range.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace sapling::groth16 {

// At most this many threads for parallel work; 0 (the default) means one per core. Benchmarks
// set it to measure single-thread figures.
inline std::atomic<unsigned>& workerLimit() {
    static std::atomic<unsigned> limit{0};
    return limit;
}

inline unsigned workerCount() {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned limit = workerLimit().load(std::memory_order_relaxed);
    return limit == 0 ? cores : std::min(limit, cores);
}

// Calls fn(begin, end) on disjoint ranges covering [0, n), in parallel; small ranges run inline.
template <typename Fn>
void parallelRanges(std::size_t n, std::size_t minChunk, Fn&& fn) {
    std::size_t workers = std::min<std::size_t>(workerCount(), std::max<std::size_t>(1, n / std::max<std::size_t>(1, minChunk)));
    if (workers <= 1) {
        fn(std::size_t{0}, n);
        return;
    }
    std::vector<std::thread> threads;
    threads.reserve(workers);
    std::size_t chunk = (n + workers - 1) / workers;
    for (std::size_t begin = 0; begin < n; begin += chunk) {
        std::size_t end = std::min(n, begin + chunk);
        threads.emplace_back([&fn, begin, end] { fn(begin, end); });
    }
    for (auto& t : threads) t.join();
}

}  // namespace sapling::groth16
