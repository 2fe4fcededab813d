// The note-commitment tree on a sync's serial path: one MerkleCRH, a batch of them as a layer's
// job hashes them, a block's ten leaves appended one by one or in one run (whose hashes of a
// layer share an inversion), and a sync batch's 20,000 leaves built layer by layer on 1 to 16
// threads. Arg "lanes" 0 holds the vector instructions back, for the scalar path beside them.

#include <benchmark/benchmark.h>

#include <atomic>
#include <span>
#include <thread>
#include <vector>

#include "sapling/field/fr_batch.h"
#include "sapling/hash/pedersen.h"
#include "sapling/tree/commitment_tree.h"
#include "sapling/tree/tree_batch.h"

namespace {

using namespace sapling;

constexpr std::size_t kLeavesPerBlock = 10;

std::vector<SaplingNode> leaves(std::size_t count) {
    std::vector<SaplingNode> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(SaplingNode::fromCmu(Fr::fromU64(1000 + 7919 * i)));
    return out;
}

void BM_MerkleCrh(benchmark::State& state) {
    const auto l = leaves(2);
    Hash256 node = l[0].bytes;
    for (auto _ : state) {
        node = merkleCrh(0, node, l[1].bytes);
        benchmark::DoNotOptimize(node);
    }
}
BENCHMARK(BM_MerkleCrh);

// Runs the body with the vector instructions of the batch operations on or off.
class LanePath {
public:
    explicit LanePath(bool on) : saved_(vectorArithmeticEnabled()) { setVectorArithmeticEnabled(on); }
    ~LanePath() { setVectorArithmeticEnabled(saved_); }
    LanePath(const LanePath&) = delete;
    LanePath& operator=(const LanePath&) = delete;

private:
    bool saved_;
};

// MerkleCRH of 128 pairs of one layer in one call, as the batch build hands a job; the time is
// per hash.
void BM_MerkleCrhs(benchmark::State& state) {
    const LanePath path(state.range(0) != 0);
    const auto l = leaves(256);
    std::vector<std::pair<Hash256, Hash256>> pairs;
    for (std::size_t i = 0; i < l.size(); i += 2) pairs.emplace_back(l[i].bytes, l[i + 1].bytes);
    for (auto _ : state) benchmark::DoNotOptimize(merkleCrhs(0, pairs));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * pairs.size()));
    state.counters["per hash"] = benchmark::Counter(static_cast<double>(pairs.size()),
                                                    benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetLabel(vectorArithmeticEnabled() ? "lanes" : "one at a time");
}
BENCHMARK(BM_MerkleCrhs)->ArgName("lanes")->Arg(1)->Arg(0);

// The same input through the general constant-time hash, for comparison.
void BM_PedersenHashOfMerkleInput(benchmark::State& state) {
    const auto l = leaves(2);
    for (auto _ : state) {
        BitSequence s;
        s.pushIntLe(0, 6);
        s.pushBytesLe(l[0].bytes, 255);
        s.pushBytesLe(l[1].bytes, 255);
        benchmark::DoNotOptimize(pedersenHash(s));
    }
}
BENCHMARK(BM_PedersenHashOfMerkleInput);

void BM_TreeAppendBlock(benchmark::State& state) {
    const bool together = state.range(0) != 0;
    const auto block = leaves(kLeavesPerBlock);
    CommitmentTree tree;
    for (auto _ : state) {
        if (together) {
            tree.append(std::span<const SaplingNode>(block));
        } else {
            for (const auto& leaf : block) tree.append(leaf);
        }
    }
    state.counters["leaves/s"] = benchmark::Counter(static_cast<double>(kLeavesPerBlock), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_TreeAppendBlock)->ArgName("together")->Arg(0)->Arg(1);

// Runs the work on `threads` threads started for the call, taking items from a shared counter.
sapling::ParallelFor threads_of(unsigned threads) {
    return [threads](std::size_t count, const std::function<void(std::size_t)>& work) {
        std::atomic<std::size_t> next{0};
        auto run = [&] {
            for (std::size_t i; (i = next.fetch_add(1)) < count;) work(i);
        };
        std::vector<std::thread> pool;
        for (unsigned t = 1; t < threads; ++t) pool.emplace_back(run);
        run();
        for (auto& thread : pool) thread.join();
    };
}

void BM_TreeBatchBuild(benchmark::State& state) {
    const LanePath path(state.range(1) != 0);
    const auto run = leaves(20000);
    CommitmentTree base;
    for (const auto& leaf : leaves(37)) base.append(leaf);
    const auto parallel = threads_of(static_cast<unsigned>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(TreeBatch::build(base, run, parallel));
    state.counters["leaves/s"] = benchmark::Counter(static_cast<double>(run.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_TreeBatchBuild)
    ->ArgNames({"threads", "lanes"})
    ->ArgsProduct({{1, 4, 16}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
