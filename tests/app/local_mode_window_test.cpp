// scripts/run --local promises a wallet without internet. The local profile as the local-profile
// program writes it, the light-server simulator on loopback, a miner on PATH (the miner simulator
// installed as `xmrig`), and a user who restores a wallet and walks through every page of the
// sidebar: nothing may leave this computer, not even a question to a name server. The
// web-services simulator stands in as the process's HTTP proxy (every libcurl and gRPC request
// off loopback goes through it), so whatever tries to reach out is seen and counted there; the
// process's name lookups are answered as on a computer without a network, and the names asked
// are kept.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "model/nav_page.h"
#include "services/websvc_sim.h"
#include "support/name_lookups.h"
#include "support/test_env.h"
#include "tools/sim/lightd/local_profile.h"
#include "tools/sim/lightd/server.h"
#include "ui/dialogs/transaction_details.h"
#include "ui/dialogs/update_dialogs.h"
#include "ui/shell/lite_widget_rects.h"
#include "util/http_fetch.h"
#include "local_chain_window.h"
#include "window_driver.h"

namespace zentara {
namespace {

using nlohmann::json;

constexpr const char* kProxyVariables[] = {"http_proxy", "https_proxy", "all_proxy", "no_proxy"};

class LocalModeWindowTest : public test::LocalChainWindowTest {
protected:
    virtual bool withMiner() const { return true; }

    void SetUp() override {
        for (const char* name : kProxyVariables) ASSERT_EQ(std::getenv(name), nullptr) << name;
        // The profile exactly as scripts/run --local writes it, nothing added.
        startChain();
        if (HasFatalFailure()) return;
        web_ = std::make_unique<test::WebSvcSim>();
        for (const char* name : {"http_proxy", "https_proxy", "all_proxy"}) setenv(name, web_->httpUrl().c_str(), 1);
        setenv("no_proxy", "127.0.0.1,localhost,::1", 1);
        const std::filesystem::path bin = test::makeTempDir("miner-on-path");
        if (withMiner()) std::filesystem::create_symlink(XMRIG_SIM, bin / "xmrig");
        // The desktop's opener, standing in for the browser: what it was handed is kept.
        opened_ = bin / "opened.txt";
        test::writeFile(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + opened_.string() + "\"\n");
        std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        previous_path_ = path ? path : "";
        setenv("PATH", (bin.string() + ":" + previous_path_).c_str(), 1);
        test::DrivenWindowTest::SetUp();
    }

    void TearDown() override {
        test::DrivenWindowTest::TearDown();
        ui::setLiteWidgetRectsEnabled(false);
        for (const char* name : kProxyVariables) unsetenv(name);
        setenv("PATH", previous_path_.c_str(), 1);
        web_.reset();
        server_.reset();
    }

    // What tried to leave this computer so far.
    json proxied() {
        json out = json::array();
        for (const auto& request : web_->requests()) {
            if (request.value("proxied", false)) out.push_back(request);
        }
        return out;
    }

    // Points at a control and waits for its tooltip.
    bool tooltipOf(const test::DrawnBox& control, const std::string& tip) { return hoverUntilDrawn(control.centre(), tip); }

