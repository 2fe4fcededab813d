// The mining, peers and light network pages drawn by the App in a real window: the light
// network page probing light-server simulators, the peers page over the node simulator, and the
// mining page with a running miner's figures in the wallet state.
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "model/nav_page.h"
#include "rpc/node_sim.h"
#include "support/closed_port.h"
#include "tools/sim/lightd/server.h"
#include "ui/pages/light_network_page.h"
#include "ui/pages/mining_page.h"
#include "ui/pages/peers_page.h"
#include "window_driver.h"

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
    })) << app_->liteServerProbe().results().size() << " results, page " << app_->currentPage();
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
    ASSERT_TRUE(drawUntil([&] { return app_->state().connected; }));
    app_->banPeer("198.51.100.9", 86400);
    app_->refreshPeerInfo();
    ASSERT_TRUE(drawUntil([&] { return app_->state().peers.size() >= 6 && !app_->state().bannedPeers.empty(); }));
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

// The mining card's header row, pressed as a user presses it: idle mining and its thread
// scaling turned on lay their combos out leftwards from the right edge, and the row still keeps
// every part of it clear of the others, with a miner on PATH (its version shown) or none.
class MiningHeaderWindowTest : public test::DrivenWindowTest {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        Settings settings;
        settings.fetch_prices = false;
        settings.reduce_motion = true;
        settings.pool_worker = "x";
        settings.font_scale = fontScale();
        ASSERT_TRUE(settings.save());
        const char* path = std::getenv("PATH");
        previous_path_ = path ? path : "";
        bin_ = test::makeTempDir("miner-bin");
        if (withMiner()) std::filesystem::create_symlink(XMRIG_SIM, bin_ / "xmrig");
        setenv("PATH", bin_.c_str(), 1);
        test::DrivenWindowTest::SetUp();
    }
    void TearDown() override {
        I18n::instance().loadLanguage("en");
        test::DrivenWindowTest::TearDown();
        setenv("PATH", previous_path_.c_str(), 1);
    }

    virtual bool withMiner() const { return false; }
    virtual float fontScale() const { return 1.0f; }

    static std::string utf8(unsigned code) {
        char out[8] = {};
        ImTextCharToUtf8(out, code);
        return out;
    }

    // Clicks the toggle drawn as `glyph` once it stands still (a page still settling moves it),
    // and waits for `setting` to be on.
    bool switchOn(const std::string& glyph, const bool& setting) {
        if (setting) return true;
        if (!clickText(glyph)) return false;
        return stepUntil([&] { return setting; });
    }

    // Every drawing of `text` between `top` and `bottom`.
    std::vector<test::DrawnBox> inHeader(const std::string& text, float top, float bottom) const {
        std::vector<test::DrawnBox> boxes;
        for (const test::DrawnBox& box : drawn(text)) {
            if (box.min.y >= top && box.max.y <= bottom) boxes.push_back(box);
        }
        return boxes;
    }

    struct Look {
        int width;
        const char* language;
    };
    void checkHeaderRow(const std::string& shot, std::vector<Look> looks = {{1200, "en"}, {1024, "en"}, {1024, "fr"}}) {
        step(5);  // a saved font scale rebuilds the fonts first
        if (fontScale() > 1.0f) {
            app_->setCurrentPage(ui::Mining);  // the sidebar shows only its icons then
            step(5);
        } else {
            ASSERT_NO_FATAL_FAILURE(openPage("Mining", ui::Mining, 5));
        }
        ASSERT_TRUE(switchOn(utf8(0xE8B5), app_->settings()->mine_when_idle)) << "idle mining";
        ASSERT_TRUE(switchOn(utf8(0xE8AC), app_->settings()->idle_thread_scaling)) << "thread scaling";

        for (const Look& look : looks) {
            SCOPED_TRACE(std::to_string(look.width) + " " + look.language);
            ASSERT_TRUE(I18n::instance().loadLanguage(look.language));
            SDL_SetWindowSize(platform_.window, look.width, 720);
            platform_.gl.resizeBuffers();
            step(3);
            const int threads = ui::MaxMiningThreads();
            const std::string counts = std::to_string(ui::MiningState().threadCount) + " / " + std::to_string(threads);
            const std::string ram = formatText(
                tr("mining_ram_estimate"), ui::EstimateMinerRamGb(ui::MiningState().threadCount, ui::SchemaMinerRamFigures()));
            const std::string current =
                std::string(tr("xmrig_current")) + " " + (minerOnPath() ? std::string("6.22.2") : tr("xmrig_none"));
            const std::vector<std::string> parts = {counts, ram, utf8(0xE15B), utf8(0xE145), ui::IdleDelayLabel(120), utf8(0xE8B5),
                                                    utf8(0xE429), utf8(0xEF5B), utf8(0xE9E4), utf8(0xE5C4), current,
                                                    tr("xmrig_update_button")};
            std::vector<std::string> texts = parts;
            texts.push_back(std::to_string(threads));
            texts.push_back(std::to_string(threads < 4 ? 1 : threads / 2));
            const bool versionShown = stepUntil([&] {
                watch(texts);
                return !drawn(current).empty();
            });
            shoot("mining-header", shot + "-" + std::to_string(look.width) + "-" + look.language);
            ASSERT_TRUE(versionShown) << current;

            // The row's three parts, as the card laid them out: apart, and inside the card.
            const ui::MiningHeaderRects& rects = ui::MiningState().header;
            const std::pair<const char*, ui::DrawnRect> areas[] = {
                {"title", rects.title}, {"stepper", rects.stepper}, {"right-hand group", rects.right}};
            auto apart = [](const ImVec2& aMin, const ImVec2& aMax, const ImVec2& bMin, const ImVec2& bMax) {
                return aMax.x <= bMin.x || bMax.x <= aMin.x || aMax.y <= bMin.y || bMax.y <= aMin.y;
            };
            for (std::size_t a = 0; a < 3; ++a) {
                const ui::DrawnRect& r = areas[a].second;
                EXPECT_TRUE(r.min.x >= rects.card.min.x && r.max.x <= rects.card.max.x && r.min.y >= rects.card.min.y &&
                            r.max.y <= rects.card.max.y)
                    << areas[a].first << " leaves the card";
                for (std::size_t b = a + 1; b < 3; ++b) {
                    EXPECT_TRUE(apart(r.min, r.max, areas[b].second.min, areas[b].second.max))
                        << areas[a].first << " overlaps " << areas[b].first;
                }
            }

            // What the user reads on the row, as drawn: each part once, none over another.
            const float rowTop = rects.card.min.y;
            const float rowBottom = std::max(rects.title.max.y, rects.right.max.y) + 2;
            std::vector<std::pair<std::string, test::DrawnBox>> boxes;
            for (const std::string& part : parts) {
                const auto found = inHeader(part, rowTop, rowBottom);
                ASSERT_EQ(found.size(), 1u) << part;
                boxes.emplace_back(part, found.front());
            }
            // The thread combos show the counts of the idle and the active user.
            for (const std::string& count : {std::to_string(threads), std::to_string(threads < 4 ? 1 : threads / 2)}) {
                for (const auto& box : inHeader(count, rowTop, rowBottom)) {
                    if (box.min.x >= rects.right.min.x) boxes.emplace_back("combo " + count, box);
                }
            }
            for (std::size_t a = 0; a < boxes.size(); ++a) {
                for (std::size_t b = a + 1; b < boxes.size(); ++b) {
                    const test::DrawnBox& p = boxes[a].second;
                    const test::DrawnBox& q = boxes[b].second;
                    EXPECT_TRUE(apart(p.min, p.max, q.min, q.max))
                        << boxes[a].first << " [" << p.min.x << ", " << p.max.x << "] overlaps " << boxes[b].first
                        << " [" << q.min.x << ", " << q.max.x << "]";
                }
            }
        }
    }

    bool minerOnPath() const { return withMiner(); }

    std::filesystem::path bin_;
    std::string previous_path_;
};

