#pragma once

// A run of leaves appended to the note-commitment tree at once (§merkletree), as a scan of many
// blocks appends them. Every node the run completes is hashed exactly once, layer by layer with
// each layer's hashes together (a chunk shares one inversion, and the chunks are spread by the
// caller's ParallelFor). The tree after any prefix of the run, and any witness advanced to such
// a tree, are then read off the hashed nodes: no leaf is appended one at a time, and a witness
// costs the same whether it skips one leaf or a million. Both come out exactly as appending the
// leaves one by one would leave them, byte for byte.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "sapling/tree/commitment_tree.h"

namespace sapling {

// Runs work(i) for every i in [0, count), on as many threads as it likes, and returns when all
// have run.
using ParallelFor = std::function<void(std::size_t count, const std::function<void(std::size_t)>& work)>;

class TreeBatch {
public:
    // The run `leaves` appended to `base`; nothing when they do not all fit in the tree. Without
    // `parallel` the hashes run on the calling thread. `pairs`, when not empty, holds
    // CommitmentTree::adjacentPairs(leaves), computed ahead (say while the block was decoded);
    // nothing when it is not as long as that.
    static std::optional<TreeBatch> build(const CommitmentTree& base, std::vector<SaplingNode> leaves,
                                          const ParallelFor& parallel = {}, std::span<const SaplingNode> pairs = {});

    std::uint64_t baseSize() const { return baseSize_; }
    std::size_t leafCount() const { return leafCount_; }

    // The tree after the first `count` leaves of the run (count <= leafCount()).
    CommitmentTree treeAfter(std::size_t count) const;
    // The witness of a leaf of the base or of the run, kept up to date to some tree between the
    // base and the run's end, advanced until the tree holds the first `count` leaves of the run.
    // Nothing when the witness is already past that tree or behind the base.
    std::optional<IncrementalWitness> advance(const IncrementalWitness& witness, std::size_t count) const;

private:
    // The hashed nodes of one layer: node (layer, first + k) is nodes[k].
    struct Layer {
        std::uint64_t first = 0;
        std::vector<SaplingNode> nodes;
    };

    TreeBatch() = default;
    const SaplingNode& node(std::size_t layer, std::uint64_t index) const;
    // The lazy tree of `count` leaves starting at the (aligned) leaf `offset`, as appends from an
    // empty tree would hold it.
    CommitmentTree subtree(std::uint64_t offset, std::uint64_t count, std::size_t minParents) const;
    const SaplingNode& leaf(std::uint64_t position) const { return node(0, position); }
    IncrementalWitness appendOneByOne(IncrementalWitness witness, std::uint64_t from, std::uint64_t to) const;

    std::uint64_t baseSize_ = 0;
    std::size_t leafCount_ = 0;
    std::size_t baseParents_ = 0;
    // A base that no sequence of appends makes (only a damaged file holds one) is replayed leaf
    // by leaf instead: `snapshots[k]` is the tree after k leaves.
    bool replay_ = false;
    std::vector<CommitmentTree> snapshots_;
    std::array<Layer, kSaplingTreeDepth> layers_;
};

}  // namespace sapling
