#pragma once

// The Sapling note-commitment tree of depth 32 (§merkletree, §merklepath) kept incrementally,
// its incremental witnesses and authentication paths, with the legacy byte encodings:
//   tree:    optional left leaf, optional right leaf, CompactSize list of optional parents;
//   witness: tree, CompactSize list of filled roots, optional cursor tree.
// Nodes are the 32-byte little-endian encodings of Fr elements; reading does not check them.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "sapling/field/fr.h"
#include "sapling/hash/blake2.h"
#include "sapling/tree/serialize.h"

namespace sapling {

constexpr std::size_t kSaplingTreeDepth = 32;

struct SaplingNode {
    Hash256 bytes{};

    // The leaf of a note commitment: I2LEOSP256(cmu).
    static SaplingNode fromCmu(const Fr& cmu) { return SaplingNode{cmu.toBytes()}; }
    // MerkleCRH with the layer value = the height of the two children (0 for leaves).
    static SaplingNode combine(std::size_t height, const SaplingNode& left, const SaplingNode& right);
    // The root of an empty subtree of the given height (height 0: the uncommitted leaf, 1).
    static const SaplingNode& emptyRoot(std::size_t height);

    friend bool operator==(const SaplingNode&, const SaplingNode&) = default;
};

// An authentication path: for each height from the leaves up, the sibling and whether the sibling
// is the left child; and the leaf's position.
struct MerklePath {
    std::vector<std::pair<SaplingNode, bool>> authPath;
    std::uint64_t position = 0;

    // The root the path leads to from the leaf.
    SaplingNode root(const SaplingNode& leaf) const;
};

class PathFiller;
class TreeBatch;

class CommitmentTree {
public:
    CommitmentTree() = default;

    // Number of leaves appended.
    std::uint64_t size() const;
    bool isEmpty() const { return !left_ && !right_; }
    // Appends a leaf; false (and unchanged) when the tree already holds 2^32 leaves.
    bool append(const SaplingNode& node) { return appendAtDepth(node, kSaplingTreeDepth); }
    // Appends the leaves in order, as many appends would, hashing each layer's new nodes
    // together; false (and unchanged) when they do not all fit. `pairs`, when not empty, holds
    // combine(0, nodes[i], nodes[i + 1]) for every i, computed ahead (say on other threads).
    bool append(std::span<const SaplingNode> nodes, std::span<const SaplingNode> pairs = {});
    // The layer-0 hashes of every two adjacent leaves, as the append above takes them.
    static std::vector<SaplingNode> adjacentPairs(std::span<const SaplingNode> nodes);
    SaplingNode root() const;

    void write(std::vector<std::uint8_t>& out) const;
    std::vector<std::uint8_t> toBytes() const;
    // Refuses 32 or more parents ("parents vector exceeded tree depth").
    static ReadResult<CommitmentTree> read(ByteReader& in);

    const std::optional<SaplingNode>& left() const { return left_; }
    const std::optional<SaplingNode>& right() const { return right_; }
    const std::vector<std::optional<SaplingNode>>& parents() const { return parents_; }

    friend bool operator==(const CommitmentTree&, const CommitmentTree&) = default;

private:
    friend class IncrementalWitness;
    friend class TreeBatch;

    bool isComplete(std::size_t depth) const;
    bool appendAtDepth(const SaplingNode& node, std::size_t depth);
    SaplingNode rootAtDepth(std::size_t depth, PathFiller& filler) const;
    // The depth of the next subtree a witness of this tree fills, skipping `skip` filled roots.
    std::size_t nextDepth(std::size_t skip) const;

    std::optional<SaplingNode> left_;
    std::optional<SaplingNode> right_;
    std::vector<std::optional<SaplingNode>> parents_;
};

// The witness of the last leaf of a tree, kept up to date as later leaves are appended.
class IncrementalWitness {
public:
    // Witnesses the last leaf of `tree`.
    static IncrementalWitness fromTree(const CommitmentTree& tree);

    std::uint64_t position() const { return tree_->size() - 1; }
    // Appends a leaf to the right of the witnessed one; false when the tree is full.
    bool append(const SaplingNode& node);
    SaplingNode root() const;
    // Nothing for a witness of an empty tree.
    std::optional<MerklePath> path() const;

    void write(std::vector<std::uint8_t>& out) const;
    std::vector<std::uint8_t> toBytes() const;
    // Recomputes the cursor depth from the tree and the number of filled roots; refuses a cursor
    // at or beyond the tree's depth or taller than its own ("cursor exceeded its depth").
    static ReadResult<IncrementalWitness> read(ByteReader& in);

    const CommitmentTree& tree() const { return *tree_; }
    // Holds `other`'s tree in place of its own when the two are the same: every witness of one
    // note holds the tree at that note's leaf, and a wallet keeps a hundred of them.
    void shareTree(const IncrementalWitness& other);
    const std::vector<SaplingNode>& filled() const { return filled_; }
    const std::optional<CommitmentTree>& cursor() const { return cursor_; }
    std::size_t cursorDepth() const { return cursorDepth_; }

    // The cursor depth only means something while there is a cursor.
    friend bool operator==(const IncrementalWitness& a, const IncrementalWitness& b) {
        return (a.tree_ == b.tree_ || *a.tree_ == *b.tree_) && a.filled_ == b.filled_ && a.cursor_ == b.cursor_ &&
               (!a.cursor_ || a.cursorDepth_ == b.cursorDepth_);
    }

private:
    friend class TreeBatch;
    static const std::shared_ptr<const CommitmentTree>& emptyTree();
    PathFiller filler() const;

    // Never changed once made, so copies of a witness share it.
    std::shared_ptr<const CommitmentTree> tree_ = emptyTree();
    std::vector<SaplingNode> filled_;
    std::size_t cursorDepth_ = 0;
    std::optional<CommitmentTree> cursor_;
};

}  // namespace sapling
