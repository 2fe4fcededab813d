/*
 * Checks the cutout effect by its edge factor and by the vertices it adds to a draw list: dark at
 * the top left, white at the bottom right.
 */
#include "ui/widgets/cutout.h"

#include <gtest/gtest.h>

#include "imgui_headless.h"
#include "ui/schema/ui_schema.h"
#include "ui/widgets/typography.h"

namespace zentara::ui {
namespace {

// The factor is 0.5 at the centre and passes 1 and 0 at the corners, so it is not clamped to that
// range.
TEST(CutoutTest, EdgeFactorRisesTowardTheTopLeft) {
    EXPECT_NEAR(CutoutEdgeFactor(50, 50, 50, 50, 100, 100), 0.5f, 1e-6);
    EXPECT_GT(CutoutEdgeFactor(0, 0, 50, 50, 100, 100), 1.0f);
    EXPECT_LT(CutoutEdgeFactor(100, 100, 50, 50, 100, 100), 0.0f);
}

TEST(CutoutTest, ShadowSitsTopLeftAndHighlightBottomRight) {
    ASSERT_TRUE(UISchema::instance().loadFromString("[components.sidebar]\ncutout-highlight-alpha = { size = 16.0 }\n",
                                                    "cutout-test"));
    Typography::instance().dpiScale = 1.0f;
    test::HeadlessImGui imgui;
    int topLeftBlack = 0, bottomRightWhite = 0, tooSmall = -1;
    imgui.frame([&] {
        ImDrawList* dl = ImGui::GetBackgroundDrawList();
        int before = dl->VtxBuffer.Size;
        // The lower corner lies above and left of the upper one, so the size is negative and no
        // vertex may be added.
        DrawCutout(dl, ImVec2(-1, -1), ImVec2(-1.5f, -1.5f), 4.0f, 0.0f);
        tooSmall = dl->VtxBuffer.Size - before;
        before = dl->VtxBuffer.Size;
        DrawCutout(dl, ImVec2(100, 100), ImVec2(200, 140), 6.0f, 1.5f);
        for (int i = before; i < dl->VtxBuffer.Size; ++i) {
            const ImDrawVert& v = dl->VtxBuffer[i];
            // ImGui's packed colour has alpha in the top byte and the three colour channels below
            // it.
            const int alpha = static_cast<int>(v.col >> 24);
            const bool white = (v.col & 0xFFFFFF) == 0xFFFFFF;
            // Fully transparent vertices keep a colour but show nothing, so they must not count
            // for either corner.
            if (alpha == 0) continue;
            if (!white && v.pos.x < 110 && v.pos.y < 110) ++topLeftBlack;
            if (white && v.pos.x > 190 && v.pos.y > 130) ++bottomRightWhite;
            EXPECT_FALSE(white && v.pos.x < 110 && v.pos.y < 110);
        }
    });
    EXPECT_EQ(tooSmall, 0);
    EXPECT_GT(topLeftBlack, 0);
    EXPECT_GT(bottomRightWhite, 0);
}

}  // namespace
}  // namespace zentara::ui
