/*
 * Draws real frames through OpenGL and reads pixels back to check the blurred panels, their plain
 * fallbacks and the noise textures. The blur cases need two frames: the first paints a scene and
 * captures it, the second draws only the panels, so the pixels read come from the blur and not
 * from the scene. Each frame calls NewFrame with the window size before any panel is drawn.
 * Counters in the shared backend show when work was done again and when a result was reused.
 */
#include "ui/render/acrylic_backend.h"

#include <gtest/gtest.h>

#include "acrylic_test_scene.h"
#include "gl_test_window.h"
#include "ui/render/imgui_acrylic.h"
#include "ui/render/gl.h"
#include "ui/render/texture_loader.h"

namespace zentara::ui {
namespace {

using namespace test::acrylic;

using AcrylicBackendTest = AcrylicLayerTest;
using AcrylicBackendGLTest = GLFramesTest;

TEST_F(AcrylicBackendTest, HalfBlackHalfWhiteBlursToAMonotonicRamp) {
    frames->frame([] {
        ImGuiAcrylic::NewFrame(kWidth, kHeight);
        paintHalvesAndCapture();
    });
    // The capture is a draw list callback, which runs when the frame is rendered and not when it
    // is added, so it can be checked only after the frame has finished.
    ASSERT_TRUE(AcrylicBackend::instance().hasCapture());
    frames->frame([] {
        ImGuiAcrylic::NewFrame(kWidth, kHeight);
        ImGuiAcrylic::DrawAcrylicRect(ImGui::GetForegroundDrawList(), ImVec2(0, 0), ImVec2(kWidth, kHeight),
                                      opaqueParams(12.0f));
    });
    // The scene is black and white, so the red channel alone describes the ramp.
    const std::vector<int> row = redRow(kHeight / 2);
    // Each pixel may be up to 2 darker than its left neighbour, which allows for rounding in the
    // blur. The ends must stay nearly pure, and at least 8 in-between values rule out a hard edge.
    for (int x = 1; x < kWidth; ++x) EXPECT_GE(row[x] + 2, row[x - 1]) << "at x=" << x;
    EXPECT_LT(row[0], 10);
    EXPECT_GT(row[kWidth - 1], 245);
    EXPECT_GT(row[kWidth / 2], 60);
    EXPECT_LT(row[kWidth / 2 - 1], 200);
    EXPECT_GE(intermediateCount(row), 8);
}

TEST_F(AcrylicBackendTest, TheBlurLinesUpWithWhatIsBehindThePanel) {
    // Black above, white below, and a red corner at the top left: GL keeps rows bottom-up, so a
    // missed flip would put the dark half under the bottom panel.
    const auto paint = [] {
        ImDrawList* list = ImGui::GetBackgroundDrawList();
        list->AddRectFilled(ImVec2(0, 0), ImVec2(kWidth, kHeight / 2), IM_COL32(0, 0, 0, 255));
        list->AddRectFilled(ImVec2(0, kHeight / 2), ImVec2(kWidth, kHeight), IM_COL32(255, 255, 255, 255));
        // The corner breaks the left to right symmetry, so a horizontally mirrored blur would be
        // noticed too.
        list->AddRectFilled(ImVec2(0, 0), ImVec2(40, 20), IM_COL32(255, 0, 0, 255));
    };
    frames->frame([&] {
        ImGuiAcrylic::NewFrame(kWidth, kHeight);
        paint();
        // The callback follows the shapes in the same list, so they are already on screen when it
        // copies the picture. The reset after it restores the render state that ImGui's later draw
        // commands expect.
        ImGui::GetBackgroundDrawList()->AddCallback(ImGuiAcrylic::GetCaptureCallback(), nullptr);
        ImGui::GetBackgroundDrawList()->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
    });
    frames->frame([&] {
        ImGuiAcrylic::NewFrame(kWidth, kHeight);
        ImDrawList* list = ImGui::GetForegroundDrawList();
        // A radius of 1 hardly mixes the colours, so each panel should show almost exactly what
        // lies behind it. The points read below fall well inside the red, black and white areas.
        ImGuiAcrylic::DrawAcrylicRect(list, ImVec2(0, 0), ImVec2(kWidth, 30), opaqueParams(1.0f));
        ImGuiAcrylic::DrawAcrylicRect(list, ImVec2(0, 70), ImVec2(kWidth, kHeight), opaqueParams(1.0f));
    });
    const auto corner = test::ScreenPixel(10, 5, kHeight);
    EXPECT_GT(corner[0], 200);
    EXPECT_LT(corner[1], 40);
    EXPECT_LT(test::ScreenPixel(150, 10, kHeight)[0], 30);
    EXPECT_GT(test::ScreenPixel(150, 90, kHeight)[0], 225);
}

TEST_F(AcrylicBackendTest, TwoRadiiInOneFrameEachKeepTheirOwnBlur) {
    frames->frame([] {
        ImGuiAcrylic::NewFrame(kWidth, kHeight);
        paintHalvesAndCapture();
    });
    AcrylicBackend& backend = AcrylicBackend::instance();
    const auto drawPanels = [] {
        ImGuiAcrylic::NewFrame(kWidth, kHeight);
        ImDrawList* list = ImGui::GetForegroundDrawList();
        ImGuiAcrylic::DrawAcrylicRect(list, ImVec2(0, 0), ImVec2(kWidth, kHeight / 2), opaqueParams(2.0f));
        ImGuiAcrylic::DrawAcrylicRect(list, ImVec2(0, kHeight / 2), ImVec2(kWidth, kHeight), opaqueParams(40.0f));
        // A radius within 0.1 of one already blurred reuses it.
        ImGuiAcrylic::DrawAcrylicRect(list, ImVec2(0, 0), ImVec2(1, 1), opaqueParams(40.05f));
    };
    frames->frame(drawPanels);
    const std::uint64_t runs = backend.blurRuns();
    EXPECT_EQ(runs, 4u);  // two radii at quality 2: two passes each
    // Each row is read at the middle height of its panel. The radius of 40 must give a ramp
    // clearly wider than the radius of 2; if both panels shared one result, the two counts would
    // be the same.
    const int sharp = intermediateCount(redRow(kHeight / 4));
    const int soft = intermediateCount(redRow(3 * kHeight / 4));
    EXPECT_GT(soft, sharp + 10) << "sharp " << sharp << " soft " << soft;
    frames->frame(drawPanels);  // nothing captured since: both results are reused
    EXPECT_EQ(backend.blurRuns(), runs);
    // The reused blur must also look the same, not just leave the counter alone.
    EXPECT_EQ(intermediateCount(redRow(kHeight / 4)), sharp);
}

TEST_F(AcrylicBackendTest, ReduceTransparencyDrawsTheSolidColourAndCapturesNothing) {
    ImGuiAcrylic::SetReduceTransparency(true);
    ImGuiAcrylic::SetUiOpacity(0.5f);
    ImGuiAcrylic::AcrylicParams params = opaqueParams(30);
    params.fallbackColor = ImVec4(1.0f, 0.0f, 0.0f, 1.0f);
    frames->frame([&] {
        ImGuiAcrylic::NewFrame(kWidth, kHeight);
        paintHalvesAndCapture();
        ImGuiAcrylic::DrawAcrylicRect(ImGui::GetForegroundDrawList(), ImVec2(0, 0), ImVec2(kWidth, kHeight), params);
    });
    // The scene helper still asked for a capture, but with transparency reduced the request must
    // do nothing.
    EXPECT_EQ(AcrylicBackend::instance().captureCount(), 0u);
    // The fallback's alpha of 1 times the UI opacity of 0.5 gives 255 x 0.5, about 128. The point
    // at x = 10 lies on the black half, so no other colour adds to it.
    const auto left = test::ScreenPixel(10, 50, kHeight);  // red at half alpha over black
    EXPECT_NEAR(left[0], 128, 2);
    EXPECT_EQ(left[1], 0);
}

TEST_F(AcrylicBackendTest, BeforeAnyCaptureTheTintedFallbackIsDrawn) {
    ImGuiAcrylic::AcrylicParams params = opaqueParams(30);
    params.tintColor = ImVec4(0.0f, 0.0f, 1.0f, 1.0f);
    params.tintOpacity = 0.5f;
    frames->frame(
        [&] {
            ImGuiAcrylic::NewFrame(kWidth, kHeight);
            ImGuiAcrylic::DrawAcrylicRect(ImGui::GetForegroundDrawList(), ImVec2(0, 0), ImVec2(kWidth, kHeight), params);
        },
        ImVec4(1, 1, 1, 1));
    EXPECT_FALSE(AcrylicBackend::instance().hasCapture());
    // Tint alpha 1 x 0.5 x 0.9 x UI opacity 1 = 0.45 of blue over white.
    const auto px = test::ScreenPixel(20, 20, kHeight);
    // Red keeps 55 percent of the white behind it, 255 x 0.55 = 140. Blue is full in both the tint
    // and the background, so it stays at 255.
    EXPECT_NEAR(px[0], 140, 2);
    EXPECT_EQ(px[2], 255);
}

TEST_F(AcrylicBackendGLTest, ScreenNoiseIsCachedForOneSize) {
    int width = 0;
    int height = 0;
    const ImTextureID first = GetScreenNoiseTexture(128, 64, &width, &height);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(width, 128);
    EXPECT_EQ(height, 64);
    EXPECT_EQ(GetScreenNoiseTexture(128, 64, &width, &height), first);
    const ImTextureID bigger = GetScreenNoiseTexture(300, 20, &width, &height);
    ASSERT_NE(bigger, nullptr);
    EXPECT_EQ(width, 300);
    // Asking for another size replaces the cached texture. GL may give a deleted name to the next
    // texture, so the old name is allowed to exist if it is now the new texture's name.
    EXPECT_FALSE(glIsTexture(TextureName(first)) && TextureName(first) != TextureName(bigger));
    // An empty size yields no texture and leaves the caller's width and height as they were.
    EXPECT_EQ(GetScreenNoiseTexture(0, 0, &width, &height), nullptr);
    EXPECT_EQ(width, 300);  // out values untouched on failure
    EXPECT_NE(GetScreenNoiseTexture(300, 20, &width, &height), nullptr);
    int edge = 0;
    const ImTextureID tile = GetNoiseTile(&edge);
    EXPECT_EQ(edge, 256);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(GetNoiseTile(&edge), tile);
    // Deleting textures needs a current GL context, so the cached ones are released before the
    // test ends.
    ReleaseNoiseTextures();
}

TEST_F(AcrylicBackendGLTest, NoiseOverlayWithAlphaZeroDrawsNothing) {
    // Starting at -1 makes the checks fail if the frame's code never runs, because 0 is a valid
    // result here.
    int withoutAlpha = -1;
    int withAlpha = -1;
    frames->frame([&] {
        ImDrawList* list = ImGui::GetForegroundDrawList();
        const int start = list->VtxBuffer.Size;
        DrawNoiseOverlay(list, ImVec2(0, 0), ImVec2(50, 50), IM_COL32(255, 255, 255, 0));
        withoutAlpha = list->VtxBuffer.Size - start;
        DrawNoiseOverlay(list, ImVec2(0, 0), ImVec2(50, 50), IM_COL32(255, 255, 255, 6));
        // Still measured from the first start: the transparent call added nothing, so the 4
        // vertices are the single quad of the visible one.
        withAlpha = list->VtxBuffer.Size - start;
    });
    EXPECT_EQ(withoutAlpha, 0);
    EXPECT_EQ(withAlpha, 4);
    ReleaseNoiseTextures();
}

}  // namespace
}  // namespace zentara::ui
