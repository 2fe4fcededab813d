#include "model/wallet_state.h"

#include <gtest/gtest.h>

namespace zentara {
namespace {

AddressInfo addressRow(const char* address, double balance = 0) {
    AddressInfo info;
    info.address = address;
    info.balance = balance;
    info.spendable = balance;
    return info;
}

// The category texts are the back ends' own; each check takes exactly its texts and nothing that
// merely looks like one.
TEST(TransactionCategory, EachCheckTakesExactlyItsTexts) {
    struct Case {
        const char* type;
        bool send, receive, shield, mined, immature, miningReceipt, outgoing;
    };
    const Case cases[] = {
        {"send", true, false, false, false, false, false, true},
        {"receive", false, true, false, false, false, false, false},
        {"shield", false, false, true, false, false, false, true},
        {"mined", false, false, false, true, false, true, false},
        {"generate", false, false, false, true, false, false, false},
        {"immature", false, false, false, true, true, false, false},
        {"Send", false, false, false, false, false, false, false},
        {"sent", false, false, false, false, false, false, false},
        {"receive ", false, false, false, false, false, false, false},
        {"orphan", false, false, false, false, false, false, false},
        {"", false, false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isSendTx(c.type), c.send) << c.type;
        EXPECT_EQ(isReceiveTx(c.type), c.receive) << c.type;
        EXPECT_EQ(isShieldTx(c.type), c.shield) << c.type;
        EXPECT_EQ(isMinedTx(c.type), c.mined) << c.type;
        EXPECT_EQ(isImmatureTx(c.type), c.immature) << c.type;
        EXPECT_EQ(isMiningReceiptTx(c.type), c.miningReceipt) << c.type;
        EXPECT_EQ(isOutgoingTx(c.type), c.outgoing) << c.type;
    }
    TransactionInfo row;
    row.type = kTxGenerate;
    EXPECT_TRUE(isMinedTx(row.type));
}

TEST(WalletState, CopiesAreIndependentOfTheirSource) {
    WalletState source;
    source.shieldedBalance = 1.5;
    WalletState copy = source;
    copy.privateBalance() = 7;
    copy.balance() = 9;
    EXPECT_DOUBLE_EQ(source.shieldedBalance, 1.5);
    EXPECT_DOUBLE_EQ(source.totalBalance, 0);
    EXPECT_DOUBLE_EQ(copy.shieldedBalance, 7);

    WalletState assigned;
    assigned = copy;
    assigned.pendingBalance() = 3;
    EXPECT_DOUBLE_EQ(copy.unconfirmedBalance, 0);
    EXPECT_DOUBLE_EQ(assigned.unconfirmedBalance, 3);
}

TEST(WalletState, ClearKeepsTheMarketAndZeroesBalances) {
    WalletState state;
    state.connected = true;
    state.shieldedBalance = state.transparentBalance = state.totalBalance = 2;
    state.shieldedConfirmed = state.transparentConfirmed = state.totalConfirmed = 1;
    state.unconfirmedBalance = 1;
    state.transactions.resize(4);
    state.hashrateHistory = {1, 2};
    state.market.priceUsd = 0.25;
    state.pushPriceSample(0.25);
    state.market.chartLoaded = true;
    state.encrypted = state.encryptionKnown = true;

    state.clear();
    EXPECT_FALSE(state.connected);
    EXPECT_FALSE(state.encryptionKnown);
    for (double value : {state.shieldedBalance, state.transparentBalance, state.totalBalance, state.unconfirmedBalance,
                         state.shieldedConfirmed, state.transparentConfirmed, state.totalConfirmed}) {
        EXPECT_EQ(value, 0);
    }
    EXPECT_TRUE(state.transactions.empty());
    EXPECT_GE(state.transactions.capacity(), 4u);
    EXPECT_TRUE(state.hashrateHistory.empty());
    EXPECT_DOUBLE_EQ(state.market.priceUsd, 0.25);
    EXPECT_EQ(state.market.priceHistory.size(), 1u);
    EXPECT_TRUE(state.market.chartLoaded);
}

TEST(WalletState, SyncingFollowsTheLongestChainOrTheHeaders) {
    struct Case {
        int blocks, longest, headers;
        bool syncing;
        int longestAfter;
    };
    const Case cases[] = {
        {100, 0, 103, true, 0},
        {100, 0, 102, false, 0},
        {500, 490, 0, false, 500},
        {500, 503, 0, true, 503},
        {500, 502, 0, false, 502},
    };
    for (const Case& c : cases) {
        WalletState state;
        state.blocks = c.blocks;
        state.longestChain = c.longest;
        state.headers = c.headers;
        state.deriveSyncing();
        EXPECT_EQ(state.syncing, c.syncing) << c.blocks << " " << c.longest << " " << c.headers;
        EXPECT_EQ(state.longestChain, c.longestAfter);
    }
}

TEST(WalletState, PendingAdjustmentsNeverGoBelowZero) {
    WalletState state;
    state.shieldedAddresses = {addressRow("zs1a", 2)};
    state.transparentAddresses = {addressRow("t1b", 1)};
    state.totalBalance = 3;
    state.shieldedConfirmed = 2;
    state.transparentConfirmed = 1;
    state.totalConfirmed = 3;

    state.adjustPending("zs1a", -0.5, true);
    EXPECT_DOUBLE_EQ(state.shieldedAddresses[0].spendable, 1.5);
    EXPECT_DOUBLE_EQ(state.shieldedConfirmed, 1.5);
    EXPECT_DOUBLE_EQ(state.totalConfirmed, 2.5);
    EXPECT_DOUBLE_EQ(state.unconfirmedBalance, 0.5);

    state.adjustPending("t1b", -5, false);
    EXPECT_DOUBLE_EQ(state.transparentAddresses[0].spendable, 0);
    EXPECT_DOUBLE_EQ(state.transparentConfirmed, 1);

    state.adjustPending("t1b", -5, true);
    EXPECT_DOUBLE_EQ(state.transparentConfirmed, 0);
    EXPECT_DOUBLE_EQ(state.totalConfirmed, 0);
    EXPECT_DOUBLE_EQ(state.unconfirmedBalance, 3);
}

TEST(WalletState, LightBalancesFillBothViews) {
    WalletState state;
    state.applyLightBalances(150000000, 50000000, 200000000, 25000000);
    EXPECT_DOUBLE_EQ(state.shieldedBalance, 1.5);
    EXPECT_DOUBLE_EQ(state.shieldedConfirmed, 1.5);
    EXPECT_DOUBLE_EQ(state.transparentBalance, 0.5);
    EXPECT_DOUBLE_EQ(state.transparentConfirmed, 0.5);
    EXPECT_DOUBLE_EQ(state.totalBalance, 2);
    EXPECT_DOUBLE_EQ(state.totalConfirmed, 2);
    EXPECT_DOUBLE_EQ(state.unconfirmedBalance, 0.25);
}

TEST(WalletState, HistoriesDropTheOldestSample) {
    WalletState state;
    for (int i = 0; i < 301; ++i) state.pushHashrateSample(i);
    ASSERT_EQ(state.hashrateHistory.size(), 300u);
    EXPECT_EQ(state.hashrateHistory.front(), 1);
    for (int i = 0; i < 61; ++i) state.pushMinerHashrateSample(i);
    EXPECT_EQ(state.minerHashrateHistory.size(), 60u);
    for (int i = 0; i < 30; ++i) state.pushPriceSample(i);
    EXPECT_EQ(state.market.priceHistory.size(), 24u);
    EXPECT_EQ(state.market.priceHistory.front(), 6);
}

TEST(WalletState, AddressListIsShieldedThenTransparent) {
    WalletState state;
    state.shieldedAddresses = {addressRow("zs1"), addressRow("zs2")};
    state.transparentAddresses = {addressRow("t1")};
    state.addresses = {addressRow("stale")};
    state.rebuildAddressList();
    ASSERT_EQ(state.addresses.size(), 3u);
    EXPECT_EQ(state.addresses[0].address, "zs1");
    EXPECT_EQ(state.addresses[2].address, "t1");
}

}  // namespace
}  // namespace zentara
