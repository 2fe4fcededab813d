#include "app/page_gate.h"

#include <gtest/gtest.h>

#include "model/nav_page.h"

namespace zentara {
namespace {

TEST(PageGate, LockedShowsTheLockScreenEverywhere) {
    WalletState state;
    state.encrypted = state.locked = true;
    EncryptionWait wait;
    for (int32_t page : {0, 9, 13}) EXPECT_EQ(decidePageGate(state, page, 0.1f, wait), PageGate::LockScreen);
}

// A light wallet's keys sealed again by a save lock it for spending only: its pages stay, and
// the lock screen is for an explicit Lock or the idle timer.
TEST(PageGate, ASpendingLockLeavesThePagesViewable) {
    WalletState state;
    state.connected = state.encryptionKnown = true;
    state.encrypted = state.locked = true;
    EncryptionWait wait;
    for (int32_t page : {0, 1, 3, 9, 13}) {
        EXPECT_NE(decidePageGate(state, page, 0.1f, wait, nullptr, false), PageGate::LockScreen) << page;
        EXPECT_EQ(decidePageGate(state, page, 0.1f, wait, nullptr, true), PageGate::LockScreen) << page;
    }
    EXPECT_EQ(decidePageGate(state, ui::Send, 0.1f, wait, nullptr, false), PageGate::Page);
}

TEST(PageGate, WalletPagesWaitForTheWallet) {
    WalletState state;
    EncryptionWait wait;
    EXPECT_EQ(decidePageGate(state, ui::Send, 0.1f, wait), PageGate::Loading);
    EXPECT_EQ(decidePageGate(state, ui::Contacts, 0.1f, wait), PageGate::Page);
    EXPECT_EQ(decidePageGate(state, 14, 0.1f, wait), PageGate::Page);
    state.connected = state.warmingUp = true;
    EXPECT_EQ(decidePageGate(state, ui::Send, 0.1f, wait), PageGate::Loading);
    state.warmingUp = false;
    state.encryptionKnown = true;
    EXPECT_EQ(decidePageGate(state, ui::Send, 0.1f, wait), PageGate::Page);
}

// An open wallet whose first picture has not come shows that it is loading, never its zeros.
TEST(PageGate, AWalletStillLoadingShowsTheLoadingView) {
    WalletState state;
    state.connected = state.encryptionKnown = true;
    EncryptionWait wait;
    for (int32_t page : {ui::Overview, ui::Send, ui::Receive, ui::History}) {
        EXPECT_EQ(decidePageGate(state, page, 0.1f, wait, nullptr, false, true), PageGate::Loading) << page;
        EXPECT_EQ(decidePageGate(state, page, 0.1f, wait, nullptr, false, false), PageGate::Page) << page;
    }
    EXPECT_EQ(decidePageGate(state, ui::Settings, 0.1f, wait, nullptr, false, true), PageGate::Page);
}

// With no wallet ever made nothing is on its way: the wallet pages offer to make one, the other
// pages and the lock screen stay as they are.
TEST(PageGate, NoWalletMadeOffersOneOnTheWalletPages) {
    WalletState state;
    EncryptionWait wait;
    for (int32_t page : {ui::Overview, ui::Send, ui::Receive, ui::History}) {
        EXPECT_EQ(decidePageGate(state, page, 0.1f, wait, nullptr, false, false, true), PageGate::NoWallet) << page;
        EXPECT_EQ(decidePageGate(state, page, 0.1f, wait, nullptr, false, false, false), PageGate::Loading) << page;
    }
    for (int32_t page : {ui::Contacts, ui::Chat, ui::Console, ui::Settings}) {
        EXPECT_EQ(decidePageGate(state, page, 0.1f, wait, nullptr, false, false, true), PageGate::Page) << page;
    }
    EXPECT_EQ(decidePageGate(state, ui::Overview, 0.1f, wait, nullptr, true, false, true), PageGate::LockScreen);
    // A wallet that opened meanwhile is shown, whatever the last look for its file said.
    state.connected = state.encryptionKnown = true;
    EXPECT_EQ(decidePageGate(state, ui::Overview, 0.1f, wait, nullptr, false, false, true), PageGate::Page);
}

TEST(PageGate, UnknownEncryptionStaysGatedAfterTheTimeOut) {
    WalletState state;
    state.connected = true;
    EncryptionWait wait;
    bool timedOut = false;
    int timeouts = 0;
    for (int frame = 0; frame < 149; ++frame) {
        EXPECT_EQ(decidePageGate(state, ui::Overview, 0.1f, wait, &timedOut), PageGate::Loading);
        timeouts += timedOut;
    }
    EXPECT_EQ(timeouts, 0);
    decidePageGate(state, ui::Overview, 0.2f, wait, &timedOut);
    EXPECT_TRUE(timedOut);
    for (int frame = 0; frame < 10; ++frame) {
        EXPECT_EQ(decidePageGate(state, ui::Overview, 0.1f, wait, &timedOut), PageGate::EncryptionUnknown);
        EXPECT_FALSE(timedOut);
    }
    EXPECT_FALSE(state.encryptionKnown);

    // Another page does not reset the wait; a retry does.
    EXPECT_EQ(decidePageGate(state, ui::Contacts, 0.1f, wait), PageGate::Page);
    EXPECT_EQ(decidePageGate(state, ui::Overview, 0.1f, wait), PageGate::EncryptionUnknown);
    retryEncryptionWait(wait);
    EXPECT_EQ(decidePageGate(state, ui::Overview, 0.1f, wait), PageGate::Loading);

    state.encryptionKnown = true;
    EXPECT_EQ(decidePageGate(state, ui::Overview, 0.1f, wait), PageGate::Page);
}

TEST(PageGate, LosingTheConnectionRestartsTheWait) {
    WalletState state;
    state.connected = true;
    EncryptionWait wait;
    decidePageGate(state, ui::Overview, 10, wait);
    state.connected = false;
    decidePageGate(state, ui::Overview, 0.1f, wait);
    EXPECT_EQ(wait.elapsed, 0);
}

}  // namespace
}  // namespace zentara