// At the window's usual width the row has room for all of it; narrower, and in French's longer
// labels, the middle group slides left to make room.
TEST_F(MiningHeaderWindowTest, IdleScalingOnKeepsTheRowsPartsApartWithoutAMiner) { checkHeaderRow("no-miner"); }

// Without a miner there is nothing to measure: the benchmark's gauge is greyed out, says where
// a miner comes from, and two presses neither arm nor start it.
TEST_F(MiningHeaderWindowTest, WithoutAMinerTheBenchmarkIsGreyedOutAndSaysWhy) {
    ASSERT_NO_FATAL_FAILURE(openPage("Mining", ui::Mining, 5));
    const std::string gauge = utf8(0xE9E4);
    watch({gauge});
    ASSERT_FALSE(drawn(gauge).empty());
    const test::DrawnBox start = drawn(gauge).front();
    const std::string reason = tr("mining_no_miner");
    // The page's line and the gauge's tooltip.
    EXPECT_TRUE(hoverUntilDrawn(start.centre(), reason, 2));
    shoot("mining-header", "benchmark-without-miner");
    click(start.centre());
    click(start.centre());
    step(5);
    EXPECT_FALSE(ui::MiningState().benchmarkArmed);
    EXPECT_FALSE(ui::IsMiningBenchmarkRunning());
    EXPECT_FALSE(toastShown(tr("grpc_benchmark_takes_secs")));
    for (const auto& entry : ui::Notifications::instance().history) {
        EXPECT_EQ(entry.message.find("Benchmark"), std::string::npos) << entry.message;
        EXPECT_EQ(entry.message.find("xmrig binary not found"), std::string::npos) << entry.message;
    }
}

