/*
 * Keeps an append-only Merkle tree as its right-hand frontier, and witnesses that follow one leaf
 * while later leaves arrive. A tree holds up to two pending leaves plus one optional finished
 * subtree per height; an append carries through these slots like a binary counter. A witness
 * freezes the tree at its leaf and gathers what comes later as finished subtree roots, with a
 * cursor tree for the one still growing. Roots and paths are computed by walking the frozen
 * frontier upwards and drawing each missing right-hand node from a PathFiller, so the order of
 * those draws must match the order in which the roots were gathered.
 */
#include "sapling/tree/commitment_tree.h"

#include <deque>

#include "sapling/hash/pedersen.h"

namespace sapling {

// Supplies the nodes right of a path: first the witness's own roots, then empty subtrees.
class PathFiller {
public:
    PathFiller() = default;
    explicit PathFiller(std::deque<SaplingNode> queue) : queue_(std::move(queue)) {}
    // A queued node is returned whatever the height asked for, so callers must ask from the lowest
    // empty slot upwards. Once the queue runs out, the empty root of that height stands in.
    SaplingNode next(std::size_t height) {
        if (queue_.empty()) return SaplingNode::emptyRoot(height);
        SaplingNode n = queue_.front();
        queue_.pop_front();
        return n;
    }

private:
    std::deque<SaplingNode> queue_;
};

namespace {

ReadResult<SaplingNode> readNode(ByteReader& in) {
    SaplingNode n;
    if (!in.read(n.bytes)) return unexpectedEnd();
    return n;
}

ReadResult<std::optional<SaplingNode>> readOptionalNode(ByteReader& in) {
    const auto tag = readOptionTag(in);
    if (!tag) return tag.error();
    // An absent node is a successful read that holds an empty optional, distinct from a read
    // error.
    if (!tag.value()) return std::optional<SaplingNode>();
    const auto node = readNode(in);
    if (!node) return node.error();
    return std::optional<SaplingNode>(node.value());
}

void writeOptionalNode(std::vector<std::uint8_t>& out, const std::optional<SaplingNode>& n) {
    out.push_back(n ? 1 : 0);
    if (n) out.insert(out.end(), n->bytes.begin(), n->bytes.end());
}

}  // namespace

// The height is that of the children, not of the result: two leaves combine at 0 and give a node
// of height 1.
SaplingNode SaplingNode::combine(std::size_t height, const SaplingNode& left, const SaplingNode& right) {
    return SaplingNode{merkleCrh(static_cast<unsigned>(height), left.bytes, right.bytes)};
}

const SaplingNode& SaplingNode::emptyRoot(std::size_t height) {
    // Each root is the hash of two copies of the one below, computed once on first use. The table
    // has 33 entries, so heights 0 to 32 are valid; the index is not checked.
    static const std::array<SaplingNode, kSaplingTreeDepth + 1> roots = [] {
        std::array<SaplingNode, kSaplingTreeDepth + 1> r{};
        r[0].bytes[0] = 1;  // Uncommitted^Sapling = I2LEBSP(1)
        for (std::size_t h = 0; h < kSaplingTreeDepth; ++h) r[h + 1] = combine(h, r[h], r[h]);
        return r;
    }();
    return roots[height];
}

SaplingNode MerklePath::root(const SaplingNode& leaf) const {
    SaplingNode node = leaf;
    for (std::size_t i = 0; i < authPath.size(); ++i) {
        // The index is the height of the current node. The flags mirror the bits of the leaf's
        // position: for position 5 (binary 101) the sibling is on the left, then the right, then
        // the left.
        const auto& [sibling, siblingIsLeft] = authPath[i];
        node = siblingIsLeft ? SaplingNode::combine(i, sibling, node) : SaplingNode::combine(i, node, sibling);
    }
    return node;
}

// Slot i of the parents stands for a full subtree of 2^(i + 1) leaves. Five leaves are kept as a
// left leaf and a parent in slot 1: 1 + 4 = 5.
std::uint64_t CommitmentTree::size() const {
    std::uint64_t n = static_cast<std::uint64_t>(left_.has_value()) + static_cast<std::uint64_t>(right_.has_value());
    for (std::size_t i = 0; i < parents_.size(); ++i) {
        if (parents_[i]) n += std::uint64_t{1} << (i + 1);
    }
    return n;
}

// Two leaves and depth - 1 filled parents add up to 2 + 2 + 4 + ... = 2^depth leaves. The depth
// must be at least 1, since depth - 1 is unsigned.
bool CommitmentTree::isComplete(std::size_t depth) const {
    if (!left_ || !right_ || parents_.size() != depth - 1) return false;
    for (const auto& p : parents_) {
        if (!p) return false;
    }
    return true;
}

bool CommitmentTree::appendAtDepth(const SaplingNode& node, std::size_t depth) {
    if (isComplete(depth)) return false;
    if (!left_) {
        left_ = node;
    } else if (!right_) {
        right_ = node;
    } else {
        // The pair is hashed only when the next leaf needs its place, so a full pair stays visible
        // as left and right until then.
        SaplingNode combined = SaplingNode::combine(0, *left_, *right_);
        left_ = node;
        right_.reset();
        for (std::size_t i = 0; i < depth; ++i) {
            if (i < parents_.size()) {
                if (parents_[i]) {
                    // A filled slot holds the left sibling of the carried node, so both merge and
                    // the carry moves up. On the ninth leaf, the hash of leaves 7 and 8 merges
                    // with slot 0 (5 and 6), then with slot 1 (1 to 4), and settles in a new slot
                    // 2.
                    combined = SaplingNode::combine(i + 1, *parents_[i], combined);
                    parents_[i].reset();
                } else {
                    parents_[i] = combined;
                    break;
                }
            } else {
                parents_.push_back(combined);
                break;
            }
        }
    }
    return true;
}

std::vector<SaplingNode> CommitmentTree::adjacentPairs(std::span<const SaplingNode> nodes) {
    std::vector<std::pair<Hash256, Hash256>> inputs;
    // Which neighbours end up as siblings depends on whether the tree's size is odd or even, so
    // overlapping pairs are hashed: leaves a, b, c give ab and bc.
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) inputs.emplace_back(nodes[i].bytes, nodes[i + 1].bytes);
    std::vector<SaplingNode> out;
    for (const Hash256& h : merkleCrhs(0, inputs)) out.push_back(SaplingNode{h});
    return out;
}

