#include <gtest/gtest.h>

#include "services/network_refresh_service.h"

namespace zentara::services {
namespace {

using Service = NetworkRefreshService;

TEST(StatusApply, CoreDataBalances) {
    WalletState state;
    state.totalBalance = 9;
    Service::CoreDataResult result;
    result.confirmedTotal = 1;  // ignored without balances
    Service::applyCoreData(state, result, 100);
    EXPECT_EQ(state.totalBalance, 9);
    EXPECT_EQ(state.coreUpdatedAt, 0);

    result.balancesOk = true;
    result.privateBalance = 4;
    result.totalBalance = 10;
    result.confirmedTotal = 10.5;
    Service::applyCoreData(state, result, 100);
    EXPECT_EQ(state.shieldedBalance, 4);
    EXPECT_EQ(state.shieldedConfirmed, 4);  // no confirmed figure: the new balance
    EXPECT_EQ(state.unconfirmedBalance, 0);  // never negative
    EXPECT_EQ(state.coreUpdatedAt, 100);
}

TEST(StatusApply, SyncingFromChainFigures) {
    struct Case {
        int blocks;
        int headers;
        std::optional<int> longest;
        bool syncing;
        int longestAfter;
    };
    const Case cases[] = {
        {1000, 1005, std::nullopt, true, 0}, {1000, 1002, std::nullopt, false, 0}, {1000, 1000, 1003, true, 1003},
        {1000, 1000, 1002, false, 1002},     {1000, 1000, 990, false, 1000},
    };
    for (const auto& c : cases) {
        WalletState state;
        Service::CoreDataResult result;
        result.chainOk = true;
        result.blocks = c.blocks;
        result.headers = c.headers;
        result.longestchain = c.longest;
        Service::applyCoreData(state, result, 0);
        EXPECT_EQ(state.syncing, c.syncing) << c.blocks << "/" << c.headers;
        EXPECT_EQ(state.longestChain, c.longestAfter);
        EXPECT_EQ(state.longestChainKnown, c.longest.has_value() && *c.longest > 0);
    }
}

TEST(StatusApply, SyncInfoAndEncryption) {
    WalletState state;
    state.longestChain = 400;
    Service::InfoSnapshot info;
    info.valid = true;
    info.longestchain = 0;
    info.blocks = 500;
    Service::applySyncInfo(state, info);
    EXPECT_EQ(state.longestChain, 500);

    Service::applyEncryptionState(state, Service::parseEncryptionState(json::object()));
    EXPECT_TRUE(state.encryptionKnown);
    EXPECT_FALSE(state.encrypted);
    Service::applyEncryptionState(state, Service::parseEncryptionState({{"unlocked_until", 0}}));
    EXPECT_TRUE(state.encrypted);
    EXPECT_TRUE(state.locked);
    EXPECT_FALSE(Service::parseEncryptionState({{"unlocked_until", "soon"}}).valid);
}

TEST(StatusApply, TransactionRefreshTest) {
    EXPECT_TRUE(Service::shouldRefreshTransactions(-1, 1000, false));
    EXPECT_TRUE(Service::shouldRefreshTransactions(999, 1000, false));
    EXPECT_FALSE(Service::shouldRefreshTransactions(1000, 1000, false));
    EXPECT_TRUE(Service::shouldRefreshTransactions(1000, 1000, true));
}

TEST(StatusApply, OperationStatus) {
    const json answer = json::parse(R"([
        {"id": "a", "status": "success", "result": {"txid": "t1"}},
        {"id": "b", "status": "failed"},
        {"id": "c", "status": "canceled"},
        {"id": "d", "status": "executing"},
        {"id": "e", "status": "failed", "error": {"code": -6, "message": "Insufficient funds"}},
        {"id": "zz", "status": "success"}])");
    const auto result = Service::parseOperationStatus(answer, {"a", "b", "c", "d", "e", "f", ""});
    EXPECT_EQ(result.finished, (std::vector<std::string>{"a", "b", "c", "e"}));
    EXPECT_EQ(result.missing, (std::vector<std::string>{"f"}));
    EXPECT_EQ(result.txidByOperation.at("a"), "t1");
    EXPECT_EQ(result.errorByOperation.at("b"), "Transaction failed");
    EXPECT_EQ(result.errorByOperation.at("c"), "Transaction cancelled");
    EXPECT_EQ(result.errorByOperation.at("e"), "Insufficient funds");
    EXPECT_TRUE(result.anySucceeded);
    EXPECT_TRUE(Service::parseOperationStatus(json::object(), {"a"}).missing.empty());
}

}  // namespace
}  // namespace zentara::services
