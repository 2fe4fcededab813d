// The settings page's tools in the light edition, in the window, against the light-server
// simulator as scripts/run --local runs it: a restored wallet, synced, and a user who presses
// the Wallet, Backup & Data and Node & Security controls.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "i18n/i18n.h"
#include "model/nav_page.h"
#include "ui/dialogs/export_all_keys.h"
#include "ui/dialogs/node_lookups.h"
#include "ui/dialogs/shield_dialog.h"
#include "ui/pages/settings_page.h"
#include "local_chain_window.h"
#include "window_driver.h"

namespace zentara {
namespace {

class SettingsLightWindowTest : public test::LocalChainWindowTest {
protected:
    void TearDown() override {
        test::LocalChainWindowTest::TearDown();
        I18n::instance().loadLanguage("en");
    }

    void openSettingsTab(int tab) {
        app_->setCurrentPage(ui::NavPage::Settings);
        ui::PageState().selectedTab = tab;
        step(3);
    }
};

// The page's scroll region, as drawn in the last frame.
ImGuiWindow* pageRegion() {
    for (ImGuiWindow* window : GImGui->Windows) {
        if (std::string(window->Name).find("##SettingsPageScroll") != std::string::npos && window->Active) return window;
    }
    return nullptr;
}

// The lowest place `text` was drawn: under a dialog's title, its button.
test::DrawnBox lowest(const std::vector<test::DrawnBox>& boxes) {
    return *std::max_element(boxes.begin(), boxes.end(), [](const auto& a, const auto& b) { return a.min.y < b.min.y; });
}

// Wallet and Backup & Data: every tool works through the light wallet or, greyed out, says why
// on hover; none is live only to fail.
TEST_F(SettingsLightWindowTest, TheToolsWorkThroughTheLightWalletOrSayWhyNot) {
    ASSERT_NO_FATAL_FAILURE(restoreSynced());
    const std::string own = app_->state().shieldedAddresses.front().address;
    openSettingsTab(1);

    // Greyed out with the reason: the click does nothing.
    struct Greyed {
        const char* tile;
        const char* reason;
    };
    const Greyed greyed[] = {
        {"Merge to Address\xE2\x80\xA6", "Needs a full node, which this edition does not run."},
        {"Clear Z-Tx History",
         "The light wallet keeps no z-transaction history file to clear: its history is in its wallet file."},
        {"Save shielded tx history", "Needs a full node, which this edition does not run."},
        {"Auto-shield", "Needs a full node, which this edition does not run."},
        {"Use Tor", "Needs a full node, which this edition does not run."},
    };
    const Settings before = *app_->settings();
    for (const Greyed& g : greyed) {
        const std::optional<test::DrawnBox> tile = drawnStill(g.tile);
        ASSERT_TRUE(tile) << g.tile;
        const ImVec2 at = tile->centre();
        EXPECT_TRUE(hoverUntilDrawn(at, g.reason)) << g.tile << " gives no reason";
        std::string name = g.tile;
        name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return !std::isalpha(static_cast<unsigned char>(c)); }),
                   name.end());
        shoot("settings-light", "greyed-" + name);
        click(at);
        step(3);
        EXPECT_FALSE(ui::ShieldDialog::isOpen()) << g.tile;
        EXPECT_FALSE(ui::PageState().confirmClearZtx) << g.tile;
    }
    EXPECT_EQ(ui::PageState().saveShieldedHistory, before.save_ztxs);
    EXPECT_EQ(ui::PageState().autoShield, before.auto_shield);
    EXPECT_EQ(ui::PageState().useTor, before.use_tor);

    // Validate Address: the program's own rules and the wallet's own addresses, no node.
    ASSERT_TRUE(clickText("Validate Address\xE2\x80\xA6"));
    ASSERT_TRUE(stepUntil([&] {
        watch({"Address:", "Validate"});
        return !drawn("Address:").empty() && drawn("Validate").size() >= 2;
    }));
    struct Typed {
        std::string text;
        std::vector<std::string> shown;
    };
    const Typed typed[] = {
        {own, {"VALID", "Shielded (z-address)", "This wallet owns this address"}},
        {"not an address at all", {"INVALID"}},
    };
    std::size_t inField = 0;
    for (const Typed& t : typed) {
        // The dialog grows with its results and stays centred: its field is looked for anew.
        const std::optional<test::DrawnBox> label = drawnStill("Address:");
        ASSERT_TRUE(label) << t.text;
        click(ImVec2(label->min.x + 40, label->max.y + ImGui::GetFrameHeight()));
        key(SDL_SCANCODE_END);
        for (std::size_t i = 0; i < inField; ++i) key(SDL_SCANCODE_BACKSPACE);
        type(t.text);
        inField = t.text.size();
        watch({"Validate"});
        ASSERT_FALSE(drawn("Validate").empty()) << t.text;
        click(lowest(drawn("Validate")).centre());
        std::vector<std::string> looked = t.shown;
        looked.push_back("Error: Not connected");
        looked.push_back("Not connected to daemon...");
        watch(looked);
        for (const std::string& text : t.shown) EXPECT_FALSE(drawn(text).empty()) << t.text << ": " << text;
        EXPECT_TRUE(drawn("Error: Not connected").empty());
        EXPECT_TRUE(drawn("Not connected to daemon...").empty());
    }
    shoot("settings-light", "validate-address");
    key(SDL_SCANCODE_ESCAPE);
    ui::ValidateAddressDialog::hide();
    step(3);

    // Copy diagnostics names the light wallet's file, server and scan.
    ASSERT_TRUE(clickText("Copy diagnostics"));
    const std::string report = ImGui::GetClipboardText() ? ImGui::GetClipboardText() : "";
    EXPECT_NE(report.find("light wallet: open\n"), std::string::npos) << report;
    EXPECT_NE(report.find("hollinzentaralite-wallet.dat  [present, "), std::string::npos) << report;
    EXPECT_NE(report.find("light server: " + server_->uri() + "\n"), std::string::npos) << report;
    const std::string tip = std::to_string(server_->tip_height());
    EXPECT_NE(report.find("sync: block " + tip + " of " + tip + " (the server's chain tip)"), std::string::npos)
        << report;
    EXPECT_EQ(report.find("wallet.dat  [MISSING]"), std::string::npos) << report;

    // Backup & Data: the node's tiles say why they are greyed; Export All writes the light
    // wallet's keys.
    openSettingsTab(2);
    const struct {
        const char* tile;
        const char* reason;
    } reasons[] = {
        {"Backup\xE2\x80\xA6", "Needs a full node, which this edition does not run."},
        {"Import Private Key\xE2\x80\xA6", "The light wallet imports and shows its keys under Node & Security."},
    };
    for (const auto& r : reasons) {
        const std::optional<test::DrawnBox> tile = drawnStill(r.tile);
        ASSERT_TRUE(tile) << r.tile;
        EXPECT_TRUE(hoverUntilDrawn(tile->centre(), r.reason)) << r.tile << " gives no reason";
    }
    shoot("settings-light", "backup-reason");
    ASSERT_TRUE(clickText("Export All\xE2\x80\xA6"));
    ASSERT_TRUE(clickText("Export Keys"));
    ASSERT_TRUE(stepUntil([&] { return toastShown("Keys exported successfully"); })) << lastToast();
    EXPECT_FALSE(toastShown("Not connected to the daemon"));
    const std::string file = ui::ExportAllKeysDialog::path();
    ASSERT_FALSE(file.empty());
    const std::string keys = test::readFile(file);
    EXPECT_NE(keys.find("# Address: " + own + "\nsecret-extended-key-main1"), std::string::npos);
    for (const AddressInfo& row : app_->state().transparentAddresses) {
        EXPECT_NE(keys.find("# Address: " + row.address + "\n"), std::string::npos) << row.address;
    }
    shoot("settings-light", "export-all");
    ui::ExportAllKeysDialog::hide();
}

