#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/frame_capture.h"
#include "model/nav_page.h"
#include "ui/pages/faq_window.h"
#include "ui/pages/settings_page.h"
#include "window_fixture.h"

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

}  // namespace
}  // namespace zentara
