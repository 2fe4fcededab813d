#include "ui/shell/sidebar.h"

#include <SDL_scancode.h>
#include <imgui.h>

#include <gtest/gtest.h>

#include "model/nav_page.h"
#include "ui/widgets/imgui_headless.h"

namespace zentara::ui {
namespace {

constexpr float kHeight = 760;

// Dear ImGui frames without a window, with the default font, driving the sidebar by keys and
// clicks.
class SidebarTest : public ::testing::Test {
protected:
    // One frame of the sidebar in a host window; returns the page it reports.
    int32_t frame(int32_t page, bool locked = false) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(400, 800));
        ImGui::Begin("Host", nullptr, ImGuiWindowFlags_NoDecoration);
        origin_ = ImGui::GetCursorScreenPos();
        RenderSidebar(page, 160, kHeight, badges_, collapsed_, locked);
        ImGui::End();
        ImGui::Render();
        return page;
    }

    int32_t pressKey(int scancode, int32_t page) {
        ImGuiIO& io = ImGui::GetIO();
        frame(page);
        io.KeysDown[scancode] = true;
        const int32_t result = frame(page);
        io.KeysDown[scancode] = false;
        frame(result);
        return result;
    }

    // Clicks at `at` over three frames; returns the page reported on the press.
    int32_t click(ImVec2 at, int32_t page, bool locked) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = at;
        frame(page, locked);
        io.MouseDown[0] = true;
        const int32_t result = frame(page, locked);
        io.MouseDown[0] = false;
        frame(result, locked);
        return result;
    }

    test::HeadlessImGui imgui_{ImVec2(1200, 820)};
    SidebarBadges badges_;
    bool collapsed_ = false;
    ImVec2 origin_;
};

TEST_F(SidebarTest, KeysStepOverPagesNotOffered) {
    struct Case {
        int scancode;
        int32_t from;
        int32_t to;
    };
    const Case cases[] = {
        {SDL_SCANCODE_UP, ui::Overview, ui::Overview},   {SDL_SCANCODE_DOWN, ui::Settings, ui::Settings},
        {SDL_SCANCODE_DOWN, ui::Market, ui::Console},    {SDL_SCANCODE_UP, ui::Settings, ui::LiteNetwork},
        {SDL_SCANCODE_J, ui::Overview, ui::Send},        {SDL_SCANCODE_K, ui::Send, ui::Overview},
    };
    for (const Case& c : cases) EXPECT_EQ(pressKey(c.scancode, c.from), c.to) << c.from << " " << c.scancode;
}

TEST_F(SidebarTest, BracketTogglesTheCollapse) {
    pressKey(SDL_SCANCODE_LEFTBRACKET, ui::Overview);
    EXPECT_TRUE(collapsed_);
}

TEST_F(SidebarTest, CtrlKeepsThePage) {
    ImGui::GetIO().KeyCtrl = true;
    EXPECT_EQ(pressKey(SDL_SCANCODE_K, ui::Send), ui::Send);
    ImGui::GetIO().KeyCtrl = false;
}

TEST_F(SidebarTest, LockedWalletTakesOnlyConsoleAndSettingsClicks) {
    frame(ui::Overview);
    // Buttons are 46 px high with 6 px between them below a 20 px strip and a 20 px gap;
    // the panel is centred in the column, which is tall enough for nothing to shrink.
    const float x = origin_.x + 80;
    auto buttonY = [&](int visibleRow, int sectionsBefore) {
        const float labelHeight = 2 + ImGui::GetFontSize() + 4;
        const float total = 20 + 20 + 11 * 52 + 2 * (8 + labelHeight) + 6 + 20;
        const float top = origin_.y + std::max((kHeight - total) / 2, 6.0f);
        return top + 40 + visibleRow * 52 + sectionsBefore * (8 + labelHeight) + 23;
    };
    EXPECT_EQ(click(ImVec2(x, buttonY(1, 0)), ui::Overview, true), ui::Overview);   // Send
    EXPECT_EQ(click(ImVec2(x, buttonY(10, 2)), ui::Overview, true), ui::Settings);  // Settings
    EXPECT_EQ(click(ImVec2(x, buttonY(1, 0)), ui::Overview, false), ui::Send);
}

TEST_F(SidebarTest, ExitStripRequestsTheExit) {
    frame(ui::Overview);
    const float labelHeight = 2 + ImGui::GetFontSize() + 4;
    const float total = 20 + 20 + 11 * 52 + 2 * (8 + labelHeight) + 6 + 20;
    const float top = origin_.y + std::max((kHeight - total) / 2, 6.0f);
    click(ImVec2(origin_.x + 80, top + total - 10), ui::Overview, false);
    EXPECT_TRUE(badges_.exitRequested);
}

}  // namespace
}  // namespace zentara::ui