bool CommitmentTree::append(std::span<const SaplingNode> nodes, std::span<const SaplingNode> pairs) {
    // Both checks come before anything is changed, which is what leaves the tree intact on
    // failure. The size limit also keeps the carry loop within the layers allocated below.
    if (size() + nodes.size() > (std::uint64_t{1} << kSaplingTreeDepth)) return false;
    if (!pairs.empty() && pairs.size() + 1 != nodes.size()) return false;
    // The appends run first on node numbers, recording each hash with its layer; a hash of
    // layer l only reads leaves, old nodes and hashes of lower layers, so the hashes are then
    // computed layer by layer, each layer's together.
    std::vector<SaplingNode> values;
    // Operands and result are indexes into values, not pointers, because that vector reallocates
    // as it grows.
    struct Hash {
        std::size_t left, right, out;
    };
    std::vector<std::vector<Hash>> layers(kSaplingTreeDepth);
    auto number = [&](const std::optional<SaplingNode>& n) -> std::optional<std::size_t> {
        if (!n) return std::nullopt;
        values.push_back(*n);
        return values.size() - 1;
    };
    // The number of the first new leaf: a layer-0 hash of new leaves k and k + 1 is known.
    std::size_t firstLeaf = 0;
    auto combine = [&](std::size_t layer, std::size_t left, std::size_t right) {
        // Both operands must be new leaves: a pair that includes an old leaf is not among those
        // supplied. With one old leaf x and new leaves a, b, c, d, the hash xa is computed here
        // and bc is taken from pairs[1].
        if (layer == 0 && !pairs.empty() && left >= firstLeaf && right == left + 1 && right < firstLeaf + nodes.size()) {
            values.push_back(pairs[left - firstLeaf]);
            return values.size() - 1;
        }
        // Reserves an empty slot for the result now, so later steps can refer to its number before
        // the hash exists.
        values.emplace_back();
        layers[layer].push_back(Hash{left, right, values.size() - 1});
        return values.size() - 1;
    };
    std::optional<std::size_t> left = number(left_);
    std::optional<std::size_t> right = number(right_);
    std::vector<std::optional<std::size_t>> parents;
    for (const auto& p : parents_) parents.push_back(number(p));
    // Old nodes are numbered first, so each number from here up to the count of new nodes is a new
    // leaf. The lambda above captured this variable by reference and sees the value set here.
    firstLeaf = values.size();
    for (const SaplingNode& node : nodes) values.push_back(node);
    // The same carry as in appendAtDepth, run on numbers; the two must stay in step or batched and
    // single appends would give different trees.
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        const std::size_t leaf = firstLeaf + n;
        if (!left) {
            left = leaf;
        } else if (!right) {
            right = leaf;
        } else {
            std::size_t combined = combine(0, *left, *right);
            left = leaf;
            right.reset();
            for (std::size_t i = 0; i < kSaplingTreeDepth; ++i) {
                if (i < parents.size()) {
                    if (parents[i]) {
                        combined = combine(i + 1, *parents[i], combined);
                        parents[i].reset();
                    } else {
                        parents[i] = combined;
                        break;
                    }
                } else {
                    parents.push_back(combined);
                    break;
                }
            }
        }
    }
    std::vector<std::pair<Hash256, Hash256>> inputs;
    // Ascending order matters: a layer's operands may be slots that the layer before has just
    // filled.
    for (std::size_t layer = 0; layer < layers.size(); ++layer) {
        if (layers[layer].empty()) continue;
        inputs.clear();
        for (const Hash& h : layers[layer]) inputs.emplace_back(values[h.left].bytes, values[h.right].bytes);
        const auto hashes = merkleCrhs(static_cast<unsigned>(layer), inputs);
        for (std::size_t k = 0; k < hashes.size(); ++k) values[layers[layer][k].out] = SaplingNode{hashes[k]};
    }
    auto value = [&](const std::optional<std::size_t>& n) -> std::optional<SaplingNode> {
        if (!n) return std::nullopt;
        return values[*n];
    };
    // Numbers are turned back into nodes only now, when every recorded hash has its value.
    left_ = value(left);
    right_ = value(right);
    parents_.clear();
    for (const auto& p : parents) parents_.push_back(value(p));
    return true;
}