    std::unique_ptr<test::WebSvcSim> web_;
    std::string previous_path_;
    std::filesystem::path opened_;
};

// A transfer that takes no proxy, so its host name is looked up here.
void fetchWithoutProxy(const std::string& url) {
    CURL* curl = curl_easy_init();
    ASSERT_NE(curl, nullptr);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    curl_easy_perform(curl);
    curl_easy_cleanup(curl);
}

TEST_F(LocalModeWindowTest, ARestoredWalletOnEveryPageOpensNoConnectionOffThisComputer) {
    ASSERT_NO_FATAL_FAILURE(restoreSynced());

    // A new wallet's addresses hold nothing yet: the Overview says they are hidden and shows
    // them on request.
    ASSERT_NO_FATAL_FAILURE(openPage("Overview", ui::Overview, 5));
    const int addresses =
        static_cast<int>(app_->state().shieldedAddresses.size() + app_->state().transparentAddresses.size());
    const std::string hiddenText = std::to_string(addresses) + (addresses == 1 ? " address has no balance yet and is hidden."
                                                                             : " addresses have no balance yet and are hidden.");
    ASSERT_TRUE(shows(hiddenText)) << hiddenText;
    watch({"No addresses yet", "Show them"});
    EXPECT_TRUE(drawn("No addresses yet").empty());
    shoot("local-mode", "overview-hidden");
    ASSERT_TRUE(clickText("Show them"));
    const std::string shown = "Showing " + std::to_string(addresses) + " of " + std::to_string(addresses) +
                              (addresses == 1 ? " address" : " addresses");
    EXPECT_TRUE(shows(shown)) << shown;
    shoot("local-mode", "overview-shown");

    ASSERT_NO_FATAL_FAILURE(openPage("Send", ui::Send, 5));
    ASSERT_NO_FATAL_FAILURE(openPage("Receive", ui::Receive, 5));

    // No public explorer knows the simulator's chain: Full Details' "View on Explorer" is greyed
    // out and says why, as the row's Explorer button does.
    const std::string own = app_->state().shieldedAddresses.front().address;
    server_->pay(own, 100000000, "paid by the simulator");
    server_->pay(own, 25000000, "Mining Pool payout #1");  // for the Mining page's payouts
    ASSERT_TRUE(stepUntil([&] {
        const auto& txs = app_->state().transactions;
        const auto has = [&](const char* memo) {
            return std::any_of(txs.begin(), txs.end(), [&](const TransactionInfo& tx) {
                return tx.type == "receive" && tx.memo == memo;
            });
        };
        return synced() && has("paid by the simulator") && has("Mining Pool payout #1");
    }));
    ASSERT_NO_FATAL_FAILURE(openPage("History", ui::History, 5));
    const std::string noExplorer = "The local light server's chain has no block explorer";
    ASSERT_TRUE(clickText("+1.00000000"));
    ASSERT_TRUE(shows("Full Details"));
    shoot("local-mode", "history-row");
    ASSERT_TRUE(clickText("Full Details"));
    const std::optional<test::DrawnBox> view = drawnStill("View on Explorer");
    ASSERT_TRUE(view);
    EXPECT_TRUE(hoverUntilDrawn(view->centre(), noExplorer)) << "Full Details' button";
    shoot("local-mode", "full-details");
    ASSERT_TRUE(shows("Close"));
    click(drawn("Close").back().centre());
    ASSERT_TRUE(stepUntil([] { return !ui::TransactionDetailsDialog::isOpen(); }));
    ASSERT_NO_FATAL_FAILURE(openPage("Contacts", ui::Contacts, 5));
    ASSERT_NO_FATAL_FAILURE(openPage("Chat", ui::Chat, 5));

    // The miner on PATH is found and its version shown; the page asks no release feed for a
    // newer one, and the update button, whose dialog would list the releases, is greyed out and
    // says why. So are the pools' refresh and auto-balance, which read the pools' statistics.
    ASSERT_NO_FATAL_FAILURE(openPage("Mining", ui::Mining, 5));
    EXPECT_TRUE(shows("Update miner\xE2\x80\xA6"));
    watch({"No miner found: install one with \xE2\x80\x9CUpdate miner\xE2\x80\xA6\xE2\x80\x9D first."});
    EXPECT_TRUE(drawn("No miner found: install one with \xE2\x80\x9CUpdate miner\xE2\x80\xA6\xE2\x80\x9D first.").empty());
    EXPECT_TRUE(app_->minerFound());
    const std::string noReleases =
        "This wallet uses only a lite server on this computer, so the miner's releases are not looked up online.";
    const std::string noPoolStats =
        "This wallet uses only a lite server on this computer, so the pools' statistics are not looked up online.";
    const std::optional<test::DrawnBox> update = drawnStill("Update miner\xE2\x80\xA6");
    ASSERT_TRUE(update);
    EXPECT_TRUE(tooltipOf(*update, noReleases)) << "Update miner";
    shoot("local-mode", "mining-update-greyed");
    click(update->centre());
    step(5);
    EXPECT_FALSE(ui::XmrigUpdateDialog::isOpen());
    const std::string refreshGlyph = "\xEE\x97\x95";  // U+E5D5
    watch({refreshGlyph, "Auto-balance"});
    // The glyph is also the pool settings' reset, above; the pools' refresh is the lower one.
    const auto refreshes = drawn(refreshGlyph);
    ASSERT_FALSE(refreshes.empty());
    const test::DrawnBox refresh = *std::max_element(
        refreshes.begin(), refreshes.end(), [](const auto& a, const auto& b) { return a.min.y < b.min.y; });
    EXPECT_TRUE(tooltipOf(refresh, noPoolStats)) << "the pools' refresh";
    shoot("local-mode", "mining-refresh-greyed");
    click(refresh.centre());
    const std::optional<test::DrawnBox> autoBalance = drawnStill("Auto-balance");
    ASSERT_TRUE(autoBalance);
    EXPECT_TRUE(tooltipOf(*autoBalance, noPoolStats)) << "auto-balance";
    click(autoBalance->centre());
    step(5);
    EXPECT_EQ(app_->settings()->pool_select_mode, 0);
    EXPECT_FALSE(app_->poolStats().isRefreshing());
    // A payout's row opens no public explorer either: it says why, as every explorer button.
    const std::optional<test::DrawnBox> payout = drawnStill("+0.25000000 ZNTA");
    ASSERT_TRUE(payout);
    EXPECT_TRUE(tooltipOf(*payout, noExplorer)) << "the payout's row";
    click(payout->centre());
    shoot("local-mode", "mining");

    // Prices are off in the local profile: the page says where to turn them on.
    ASSERT_NO_FATAL_FAILURE(openPage("Market", ui::Market, 5));
    EXPECT_TRUE(shows("Price data is turned off"));
    shoot("local-mode", "market");

    ASSERT_NO_FATAL_FAILURE(openPage("Console", ui::Console, 5));

    // Only the simulator is probed; the built-in servers are listed, disabled and left alone.
    ASSERT_NO_FATAL_FAILURE(openPage("Network", ui::LiteNetwork, 5));
    ASSERT_TRUE(stepUntil([&] {
        return app_->liteServerProbe().results().count(server_->uri()) && !app_->liteServerProbe().running();
    }));
    EXPECT_TRUE(app_->liteServerProbe().results().at(server_->uri()).reachable);
    EXPECT_EQ(app_->liteServerProbe().results().size(), 1u);
    const std::optional<test::DrawnBox> disabledCard = drawnStill("Disabled");
    ASSERT_TRUE(disabledCard);
    shoot("local-mode", "network");
    // A disabled server's card takes no click: the wallet stays on the simulator, and the card
    // says how the server is turned on.
    const std::string howToEnable = formatText(tr("lite_net_disabled_tip"), app_->settings()->path);
    EXPECT_TRUE(tooltipOf(*disabledCard, howToEnable)) << howToEnable;
    shoot("local-mode", "network-disabled-tip");
    click(disabledCard->centre());
    step(10);
    EXPECT_EQ(app_->settings()->lite_wallet.sticky_server_url, server_->uri());
    EXPECT_EQ(app_->settings()->lite_wallet.server_selection_mode, 0);
    EXPECT_TRUE(stepUntil([&] { return synced(); })) << "the wallet left the simulator";

    ASSERT_NO_FATAL_FAILURE(openPage("Settings", ui::Settings, 5));
    for (int tab = 0; tab < 7; ++tab) {
        ui::PageState().selectedTab = tab;
        step(3);
        // No public explorer knows the simulator's chain: the Explorer tab's button is greyed
        // out as every explorer button, and pressing it opens nothing.
        if (tab != 4) continue;
        const std::optional<test::DrawnBox> blockExplorer = drawnStill("Block Explorer");
        ASSERT_TRUE(blockExplorer);
        EXPECT_TRUE(tooltipOf(*blockExplorer, noExplorer)) << "Settings' Block Explorer";
        shoot("local-mode", "settings-explorer");
        click(blockExplorer->centre());
        step(5);
    }
    // The About dialog's explorer link too.
    app_->openAboutDialog();
    const std::optional<test::DrawnBox> aboutExplorer = drawnStill("Block Explorer");
    ASSERT_TRUE(aboutExplorer);
    EXPECT_TRUE(tooltipOf(*aboutExplorer, noExplorer)) << "About's Block Explorer";
    shoot("local-mode", "about");
    click(aboutExplorer->centre());
    ASSERT_TRUE(shows("Close"));
    click(drawn("Close").back().centre());
    step(5);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(std::filesystem::exists(opened_)) << test::readFile(opened_);

    // No name was asked: nothing even began to reach out.
    EXPECT_EQ(test::namesLookedUpOffThisComputer(), std::vector<std::string>{});

    // The seams see what does leave: a request made now is the only one the proxy ever saw, and
    // a lookup made now the only name asked.
    const std::string outside = "https://outside.invalid/after-every-page";
    util::httpGetString(outside, "[local-mode-test]");
    ASSERT_TRUE(stepUntil([&] { return !proxied().empty(); })) << "the proxy sees nothing";
    const json seen = proxied();
    ASSERT_EQ(seen.size(), 1u) << seen.dump(2);
    EXPECT_EQ(seen[0]["target"], "outside.invalid:443");
    fetchWithoutProxy("https://lookup.invalid/after-every-page");
    EXPECT_EQ(test::namesLookedUpOffThisComputer(), std::vector<std::string>{"lookup.invalid"});
}

// Without a miner the Mining page says where one comes from for a wallet that downloads none:
// not the update button, which is greyed out, but a miner put on the PATH.
class LocalModeWithoutMinerWindowTest : public LocalModeWindowTest {
protected:
    bool withMiner() const override { return false; }
};

TEST_F(LocalModeWithoutMinerWindowTest, TheMiningPageSaysToPutAMinerOnThePath) {
    ASSERT_TRUE(clickWidget("lite.later"));
    ASSERT_NO_FATAL_FAILURE(openPage("Mining", ui::Mining, 5));
    const std::string local = "No miner found. This wallet uses only a lite server on this computer and downloads no "
                              "miner: put an xmrig program on the PATH to mine.";
    EXPECT_TRUE(shows(local));
    const std::string updateFirst =
        "No miner found: install one with \xE2\x80\x9CUpdate miner\xE2\x80\xA6\xE2\x80\x9D first.";
    watch({local, updateFirst});
    EXPECT_TRUE(drawn(updateFirst).empty());
    EXPECT_FALSE(app_->minerFound());
    shoot("local-mode", "mining-without-miner");
    EXPECT_EQ(test::namesLookedUpOffThisComputer(), std::vector<std::string>{});
}

}  // namespace
}  // namespace zentara
