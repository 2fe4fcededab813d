#include "sapling/tree/tree_batch.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "sapling/hash/pedersen.h"

namespace sapling {

namespace {

// Hashes of one layer computed together: enough to make the shared inversion cheap, few enough
// that a short layer still spreads over the threads.
constexpr std::size_t kHashesPerJob = 128;

constexpr std::uint64_t kCapacity = std::uint64_t{1} << kSaplingTreeDepth;

std::size_t bitLength(std::uint64_t x) { return x == 0 ? 0 : 64 - static_cast<std::size_t>(__builtin_clzll(x)); }

bool bitSet(std::uint64_t x, std::size_t i) { return ((x >> i) & 1) != 0; }

bool anyParent(const CommitmentTree& tree) {
    return std::any_of(tree.parents().begin(), tree.parents().end(), [](const auto& p) { return p.has_value(); });
}

// Appends from an empty tree leave the left leaf filled first; every other shape then follows
// from the size. A tree kept with absent parents above its highest one still appends the same.
bool appendShaped(const CommitmentTree& tree) { return tree.left() || (!tree.right() && !anyParent(tree)); }

}  // namespace

std::optional<TreeBatch> TreeBatch::build(const CommitmentTree& base, std::vector<SaplingNode> leaves,
                                          const ParallelFor& parallel, std::span<const SaplingNode> pairs) {
    TreeBatch batch;
    batch.baseSize_ = base.size();
    batch.leafCount_ = leaves.size();
    batch.baseParents_ = base.parents().size();
    if (batch.baseSize_ > kCapacity || leaves.size() > kCapacity - batch.baseSize_) return std::nullopt;
    if (!pairs.empty() && pairs.size() + 1 != leaves.size()) return std::nullopt;

    if (!appendShaped(base)) {
        batch.replay_ = true;
        batch.snapshots_.reserve(leaves.size() + 1);
        CommitmentTree tree = base;
        batch.snapshots_.push_back(tree);
        for (const SaplingNode& leaf : leaves) {
            tree.append(leaf);
            batch.snapshots_.push_back(tree);
        }
        batch.layers_[0] = Layer{batch.baseSize_, std::move(leaves)};
        return batch;
    }

    // The base's leaves below `merged` sit in its parents, whose nodes are the only ones of
    // the old tree that new nodes combine with; the one or two above are leaves still apart.
    const std::uint64_t merged = batch.baseSize_ == 0 ? 0 : batch.baseSize_ - (base.right() ? 2 : 1);
    const std::uint64_t end = batch.baseSize_ + leaves.size();
    Layer& bottom = batch.layers_[0];
    bottom.first = merged;
    if (base.left()) bottom.nodes.push_back(*base.left());
    if (base.right()) bottom.nodes.push_back(*base.right());
    bottom.nodes.insert(bottom.nodes.end(), leaves.begin(), leaves.end());
    leaves = {};

    for (std::size_t layer = 1; layer < kSaplingTreeDepth; ++layer) {
        Layer& out = batch.layers_[layer];
        const std::uint64_t from = merged >> layer;
        if (bitSet(merged, layer)) {
            out.first = from - 1;
            out.nodes.push_back(*base.parents()[layer - 1]);
        } else {
            out.first = from;
        }
        const std::uint64_t to = end >> layer;
        if (to <= from) continue;
        const std::size_t offset = out.nodes.size();
        const std::size_t count = static_cast<std::size_t>(to - from);
        out.nodes.resize(offset + count);
        const Layer& below = batch.layers_[layer - 1];
        const std::size_t jobs = (count + kHashesPerJob - 1) / kHashesPerJob;
        const auto work = [&](std::size_t job) {
            const std::size_t begin = job * kHashesPerJob;
            const std::size_t stop = std::min(count, begin + kHashesPerJob);
            std::vector<std::pair<Hash256, Hash256>> inputs;
            std::vector<std::size_t> targets;
            inputs.reserve(stop - begin);
            for (std::size_t k = begin; k < stop; ++k) {
                const std::uint64_t left = 2 * (from + k);
                // The caller's pair of two run leaves is that very hash.
                if (layer == 1 && !pairs.empty() && left >= batch.baseSize_) {
                    out.nodes[offset + k] = pairs[static_cast<std::size_t>(left - batch.baseSize_)];
                    continue;
                }
                inputs.emplace_back(below.nodes[left - below.first].bytes, below.nodes[left - below.first + 1].bytes);
                targets.push_back(offset + k);
            }
            if (inputs.empty()) return;
            const auto hashes = merkleCrhs(static_cast<unsigned>(layer - 1), inputs);
            for (std::size_t i = 0; i < hashes.size(); ++i) out.nodes[targets[i]] = SaplingNode{hashes[i]};
        };
        if (parallel && jobs > 1) {
            parallel(jobs, work);
        } else {
            for (std::size_t job = 0; job < jobs; ++job) work(job);
        }
    }
    return batch;
}

const SaplingNode& TreeBatch::node(std::size_t layer, std::uint64_t index) const {
    const Layer& l = layers_[layer];
    // Every node a tree or witness of the run holds is either one the base kept or one the run
    // completed; anything else is a fault in the arithmetic above.
    if (index < l.first || index - l.first >= l.nodes.size()) std::abort();
    return l.nodes[static_cast<std::size_t>(index - l.first)];
}

CommitmentTree TreeBatch::subtree(std::uint64_t offset, std::uint64_t count, std::size_t minParents) const {
    CommitmentTree tree;
    std::uint64_t merged = 0;
    if (count > 0) {
        merged = (count - 1) & ~std::uint64_t{1};
        tree.left_ = leaf(offset + merged);
        if (count % 2 == 0) tree.right_ = leaf(offset + merged + 1);
    }
    const std::size_t height = merged == 0 ? 0 : bitLength(merged) - 1;
    tree.parents_.resize(std::max(minParents, height));
    for (std::size_t i = 0; i < height; ++i) {
        if (bitSet(merged, i + 1)) tree.parents_[i] = node(i + 1, ((offset + merged) >> (i + 1)) - 1);
    }
    return tree;
}

CommitmentTree TreeBatch::treeAfter(std::size_t count) const {
    if (replay_) return snapshots_[count];
    return subtree(0, baseSize_ + count, baseParents_);
}

IncrementalWitness TreeBatch::appendOneByOne(IncrementalWitness witness, std::uint64_t from, std::uint64_t to) const {
    for (std::uint64_t position = from; position < to; ++position) witness.append(leaf(position));
    return witness;
}

std::optional<IncrementalWitness> TreeBatch::advance(const IncrementalWitness& witness, std::size_t count) const {
    const std::uint64_t target = baseSize_ + count;
    // The witness's own size: its tree, the subtrees it filled and the one it is filling.
    std::uint64_t size = witness.tree_->size();
    for (std::size_t k = 0; k < witness.filled_.size(); ++k) {
        const std::size_t depth = witness.tree_->nextDepth(k);
        if (depth >= kSaplingTreeDepth) return std::nullopt;
        size += std::uint64_t{1} << depth;
    }
    if (witness.cursor_) size += witness.cursor_->size();
    if (size < baseSize_ || size > target) return std::nullopt;
    if (replay_ || !witness.tree_->left_) return appendOneByOne(witness, size, target);

    // The subtrees right of the witnessed leaf's path fill in order, one per free slot of its
    // tree, the k-th of height nextDepth(k), starting where the one before ends.
    std::uint64_t start = witness.tree_->size();
    std::size_t filled = witness.filled_.size();
    for (std::size_t k = 0; k < filled; ++k) start += std::uint64_t{1} << witness.tree_->nextDepth(k);
    if (witness.cursor_) {
        // A cursor of another chain than the base's would combine with other nodes than the
        // run's: such a witness takes the long way, and ends as appends would leave it.
        const std::size_t depth = witness.tree_->nextDepth(filled);
        if (depth >= kSaplingTreeDepth || witness.cursorDepth_ != depth || start % (std::uint64_t{1} << depth) != 0 ||
            !appendShaped(*witness.cursor_) || *witness.cursor_ != subtree(start, size - start, 0)) {
            return appendOneByOne(witness, size, target);
        }
    }

    IncrementalWitness out;
    out.tree_ = witness.tree_;
    out.filled_ = witness.filled_;
    std::size_t depth = witness.tree_->nextDepth(filled);
    while (depth < kSaplingTreeDepth && start + (std::uint64_t{1} << depth) <= target) {
        out.filled_.push_back(node(depth, start >> depth));
        start += std::uint64_t{1} << depth;
        depth = witness.tree_->nextDepth(++filled);
    }
    out.cursorDepth_ = depth;
    if (depth < kSaplingTreeDepth && target > start) out.cursor_ = subtree(start, target - start, 0);
    return out;
}

}  // namespace sapling