SaplingNode CommitmentTree::rootAtDepth(std::size_t depth, PathFiller& filler) const {
    const SaplingNode l = left_ ? *left_ : filler.next(0);
    const SaplingNode r = right_ ? *right_ : filler.next(0);
    SaplingNode root = SaplingNode::combine(0, l, r);
    for (std::size_t i = 0; i < parents_.size(); ++i) {
        // A stored parent is the left sibling of the running root. An empty slot means the running
        // root is itself the left child, and its right sibling comes from the filler.
        root = parents_[i] ? SaplingNode::combine(i + 1, *parents_[i], root)
                           : SaplingNode::combine(i + 1, root, filler.next(i + 1));
    }
    // Above the stored parents the running root is the left child at each height up to the
    // requested depth.
    for (std::size_t d = parents_.size() + 1; d < depth; ++d) root = SaplingNode::combine(d, root, filler.next(d));
    return root;
}

SaplingNode CommitmentTree::root() const {
    PathFiller empty;
    return rootAtDepth(kSaplingTreeDepth, empty);
}

// Counts the empty slots from the bottom up and returns the height of the one after `skip` others.
// For a tree of five leaves the right leaf and slot 0 are empty and slot 1 is filled, so skips of
// 0, 1 and 2 give heights 0, 1 and 3.
std::size_t CommitmentTree::nextDepth(std::size_t skip) const {
    if (!left_) {
        if (skip == 0) return 0;
        --skip;
    }
    if (!right_) {
        if (skip == 0) return 0;
        --skip;
    }
    std::size_t d = 1;
    for (const auto& p : parents_) {
        if (!p) {
            if (skip == 0) return d;
            --skip;
        }
        ++d;
    }
    // Each height past the stored parents is an empty slot, so the remaining skips move up one
    // height apiece.
    return d + skip;
}

