/*
 * Runs findLowestAvailableBlock against a simulated node that answers from a fixed threshold and
 * records each height asked for, so the result and the probes spent can both be checked.
 */
#include "app/lowest_block.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace zentara {
namespace {

struct Chain {
    int firstAvailable = 0;  // blocks below it answer "missing"
    int unreachableAfter = -1;  // probes after this many are unanswered; -1 never
    std::vector<int> probed;

    BlockProbe operator()(int height) {
        probed.push_back(height);
        // The current probe is already in probed, so a limit of 3 answers three and fails the
        // fourth.
        if (unreachableAfter >= 0 && static_cast<int>(probed.size()) > unreachableAfter) return BlockProbe::Unreachable;
        return height >= firstAvailable ? BlockProbe::Present : BlockProbe::Missing;
    }
};

TEST(LowestBlock, TheSearchFindsTheFirstServedHeight) {
    struct Case {
        int tip;
        int firstAvailable;
        LowestBlock expected;
        std::vector<int> probes;  // empty: not checked
    };
    // A chain served from height 1 still counts as whole. With tip 2 and block 1 missing, the
    // answer is 2 without probing the tip.
    const Case cases[] = {
        {2000, 0, {true, 0, true}, {}},
        {2000, 1000, {true, 1000, false}, {}},
        {1500000, 1000000, {true, 1000000, false}, {}},
        {2, 0, {true, 0, true}, {1, 0}},
        {2, 2, {true, 2, false}, {1}},
        {2000, 2000, {true, 2000, false}, {}},
        {2000, 1, {true, 1, true}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip);
        SCOPED_TRACE(c.firstAvailable);
        Chain chain;
        chain.firstAvailable = c.firstAvailable;
        // std::ref keeps the recorded probes in this chain, not in a copy.
        const LowestBlock found = findLowestAvailableBlock(c.tip, std::ref(chain));
        EXPECT_EQ(found.found, c.expected.found);
        EXPECT_EQ(found.height, c.expected.height);
        EXPECT_EQ(found.wholeChain, c.expected.wholeChain);
        // Halving heights 0 to tip sets the bound: tip 2 allows 2 probes, tip 2000 allows 11.
        EXPECT_LE(chain.probed.size(), static_cast<size_t>(std::ceil(std::log2(c.tip + 1.0))));
        if (!c.probes.empty()) {
            EXPECT_EQ(chain.probed, c.probes);
        }
    }
}

TEST(LowestBlock, ANodeThatStopsAnsweringEndsTheSearchWithNothing) {
    Chain chain;
    chain.firstAvailable = 1000;
    chain.unreachableAfter = 3;
    const LowestBlock found = findLowestAvailableBlock(2000, std::ref(chain));
    EXPECT_FALSE(found.found);
    EXPECT_EQ(found.height, 0);
    EXPECT_FALSE(found.wholeChain);
    // No probe may follow the unanswered fourth.
    EXPECT_EQ(chain.probed.size(), 4u);
}

}  // namespace
}  // namespace zentara
