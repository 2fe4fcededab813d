// A user of an external full node, in the real window against the node simulator: a spending key
// exported by another wallet is imported from Settings → Backup & Data, a key is exported, and
// the wallet is backed up to a file; each step is clicked as a user clicks it.
#include <imgui.h>
#include <imgui_internal.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "daemon/sim_support.h"
#include "daemon/xmrig_manager.h"
#include "model/nav_page.h"
#include "rpc/node_sim.h"
#include "rpc/rpc_client.h"
#include "ui/shell/glyphs.h"
#include "util/paths.h"
#include "window_driver.h"

namespace zentara {
namespace {

class NodeUserWindowTest : public test::DrivenWindowTest {
protected:
    void SetUp() override {
        test::DrivenWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        node_ = std::make_unique<test::NodeSim>(simOptions());
        ASSERT_TRUE(client_.connect("127.0.0.1", node_->port(), "u", "p", false));
        rpc::ConnectionConfig config;
        config.port = node_->port();
        config.rpcuser = "u";
        config.rpcpassword = "p";
        app_->connectToNode(config);
        ASSERT_TRUE(stepUntil([&] { return app_->state().connected; }));
    }

    // The screen rectangle of the Dear ImGui window whose name holds `namePart`.
    static ImRect windowRect(const char* namePart) {
        for (ImGuiWindow* window : GImGui->Windows) {
            if (std::string(window->Name).find(namePart) != std::string::npos && window->WasActive) {
                return window->Rect();
            }
        }
        return ImRect();
    }

    // Where `text` was drawn inside the dialog `dialog` (or anywhere, for nullptr), the lowest
    // first: a dialog's buttons lie under the page's tiles of the same words.
    std::optional<ImVec2> find(const std::string& text, const char* dialog = nullptr) {
        watch({text});
        const ImRect inside = dialog ? windowRect(dialog) : ImRect(-1e9f, -1e9f, 1e9f, 1e9f);
        std::optional<ImVec2> best;
        for (const test::DrawnBox& box : drawn(text)) {
            if (!inside.Contains(box.centre())) continue;
            if (!best || box.centre().y > best->y) best = box.centre();
        }
        return best;
    }

    bool clickText(const std::string& text, const char* dialog = nullptr) {
        const auto at = find(text, dialog);
        if (!at) return false;
        click(*at);
        return true;
    }

    // A right click where `text` was drawn: a context menu opens on the release.
    bool rightClickText(const std::string& text) {
        const auto at = find(text);
        if (!at) return false;
        click(*at, SDL_BUTTON_RIGHT);
        return true;
    }

    bool shown(const std::string& text, const char* dialog = nullptr) {
        return stepUntil([&] { return find(text, dialog).has_value(); });
    }

    // Whether the last characters of `text` are on screen in `dialog`, on one line or across a
    // line break.
    bool endDrawn(const std::string& text, const char* dialog) {
        const std::string tail = text.substr(text.size() - 16);
        for (std::size_t cut = 0; cut < tail.size(); ++cut) {
            const bool head = cut == 0 || find(tail.substr(0, cut), dialog).has_value();
            if (head && find(tail.substr(cut), dialog).has_value()) return true;
        }
        return false;
    }

    virtual test::NodeSim::Options simOptions() const { return {}; }