// In Russian the history switch's long label keeps clear of the auto-shield switch.
TEST_F(SettingsLightWindowTest, TheWalletOptionsKeepClearOfEachOtherInRussian) {
    ASSERT_TRUE(clickWidget("lite.later"));
    openSettingsTab(1);
    for (const char* code : {"ru", "de", "fr", "en"}) {
        ASSERT_TRUE(I18n::instance().loadLanguage(code));
        std::vector<std::string> labels;
        for (const char* key : {"save_z_transactions", "auto_shield", "use_tor", "verbose_logging"}) labels.push_back(tr(key));
        watch(labels);
        std::vector<test::DrawnBox> boxes;
        for (const std::string& text : labels) {
            ASSERT_FALSE(drawn(text).empty()) << code << ": " << text;
            boxes.push_back(drawn(text).front());
        }
        const float box = ImGui::GetFrameHeight();
        for (std::size_t a = 0; a < boxes.size(); ++a) {
            for (std::size_t b = 0; b < boxes.size(); ++b) {
                if (a == b) continue;
                // b's switch: its box left of its label.
                const bool rows = boxes[a].min.y < boxes[b].max.y && boxes[b].min.y < boxes[a].max.y;
                const bool cols = boxes[a].min.x < boxes[b].max.x && boxes[b].min.x - box < boxes[a].max.x;
                EXPECT_FALSE(rows && cols) << code << ": \"" << labels[a] << "\" runs into \"" << labels[b] << "\"";
            }
        }
        shoot("settings-light", std::string("wallet-options-") + code);
    }
}

