/*
 * Checks the sidebar's rules as plain calls, without drawing a frame. The collapse and the width
 * live in small structs that the caller keeps and passes back in, so the steps within a test
 * depend on their order. Transactions built by one helper feed both the pending count and the
 * cache that saves recounting them. The badge text, label expansion and shrink factor depend on
 * their arguments alone.
 */
#include "ui/shell/sidebar_rules.h"

#include <gtest/gtest.h>

namespace zentara::ui {
namespace {

TransactionInfo row(const char* txid, int32_t confirmations = 0) {
    TransactionInfo info;
    info.txid = txid;
    info.confirmations = confirmations;
    return info;
}

TEST(SidebarRules, CollapseHysteresisAtScaleOne) {
    struct Step {
        float width;
        bool collapsed;
    };
    // Threshold 800, hysteresis 60.
    const Step steps[] = {{1200, false}, {799, true}, {800, true}, {859, true}, {860, false}, {859, false}, {799, true}};
    // One state runs through all the steps, since inside the band the last result stands: 859
    // stays collapsed after 799 but expanded after 860.
    SidebarCollapse state;
    for (const Step& s : steps) {
        applyAutoCollapse(state, s.width, 800, 60);
        EXPECT_EQ(state.collapsed, s.collapsed) << s.width;
    }
}

TEST(SidebarRules, HandChoiceHoldsUntilTheBandIsCrossed) {
    SidebarCollapse state{.collapsed = true};
    applyAutoCollapse(state, 700, 800, 60);
    state.collapsed = false;  // the user expands it in a narrow window
    state.userOverride = true;
    applyAutoCollapse(state, 700, 800, 60);
    EXPECT_FALSE(state.collapsed);
    // 860 is 800 + 60, the band's upper edge. Reaching it ends the hand choice, so the next narrow
    // width collapses the sidebar again.
    applyAutoCollapse(state, 860, 800, 60);
    EXPECT_FALSE(state.userOverride);
    applyAutoCollapse(state, 700, 800, 60);
    EXPECT_TRUE(state.collapsed);
}

TEST(SidebarRules, WidthSnapsFirstThenEases) {
    SidebarWidth width;
    animateSidebarWidth(width, 160, 1, 10, 0.016f);
    EXPECT_FLOAT_EQ(width.width, 160);
    // Speed 10 over 0.05 s covers half of the 96 px gap: 160 - 48 = 112.
    animateSidebarWidth(width, 64, 1, 10, 0.05f);
    EXPECT_FLOAT_EQ(width.width, 112);
    // The third argument changes from 1 to 1.5, so the width jumps to its target; easing would
    // have given 88.
    animateSidebarWidth(width, 64, 1.5f, 10, 0.05f);
    EXPECT_FLOAT_EQ(width.width, 64);
}

TEST(SidebarRules, PendingCountIgnoresConfirmedAndDuplicateIds) {
    const std::vector<TransactionInfo> rows = {
        row("a"), row("a"), row("b"), row("b", 2), row("c", -1), row("d"),
    };
    // "a" counts once and "d" once. "b" drops out because one of its rows is confirmed, and "c"
    // because -1 is not pending.
    EXPECT_EQ(countPendingTransactions(rows), 2);

    // A send that expired unmined waits for nothing; one whose status is not known still does.
    std::vector<TransactionInfo> sends = {row("e"), row("u")};
    sends[0].sendState = TxSendState::Expired;
    sends[1].sendState = TxSendState::StatusUnknown;
    EXPECT_EQ(countPendingTransactions(sends), 1);
}

TEST(SidebarRules, BadgeCacheRecountsOnlyWhenTheListMoves) {
    WalletState state;
    state.transactions = {row("a")};
    state.transactionsUpdatedAt = 5;
    PendingBadgeCache cache;
    EXPECT_EQ(cache.count(state), 1);
    EXPECT_EQ(cache.count(state), 1);
    EXPECT_EQ(cache.recounts(), 1);
    // transactionsUpdatedAt stays at 5, so the cache has to notice the longer list by other means
    // than the time stamp.
    state.transactions.push_back(row("b"));
    EXPECT_EQ(cache.count(state), 2);
    EXPECT_EQ(cache.recounts(), 2);
}

TEST(SidebarRules, BadgeTextCapsAt99) {
    EXPECT_EQ(badgeText(150), "99");
    EXPECT_EQ(badgeText(99), "99");
    EXPECT_EQ(badgeText(7), "7");
}

TEST(SidebarRules, ExpansionAndShrink) {
    EXPECT_FALSE(sidebarExpansion(64, 160, 64).labels);
    const SidebarExpansion half = sidebarExpansion(112, 160, 64);
    EXPECT_FLOAT_EQ(half.t, 0.5f);
    EXPECT_TRUE(half.labels);
    EXPECT_FLOAT_EQ(sidebarShrinkFactor(1000, 100, 500, 360), 1);
    // (200 - 100) / 500 = 0.2 is raised to the floor of 0.55. Below, the last argument lifts the
    // height to 500: (500 - 100) / 500 = 0.8.
    EXPECT_FLOAT_EQ(sidebarShrinkFactor(200, 100, 500, 0), 0.55f);
    EXPECT_FLOAT_EQ(sidebarShrinkFactor(200, 100, 500, 500), 0.8f);
}

}  // namespace
}  // namespace zentara::ui