class MiningHeaderWithMinerWindowTest : public MiningHeaderWindowTest {
protected:
    bool withMiner() const override { return true; }
};

TEST_F(MiningHeaderWithMinerWindowTest, IdleScalingOnKeepsTheRowsPartsApartWithAMiner) { checkHeaderRow("miner"); }

// Stopping mining while the benchmark runs ends the benchmark with the miner: its line goes, a
// toast in the user's language says so, and the miner stays stopped.
TEST_F(MiningHeaderWithMinerWindowTest, StoppingMiningDuringABenchmarkEndsItWithTheMinerAndSaysSo) {
    const char* payout = "zs1qpzry9x8gf2tvdw0s3jn54khce6mua7lxaupmu";
    Settings& settings = *app_->settings();
    settings.pool_url = "stratum+tcp://pool.example.org:3433";
    settings.pool_worker = payout;
    AddressInfo row;
    row.address = payout;
    row.type = "shielded";
    row.isMine = true;
    app_->state().addresses = {row};
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        I18n::instance().loadLanguage(language);
        app_->setCurrentPage(ui::Mining);
        step(3);
        ui::MiningBenchmark& benchmark = ui::MiningBenchmarkRecord();
        benchmark.reset();
        benchmark.buildCandidates(4);
        benchmark.state = ui::MiningBenchmark::StartStep;
        const std::string testing = tr("mining_benchmark_testing");
        ASSERT_TRUE(stepUntil([&] {
            watch({testing});
            return app_->state().poolMining && !drawn(testing).empty();
        })) << "the benchmark's miner did not start";
        const std::string stop = tr("mining_stop");
        watch({stop});
        const auto stops = drawn(stop);
        ASSERT_FALSE(stops.empty());
        // The button's label, not the same letters drawn small elsewhere on the page.
        const auto label = std::max_element(stops.begin(), stops.end(), [](const auto& a, const auto& b) {
            return a.max.y - a.min.y < b.max.y - b.min.y;
        });
        click(label->centre());
        EXPECT_FALSE(ui::IsMiningBenchmarkRunning());
        const std::string said = tr("mining_benchmark_ended_with_miner");
        EXPECT_TRUE(stepUntil([&] { return toastShown(said); })) << lastToast();
        ASSERT_TRUE(stepUntil([&] { return !app_->state().poolMining; })) << "the miner kept running";
        step(30);
        watch({testing, said});
        EXPECT_TRUE(drawn(testing).empty()) << "the benchmark line kept counting";
        EXPECT_FALSE(ui::IsMiningBenchmarkRunning());
        EXPECT_FALSE(app_->state().poolMining) << "the ended benchmark started the miner again";
        shoot("mining-benchmark", std::string("stopped-") + language);
    }
}

// Larger text in a narrow window: the right-hand group takes a row of its own under the title.
class MiningHeaderLargeTextWindowTest : public MiningHeaderWithMinerWindowTest {
protected:
    float fontScale() const override { return 1.5f; }
};

TEST_F(MiningHeaderLargeTextWindowTest, TheRightHandGroupTakesARowOfItsOwn) {
    ASSERT_NO_FATAL_FAILURE(checkHeaderRow("miner-large-text", {{1024, "en"}}));
    const ui::MiningHeaderRects& rects = ui::MiningState().header;
    EXPECT_GE(rects.right.min.y, rects.title.max.y);
}

}  // namespace
}  // namespace zentara
