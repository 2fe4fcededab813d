/*
 * Checks how NetworkRefreshService parses mining and peer replies and applies them to WalletState.
 * Parsing yields a result with optional fields, and applying it writes what is present and leaves
 * the rest as it was. Each part of the mining result stands alone, so one bad answer does not
 * discard the others.
 */
#include <gtest/gtest.h>

#include "services/network_refresh_service.h"

namespace zentara::services {
namespace {

using Service = NetworkRefreshService;

TEST(MiningPeers, MiningFiguresKeepOldValuesForAbsentFields) {
    WalletState state;
    state.networkHashrate = 77;
    state.generate = true;
    // The hashrate call is reported as successful, but its answer is a text, so the local hashrate
    // stays empty and no history sample is added.
    auto result = Service::parseMiningInfo(json::parse(R"({"generate": false, "blocks": 9, "chain": "main"})"), true,
                                           json("fast"), true, 12.5);
    EXPECT_FALSE(result.localHashrate.has_value());
    Service::applyMiningInfo(state, result, 500);
    EXPECT_FALSE(state.generate);
    EXPECT_EQ(state.networkHashrate, 77);
    EXPECT_EQ(state.miningUpdatedAt, 500);
    EXPECT_TRUE(state.hashrateHistory.empty());

    // An array is no valid mining reply: the timestamp stays at 500, yet the memory figure and the
    // hashrate are still applied.
    result = Service::parseMiningInfo(json::array(), true, json(3.0), true, 20);
    EXPECT_FALSE(result.ok);
    Service::applyMiningInfo(state, result, 600);
    EXPECT_EQ(state.miningUpdatedAt, 500);
    EXPECT_EQ(state.daemonMemoryMb, 20);
    EXPECT_EQ(state.localHashrate, 3.0);

    // The history already holds 3.0. The loop adds 10 to 309, and the limit of 300 pushes out only
    // that oldest value.
    for (int i = 0; i < 300; ++i) Service::applyMiningInfo(state, Service::parseMiningInfo({}, false, json(i + 10.0), true, 0), 0);
    EXPECT_EQ(state.hashrateHistory.size(), 300u);
    EXPECT_EQ(state.hashrateHistory.front(), 10.0);  // the 301st sample dropped the first
}

TEST(MiningPeers, PeerRowsFromDefaultsAndReaders) {
    const auto result = Service::parsePeers(
        json::parse(R"([{"id": 4, "addr": "1.2.3.4:21770", "inbound": 1, "bytessent": 5000000000},
                        "junk", {"pingtime": 0.25, "tls_verified": true}])"),
        json::parse(R"([{"address": "5.6.7.8/32", "banned_until": 1900000000}])"));
    // The text "junk" still takes up a row, filled with defaults.
    ASSERT_EQ(result.peers.size(), 3u);
    EXPECT_EQ(result.peers[0].id, 4);
    // The number 1 is not a JSON boolean, so the flag keeps its default.
    EXPECT_FALSE(result.peers[0].inbound);
    EXPECT_EQ(result.peers[0].bytessent, 5000000000LL);
    EXPECT_EQ(result.peers[1].addr, "");
    EXPECT_EQ(result.peers[2].pingtime, 0.25);
    ASSERT_EQ(result.banned.size(), 1u);
    EXPECT_EQ(result.banned[0].banned_until, 1900000000);

    WalletState state;
    // Five old rows show that an empty reply replaces the list instead of merging into it.
    state.peers.resize(5);
    Service::applyPeers(state, Service::parsePeers(json::array(), json()), 42);
    EXPECT_TRUE(state.peers.empty());
    EXPECT_EQ(state.peersUpdatedAt, 42);
}

}  // namespace
}  // namespace zentara::services
