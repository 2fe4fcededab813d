// The mining, peers and light network pages drawn by the App in a real window: the light
// network page probing light-server simulators, the peers page over the node simulator, and the
// mining page with a running miner's figures in the wallet state.
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "model/nav_page.h"
#include "rpc/node_sim.h"
#include "support/closed_port.h"
#include "tools/sim/lightd/server.h"
#include "ui/pages/light_network_page.h"
#include "ui/pages/mining_page.h"
#include "ui/pages/peers_page.h"
#include "window_fixture.h"

namespace zentara {
namespace {

std::size_t distinctRgb(const std::vector<unsigned char>& rgba) {
    std::set<uint32_t> colours;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        colours.insert(rgba[i] | (rgba[i + 1] << 8) | (rgba[i + 2] << 16));
        if (colours.size() > 200) break;
    }
    return colours.size();
}

class NetworkPagesWindowTest : public test::WindowTest {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        Settings settings;
        settings.fetch_prices = false;
        settings.reduce_motion = true;
        settings.lite_wallet.servers = {{lightd_.uri(), "Local simulator", true},
                                        {refused_, "Closed port", true},
                                        {"https://lite.example.invalid:443", "Unresolvable", true}};
        settings.lite_wallet.sticky_server_url = lightd_.uri();
        settings.pool_worker = "x";
        ASSERT_TRUE(settings.save());
        test::WindowTest::SetUp();
    }
    void TearDown() override {
        test::WindowTest::TearDown();
    }

    sim::lightd::LightServer lightd_;
    // Held bound and never listening, so no simulator of a test beside this one can take it.
    test::ClosedPort closed_;
    std::string refused_ = closed_.uri();
};

TEST_F(NetworkPagesWindowTest, LightNetworkPageShowsEveryServersReachability) {
    app_->setCurrentPage(ui::LiteNetwork);
    ASSERT_TRUE(drawUntil([&] {
        const auto results = app_->liteServerProbe().results();
        // The built-in servers join behind these three when the settings load.
        return results.count(lightd_.uri()) && results.count(refused_) && !app_->liteServerProbe().running();
    }, 30)) << app_->liteServerProbe().results().size() << " results, page " << app_->currentPage();
    const auto results = app_->liteServerProbe().results();
    EXPECT_TRUE(results.at(lightd_.uri()).reachable);
    EXPECT_FALSE(results.at(refused_).reachable);
    const auto shot = shoot(test::captureDir("network-shots") / "light-network.png");
    EXPECT_GT(distinctRgb(shot), 20u);
}

TEST_F(NetworkPagesWindowTest, PeersPageOverTheNodeSimulator) {
    test::NodeSim node;
    node.control("/control/peer", {{"addr", "[2001:db8::1]:8233"},
                                   {"inbound", true},
                                   {"banscore", 60},
                                   {"tls_cipher", "TLS_AES_256_GCM_SHA384"},
                                   {"pingtime", 0.62}});
    node.control("/control/peer", {{"addr", "192.0.2.77:21770"}, {"banscore", 12}, {"pingtime", 0.2}});
    rpc::ConnectionConfig config;
    config.port = node.port();
    config.rpcuser = "u";
    config.rpcpassword = "p";
    app_->connectToNode(config);
    ASSERT_TRUE(drawUntil([&] { return app_->state().connected; }, 20));
    app_->banPeer("198.51.100.9", 86400);
    app_->refreshPeerInfo();
    ASSERT_TRUE(drawUntil([&] { return app_->state().peers.size() >= 6 && !app_->state().bannedPeers.empty(); }, 20));
    app_->state().daemonMemoryMb = 812;
    drawAlone([this] { app_->renderPeersPage(); });
    const auto dir = test::captureDir("network-shots");
    EXPECT_GT(distinctRgb(shoot(dir / "peers.png")), 20u);
    ui::PeersState().showBanned = true;
    EXPECT_GT(distinctRgb(shoot(dir / "peers-banned.png")), 20u);
}

TEST_F(NetworkPagesWindowTest, MiningPageWithARunningMinersFigures) {
    WalletState& state = app_->state();
    state.addresses = {AddressInfo{"zs1q8d7uyq4w3mzh2jx6l3k0cq9v5tq3n6n4xr2a0v8e6c7fz8y9p2s4h5k6l7m8n9p0q1r2s3t4uv", 12,
                                   "shielded", true, "", 12},
                       AddressInfo{"t1KzZ5n2VcH7x8LrbYbX5Q9cZP7pwq9eWmD", 3, "transparent", true, "", 3}};
    state.poolMining = true;
    state.minerConnected = true;
    state.minerPool = "pool.zentara.org:3433";
    state.minerHashrate10s = 2450;
    state.minerExtra = 1.8e6;
    state.minerAccepted = 42;
    state.minerRejected = 1;
    state.minerUptime = 3725;
    state.minerThreads = 4;
    state.minerMemory = 2600LL * 1024 * 1024;
    state.minerHashrateHistory = {2100, 2300, 2250, 2400, 2380, 2450, 2420, 2500, 2460, 2450};
    state.minerOutput = {"[2026-12-18 01:00:00] net use pool pool.zentara.org:3433",
                         "[2026-12-18 01:00:05] cpu accepted (1/0) diff 20000 (41 ms)",
                         "[2026-12-18 01:00:10] miner speed 10s/60s/15m 2450.0 2400.1 n/a H/s"};
    state.networkHashrate = 5.2e6;
    state.difficulty = 1234.5678;
    state.miningBlocks = 1250;
    const int64_t now = std::time(nullptr);
    state.transactions = {TransactionInfo{"aa01", "receive", 0.75, now - 120, 12, "", "", "Mining Pool payout #7"},
                          TransactionInfo{"aa02", "receive", 0.5, now - 7200, 140, "", "", "Mining Pool payout #6"},
                          TransactionInfo{"aa03", "receive", 0.25, now - 90000, 400, "", "", "Mining Pool payout #5"}};
    app_->setCurrentPage(ui::Mining);
    loop_->drawFrame();
    EXPECT_TRUE(app_->settings()->pool_mode);
    const auto dir = test::captureDir("network-shots");
    EXPECT_GT(distinctRgb(shoot(dir / "mining.png")), 20u);
    ui::MiningState().showPoolLog = true;
    EXPECT_GT(distinctRgb(shoot(dir / "mining-log.png")), 20u);

    // Leaving the page ends a running benchmark.
    ui::MiningBenchmark& benchmark = ui::MiningBenchmarkRecord();
    benchmark.buildCandidates(4);
    benchmark.state = ui::MiningBenchmark::Stabilizing;
    loop_->drawFrame();
    EXPECT_TRUE(ui::IsMiningBenchmarkRunning());
    app_->setCurrentPage(ui::Market);
    loop_->drawFrame();
    EXPECT_FALSE(ui::IsMiningBenchmarkRunning());
}

}  // namespace
}  // namespace zentara
