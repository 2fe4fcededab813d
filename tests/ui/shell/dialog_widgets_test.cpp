#include "ui/shell/dialog_widgets.h"

#include <imgui.h>

#include <gtest/gtest.h>

#include "ui/widgets/imgui_headless.h"

namespace zentara::ui {
namespace {

// Dear ImGui frames without a window: the default font and a fixed display.
class DialogWidgetsTest : public ::testing::Test {
protected:
    // Draws the card in a window; returns whether its button reported a press.
    bool frame(bool recommended, ImVec2 mouse, bool down) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = mouse;
        io.MouseDown[0] = down;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(400, 300));
        ImGui::Begin("Host", nullptr, ImGuiWindowFlags_NoDecoration);
        const bool pressed = RecoveryOptionCard(1.0f, "##Card", "*", "Repair", "Rebuilds the wallet file.", "Repair now",
                                                recommended, 300, 200);
        buttonMin_ = ImGui::GetItemRectMin();
        ImGui::End();
        ImGui::Render();
        return pressed;
    }

    test::HeadlessImGui imgui_{ImVec2(800, 600)};
    ImVec2 buttonMin_;
};

TEST_F(DialogWidgetsTest, CardButtonSitsAtTheBottomAndReportsItsPress) {
    for (bool recommended : {false, true}) {
        frame(recommended, ImVec2(-1, -1), false);
        // The child is the last item; its button fills the card's bottom edge.
        const ImVec2 target(150, 200 - 15);
        frame(recommended, target, false);
        frame(recommended, target, true);
        EXPECT_TRUE(frame(recommended, target, false)) << recommended;
        EXPECT_FALSE(frame(recommended, target, false));
    }
}

}  // namespace
}  // namespace zentara::ui
