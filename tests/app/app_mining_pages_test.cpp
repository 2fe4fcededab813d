// The peers page's node operations against the node simulator: bans by host (bracketed and
// bare IPv6 alike), unbans, clearing, and the failure toasts; and the pool statistics pass that
// the mining page's Refresh asks for in manual mode, and no other without a miner.
#include <gtest/gtest.h>

#include "app_node_fixture.h"
#include "ui/pages/peers_page.h"
#include "ui/widgets/notifications.h"

namespace zentara {
namespace {

class AppPeerBansTest : public test::AppNodeTest {
protected:
    void refreshPeers() {
        app_.refreshPeerInfo();
        ASSERT_TRUE(settle());
    }
    std::vector<std::string> banned() const {
        std::vector<std::string> out;
        for (const auto& row : app_.state().bannedPeers) out.push_back(row.address);
        return out;
    }
    std::string lastToast() const {
        const auto& toasts = ui::Notifications::instance().activeToasts;
        return toasts.empty() ? std::string() : toasts.back().message;
    }
};

TEST_F(AppPeerBansTest, BanUnbanAndClearThroughTheNode) {
    sim_->control("/control/peer", {{"addr", "[2001:db8::1]:8233"},
                                    {"inbound", true},
                                    {"banscore", 60},
                                    {"tls_cipher", "TLS_AES_256_GCM_SHA384"},
                                    {"tls_verified", true}});
    connect();
    refreshPeers();
    const auto& peers = app_.state().peers;
    const auto ipv6 = std::find_if(peers.begin(), peers.end(), [](const PeerInfo& p) { return p.addr[0] == '['; });
    ASSERT_NE(ipv6, peers.end());
    EXPECT_EQ(ipv6->banscore, 60);
    EXPECT_EQ(ipv6->tls_cipher, "TLS_AES_256_GCM_SHA384");
    EXPECT_TRUE(ipv6->inbound);

    app_.banPeer(ui::PeerHostFromAddress(ipv6->addr), 86400);
    ASSERT_TRUE(pumpUntil([&] { return banned().size() == 1; }));
    ASSERT_TRUE(settle());
    const auto params = paramsOf("setban");
    ASSERT_EQ(params.size(), 1u);
    EXPECT_EQ(params[0], nlohmann::json::array({"2001:db8::1", "add", 86400}));
    EXPECT_EQ(banned(), std::vector<std::string>{"2001:db8::1/128"});
    EXPECT_GT(app_.state().bannedPeers[0].banned_until, 0);
    EXPECT_EQ(methodsFrom("Peers / Ban"), std::vector<std::string>{"setban"});

    // A bare IPv6 address is banned whole.
    app_.banPeer(ui::PeerHostFromAddress("2001:db8::7"), 86400);
    ASSERT_TRUE(pumpUntil([&] { return banned().size() == 2; }));
    ASSERT_TRUE(settle());

    app_.unbanPeer(app_.state().bannedPeers[0]);
    ASSERT_TRUE(pumpUntil([&] { return banned().size() == 1; }));
    ASSERT_TRUE(settle());

    app_.clearBans();
    ASSERT_TRUE(pumpUntil([&] { return banned().empty(); }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(paramsOf("clearbanned").size(), 1u);
}

TEST_F(AppPeerBansTest, FailuresAreToastedWithTheNodesText) {
    connect();
    BannedPeer ghost;
    ghost.address = "192.0.2.99/32";
    app_.unbanPeer(ghost);
    ASSERT_TRUE(pumpUntil([&] { return lastToast().rfind("Unban failed: ", 0) == 0; }));
    EXPECT_EQ(lastToast(), "Unban failed: Error: Unban failed");
    app_.banPeer("not-an-address", 86400);
    ASSERT_TRUE(pumpUntil([&] { return lastToast().rfind("Ban failed: ", 0) == 0; }));
    EXPECT_EQ(lastToast(), "Ban failed: Error: Invalid IP/Subnet");
}

TEST_F(AppPeerBansTest, NothingIsSentWithoutAConnection) {
    app_.banPeer("1.2.3.4", 86400);
    app_.clearBans();
    app_.update();
    EXPECT_TRUE(paramsOf("setban").empty());
    EXPECT_TRUE(paramsOf("clearbanned").empty());
}

TEST_F(AppPeerBansTest, TheRefreshRunsAStatisticsPassInManualMode) {
    app_.settings()->pool_select_mode = 0;
    // No miner here: nothing reads the pools' public statistics on its own, at start-up or on
    // the frames after it.
    ASSERT_FALSE(app_.minerFound());
    for (int frame = 0; frame < 5; ++frame) app_.update();
    EXPECT_FALSE(app_.poolStats().isRefreshing());
    EXPECT_FALSE(app_.poolStats().snapshot().ready);
    // The user's Refresh does.
    app_.requestPoolStatsRefresh();
    EXPECT_TRUE(app_.poolStats().isRefreshing());
    ASSERT_TRUE(pumpUntil([&] { return !app_.poolStats().isRefreshing(); }));
    EXPECT_TRUE(app_.poolStats().snapshot().ready);
}

}  // namespace
}  // namespace zentara
