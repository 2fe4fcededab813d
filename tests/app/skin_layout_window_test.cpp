// Every built-in skin lays the main window out as the base schema does: the sidebar starts below
// the window's title, and its section labels sit inside it.
#include <string>

#include <gtest/gtest.h>

#include "ui/theme/skin_manager.h"
#include "window_driver.h"

namespace zentara {
namespace {

using SkinLayoutWindowTest = test::DrivenWindowTest;

ImGuiWindow* drawnWindow(const char* namePart) {
    for (ImGuiWindow* window : GImGui->Windows) {
        if (std::string(window->Name).find(namePart) != std::string::npos && window->WasActive) return window;
    }
    return nullptr;
}

TEST_F(SkinLayoutWindowTest, TheSidebarLeavesTheTitleAloneInEveryCarriedSkin) {
    ui::SkinManager& skins = ui::SkinManager::instance();
    int checked = 0;
    for (const auto& skin : skins.skins) {
        if (!skin.builtIn) continue;
        ASSERT_TRUE(skins.setActiveSkin(skin.id)) << skin.id;
        watch({"VantorMorvel", "TOOLS"});
        step(3);
        const auto title = drawn("VantorMorvel");
        const auto section = drawn("TOOLS");
        ImGuiWindow* sidebar = drawnWindow("##Sidebar");
        ASSERT_NE(sidebar, nullptr) << skin.id;
        ASSERT_EQ(title.size(), 1u) << skin.id;
        ASSERT_EQ(section.size(), 1u) << skin.id;
        EXPECT_LT(title.front().max.y, sidebar->Pos.y) << skin.id << ": the sidebar covers the title";
        EXPECT_GE(section.front().min.x, sidebar->Pos.x + 8) << skin.id << ": the section label sits on the edge";
        if (skin.id == "light") shoot("skins", "light-main-window");
        ++checked;
    }
    EXPECT_EQ(checked, 10) << "the base skin and the nine carried ones";
}

}  // namespace
}  // namespace zentara
