#include "sapling/groth16/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace sapling::groth16 {
namespace {

TEST(ParallelTest, EveryRangeOnceAndCoveringAll) {
    for (std::size_t n : {0u, 1u, 7u, 1000u, 100003u}) {
        std::vector<std::atomic<int>> seen(n);
        parallelRanges(n, 16, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) seen[i].fetch_add(1);
        });
        for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(seen[i].load(), 1) << n << " " << i;
    }
}

TEST(ParallelTest, NestedAndConcurrentCallsFinish) {
    // Calls from inside pool tasks and from several threads at once: the callers take part in
    // their own work, so none waits on a pool busy with the others.
    std::atomic<std::size_t> total{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t) {
        callers.emplace_back([&] {
            parallelRanges(64, 1, [&](std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i) {
                    parallelRanges(256, 1, [&](std::size_t b, std::size_t e) { total.fetch_add(e - b); });
                }
            });
        });
    }
    for (auto& c : callers) c.join();
    EXPECT_EQ(total.load(), 4u * 64u * 256u);
}

TEST(ParallelTest, WorkerLimitOfOneRunsInline) {
    const unsigned saved = workerLimit().exchange(1);
    const auto caller = std::this_thread::get_id();
    bool allOnCaller = true;
    parallelRanges(100000, 1, [&](std::size_t, std::size_t) { allOnCaller = allOnCaller && std::this_thread::get_id() == caller; });
    workerLimit().store(saved);
    EXPECT_TRUE(allOnCaller);
}

}  // namespace
}  // namespace sapling::groth16
