#pragma once

// Splitting work over every core: one process-wide pool of threads that stay up between calls,
// the calling thread taking part, so nested and concurrent calls never wait on an idle pool.
// Written here, not taken from a library: a caller that waits on the pool must take work itself.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <thread>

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

// Calls task(i) for every i in [0, count) on the pool's threads and the caller's; returns when
// all have returned. Tasks may themselves call runOnPool.
void runOnPool(std::size_t count, const std::function<void(std::size_t)>& task);

// Calls fn(begin, end) on disjoint ranges covering [0, n), in parallel; small ranges run inline.
// The ranges outnumber the workers, who take them from a shared counter: on a busy machine a
// worker the system holds back delays only the range it holds, not a fixed share of the work.
template <typename Fn>
void parallelRanges(std::size_t n, std::size_t minChunk, Fn&& fn) {
    const std::size_t most = std::max<std::size_t>(1, n / std::max<std::size_t>(1, minChunk));
    const std::size_t workers = std::min<std::size_t>(workerCount(), most);
    if (workers <= 1) {
        fn(std::size_t{0}, n);
        return;
    }
    const std::size_t chunk = (n + std::min(most, 4 * workers) - 1) / std::min(most, 4 * workers);
    const std::size_t pieces = (n + chunk - 1) / chunk;
    std::atomic<std::size_t> next{0};
    runOnPool(workers, [&](std::size_t) {
        for (std::size_t piece; (piece = next.fetch_add(1)) < pieces;) fn(piece * chunk, std::min(n, (piece + 1) * chunk));
    });
}

}  // namespace sapling::groth16