// Node & Security: the private keys stay inside the card and a second press hides them;
// Validate with a wallet open tells what was found.
TEST_F(SettingsLightWindowTest, KeysStayInTheCardAndValidateTellsWhatTheWalletIs) {
    ASSERT_NO_FATAL_FAILURE(restoreSynced());
    openSettingsTab(3);
    ASSERT_TRUE(clickText("Show private keys"));
    ASSERT_TRUE(stepUntil([&] {
        watch({"secret-extended-key-main1", "Hide private keys"});
        return !drawn("secret-extended-key-main1").empty();
    }));
    ASSERT_FALSE(drawn("Hide private keys").empty()) << "the button says what a second press does";
    const ImGuiWindow* page = pageRegion();
    ASSERT_NE(page, nullptr);
    // The whole key, drawn over as many lines as it takes, keeps inside the card: its inner edge
    // lies a card padding and more inside the region.
    const nlohmann::json shown = nlohmann::json::parse(ui::PageState().lite.revealedSecret, nullptr, false);
    ASSERT_TRUE(shown.is_array() && !shown.empty());
    const std::string key = shown[0].value("private_key", "");
    ASSERT_EQ(key.rfind("secret-extended-key-main1", 0), 0u);
    watch({key});
    ASSERT_FALSE(drawn(key).empty()) << "the key is not drawn whole";
    const float cardInner = page->InnerClipRect.Max.x - 12.0f;
    for (const test::DrawnBox& box : drawn(key)) EXPECT_LE(box.max.x, cardInner) << "the key runs off the card";
    shoot("settings-light", "keys-shown");
    ASSERT_TRUE(clickText("Hide private keys"));
    watch({"secret-extended-key-main1", "Show private keys"});
    EXPECT_TRUE(drawn("secret-extended-key-main1").empty()) << "the second press hides them";
    EXPECT_FALSE(drawn("Show private keys").empty());
    EXPECT_TRUE(ui::PageState().lite.revealedSecret.empty());

    ASSERT_TRUE(clickText("Lite wallet request"));
    ASSERT_TRUE(clickText("Validate"));
    const std::string tip = std::to_string(server_->tip_height());
    const std::vector<std::string> lines = {
        "A wallet is already open, so nothing was created, opened or restored.",
        "Light server: " + server_->uri() + " (answering)",
        "Chain: main, its tip at block " + tip,
        "The wallet has scanned every block, up to " + tip + ".",
    };
    watch(lines);
    for (const std::string& line : lines) EXPECT_FALSE(drawn(line).empty()) << line;
    EXPECT_TRUE(ui::PageState().lite.reportWallet);
    shoot("settings-light", "validate-open-wallet");
}