    std::unique_ptr<test::NodeSim> node_;
    rpc::RPCClient client_;
};

TEST_F(NodeUserWindowTest, AKeyFromAnotherWalletIsImportedExportedAndBackedUp) {
    // Another wallet's shielded spending key, in the node's own encoding.
    test::NodeSim other;
    rpc::RPCClient otherClient;
    ASSERT_TRUE(otherClient.connect("127.0.0.1", other.port(), "u", "p", false));
    const std::string foreignAddress = otherClient.call("z_getnewaddress").get<std::string>();
    const std::string foreignKey = otherClient.call("z_exportkey", {foreignAddress}).get<std::string>();
    client_.call("getnewaddress");

    app_->setCurrentPage(ui::Settings);
    step(4);
    ASSERT_TRUE(clickText("Backup & Data"));
    ASSERT_TRUE(shown("Import Private Key…"));
    shoot("node_user", "01_backup_tab");
    ASSERT_TRUE(clickText("Import Private Key…"));
    ASSERT_TRUE(stepUntil([&] { return app_->importKeyDialogOpen(); }));

    // Pasted as a user pastes it, with the line end a copy brings along.
    ImGui::SetClipboardText((foreignKey + "\n").c_str());
    ASSERT_TRUE(shown("Paste", "importkey"));
    ASSERT_TRUE(clickText("Paste", "importkey"));
    ASSERT_TRUE(shown("Shielded spending key", "importkey"));
    shoot("node_user", "02_import_pasted");
    ASSERT_TRUE(clickText("Import", "importkey"));
    ASSERT_TRUE(shown("Key imported.", "importkey"));
    ASSERT_TRUE(shown(foreignAddress, "importkey"));
    shoot("node_user", "03_import_done");
    const auto calls = node_->calls();
    bool imported = false;
    for (const auto& call : calls) {
        if (call.value("method", "") == "z_importkey") imported = call["params"][0] == foreignKey;
    }
    EXPECT_TRUE(imported);
    ASSERT_TRUE(clickText("Close", "importkey"));
    ASSERT_TRUE(stepUntil([&] { return !app_->importKeyDialogOpen(); }));

    // The imported address is among the wallet's own, and its key comes back out.
    ASSERT_TRUE(stepUntil([&] {
        for (const AddressInfo& row : app_->state().shieldedAddresses) {
            if (row.address == foreignAddress) return true;
        }
        return false;
    }));
    ASSERT_TRUE(clickText("Export Key…"));
    ASSERT_TRUE(shown("Select address...", "exportkey"));
    ASSERT_TRUE(clickText("Select address...", "exportkey"));
    const std::string listed = foreignAddress.substr(0, 28);
    ASSERT_TRUE(shown(listed));
    ASSERT_TRUE(clickText(listed));
    ASSERT_TRUE(clickText("Export", "exportkey"));
    ASSERT_TRUE(shown("Private Key:", "exportkey"));
    EXPECT_EQ(std::string(app_->exportedKeyText()), foreignKey);
    EXPECT_TRUE(endDrawn(foreignKey, "exportkey")) << "the key runs out of sight";
    shoot("node_user", "04_export_key");
    // Escape closes it, as it does the import, and the key goes with it.
    key(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(stepUntil([&] { return windowRect("exportkey").GetWidth() == 0; }));
    EXPECT_EQ(app_->exportedKeyText()[0], '\0');

    // The backup goes under the home folder by the name the dialog offers.
    const std::filesystem::path backup = std::filesystem::path(util::getHomeDir()) / "zentara-backup.txt";
    std::filesystem::remove(backup);
    ASSERT_TRUE(clickText("Backup…"));
    ASSERT_TRUE(shown("Create Backup", "backup"));
    // A node slow to hand out keys: the dialog says it is at work meanwhile. The stall is long
    // beside a frame of a busy machine, and short of the node client's 30 s limit.
    node_->fault({{"method", "z_exportkey"}, {"delay_ms", 15000}, {"times", 1}});
    ASSERT_TRUE(clickText("Create Backup", "backup"));
    EXPECT_TRUE(stepUntil([&] { return find("Backing up…", "backup").has_value() || !app_->backupMessage().empty(); }));
    EXPECT_TRUE(app_->backupMessage().empty()) << "the backup ended before its dialog said it was at work";
    ASSERT_TRUE(stepUntil([&] { return !app_->backupMessage().empty(); }));
    EXPECT_TRUE(app_->backupOk()) << app_->backupMessage();
    EXPECT_EQ(app_->backupMessage().rfind("Wallet backup saved to " + backup.string(), 0), 0u) << app_->backupMessage();
    shoot("node_user", "05_backup_saved");
    struct stat info {};
    ASSERT_EQ(::stat(backup.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::ifstream in(backup);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find(foreignKey), std::string::npos);
    key(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(stepUntil([&] { return windowRect("backup").GetWidth() == 0; }));
    EXPECT_TRUE(app_->backupMessage().empty());
}

// A key shown in clear, typed into the import dialog or exported by the node, goes with its
// dialog once nothing was touched for a minute.
TEST_F(NodeUserWindowTest, AKeyShownInTheImportOrExportDialogGoesAMinuteAfterTheLastInput) {
    // Idle time is what the test moves the clock on, never the seconds a busy machine spends
    // between two frames: its minute is told from 50 s however slowly the steps run.
    std::chrono::steady_clock::duration away{};
    const auto start = std::chrono::steady_clock::now();
    app_->setSecurityClock([&, start] { return start + away; });
    const std::string address = client_.call("z_getnewaddress").get<std::string>();
    const std::string exported = client_.call("z_exportkey", {address}).get<std::string>();

    app_->setCurrentPage(ui::Settings);
    step(4);
    ASSERT_TRUE(clickText("Backup & Data"));
    ASSERT_TRUE(clickText("Import Private Key…"));
    ASSERT_TRUE(stepUntil([&] { return app_->importKeyDialogOpen(); }));
    ImGui::SetClipboardText(exported.c_str());
    ASSERT_TRUE(shown("Paste", "importkey"));
    ASSERT_TRUE(clickText("Paste", "importkey"));
    ASSERT_TRUE(clickText(ui::GlyphText(0xE8F4), "importkey")) << "no eye beside the key";
    ASSERT_TRUE(shown(exported.substr(0, 24), "importkey")) << "the key is not shown in clear";
    shoot("node_user", "11_import_key_shown");
    away += std::chrono::seconds(50);
    step(3);
    EXPECT_TRUE(app_->importKeyDialogOpen()) << "gone before its minute";
    away += std::chrono::seconds(11);
    step(3);
    EXPECT_FALSE(app_->importKeyDialogOpen());
    EXPECT_EQ(app_->importKeyText()[0], '\0');
    EXPECT_FALSE(find(exported.substr(0, 24)).has_value());

    app_->refreshAddressData();
    ASSERT_TRUE(stepUntil([&] {
        for (const AddressInfo& row : app_->state().shieldedAddresses) {
            if (row.address == address) return true;
        }
        return false;
    }));
    ASSERT_TRUE(clickText("Export Key…"));
    ASSERT_TRUE(clickText("Select address...", "exportkey"));
    ASSERT_TRUE(clickText(address.substr(0, 28)));
    ASSERT_TRUE(clickText("Export", "exportkey"));
    ASSERT_TRUE(shown("Private Key:", "exportkey"));
    EXPECT_EQ(std::string(app_->exportedKeyText()), exported);
    // The minute counts from the first frame whose check finds the key held; a frame checks
    // before it takes in the node's answers, so the clock moves on only after the next one.
    step(2);
    away += std::chrono::seconds(61);
    step(3);
    EXPECT_EQ(app_->exportedKeyText()[0], '\0');
    EXPECT_EQ(windowRect("exportkey").GetWidth(), 0) << "the dialog stayed a minute after the last input";
    shoot("node_user", "12_export_key_gone_when_idle");
}

TEST_F(NodeUserWindowTest, APeerIsBannedFromItsMenuAndUnbannedFromTheBannedList) {
    node_->control("/control/peer", {{"addr", "192.0.2.77:21770"}, {"banscore", 12}, {"pingtime", 0.2}});
    app_->refreshPeerInfo();
    // This edition's sidebar offers no peers page; it is drawn alone, as a build with it draws it.
    drawAlone([this] { app_->renderPeersPage(); });
    const bool listed = shown("192.0.2.77:21770");
    shoot("node_user", "09_peers");
    ASSERT_TRUE(listed);
    ASSERT_TRUE(rightClickText("192.0.2.77:21770"));
    ASSERT_TRUE(shown("Ban Peer 24h"));
    shoot("node_user", "10_peer_menu");
    ASSERT_TRUE(clickText("Ban Peer 24h"));
    ASSERT_TRUE(stepUntil([&] { return !app_->state().bannedPeers.empty(); }));
    const auto bans = client_.call("listbanned");
    ASSERT_EQ(bans.size(), 1u);
    EXPECT_EQ(bans[0]["address"].get<std::string>().rfind("192.0.2.77", 0), 0u) << bans.dump();
    ASSERT_TRUE(shown("Banned: 1"));
    shoot("node_user", "11_peer_banned");
    ASSERT_TRUE(clickText("Banned: 1"));
    ASSERT_TRUE(shown("Unban"));
    shoot("node_user", "12_banned_list");
    {
        // The Unban button ends inside its row, clear of the page's edge, and after the date.
        const ImRect page = windowRect("##alone");
        const float padding = ImGui::GetStyle().FramePadding.x;
        const auto button = drawn("Unban");
        ASSERT_EQ(button.size(), 1u);
        EXPECT_LT(button[0].max.x + padding, page.Max.x - ImGui::GetStyle().WindowPadding.x - 8)
            << button[0].max.x << " in " << page.Max.x;
        watch({"2026", "2027"});
        for (const char* year : {"2026", "2027"}) {
            for (const test::DrawnBox& date : drawn(year)) EXPECT_LT(date.max.x, button[0].min.x - padding);
        }
    }
    ASSERT_TRUE(clickText("Unban"));
    ASSERT_TRUE(stepUntil([&] { return app_->state().bannedPeers.empty(); }));
    EXPECT_TRUE(client_.call("listbanned").empty());
    ASSERT_TRUE(shown("Banned: 0"));
    shoot("node_user", "13_unbanned");
}

class PoolMiningWindowTest : public NodeUserWindowTest {
protected:
    void SetUp() override {
        // The miner simulator lies beside the program, as the carried miner does.
        folder_ = std::make_unique<test::SimWorkingFolder>();
        Settings settings;
        settings.load();
        settings.pool_mode = true;
        settings.pool_url = "stratum+tcp://pool.example.org:3433";
        settings.pool_worker = "x";
        ASSERT_TRUE(settings.save());
        NodeUserWindowTest::SetUp();
    }
    void TearDown() override {
        NodeUserWindowTest::TearDown();
        folder_.reset();
    }

    std::unique_ptr<test::SimWorkingFolder> folder_;
};

TEST_F(PoolMiningWindowTest, PoolMiningStartsFromTheMineButtonPaysTheOwnAddressAndStops) {
    client_.call("z_getnewaddress");
    app_->refreshAddressData();
    ASSERT_TRUE(stepUntil([&] { return !app_->state().shieldedAddresses.empty(); }));
    app_->setCurrentPage(ui::Mining);
    ASSERT_TRUE(shown("Mine"));
    // The wallet owns no transparent address: the Mining address is the shielded one a start pays.
    const std::string payout = app_->state().shieldedAddresses.front().address;
    EXPECT_TRUE(shown(payout.substr(0, 8)));
    shoot("node_user", "20_mining_idle");
    const auto button = find("Mine");
    ASSERT_TRUE(button.has_value());
    click(*button);
    ASSERT_TRUE(stepUntil([&] {
        daemon::XmrigManager* miner = app_->xmrigManager();
        return miner && miner->isRunning() && app_->state().poolMining;
    }));
    const auto config = app_->xmrigManager()->lastConfig();
    EXPECT_EQ(config.user, app_->state().shieldedAddresses.front().address);
    // The page fills its payout field with that address, and the pool sees it as the worker.
    EXPECT_EQ(config.pass, app_->settings()->pool_worker);
    ASSERT_TRUE(stepUntil([&] { return app_->state().minerHashrate10s > 0 && app_->state().minerAccepted > 0; }));
    const std::string shares =
        std::to_string(app_->state().minerAccepted) + " / " + std::to_string(app_->state().minerRejected);
    ASSERT_TRUE(shown(shares)) << shares;
    shoot("node_user", "21_mining_running");
    // The same button, now the stop: the figures of the run go, its chart stays.
    click(*button);
    ASSERT_TRUE(stepUntil([&] { return !app_->xmrigManager()->isRunning() && !app_->state().poolMining; }));
    ASSERT_TRUE(shown("Mine"));
    EXPECT_TRUE(shown("0 / 0"));
    EXPECT_FALSE(find(shares).has_value());
    EXPECT_TRUE(shown("0.00 H/s"));
    shoot("node_user", "22_mining_stopped");
}

class AutoShieldWindowTest : public NodeUserWindowTest {
protected:
    // Mined coins usable after one confirmation.
    test::NodeSim::Options simOptions() const override {
        test::NodeSim::Options options;
        options.extraArgs = {"-simmaturity=1"};
        return options;
    }
};

TEST_F(AutoShieldWindowTest, MinedCoinsMoveToTheOwnShieldedAddress) {
    ASSERT_TRUE(app_->settings()->auto_shield);
    const std::string shielded = client_.call("z_getnewaddress").get<std::string>();
    client_.call("getnewaddress");
    client_.call("generate", {3});
    app_->setCurrentPage(ui::Overview);
    ASSERT_TRUE(stepUntil([&] {
        app_->refreshService().makeTimerDue(services::NetworkRefreshService::RefreshTimer::Core);
        return app_->state().transparentConfirmed > 0;
    })) << client_.call("z_gettotalbalance").dump();
    shoot("node_user", "30_mined_transparent");
    const auto shieldCall = [&]() -> std::optional<nlohmann::json> {
        for (const auto& call : node_->calls()) {
            if (call.value("method", "") == "z_shieldcoinbase") return call["params"];
        }
        return std::nullopt;
    };
    ASSERT_TRUE(stepUntil([&] {
        app_->refreshService().makeTimerDue(services::NetworkRefreshService::RefreshTimer::Core);
        return shieldCall().has_value();
    }));
    EXPECT_EQ((*shieldCall())[1], shielded);
    client_.call("generate", {1});
    ASSERT_TRUE(stepUntil([&] {
        app_->refreshService().makeTimerDue(services::NetworkRefreshService::RefreshTimer::Core);
        return app_->state().shieldedBalance > 0 && app_->state().transparentConfirmed == 0;
    })) << app_->state().shieldedBalance << " / " << app_->state().transparentConfirmed;
    step(4);
    shoot("node_user", "31_shielded");
}

}  // namespace
}  // namespace zentara
