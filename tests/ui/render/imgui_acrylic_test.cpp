/*
 * Checks the acrylic layer before Init, after Init and while drawing with its fallback colour.
 * Settings go in through the static ImGuiAcrylic functions, and their effect is read back from the
 * getters, the log, the shared AcrylicBackend instance or screen pixels. That state is
 * process-wide, so the checks on defaults hold only while no earlier test has left the layer
 * initialised. The capture tests call NewFrame before painting in each frame, because the warm-up
 * is counted in frames.
 */
#include "ui/render/imgui_acrylic.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "acrylic_test_scene.h"
#include "gl_test_window.h"
#include "ui/render/acrylic_backend.h"
#include "ui/schema/acrylic_capture.h"

namespace zentara::ui {
namespace {

using test::GLWindow;
using test::ImGuiFrames;
using test::LogCapture;
using namespace test::acrylic;

using ImGuiAcrylicTest = AcrylicLayerTest;
using ImGuiAcrylicGLTest = GLFramesTest;

TEST(ImGuiAcrylic, BeforeInitGettersGiveDefaultsAndRectsUseTheFallbackColour) {
    EXPECT_FLOAT_EQ(ImGuiAcrylic::GetBlurAmount(), 1.0f);
    EXPECT_FLOAT_EQ(ImGuiAcrylic::GetUiOpacity(), 1.0f);
    EXPECT_FLOAT_EQ(ImGuiAcrylic::GetNoiseOpacity(), 1.0f);
    EXPECT_FALSE(ImGuiAcrylic::IsEnabled());
    EXPECT_FALSE(ImGuiAcrylic::GetReduceTransparency());
    EXPECT_EQ(ImGuiAcrylic::GetQuality(), 0);
    EXPECT_EQ(ImGuiAcrylic::GetCurrentPreset(), 0);
    EXPECT_FALSE(ImGuiAcrylic::IsAvailable());
    ImGuiAcrylic::SetUiOpacity(0.5f);  // ignored before Init
    EXPECT_FLOAT_EQ(ImGuiAcrylic::GetSettings().uiOpacity, 1.0f);

    GLWindow w(kWidth, kHeight);
    ZENTARA_REQUIRE_GL_WINDOW(w);
    ASSERT_TRUE(w.initContext());
    ImGuiFrames frames(kWidth, kHeight);
    ImGuiAcrylic::AcrylicParams params = opaqueParams(30);
    // Pure green makes the pixel read back below show that the rectangle was filled with this
    // colour.
    params.fallbackColor = ImVec4(0.0f, 1.0f, 0.0f, 1.0f);
    frames.frame([&] {
        ImGuiAcrylic::DrawAcrylicRect(ImGui::GetBackgroundDrawList(), ImVec2(0, 0), ImVec2(kWidth, kHeight), params);
    });
    EXPECT_EQ(test::ScreenPixel(50, 50, kHeight), (std::vector<unsigned char>{0, 255, 0, 255}));
}

// No GL window is created here, so the backend reports the missing context and the layer above it
// adds its own failure line.
TEST(ImGuiAcrylic, InitNeedsTheRenderer) {
    LogCapture log;
    EXPECT_FALSE(ImGuiAcrylic::Init());
    EXPECT_TRUE(log.contains("[Acrylic GL] No GL context available"));
    EXPECT_TRUE(log.contains("ImGuiAcrylic: Failed to initialize acrylic material"));
}

TEST_F(ImGuiAcrylicTest, SettingsAfterInit) {
    EXPECT_TRUE(log.contains("[Acrylic GL] Pipeline created successfully"));
    EXPECT_TRUE(log.contains("ImGuiAcrylic: Initialized successfully"));
    EXPECT_TRUE(ImGuiAcrylic::IsAvailable());
    EXPECT_TRUE(ImGuiAcrylic::IsEnabled());
    EXPECT_EQ(ImGuiAcrylic::GetQuality(), 2);

    // Values out of range are clamped, not rejected: opacity 0.1 becomes 0.3, noise 7 becomes 5
    // and a negative blur becomes 0.
    ImGuiAcrylic::SetUiOpacity(0.1f);
    EXPECT_FLOAT_EQ(ImGuiAcrylic::GetUiOpacity(), 0.3f);
    ImGuiAcrylic::SetNoiseOpacity(7.0f);
    EXPECT_FLOAT_EQ(ImGuiAcrylic::GetNoiseOpacity(), 5.0f);
    ImGuiAcrylic::SetBlurAmount(-1.0f);
    EXPECT_FLOAT_EQ(ImGuiAcrylic::GetBlurAmount(), 0.0f);

    // One level sets three things: 2.5 enables the effect, selects quality 1 and becomes the blur
    // amount. A level as small as 0.0005 counts as off and drops the quality to 0.
    ImGuiAcrylic::SetAcrylicLevel(2.5f);
    EXPECT_TRUE(ImGuiAcrylic::IsEnabled());
    EXPECT_EQ(ImGuiAcrylic::GetQuality(), 1);
    EXPECT_FLOAT_EQ(ImGuiAcrylic::GetBlurAmount(), 2.5f);
    ImGuiAcrylic::SetAcrylicLevel(0.0005f);
    EXPECT_FALSE(ImGuiAcrylic::IsEnabled());
    EXPECT_EQ(ImGuiAcrylic::GetQuality(), 0);

    // An index out of range falls back to preset 3. It is not clamped to the last one, since
    // preset 4 exists as well.
    ImGuiAcrylic::ApplyPreset(9);
    EXPECT_TRUE(ImGuiAcrylic::IsEnabled());
    EXPECT_EQ(ImGuiAcrylic::GetQuality(), 2);
    EXPECT_FLOAT_EQ(ImGuiAcrylic::GetBlurAmount(), 1.5f);
    EXPECT_EQ(ImGuiAcrylic::GetCurrentPreset(), 3);
    // The current preset follows from quality and blur, so changing the blur alone moves it. At
    // quality 2, a blur of 1.25 still belongs to preset 2, while 1.26 is already preset 3.
    ImGuiAcrylic::SetBlurAmount(1.25f);
    EXPECT_EQ(ImGuiAcrylic::GetCurrentPreset(), 2);
    EXPECT_EQ(ImGuiAcrylic::DetectPreset(2, 1.26f), 3);
    EXPECT_STREQ(ImGuiAcrylic::GetPresetName(4), "Strong");

    ImGuiAcrylic::Shutdown();
    EXPECT_TRUE(log.contains("ImGuiAcrylic: Shut down"));
    EXPECT_FALSE(ImGuiAcrylic::IsAvailable());
}

TEST_F(ImGuiAcrylicTest, BlurTargetsFollowTheViewportAndQuality) {
    ImGuiAcrylic::SetQuality(1);
    // Quality 1 blurs at a quarter of the viewport, so 1000x600 gives 250x150. A 200x100 viewport
    // would give 50x25, and each side is raised to the minimum of 64.
    ImGuiAcrylic::NewFrame(1000, 600);
    AcrylicBackend& backend = AcrylicBackend::instance();
    EXPECT_EQ(backend.blurWidth(), 250);
    EXPECT_EQ(backend.blurHeight(), 150);
    ImGuiAcrylic::NewFrame(200, 100);
    EXPECT_EQ(backend.blurWidth(), 64);
    EXPECT_EQ(backend.blurHeight(), 64);
    // Quality 3 uses the full viewport size, and the targets change at once without another
    // NewFrame.
    ImGuiAcrylic::SetQuality(3);
    EXPECT_EQ(backend.blurWidth(), 200);
    EXPECT_EQ(backend.blurHeight(), 100);
}

TEST_F(ImGuiAcrylicTest, WarmUpCapturesTheFirstFourFramesAndInvalidationTwoMore) {
    AcrylicBackend& backend = AcrylicBackend::instance();
    std::vector<std::uint64_t> counts;
    for (int i = 0; i < 6; ++i) {
        frames->frame([] {
            ImGuiAcrylic::NewFrame(kWidth, kHeight);
            paintHalvesAndCapture();
        });
        counts.push_back(backend.captureCount());
    }
    // The counter is cumulative: four captures during the warm-up, then frames five and six reuse
    // the last one.
    EXPECT_EQ(counts, (std::vector<std::uint64_t>{1, 2, 3, 4, 4, 4}));
    InvalidateAcrylicCapture();  // what a skin change does, through the schema's seam
    // Three frames run but the count rises only from 4 to 6, so the third proves that the request
    // runs out.
    for (int i = 0; i < 3; ++i)
        frames->frame([] {
            ImGuiAcrylic::NewFrame(kWidth, kHeight);
            paintHalvesAndCapture();
        });
    EXPECT_EQ(backend.captureCount(), 6u);
}

TEST_F(ImGuiAcrylicTest, AResizeAfterTheWarmUpAsksForTwoCaptures) {
    // Five frames use up the four warm-up captures, so the two requested later can come only from
    // the resize.
    for (int i = 0; i < 5; ++i)
        frames->frame([] {
            ImGuiAcrylic::NewFrame(kWidth, kHeight);
            paintHalvesAndCapture();
        });
    AcrylicBackend& backend = AcrylicBackend::instance();
    EXPECT_EQ(backend.recaptureFrames(), 0);
    // Nothing is painted after this call, so the two requested captures are still pending when
    // they are read.
    ImGuiAcrylic::NewFrame(kWidth - 10, kHeight);
    EXPECT_EQ(backend.recaptureFrames(), 2);
    EXPECT_EQ(backend.viewportWidth(), kWidth - 10);
}

TEST_F(ImGuiAcrylicGLTest, WrappersPaintBehindAndKeepTheColourStack) {
    ImGuiAcrylic::AcrylicParams params = opaqueParams(30);
    params.fallbackColor = ImVec4(1.0f, 0.0f, 0.0f, 1.0f);
    int stackBefore = -1;
    int stackAfter = -1;
    // Starts as true, so the check for false passes only if the window was visible and the popup
    // call really returned false.
    bool popupOpen = true;
    frames->frame([&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(kWidth, kHeight));
        const bool visible = ImGuiAcrylic::BeginAcrylicWindow("panel", nullptr, ImGuiWindowFlags_NoDecoration, params);
        if (visible) {
            ImGui::Button("item");
            stackBefore = GImGui->ColorStack.Size;
            // Nothing right-clicks the button, so the popup stays closed and EndAcrylicPopup is
            // not called. The wrapper must then pop any colours it pushed by itself, or the two
            // stack sizes would differ.
            popupOpen = ImGuiAcrylic::BeginAcrylicPopupContextItem("menu", ImGuiPopupFlags_MouseButtonRight, params);
            if (popupOpen) ImGuiAcrylic::EndAcrylicPopup();
            stackAfter = GImGui->ColorStack.Size;
        }
        // Called whatever the Begin call returned, as with ImGui::End. The empty colour stack
        // checked afterwards shows that the pair is balanced.
        ImGuiAcrylic::EndAcrylicWindow();
    });
    EXPECT_FALSE(popupOpen);
    EXPECT_EQ(stackBefore, stackAfter);
    EXPECT_EQ(GImGui->ColorStack.Size, 0);
    // Not initialised: the window's rectangle is the solid fallback colour.
    EXPECT_EQ(test::ScreenPixel(150, 80, kHeight), (std::vector<unsigned char>{255, 0, 0, 255}));
}

}  // namespace
}  // namespace zentara::ui
