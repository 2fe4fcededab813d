#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/frame_capture.h"
#include "app/nav_page.h"
#include "ui/pages/faq_window.h"
#include "ui/pages/settings_page.h"
#include "window_driver.h"

namespace zentara {
namespace {

using SettingsWindowTest = test::WindowTest;

TEST_F(SettingsWindowTest, SettingsPageTabsAndOverlaysDraw) {
    app_->setCurrentPage(ui::NavPage::Settings);
    ui::PageState().selectedTab = 0;
    ui::PageState().advancedEffectsOpen = true;
    drawAndSave("settings_appearance");
    EXPECT_TRUE(windowDrawn("##SettingsPageScroll"));
    EXPECT_EQ(ui::PageState().tabRows, 1);
    EXPECT_GT(distinctColours(pixels_), 8u);

    ui::PageState().selectedTab = 1;
    drawAndSave("settings_wallet");
    ui::PageState().selectedTab = 3;
    drawAndSave("settings_security");
    ui::PageState().selectedTab = 4;
    drawAndSave("settings_explorer");

    ui::PageState().selectedTab = 6;
    drawAndSave("settings_about");
    EXPECT_TRUE(windowDrawn("##SettingsPageScroll"));

    app_->openSettingsWindow();
    drawAndSave("settings_window");
    EXPECT_TRUE(windowDrawn("SettingsTabs") || windowDrawn("Settings"));

    app_->openAboutDialog();
    drawAndSave("about_dialog");

    // The FAQ lies over the About dialog: it is drawn after it.
    app_->openFaq();
    drawAndSave("faq");
    EXPECT_TRUE(app_->isFaqOpen());
    std::strcpy(ui::FaqState().search, "pin");
    drawAndSave("faq_search_pin");
    ui::FaqState().search[0] = '\0';

}

using SettingsPageDrivenTest = test::DrivenWindowTest;

// "Fetch price data" on the Explorer tab waits for "Save Settings": until then a bar over every
// tab says nothing is saved yet, and saves or discards right there.
TEST_F(SettingsPageDrivenTest, AControlThatWaitsForTheSaveSaysSoUntilSavedOrDiscarded) {
    const std::string notice = "Unsaved changes: they take effect once saved.";
    const std::string option = "Fetch price data from CoinGecko";
    app_->setCurrentPage(ui::NavPage::Settings);
    ui::PageState().selectedTab = 4;
    watch({option, notice});
    ASSERT_FALSE(drawn(option).empty());
    EXPECT_TRUE(drawn(notice).empty());
    const bool before = app_->settings()->fetch_prices;

    click(drawn(option).front().centre());
    watch({notice, "Save Settings", "Discard"});
    ASSERT_FALSE(drawn(notice).empty()) << "the page does not say that nothing is saved yet";
    shoot("settings", "unsaved-bar");
    EXPECT_EQ(app_->settings()->fetch_prices, before);
    ui::PageState().selectedTab = 0;  // the bar stays on every tab
    watch({notice, "Save Settings"});
    ASSERT_FALSE(drawn(notice).empty());
    click(drawn("Save Settings").front().centre());
    watch({notice});
    EXPECT_TRUE(drawn(notice).empty());
    Settings stored;
    ASSERT_TRUE(stored.loadFrom(Settings::getDefaultPath()));
    EXPECT_EQ(stored.fetch_prices, !before);

    ui::PageState().selectedTab = 4;
    watch({option});
    click(drawn(option).front().centre());
    watch({notice, "Discard"});
    ASSERT_FALSE(drawn("Discard").empty());
    click(drawn("Discard").front().centre());
    watch({notice});
    EXPECT_TRUE(drawn(notice).empty());
    EXPECT_EQ(ui::PageState().fetchPrices, !before);
    EXPECT_EQ(app_->settings()->fetch_prices, !before);
}

}  // namespace
}  // namespace zentara
