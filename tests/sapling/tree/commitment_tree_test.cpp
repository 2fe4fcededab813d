/*
 * Checks the append-only commitment tree and its witnesses against a separate root computation,
 * published empty roots and hand-built byte strings. Leaves go into the tree and into the
 * witnesses taken so far, and roots and authentication paths must agree after each append. Batched
 * appends are compared with single ones, also when the tree is nearly full. The remaining tests
 * feed bytes straight to the readers, because stored bytes can describe shapes that appending
 * cannot make, and those must be refused before they are hashed.
 */
#include "sapling/tree/commitment_tree.h"

#include <gtest/gtest.h>

#include "sapling/support/vectors.h"

namespace sapling {
namespace {

// Gives a repeatable leaf that differs for each small index (0 gives 1000, 1 gives 8919), so a
// leaf put in the wrong place changes the root.
SaplingNode leaf(std::uint64_t i) { return SaplingNode::fromCmu(Fr::fromU64(1000 + i * 7919)); }

// The root of a tree of the given leaves computed level by level over the whole depth.
SaplingNode naiveRoot(const std::vector<SaplingNode>& leaves) {
    std::vector<SaplingNode> level = leaves;
    for (std::size_t h = 0; h < kSaplingTreeDepth; ++h) {
        // Can hold at the first level alone: from one leaf upwards, each pass leaves at least one
        // node.
        if (level.empty()) return SaplingNode::emptyRoot(kSaplingTreeDepth);
        // The missing right sibling is an empty subtree of height h, not a zero node. With 13
        // leaves the levels shrink as 13, 7, 4, 2, 1, and from there the single node is paired
        // with an empty root at each level up to the full depth.
        if (level.size() % 2) level.push_back(SaplingNode::emptyRoot(h));
        std::vector<SaplingNode> up;
        for (std::size_t i = 0; i < level.size(); i += 2) up.push_back(SaplingNode::combine(h, level[i], level[i + 1]));
        level = std::move(up);
    }
    return level[0];
}

TEST(CommitmentTreeTest, EmptyRootsMatchPublishedVectors) {
    const nlohmann::json roots = test::loadJson("sapling_empty_roots.json");
    // The bound is inclusive: height 0 is the empty leaf and height kSaplingTreeDepth the root of
    // a wholly empty tree, which makes depth + 1 values.
    for (std::size_t h = 0; h <= kSaplingTreeDepth; ++h) {
        EXPECT_EQ(test::toHex(SaplingNode::emptyRoot(h).bytes), roots[h]) << h;
    }
    EXPECT_EQ(CommitmentTree().root(), SaplingNode::emptyRoot(kSaplingTreeDepth));
}

TEST(CommitmentTreeTest, RootsAndWitnessesAgreeWithTheDirectComputation) {
    constexpr std::size_t kLeaves = 13;
    CommitmentTree tree;
    std::vector<SaplingNode> leaves;
    std::vector<IncrementalWitness> witnesses;
    for (std::size_t i = 0; i < kLeaves; ++i) {
        const SaplingNode node = leaf(i);
        // Older witnesses take the new leaf first. The witness for this leaf is made afterwards
        // from a tree that already contains it, so adding it before this loop would append its own
        // leaf to it a second time.
        for (auto& w : witnesses) ASSERT_TRUE(w.append(node));
        ASSERT_TRUE(tree.append(node));
        leaves.push_back(node);
        witnesses.push_back(IncrementalWitness::fromTree(tree));
        const SaplingNode expected = naiveRoot(leaves);
        ASSERT_EQ(tree.root(), expected) << i;
        EXPECT_EQ(tree.size(), i + 1);
        for (std::size_t p = 0; p < witnesses.size(); ++p) {
            const auto& w = witnesses[p];
            EXPECT_EQ(w.root(), expected) << "witness " << p << " after " << i;
            const auto path = w.path();
            ASSERT_TRUE(path.has_value());
            EXPECT_EQ(path->position, p);
            EXPECT_EQ(path->authPath.size(), kSaplingTreeDepth);
            // The path starts from the witnessed leaf itself, so this ties the siblings and the
            // position to leaf p, which comparing w.root() alone would not do.
            EXPECT_EQ(path->root(leaves[p]), expected) << "path " << p << " after " << i;
        }
    }
    // Every witness survives its byte encoding, the cursor depth recomputed on reading.
    for (const auto& w : witnesses) {
        const auto bytes = w.toBytes();
        SpanReader in(bytes);
        const auto back = IncrementalWitness::read(in);
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(back.value(), w);
        EXPECT_EQ(back.value().root(), w.root());
        // The reader must stop exactly at the end of the encoding, since further fields may follow
        // it in a larger record.
        EXPECT_EQ(in.remaining(), 0u);
    }
    const auto bytes = tree.toBytes();
    SpanReader in(bytes);
    const auto back = CommitmentTree::read(in);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value(), tree);
    // A witness of an empty tree has no leaf to prove, so it has no path.
    EXPECT_TRUE(IncrementalWitness::fromTree(CommitmentTree()).path() == std::nullopt);
}

// A block's leaves appended together leave the very tree the single appends leave, from every
// shape of frontier (runs of 0 to 40 leaves carry up to six layers at once).
TEST(CommitmentTreeTest, AppendingManyLeavesEqualsAppendingEachInTurn) {
    CommitmentTree single;
    CommitmentTree batched;
    CommitmentTree paired;  // with the adjacent leaves' hashes computed ahead
    std::uint64_t next = 0;
    // The totals run 0, 1, 2, 4, 7, 12, 20, 33, 73, 80, 96, 127, 128, 161, 163. The single leaf
    // added at 127 fills a complete subtree of 128 and so carries through seven layers.
    for (std::size_t run : {0u, 1u, 1u, 2u, 3u, 5u, 8u, 13u, 40u, 7u, 16u, 31u, 1u, 33u, 2u}) {
        std::vector<SaplingNode> leaves;
        for (std::size_t i = 0; i < run; ++i) leaves.push_back(leaf(next++));
        for (const auto& l : leaves) ASSERT_TRUE(single.append(l));
        ASSERT_TRUE(batched.append(std::span<const SaplingNode>(leaves)));
        ASSERT_EQ(batched, single) << "after " << next << " leaves";
        // The pairs are hashed from the run alone, without knowing whether its first leaf will
        // land on a left or a right slot.
        const auto pairs = CommitmentTree::adjacentPairs(leaves);
        ASSERT_TRUE(paired.append(std::span<const SaplingNode>(leaves), pairs));
        ASSERT_EQ(paired, single) << "after " << next << " leaves";
    }
    EXPECT_EQ(batched.root(), single.root());
    // Hashes that do not match the leaves in number are refused.
    const std::vector<SaplingNode> two{leaf(1), leaf(2)};
    // Two leaves have one pair of neighbours, so two hashes are one too many.
    const std::vector<SaplingNode> none_for_two{leaf(3), leaf(4)};
    EXPECT_FALSE(paired.append(std::span<const SaplingNode>(two), none_for_two));
    // The refusal must come before any leaf is stored, or the tree would be left half changed.
    EXPECT_EQ(paired, single);
}

TEST(CommitmentTreeTest, AppendingManyLeavesToANearlyFullTreeChangesNothing) {
    // 2^32 - 1 leaves: every frontier slot but the right leaf filled.
    std::vector<std::uint8_t> bytes;
    // The encoding is a tagged left leaf, a tagged right leaf, a count of parents and the tagged
    // parents. A left leaf counts 1 and a parent at index i counts 2^(i+1), so 31 present parents
    // add 2^32 - 2.
    bytes.push_back(1);
    bytes.insert(bytes.end(), 32, 3);
    bytes.push_back(0);
    bytes.push_back(31);
    for (int i = 0; i < 31; ++i) {
        bytes.push_back(1);
        bytes.insert(bytes.end(), 32, 5);
    }
    SpanReader in(bytes);
    auto read = CommitmentTree::read(in);
    ASSERT_TRUE(read.ok());
    auto tree = read.value();
    ASSERT_EQ(tree.size(), (std::uint64_t{1} << 32) - 1);
    const CommitmentTree before = tree;
    const std::vector<SaplingNode> two{leaf(1), leaf(2)};
    // One slot is free, and a run of two is refused as a whole instead of filling that slot and
    // then failing.
    EXPECT_FALSE(tree.append(std::span<const SaplingNode>(two)));
    EXPECT_EQ(tree, before);
    EXPECT_TRUE(tree.append(std::span<const SaplingNode>(two).first(1)));
    EXPECT_EQ(tree.size(), std::uint64_t{1} << 32);
}

TEST(CommitmentTreeTest, LegacyEncodings) {
    // Absent left leaf, absent right leaf and a parent count of zero take one byte each.
    EXPECT_EQ(test::toHex(CommitmentTree().toBytes()), "000000");
    CommitmentTree one;
    one.append(leaf(0));
    EXPECT_EQ(test::toHex(one.toBytes()), "01" + test::toHex(leaf(0).bytes) + "0000");

    const std::vector<std::uint8_t> badTag = {2, 0, 0};
    SpanReader in(badTag);
    const auto bad = CommitmentTree::read(in);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().message, "non-canonical Option<T>");

