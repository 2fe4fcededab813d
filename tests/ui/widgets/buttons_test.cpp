/*
 * Checks the pill button's width and colours, and feeds mouse input to the segmented control and
 * the button pair over several headless frames. A click takes a frame with the pointer in place,
 * one with the button down and one with it up, and the widgets answer in the last.
 */
#include "ui/widgets/buttons.h"

#include <gtest/gtest.h>

#include <set>

#include "imgui_headless.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/widget_colors.h"

namespace zentara::ui {
namespace {

class ButtonsTest : public ::testing::Test {
protected:
    // Schema, type scale and font scale are shared by all tests in the process. Resetting them
    // keeps the widths below independent of earlier tests.
    void SetUp() override {
        ASSERT_TRUE(UISchema::instance().loadFromString("[fonts]\n", "buttons-test"));
        Typography::instance().dpiScale = 1.0f;
        Typography::instance().fonts.fill(nullptr);
        userFontScale = 1.0f;
    }
};

TEST_F(ButtonsTest, PillWidthIsTheLabelAndPaddingOrTheMinimum) {
    test::HeadlessImGui imgui;
    // With the typography fonts cleared and nullptr passed, the button measures with ImGui's first
    // font. The "##pill" part is an id and adds no width.
    ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    const float label = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, "Send").x;
    EXPECT_FLOAT_EQ(PillButtonWidth("Send##pill", nullptr), label + 18.0f);
    EXPECT_FLOAT_EQ(PillButtonWidth("Send", nullptr, 200.0f), 200.0f);
}

TEST_F(ButtonsTest, AnUnknownPillVariantDrawsOnlyItsLabel) {
    test::HeadlessImGui imgui;
    std::set<ImU32> colours;
    imgui.inWindow(ImVec2(300, 100), [&] {
        ImDrawList* dl = ImGui::GetWindowDrawList();
        // Window decoration is already in the buffer; counting from here leaves only the button's
        // own vertices.
        const int before = dl->VtxBuffer.Size;
        PillButton("##p", "Go", nullptr, static_cast<PillButtonVariant>(7));
        for (int i = before; i < dl->VtxBuffer.Size; ++i) colours.insert(dl->VtxBuffer[i].col);
    });
    EXPECT_EQ(colours, std::set<ImU32>{GetColorPalette().onSurface});
}

TEST_F(ButtonsTest, SegmentedControlReportsThePressedSegment) {
    test::HeadlessImGui imgui;
    const char* labels[] = {"Day", "Week", "Month"};
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(250, 20);  // the third of three 100-px segments
    // Neither a segment index nor the -1 for "nothing pressed", so an unchanged value would show
    // that the control was not drawn.
    int result = -2;
    const auto draw = [&] {
        result = SegmentedControl(ImGui::GetWindowDrawList(), ImVec2(0, 0), 300, 40, labels, 3, 0, nullptr, "range", 2);
    };
    imgui.inWindow(ImVec2(400, 100), draw);
    EXPECT_EQ(result, -1);
    io.MouseDown[0] = true;
    imgui.inWindow(ImVec2(400, 100), draw);
    io.MouseDown[0] = false;
    imgui.inWindow(ImVec2(400, 100), draw);
    // `result` is overwritten in each frame, so this is the answer of the release frame alone.
    EXPECT_EQ(result, 2);
}

TEST_F(ButtonsTest, ButtonPairSetsOnlyThePressedFlag) {
    test::HeadlessImGui imgui;
    bool first = false;
    bool second = false;
    ImVec2 secondCentre;
    const auto draw = [&] {
        TactileButtonPair("Cancel", true, "Confirm", &first, &second, 100.0f);
        // The last item drawn is the second button, so ImGui's item rectangle is that button's.
        secondCentre = ImVec2((ImGui::GetItemRectMin().x + ImGui::GetItemRectMax().x) / 2,
                              (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) / 2);
    };
    // This first frame only finds out where the button lies; the pointer moves there afterwards.
    imgui.inWindow(ImVec2(400, 100), draw);
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = secondCentre;
    imgui.inWindow(ImVec2(400, 100), draw);
    io.MouseDown[0] = true;
    imgui.inWindow(ImVec2(400, 100), draw);
    io.MouseDown[0] = false;
    imgui.inWindow(ImVec2(400, 100), draw);
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    // Centred: (400 - 200 - spacing) / 2 to the right.
    EXPECT_GT(secondCentre.x, 200.0f);
}

}  // namespace
}  // namespace zentara::ui
