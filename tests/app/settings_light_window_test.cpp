// The settings page's tools in the light edition, in the window, against the light-server
// simulator as scripts/run --local runs it: a restored wallet, synced, and a user who presses
// the Wallet, Backup & Data and Node & Security controls.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "i18n/i18n.h"
#include "model/nav_page.h"
#include "support/test_env.h"
#include "tools/sim/lightd/local_profile.h"
#include "tools/sim/lightd/server.h"
#include "ui/dialogs/export_all_keys.h"
#include "ui/dialogs/node_lookups.h"
#include "ui/dialogs/shield_dialog.h"
#include "ui/pages/settings_page.h"
#include "ui/shell/lite_widget_rects.h"
#include "window_driver.h"

namespace zentara {
namespace {

constexpr const char* kZeroSeed =
    "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon "
    "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon art";

class SettingsLightWindowTest : public test::DrivenWindowTest {
protected:
    bool lightWallet() const override { return true; }

    void SetUp() override {
        sim::lightd::ServerOptions options;
        options.funds = 100000000000;
        options.state_file = (test::makeTempDir("local-chain") / "chain.dat").string();
        server_ = std::make_unique<sim::lightd::LightServer>(options);
        ASSERT_EQ(sim::lightd::write_local_profile(Settings::getDefaultPath(), server_->uri()), "");
        ui::setLiteWidgetRectsEnabled(true);
        test::DrivenWindowTest::SetUp();
    }

    void TearDown() override {
        test::DrivenWindowTest::TearDown();
        ui::setLiteWidgetRectsEnabled(false);
        I18n::instance().loadLanguage("en");
        server_.reset();
    }

    // The zero seed restored through the first-run flow, synced to the simulator's tip.
    void restoreSynced() {
        ASSERT_TRUE(clickWidget("lite.restore"));
        ASSERT_TRUE(clickWidget("lite.restore.seed"));
        type(kZeroSeed);
        ASSERT_TRUE(clickWidget("lite.restore.start"));
        ASSERT_TRUE(stepUntil([&] { return synced() && !app_->state().shieldedAddresses.empty(); }, 120))
            << app_->liteWallet()->lastOpenError();
    }

    bool synced() const {
        const WalletState& state = app_->state();
        return state.connected && !state.syncing && state.blocks == static_cast<int>(server_->tip_height());
    }

    void openSettingsTab(int tab) {
        app_->setCurrentPage(ui::NavPage::Settings);
        ui::PageState().selectedTab = tab;
        step(3);
    }

    std::unique_ptr<sim::lightd::LightServer> server_;
};

// Shield Mining moves the transparent coins into the shielded address through the light
// wallet's own shield.
TEST_F(SettingsLightWindowTest, ShieldMiningMovesTheTransparentFundsIntoTheShieldedAddress) {
    restoreSynced();
    ASSERT_FALSE(app_->state().transparentAddresses.empty());
    const std::string taddr = app_->state().transparentAddresses.front().address;
    server_->queue_transparent_payment(taddr, 250000000);
    server_->mine_block();
    ASSERT_TRUE(stepUntil([&] { return synced() && app_->state().transparentBalance > 2.4; }, 60))
        << app_->state().transparentBalance;
    const double shieldedBefore = app_->state().shieldedBalance;
    openSettingsTab(1);
    watch({"Shield Mining\xE2\x80\xA6"});
    click(drawn("Shield Mining\xE2\x80\xA6").front().centre());
    const std::string from = "Every transparent address of this wallet (2.5000 ZNTA)";
    ASSERT_TRUE(stepUntil([&] {
        watch({from, "Shield Funds"});
        return !drawn(from).empty() && !drawn("Shield Funds").empty();
    }, 10));
    shoot("settings-light", "shield-form");
    click(drawn("Shield Funds").front().centre());
    watch({"Confirm"});
    ASSERT_FALSE(drawn("Confirm").empty());
    click(drawn("Confirm").front().centre());
    ASSERT_TRUE(stepUntil([&] { return !ui::ShieldDialog::running(); }, 120));
    EXPECT_FALSE(toastShown("Shield failed: Not connected")) << lastToast();
    EXPECT_EQ(ui::ShieldDialog::status(), "Shielding transaction sent. The funds show as shielded once it is mined.")
        << ui::ShieldDialog::status();
    EXPECT_EQ(ui::ShieldDialog::opid().size(), 64u);
    shoot("settings-light", "shield-sent");
    ASSERT_TRUE(stepUntil([&] {
        return synced() && app_->state().transparentBalance < 1e-9 && app_->state().shieldedBalance > shieldedBefore;
    }, 120)) << app_->state().transparentBalance << " " << app_->state().shieldedBalance;
    EXPECT_NEAR(app_->state().shieldedBalance - shieldedBefore, 2.4999, 1e-6);
    ui::ShieldDialog::hide();
}

}  // namespace
}  // namespace zentara