    // Tag 1 promises a 32-byte node, but two bytes follow.
    const std::vector<std::uint8_t> truncated = {1, 5, 5};
    SpanReader in2(truncated);
    EXPECT_EQ(CommitmentTree::read(in2).error().kind, ReadErrorKind::UnexpectedEnd);
}

struct DepthCase {
    const char* name;
    std::string hex;
    std::size_t depth;
};

TEST(CommitmentTreeTest, CursorDepthIsRecomputedOnReading) {
    const std::string node = "01" + std::string(64, 'a');  // a present node
    const std::string bare = std::string(64, 'b');        // a completed root (no tag)
    // After the tree come a count of untagged completed roots and an optional cursor. The cursor
    // depth is the height of the next missing sibling: 0 while the right leaf is absent, 1 once
    // both leaves are there, and 2 when a completed root already fills the absent parent at height
    // 1.
    const DepthCase cases[] = {
        {"both leaves", node + node + "00" + "00" + "00", 1},
        {"both leaves, one absent level root", node + node + "0100" + "00" + "00", 1},
        {"both leaves, one absent level root, one completed root", node + node + "0100" + "01" + bare + "00", 2},
        {"left leaf only", node + "00" + "00" + "00" + "00", 0},
    };
    for (const DepthCase& c : cases) {
        const auto bytes = test::fromHex(c.hex);
        SpanReader in(bytes);
        const auto w = IncrementalWitness::read(in);
        ASSERT_TRUE(w.ok()) << c.name;
        EXPECT_EQ(w.value().cursorDepth(), c.depth) << c.name;
    }
}

