#include "sapling/tree/tree_batch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "sapling/support/vectors.h"

namespace sapling {
namespace {

SaplingNode leaf(std::uint64_t i) { return SaplingNode::fromCmu(Fr::fromU64(1000 + i * 7919)); }

std::vector<SaplingNode> leaves(std::uint64_t first, std::size_t count) {
    std::vector<SaplingNode> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(leaf(first + i));
    return out;
}

CommitmentTree treeOf(std::size_t size) {
    CommitmentTree tree;
    for (std::size_t i = 0; i < size; ++i) tree.append(leaf(i));
    return tree;
}

CommitmentTree readTree(const std::string& hex) {
    const auto bytes = test::fromHex(hex);
    SpanReader in(bytes);
    auto tree = CommitmentTree::read(in);
    EXPECT_TRUE(tree.ok()) << hex;
    return tree.value();
}

// Runs the jobs on a few threads, as the light wallet's pool does.
void threads(std::size_t count, const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> helpers;
    for (int t = 0; t < 3; ++t) {
        helpers.emplace_back([&] {
            for (std::size_t i; (i = next.fetch_add(1)) < count;) work(i);
        });
    }
    for (auto& h : helpers) h.join();
}

// Every prefix of a run gives the tree the leaf-by-leaf appends give, whatever the frontier
// the run starts from (sizes around the powers of two carry many layers at once), on one
// thread and on several, and with the run's adjacent pairs hashed ahead (an odd base starts
// the run's pairs on the second leaf).
TEST(TreeBatchTest, EveryPrefixIsTheTreeSingleAppendsLeave) {
    struct Case {
        std::size_t base;
        std::size_t run;
    };
    const Case cases[] = {{0, 0}, {0, 1}, {0, 2}, {0, 70}, {1, 1}, {1, 64}, {2, 62}, {3, 200}, {31, 40},
                          {32, 33}, {63, 130}, {64, 64}, {127, 3}, {255, 300}, {256, 1}, {511, 520}};
    for (const Case& c : cases) {
        CommitmentTree single = treeOf(c.base);
        const auto run = leaves(c.base, c.run);
        const auto serial = TreeBatch::build(single, run);
        const auto parallel = TreeBatch::build(single, run, threads);
        const auto ahead = CommitmentTree::adjacentPairs(run);
        const auto paired = TreeBatch::build(single, run, threads, ahead);
        ASSERT_TRUE(serial && parallel && paired);
        if (ahead.size() > 1) {
            EXPECT_FALSE(TreeBatch::build(single, run, {}, std::span(ahead).first(ahead.size() - 1)));
        }
        EXPECT_EQ(serial->baseSize(), c.base);
        EXPECT_EQ(serial->leafCount(), c.run);
        for (std::size_t k = 0; k <= c.run; ++k) {
            if (k > 0) single.append(run[k - 1]);
            ASSERT_EQ(serial->treeAfter(k), single) << c.base << " + " << k;
            ASSERT_EQ(parallel->treeAfter(k), single) << c.base << " + " << k;
            ASSERT_EQ(paired->treeAfter(k), single) << c.base << " + " << k;
        }
        EXPECT_EQ(serial->treeAfter(c.run).root(), single.root());
    }
}

// A witness of a leaf before the run, of the base's last leaf, or of a leaf inside the run,
// advanced in one step or in several, is the witness the single appends leave.
TEST(TreeBatchTest, WitnessesAdvanceAsSingleAppendsAdvanceThem) {
    const std::size_t bases[] = {0, 1, 6, 37, 128, 301};
    for (const std::size_t baseSize : bases) {
        const std::size_t runLength = 260;
        const CommitmentTree base = treeOf(baseSize);
        const auto run = leaves(baseSize, runLength);
        const auto batch = TreeBatch::build(base, run, threads);
        ASSERT_TRUE(batch);

        // Witnesses of earlier leaves, kept current to the base by single appends.
        std::vector<IncrementalWitness> reference;
        CommitmentTree grown;
        for (std::size_t i = 0; i < baseSize; ++i) {
            grown.append(leaf(i));
            for (auto& w : reference) w.append(leaf(i));
            if (i % 5 == 0 || i + 1 == baseSize) reference.push_back(IncrementalWitness::fromTree(grown));
        }
        std::vector<IncrementalWitness> stepped = reference;
        std::vector<std::size_t> steppedAt(stepped.size(), 0);
        for (std::size_t k = 1; k <= runLength; ++k) {
            for (auto& w : reference) w.append(run[k - 1]);
            grown.append(run[k - 1]);
            // Leaves of the run are witnessed from the tree right after them.
            if (k % 9 == 1) {
                reference.push_back(IncrementalWitness::fromTree(grown));
                stepped.push_back(IncrementalWitness::fromTree(batch->treeAfter(k)));
                steppedAt.push_back(k);
            }
            if (k % 17 != 0 && k != runLength) continue;
            for (std::size_t w = 0; w < reference.size(); ++w) {
                const auto advanced = batch->advance(stepped[w], k);
                ASSERT_TRUE(advanced) << baseSize << " witness " << w << " to " << k;
                ASSERT_EQ(*advanced, reference[w]) << baseSize << " witness " << w << " from " << steppedAt[w] << " to " << k;
                ASSERT_EQ(advanced->root(), grown.root());
                ASSERT_EQ(advanced->toBytes(), reference[w].toBytes());
                EXPECT_EQ(&advanced->tree(), &stepped[w].tree()) << "an advanced witness holds its leaf's tree once";
                stepped[w] = *advanced;
                steppedAt[w] = k;
            }
        }
    }
}

// A witness that is not of the base's chain (its cursor holds other nodes) still ends as the
// single appends would leave it; one past the target or behind the base is refused.
TEST(TreeBatchTest, WitnessesOfAnotherChainOrSizeTakeTheLongWayOrNone) {
    const CommitmentTree base = treeOf(40);
    const auto run = leaves(40, 30);
    const auto batch = TreeBatch::build(base, run);
    ASSERT_TRUE(batch);

    CommitmentTree other;
    for (std::size_t i = 0; i < 33; ++i) other.append(leaf(i + 5000));
    IncrementalWitness foreign = IncrementalWitness::fromTree(other);
    for (std::size_t i = 33; i < 40; ++i) foreign.append(leaf(i + 5000));
    IncrementalWitness expected = foreign;
    for (const auto& node : run) expected.append(node);
    const auto advanced = batch->advance(foreign, run.size());
    ASSERT_TRUE(advanced);
    EXPECT_EQ(*advanced, expected);

    IncrementalWitness behind = IncrementalWitness::fromTree(treeOf(20));
    EXPECT_FALSE(batch->advance(behind, 5));
    const auto ahead = batch->advance(IncrementalWitness::fromTree(batch->treeAfter(10)), 10);
    ASSERT_TRUE(ahead);
    EXPECT_FALSE(batch->advance(*ahead, 9));
}

// Shapes no sequence of appends makes, as only a damaged file holds them: absent parents kept
// above the highest one, and a right leaf without a left one. The run still ends as the single
// appends leave it.
TEST(TreeBatchTest, OddShapesAppendAsSingleAppendsDo) {
    const std::string node(64, '7');
    const std::string other(64, '9');
    const std::string shapes[] = {
        "01" + node + "00" + "03" + "01" + other + "00" + "00",  // three leaves, two absent parents above
        "00" + std::string("01") + node + "00",                  // right leaf alone
        "00" + std::string("00") + "02" + "00" + "01" + other,   // a parent alone
        "000003000000",                                          // empty, three absent parents
    };
    for (const std::string& hex : shapes) {
        CommitmentTree single = readTree(hex);
        const auto run = leaves(0, 21);
        const auto batch = TreeBatch::build(single, run, threads);
        ASSERT_TRUE(batch) << hex;
        IncrementalWitness reference = IncrementalWitness::fromTree(single);
        const IncrementalWitness start = reference;
        for (std::size_t k = 0; k <= run.size(); ++k) {
            if (k > 0) {
                single.append(run[k - 1]);
                reference.append(run[k - 1]);
            }
            ASSERT_EQ(batch->treeAfter(k), single) << hex << " + " << k;
            const auto advanced = batch->advance(start, k);
            ASSERT_TRUE(advanced);
            ASSERT_EQ(*advanced, reference) << hex << " + " << k;
        }
    }
}

TEST(TreeBatchTest, RefusesRunsBeyondTheTreesCapacity) {
    // 2^32 - 1 leaves: every frontier slot but the right leaf filled.
    std::string hex = "01" + std::string(64, '3') + "00" + "1f";
    for (int i = 0; i < 31; ++i) hex += "01" + std::string(64, '5');
    const CommitmentTree nearlyFull = readTree(hex);
    ASSERT_EQ(nearlyFull.size(), (std::uint64_t{1} << 32) - 1);
    EXPECT_FALSE(TreeBatch::build(nearlyFull, leaves(0, 2)));
    const auto last = TreeBatch::build(nearlyFull, leaves(0, 1));
    ASSERT_TRUE(last);
    CommitmentTree single = nearlyFull;
    single.append(leaf(0));
    EXPECT_EQ(last->treeAfter(1), single);
}

}  // namespace
}  // namespace sapling