void CommitmentTree::write(std::vector<std::uint8_t>& out) const {
    writeOptionalNode(out, left_);
    writeOptionalNode(out, right_);
    writeCompactSize(out, parents_.size());
    for (const auto& p : parents_) writeOptionalNode(out, p);
}

std::vector<std::uint8_t> CommitmentTree::toBytes() const {
    std::vector<std::uint8_t> out;
    write(out);
    return out;
}

ReadResult<CommitmentTree> CommitmentTree::read(ByteReader& in) {
    CommitmentTree t;
    auto left = readOptionalNode(in);
    if (!left) return left.error();
    auto right = readOptionalNode(in);
    if (!right) return right.error();
    const auto count = readCompactSize(in);
    if (!count) return count.error();
    // A tree of depth 32 has 31 parent levels above its leaves; hashing more would go past the
    // top of the tree (and past the empty roots, which end at the root's height).
    if (count.value() >= kSaplingTreeDepth) {
        return ReadError{ReadErrorKind::InvalidData, "parents vector exceeded tree depth"};
    }
    // Storage grows with what is actually read, never from the count.
    for (std::uint64_t i = 0; i < count.value(); ++i) {
        auto p = readOptionalNode(in);
        if (!p) return p.error();
        t.parents_.push_back(p.value());
    }
    t.left_ = left.value();
    t.right_ = right.value();
    return t;
}

// Gives new witnesses a tree to point to, so tree_ can be dereferenced without a null check, and
// they share one allocation.
const std::shared_ptr<const CommitmentTree>& IncrementalWitness::emptyTree() {
    static const auto empty = std::make_shared<const CommitmentTree>();
    return empty;
}

IncrementalWitness IncrementalWitness::fromTree(const CommitmentTree& tree) {
    IncrementalWitness w;
    w.tree_ = std::make_shared<const CommitmentTree>(tree);
    return w;
}

void IncrementalWitness::shareTree(const IncrementalWitness& other) {
    // Comparing pointers first avoids a full comparison when the tree is already shared.
    if (tree_ != other.tree_ && *tree_ == *other.tree_) tree_ = other.tree_;
}

PathFiller IncrementalWitness::filler() const {
    std::deque<SaplingNode> queue(filled_.begin(), filled_.end());
    if (cursor_) {
        PathFiller empty;
        // The unfinished subtree lies after the filled ones, so its root, padded with empty leaves
        // to the cursor depth, goes last in the queue.
        queue.push_back(cursor_->rootAtDepth(cursorDepth_, empty));
    }
    return PathFiller(std::move(queue));
}