struct ShapeCase {
    const char* name;
    std::string hex;
    bool witness;
    const char* error;  // nullptr: reads, and its root can be computed
};

// Shapes no appending can make: reading them must fail, since hashing them would run past the
// top of the tree.
TEST(CommitmentTreeTest, ReadingRefusesShapesBeyondTheTreeDepth) {
    const std::string node = "01" + std::string(64, 'a');
    const std::string bare = std::string(64, 'b');
    const auto count = [](int n) { return test::toHex(std::vector<std::uint8_t>{static_cast<std::uint8_t>(n)}); };
    // One count byte, then a 00 tag for each parent: n = 31 gives 1f and 62 zero digits.
    const auto absentParents = [&](int n) { return count(n) + std::string(2 * n, '0'); };
    const auto filled = [&](int n) {
        std::string hex = count(n);
        for (int i = 0; i < n; ++i) hex += bare;
        return hex;
    };
    // The leaf pair uses one level, which leaves room for 31 parents in a tree of depth 32. The
    // cursor cases start at depth 1 because both leaves are present, so 30 completed roots put the
    // cursor at 31 and 31 put it at 32. A cursor at depth 1 covers just two leaves, so even one
    // absent parent makes it too tall.
    const ShapeCase cases[] = {
        {"31 parents", "0000" + absentParents(31), false, nullptr},
        {"32 parents", "0000" + absentParents(32), false, "parents vector exceeded tree depth"},
        {"33 parents, found by fuzzing", "000021" + std::string(66, '0') + "2b01", false,
         "parents vector exceeded tree depth"},
        {"witness tree with 32 parents", node + node + absentParents(32) + "0000", true,
         "parents vector exceeded tree depth"},
        {"cursor at depth 31", node + node + "00" + filled(30) + "01" + "000000", true, nullptr},
        {"cursor at depth 32", node + node + "00" + filled(31) + "01" + "000000", true, "cursor exceeded its depth"},
        {"cursor taller than its depth", node + node + "00" + "00" + "01" + "00" + "00" + absentParents(1), true,
         "cursor exceeded its depth"},
        {"cursor with 32 parents", node + node + "00" + "00" + "01" + "0000" + absentParents(32), true,
         "parents vector exceeded tree depth"},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = test::fromHex(c.hex);
        SpanReader in(bytes);
        if (c.witness) {
            const auto w = IncrementalWitness::read(in);
            if (c.error) {
                ASSERT_FALSE(w.ok());
                EXPECT_EQ(w.error().kind, ReadErrorKind::InvalidData);
                EXPECT_EQ(w.error().message, c.error);
                continue;
            }
            ASSERT_TRUE(w.ok()) << w.error().message;
            (void)w->root();
            EXPECT_TRUE(w->path().has_value());
        } else {
            const auto t = CommitmentTree::read(in);
            if (c.error) {
                ASSERT_FALSE(t.ok());
                EXPECT_EQ(t.error().kind, ReadErrorKind::InvalidData);
                EXPECT_EQ(t.error().message, c.error);
                continue;
            }
            ASSERT_TRUE(t.ok()) << t.error().message;
            // Absent parents add no leaves, so the root is still that of the empty tree.
            EXPECT_EQ(t->root(), SaplingNode::emptyRoot(kSaplingTreeDepth));
        }
    }
}

}  // namespace
}  // namespace sapling

namespace sapling {
namespace {

// Arbitrary bytes either read as a witness or fail with an error; they never crash, and whatever
// reads writes back to the bytes it consumed.
TEST(CommitmentTreeTest, ArbitraryBytesReadSafely) {
    // A fixed nonzero seed makes each run repeat the same inputs; from zero, the shifts and xors
    // below would yield zero for good.
    std::uint64_t state = 0x9e3779b97f4a7c15ULL;
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<std::uint8_t>(state);
    };
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::uint8_t> bytes(next() % 200);
        for (auto& b : bytes) {
            const std::uint8_t r = next();
            // Values of r from 64 up, three in four, become 0, 1 or 2, which pass as tags and
            // small counts; the rest are replaced by a fresh byte.
            b = (r & 0xc0) ? r % 3 : next();  // many 0/1/2 bytes to reach deeper fields
        }
        SpanReader in(bytes);
        const auto w = IncrementalWitness::read(in);
        if (w.ok()) {
            const auto again = w.value().toBytes();
            // Bytes after the witness are left unread, so the comparison covers just the prefix as
            // long as the rewritten form.
            EXPECT_EQ(again, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(again.size())));
        }
    }
}

}  // namespace
}  // namespace sapling
