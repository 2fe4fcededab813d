#include <gtest/gtest.h>

#include "node_gateway.h"
#include "rpc/rpc_worker.h"
#include "support/log_capture.h"

namespace zentara::services {
namespace {

using Service = NetworkRefreshService;
using CoreDataCollection = test::NodeGatewayTest;

TEST_F(CoreDataCollection, ANodeCatchingUpIsNotAskedForBalances) {
    sim_->control("/control/set", {{"longestchain", 1003}});
    auto result = Service::collectCoreData(*gateway_, true);
    EXPECT_TRUE(result.chainOk);
    EXPECT_FALSE(result.balancesOk);
    EXPECT_EQ(result.blocks, 1000);
    EXPECT_EQ(result.longestchain, 1003);
    EXPECT_EQ(countCalls("z_gettotalbalance"), 0u);

    sim_->control("/control/set", {{"longestchain", 1002}});
    sim_->reset();
    result = Service::collectCoreData(*gateway_, true);
    EXPECT_TRUE(result.balancesOk);
    const auto asked = calls();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].first, "getblockchaininfo");
    EXPECT_EQ(asked[1], std::make_pair(std::string("z_gettotalbalance"), nlohmann::json::array({0})));
    EXPECT_EQ(asked[2], std::make_pair(std::string("z_gettotalbalance"), nlohmann::json::array({1})));

    WalletState state;
    Service::applyCoreData(state, result, 1);
    EXPECT_FALSE(state.syncing);
    EXPECT_EQ(state.blocks, 1000);
}

TEST_F(CoreDataCollection, BalanceAmountsAreReadFromTexts) {
    sim_->fault({{"method", "z_gettotalbalance"},
                 {"times", 1},
                 {"result", {{"private", "1.5"}, {"transparent", 0.25}, {"total", "1.75"}}}});
    const auto result = Service::collectCoreData(*gateway_, true);
    EXPECT_TRUE(result.balancesOk);
    EXPECT_EQ(result.privateBalance, 1.5);
    EXPECT_FALSE(result.transparentBalance.has_value());
    EXPECT_EQ(result.totalBalance, 1.75);
    EXPECT_EQ(result.confirmedTotal, 0.0);  // the simulator's own answer, as decimal texts
}

TEST_F(CoreDataCollection, AFailedFirstBalanceCallStillAsksTheConfirmedOne) {
    test::LogCapture log;
    sim_->fault({{"method", "z_gettotalbalance"}, {"times", 1}, {"error", {{"code", -1}, {"message", "busy"}}}});
    const auto result = Service::collectCoreData(*gateway_, true);
    EXPECT_FALSE(result.balancesOk);
    EXPECT_TRUE(result.confirmedTotal.has_value());
    EXPECT_TRUE(log.has("Balance error: "));
}

TEST_F(CoreDataCollection, ConnectInfoUsesTheKnownInfoAndEncryptionState) {
    const auto info = Service::collectInfo(*gateway_);
    ASSERT_TRUE(info.callOk);
    EXPECT_EQ(info.info.blocks, 1000);
    EXPECT_EQ(info.info.notarized, 1000);
    sim_->reset();
    const auto connect = Service::collectConnectInfo(*gateway_, info.info);
    EXPECT_EQ(calls().size(), 1u);  // getwalletinfo only
    EXPECT_TRUE(connect.encryption.valid);
    EXPECT_FALSE(connect.encryption.encrypted);

    sim_->fault({{"method", "getinfo"}, {"times", 1}, {"error", {{"code", -28}, {"message", "Loading wallet..."}}}});
    const auto failed = Service::collectInfo(*gateway_);
    EXPECT_FALSE(failed.callOk);
    EXPECT_NE(failed.error.find("Loading wallet..."), std::string::npos);
}

// The road of a refresh: begin on the UI thread, collect on the worker, apply only a current result.
TEST_F(CoreDataCollection, AResultFromBeforeAReconnectNeverReachesTheWalletState) {
    Service service;
    WalletState state;
    rpc::RPCWorker worker;
    worker.start();
    const auto post = [&](rpc::RPCWorker& on) {
        return service.enqueue(Service::CoreData, on, [&]() -> std::function<void()> {
            ClientRefreshGateway gateway(client_, "Overview / Core data");
            auto result = std::make_shared<Service::CoreDataResult>(Service::collectCoreData(gateway, true));
            return [&state, result] { Service::applyCoreData(state, *result, 7); };
        }, 3);
    };
    ASSERT_TRUE(post(worker).accepted);
    EXPECT_FALSE(post(worker).accepted);
    worker.stop();
    service.invalidateAll();  // the connection was torn down meanwhile
    worker.drainMainThreadCallbacks();
    EXPECT_EQ(state.blocks, 0);
    EXPECT_EQ(service.jobStats(Service::CoreData).staleDropped, 1u);

    rpc::RPCWorker next;
    next.start();
    ASSERT_TRUE(post(next).accepted);
    next.stop();
    next.drainMainThreadCallbacks();
    EXPECT_EQ(state.blocks, 1000);
    EXPECT_EQ(state.coreUpdatedAt, 7);
    EXPECT_FALSE(service.isInFlight(Service::CoreData));
}

TEST_F(CoreDataCollection, MiningFiguresAndPeersFromTheNode) {
    test::LogCapture log;
    auto mining = Service::collectMiningInfo(*gateway_, 12.0, true, true);
    EXPECT_TRUE(mining.ok);
    EXPECT_TRUE(mining.localHashrate.has_value());
    EXPECT_EQ(mining.blocks, 1000);
    EXPECT_EQ(mining.chain, "main");
    const auto asked = calls();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].first, "getlocalsolps");  // the local rate is asked first
    EXPECT_TRUE(asked[0].second.is_null());

    sim_->fault({{"method", "listbanned"}, {"error", {{"code", -1}, {"message", "no bans today"}}}});
    const auto peers = Service::collectPeers(*gateway_);
    EXPECT_FALSE(peers.peers.empty());
    EXPECT_FALSE(peers.peers[0].addr.empty());
    EXPECT_TRUE(peers.banned.empty());
    EXPECT_TRUE(log.has("listBanned error: no bans today"));
}

}  // namespace
}  // namespace zentara::services