// Follows a witness of five leaves: leaf 6 goes straight into filled_, leaves 7 and 8 pass through
// a cursor of depth 1 and become one root, and leaf 9 opens a cursor of depth 3 that takes leaves
// 9 to 16.
bool IncrementalWitness::append(const SaplingNode& node) {
    if (cursor_) {
        cursor_->appendAtDepth(node, kSaplingTreeDepth);
        // Closing the cursor as soon as it is full matters, because the number of filled roots
        // decides which slot the next leaf opens.
        if (cursor_->isComplete(cursorDepth_)) {
            PathFiller empty;
            filled_.push_back(cursor_->rootAtDepth(cursorDepth_, empty));
            cursor_.reset();
        }
        return true;
    }
    const std::size_t depth = tree_->nextDepth(filled_.size());
    // A height of 32 means that no empty slot is left inside the tree.
    if (depth >= kSaplingTreeDepth) return false;
    cursorDepth_ = depth;
    if (depth == 0) {
        filled_.push_back(node);
    } else {
        CommitmentTree cursor;
        cursor.appendAtDepth(node, kSaplingTreeDepth);
        cursor_ = std::move(cursor);
    }
    return true;
}

SaplingNode IncrementalWitness::root() const {
    PathFiller f = filler();
    return tree_->rootAtDepth(kSaplingTreeDepth, f);
}

std::optional<MerklePath> IncrementalWitness::path() const {
    if (!tree_->left_) return std::nullopt;
    PathFiller f = filler();
    MerklePath path;
    // The witnessed leaf is the last one in the tree: the right leaf if there is one, otherwise
    // the left, whose sibling must come from the filler.
    if (tree_->right_) {
        path.authPath.emplace_back(*tree_->left_, true);
    } else {
        path.authPath.emplace_back(f.next(0), false);
    }
    for (std::size_t i = 0; i < tree_->parents_.size(); ++i) {
        if (tree_->parents_[i]) {
            path.authPath.emplace_back(*tree_->parents_[i], true);
        } else {
            path.authPath.emplace_back(f.next(i + 1), false);
        }
    }
    // Extends the path to 32 entries, one for each height from 0 to 31, drawing from the filler in
    // the same order as rootAtDepth.
    for (std::size_t i = tree_->parents_.size(); i + 1 < kSaplingTreeDepth; ++i) {
        path.authPath.emplace_back(f.next(i + 1), false);
    }
    path.position = position();
    return path;
}

void IncrementalWitness::write(std::vector<std::uint8_t>& out) const {
    tree_->write(out);
    writeCompactSize(out, filled_.size());
    for (const auto& n : filled_) out.insert(out.end(), n.bytes.begin(), n.bytes.end());
    // The cursor depth is not written, since read can derive it from the tree and the filled
    // roots.
    out.push_back(cursor_ ? 1 : 0);
    if (cursor_) cursor_->write(out);
}

std::vector<std::uint8_t> IncrementalWitness::toBytes() const {
    std::vector<std::uint8_t> out;
    write(out);
    return out;
}

ReadResult<IncrementalWitness> IncrementalWitness::read(ByteReader& in) {
    auto tree = CommitmentTree::read(in);
    if (!tree) return tree.error();
    IncrementalWitness w;
    w.tree_ = std::make_shared<const CommitmentTree>(std::move(tree.value()));
    const auto count = readCompactSize(in);
    if (!count) return count.error();
    for (std::uint64_t i = 0; i < count.value(); ++i) {
        auto node = readNode(in);
        if (!node) return node.error();
        w.filled_.push_back(node.value());
    }
    const auto tag = readOptionTag(in);
    if (!tag) return tag.error();
    if (tag.value()) {
        auto cursor = CommitmentTree::read(in);
        if (!cursor) return cursor.error();
        w.cursor_ = std::move(cursor.value());
    }
    // Needs the tree and all filled roots in place, as both determine the height of the slot being
    // filled.
    w.cursorDepth_ = w.tree_->nextDepth(w.filled_.size());
    // Appending only ever leaves a cursor below the tree's depth, holding a subtree no taller
    // than the cursor depth; any other cursor would be hashed at heights that do not exist.
    if (w.cursor_ && (w.cursorDepth_ >= kSaplingTreeDepth || w.cursor_->parents_.size() >= w.cursorDepth_)) {
        return ReadError{ReadErrorKind::InvalidData, "cursor exceeded its depth"};
    }
    return w;
}

}  // namespace sapling