// Reset to Defaults asks first, then sets the page's settings to their defaults and saves them;
// price data stays off for a wallet kept on this computer.
TEST_F(SettingsLightWindowTest, ResetToDefaultsAsksThenResetsAndSaves) {
    ASSERT_NO_FATAL_FAILURE(restoreSynced());
    Settings* settings = app_->settings();
    const Settings defaults;
    settings->ui_opacity = 0.42f;
    settings->use_tor = !defaults.use_tor;
    settings->tx_explorer_url = "https://elsewhere.example/tx/";
    ASSERT_TRUE(settings->save());
    ui::PageState().loaded = false;
    openSettingsTab(6);
    ASSERT_NO_FATAL_FAILURE(askResetToDefaults());
    Settings stored;
    ASSERT_TRUE(stored.loadFrom(Settings::getDefaultPath()));
    EXPECT_FLOAT_EQ(stored.ui_opacity, 0.42f) << "nothing changes before the confirmation";
    shoot("settings-light", "reset-confirm");
    ASSERT_FALSE(drawn("Reset").empty());
    click(lowest(drawn("Reset")).centre());
    ASSERT_TRUE(stepUntil([&] { return toastShown("Settings reset to defaults"); })) << lastToast();
    ASSERT_TRUE(stored.loadFrom(Settings::getDefaultPath()));
    EXPECT_FLOAT_EQ(stored.ui_opacity, defaults.ui_opacity);
    EXPECT_EQ(stored.use_tor, defaults.use_tor);
    EXPECT_EQ(stored.tx_explorer_url, defaults.tx_explorer_url);
    EXPECT_FALSE(stored.fetch_prices) << "the local profile's price data stays off";
    EXPECT_EQ(stored.lite_wallet.sticky_server_url, server_->uri());
    EXPECT_FLOAT_EQ(ui::PageState().uiOpacity, defaults.ui_opacity);
    EXPECT_FALSE(ui::PageState().confirmResetDefaults);
}

// Shield Mining moves the transparent coins into the shielded address through the light
// wallet's own shield.
TEST_F(SettingsLightWindowTest, ShieldMiningMovesTheTransparentFundsIntoTheShieldedAddress) {
    ASSERT_NO_FATAL_FAILURE(restoreSynced());
    ASSERT_FALSE(app_->state().transparentAddresses.empty());
    const std::string taddr = app_->state().transparentAddresses.front().address;
    server_->queue_transparent_payment(taddr, 250000000);
    server_->mine_block();
    ASSERT_TRUE(stepUntil([&] { return synced() && app_->state().transparentBalance > 2.4; }))
        << app_->state().transparentBalance;
    const double shieldedBefore = app_->state().shieldedBalance;
    openSettingsTab(1);
    ASSERT_TRUE(clickText("Shield Mining\xE2\x80\xA6"));
    const std::string from = "Every transparent address of this wallet (2.5000 ZNTA)";
    ASSERT_TRUE(stepUntil([&] {
        watch({from, "Shield Funds"});
        return !drawn(from).empty() && !drawn("Shield Funds").empty();
    }));
    shoot("settings-light", "shield-form");
    ASSERT_TRUE(clickText("Shield Funds"));
    ASSERT_TRUE(clickText("Confirm"));
    ASSERT_TRUE(stepUntil([&] { return !ui::ShieldDialog::running(); }));
    EXPECT_FALSE(toastShown("Shield failed: Not connected")) << lastToast();
    EXPECT_EQ(ui::ShieldDialog::status(), "Shielding transaction sent. The funds show as shielded once it is mined.")
        << ui::ShieldDialog::status();
    EXPECT_EQ(ui::ShieldDialog::opid().size(), 64u);
    shoot("settings-light", "shield-sent");
    ASSERT_TRUE(stepUntil([&] {
        return synced() && app_->state().transparentBalance < 1e-9 && app_->state().shieldedBalance > shieldedBefore;
    })) << app_->state().transparentBalance << " " << app_->state().shieldedBalance;
    EXPECT_NEAR(app_->state().shieldedBalance - shieldedBefore, 2.4999, 1e-6);
    ui::ShieldDialog::hide();
}

}  // namespace
}  // namespace zentara
