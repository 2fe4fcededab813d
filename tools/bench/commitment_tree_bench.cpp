// The note-commitment tree on a sync's serial path: one MerkleCRH, and a block's ten leaves
// appended one by one or in one run (whose hashes of a layer share an inversion).

#include <benchmark/benchmark.h>

#include <span>
#include <vector>

#include "sapling/hash/pedersen.h"
#include "sapling/tree/commitment_tree.h"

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

}  // namespace

BENCHMARK_MAIN();
