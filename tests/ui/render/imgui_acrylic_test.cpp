#include "ui/render/imgui_acrylic.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "gl_test_window.h"
#include "ui/render/acrylic_backend.h"
#include "ui/schema/acrylic_capture.h"

namespace zentara::ui {
namespace {

using test::GLWindow;
using test::ImGuiFrames;
using test::LogCapture;

constexpr int kWidth = 200;
constexpr int kHeight = 100;

// Black on the left half, white on the right, as the window background.
void paintHalves() {
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    list->AddRectFilled(ImVec2(0, 0), ImVec2(kWidth / 2, kHeight), IM_COL32(0, 0, 0, 255));
    list->AddRectFilled(ImVec2(kWidth / 2, 0), ImVec2(kWidth, kHeight), IM_COL32(255, 255, 255, 255));
}

void paintHalvesAndCapture() {
    paintHalves();
    ImGui::GetBackgroundDrawList()->AddCallback(ImGuiAcrylic::GetCaptureCallback(), nullptr);
    ImGui::GetBackgroundDrawList()->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

ImGuiAcrylic::AcrylicParams opaqueParams(float radius) {
    ImGuiAcrylic::AcrylicParams params = ImGuiAcrylic::DefaultParams();
    params.blurRadius = radius;
    params.absoluteRadius = true;
    params.noiseOpacity = 0.0f;
    params.fallbackColor.w = 1.0f;
    return params;
}

std::vector<int> redRow(int y) {
    std::vector<int> row;
    for (int x = 0; x < kWidth; ++x) row.push_back(test::ScreenPixel(x, y, kHeight)[0]);
    return row;
}

int intermediateCount(const std::vector<int>& row) {
    return static_cast<int>(std::count_if(row.begin(), row.end(), [](int v) { return v > 20 && v < 235; }));
}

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
    params.fallbackColor = ImVec4(0.0f, 1.0f, 0.0f, 1.0f);
    frames.frame([&] {
        ImGuiAcrylic::DrawAcrylicRect(ImGui::GetBackgroundDrawList(), ImVec2(0, 0), ImVec2(kWidth, kHeight), params);
    });
    EXPECT_EQ(test::ScreenPixel(50, 50, kHeight), (std::vector<unsigned char>{0, 255, 0, 255}));
}

TEST(ImGuiAcrylic, InitNeedsTheRenderer) {
    LogCapture log;
    EXPECT_FALSE(ImGuiAcrylic::Init());
    EXPECT_TRUE(log.contains("[Acrylic GL] No GL context available"));
    EXPECT_TRUE(log.contains("ImGuiAcrylic: Failed to initialize acrylic material"));
}

TEST(ImGuiAcrylic, SettingsAfterInit) {
    LogCapture log;
    GLWindow w(kWidth, kHeight);
    ZENTARA_REQUIRE_GL_WINDOW(w);
    ASSERT_TRUE(w.initContext());
    ImGuiFrames frames(kWidth, kHeight);
    frames.frame([] {});
    ASSERT_TRUE(ImGuiAcrylic::Init());
    ImGuiAcrylic::SetSettings(AcrylicSettings{});
    EXPECT_TRUE(log.contains("[Acrylic GL] Pipeline created successfully"));
    EXPECT_TRUE(log.contains("ImGuiAcrylic: Initialized successfully"));
    EXPECT_TRUE(ImGuiAcrylic::IsAvailable());
    EXPECT_TRUE(ImGuiAcrylic::IsEnabled());
    EXPECT_EQ(ImGuiAcrylic::GetQuality(), 2);

    ImGuiAcrylic::SetUiOpacity(0.1f);
    EXPECT_FLOAT_EQ(ImGuiAcrylic::GetUiOpacity(), 0.3f);
    ImGuiAcrylic::SetNoiseOpacity(7.0f);
    EXPECT_FLOAT_EQ(ImGuiAcrylic::GetNoiseOpacity(), 5.0f);
    ImGuiAcrylic::SetBlurAmount(-1.0f);
    EXPECT_FLOAT_EQ(ImGuiAcrylic::GetBlurAmount(), 0.0f);

    ImGuiAcrylic::SetAcrylicLevel(2.5f);
    EXPECT_TRUE(ImGuiAcrylic::IsEnabled());
    EXPECT_EQ(ImGuiAcrylic::GetQuality(), 1);
    EXPECT_FLOAT_EQ(ImGuiAcrylic::GetBlurAmount(), 2.5f);
    ImGuiAcrylic::SetAcrylicLevel(0.0005f);
    EXPECT_FALSE(ImGuiAcrylic::IsEnabled());
    EXPECT_EQ(ImGuiAcrylic::GetQuality(), 0);

    ImGuiAcrylic::ApplyPreset(9);
    EXPECT_TRUE(ImGuiAcrylic::IsEnabled());
    EXPECT_EQ(ImGuiAcrylic::GetQuality(), 2);
    EXPECT_FLOAT_EQ(ImGuiAcrylic::GetBlurAmount(), 1.5f);
    EXPECT_EQ(ImGuiAcrylic::GetCurrentPreset(), 3);
    ImGuiAcrylic::SetBlurAmount(1.25f);
    EXPECT_EQ(ImGuiAcrylic::GetCurrentPreset(), 2);
    EXPECT_EQ(ImGuiAcrylic::DetectPreset(2, 1.26f), 3);
    EXPECT_STREQ(ImGuiAcrylic::GetPresetName(4), "Strong");

    ImGuiAcrylic::Shutdown();
    EXPECT_TRUE(log.contains("ImGuiAcrylic: Shut down"));
    EXPECT_FALSE(ImGuiAcrylic::IsAvailable());
}

TEST(ImGuiAcrylic, BlurTargetsFollowTheViewportAndQuality) {
    GLWindow w(kWidth, kHeight);
    ZENTARA_REQUIRE_GL_WINDOW(w);
    ASSERT_TRUE(w.initContext());
    ImGuiFrames frames(kWidth, kHeight);
    frames.frame([] {});
    ASSERT_TRUE(ImGuiAcrylic::Init());
    ImGuiAcrylic::SetSettings(AcrylicSettings{});
    ImGuiAcrylic::SetQuality(1);
    ImGuiAcrylic::NewFrame(1000, 600);
    AcrylicBackend& backend = AcrylicBackend::instance();
    EXPECT_EQ(backend.blurWidth(), 250);
    EXPECT_EQ(backend.blurHeight(), 150);
    ImGuiAcrylic::NewFrame(200, 100);
    EXPECT_EQ(backend.blurWidth(), 64);
    EXPECT_EQ(backend.blurHeight(), 64);
    ImGuiAcrylic::SetQuality(3);
    EXPECT_EQ(backend.blurWidth(), 200);
    EXPECT_EQ(backend.blurHeight(), 100);
    ImGuiAcrylic::Shutdown();
}

TEST(ImGuiAcrylic, WarmUpCapturesTheFirstFourFramesAndInvalidationTwoMore) {
    GLWindow w(kWidth, kHeight);
    ZENTARA_REQUIRE_GL_WINDOW(w);
    ASSERT_TRUE(w.initContext());
    ImGuiFrames frames(kWidth, kHeight);
    frames.frame([] {});
    ASSERT_TRUE(ImGuiAcrylic::Init());
    ImGuiAcrylic::SetSettings(AcrylicSettings{});
    AcrylicBackend& backend = AcrylicBackend::instance();
    std::vector<std::uint64_t> counts;
    for (int i = 0; i < 6; ++i) {
        frames.frame([] {
            ImGuiAcrylic::NewFrame(kWidth, kHeight);
            paintHalvesAndCapture();
        });
        counts.push_back(backend.captureCount());
    }
    EXPECT_EQ(counts, (std::vector<std::uint64_t>{1, 2, 3, 4, 4, 4}));
    InvalidateAcrylicCapture();  // what a skin change does, through the schema's seam
    for (int i = 0; i < 3; ++i)
        frames.frame([] {
            ImGuiAcrylic::NewFrame(kWidth, kHeight);
            paintHalvesAndCapture();
        });
    EXPECT_EQ(backend.captureCount(), 6u);
    ImGuiAcrylic::Shutdown();
}

TEST(ImGuiAcrylic, HalfBlackHalfWhiteBlursToAMonotonicRamp) {
    GLWindow w(kWidth, kHeight);
    ZENTARA_REQUIRE_GL_WINDOW(w);
    ASSERT_TRUE(w.initContext());
    ImGuiFrames frames(kWidth, kHeight);
    frames.frame([] {});
    ASSERT_TRUE(ImGuiAcrylic::Init());
    ImGuiAcrylic::SetSettings(AcrylicSettings{});
    frames.frame([] {
        ImGuiAcrylic::NewFrame(kWidth, kHeight);
        paintHalvesAndCapture();
    });
    ASSERT_TRUE(AcrylicBackend::instance().hasCapture());
    frames.frame([] {
        ImGuiAcrylic::NewFrame(kWidth, kHeight);
        ImGuiAcrylic::DrawAcrylicRect(ImGui::GetForegroundDrawList(), ImVec2(0, 0), ImVec2(kWidth, kHeight),
                                      opaqueParams(12.0f));
    });
    const std::vector<int> row = redRow(kHeight / 2);
    for (int x = 1; x < kWidth; ++x) EXPECT_GE(row[x] + 2, row[x - 1]) << "at x=" << x;
    EXPECT_LT(row[0], 10);
    EXPECT_GT(row[kWidth - 1], 245);
    EXPECT_GT(row[kWidth / 2], 60);
    EXPECT_LT(row[kWidth / 2 - 1], 200);
    EXPECT_GE(intermediateCount(row), 8);
    ImGuiAcrylic::Shutdown();
}

TEST(ImGuiAcrylic, TwoRadiiInOneFrameEachKeepTheirOwnBlur) {
    GLWindow w(kWidth, kHeight);
    ZENTARA_REQUIRE_GL_WINDOW(w);
    ASSERT_TRUE(w.initContext());
    ImGuiFrames frames(kWidth, kHeight);
    frames.frame([] {});
    ASSERT_TRUE(ImGuiAcrylic::Init());
    ImGuiAcrylic::SetSettings(AcrylicSettings{});
    frames.frame([] {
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
    frames.frame(drawPanels);
    const std::uint64_t runs = backend.blurRuns();
    EXPECT_EQ(runs, 4u);  // two radii at quality 2: two passes each
    const int sharp = intermediateCount(redRow(kHeight / 4));
    const int soft = intermediateCount(redRow(3 * kHeight / 4));
    EXPECT_GT(soft, sharp + 10) << "sharp " << sharp << " soft " << soft;
    frames.frame(drawPanels);  // nothing captured since: both results are reused
    EXPECT_EQ(backend.blurRuns(), runs);
    EXPECT_EQ(intermediateCount(redRow(kHeight / 4)), sharp);
    ImGuiAcrylic::Shutdown();
}

TEST(ImGuiAcrylic, ReduceTransparencyDrawsTheSolidColourAndCapturesNothing) {
    GLWindow w(kWidth, kHeight);
    ZENTARA_REQUIRE_GL_WINDOW(w);
    ASSERT_TRUE(w.initContext());
    ImGuiFrames frames(kWidth, kHeight);
    frames.frame([] {});
    ASSERT_TRUE(ImGuiAcrylic::Init());
    ImGuiAcrylic::SetSettings(AcrylicSettings{});
    ImGuiAcrylic::SetReduceTransparency(true);
    ImGuiAcrylic::SetUiOpacity(0.5f);
    ImGuiAcrylic::AcrylicParams params = opaqueParams(30);
    params.fallbackColor = ImVec4(1.0f, 0.0f, 0.0f, 1.0f);
    frames.frame([&] {
        ImGuiAcrylic::NewFrame(kWidth, kHeight);
        paintHalvesAndCapture();
        ImGuiAcrylic::DrawAcrylicRect(ImGui::GetForegroundDrawList(), ImVec2(0, 0), ImVec2(kWidth, kHeight), params);
    });
    EXPECT_EQ(AcrylicBackend::instance().captureCount(), 0u);
    const auto left = test::ScreenPixel(10, 50, kHeight);  // red at half alpha over black
    EXPECT_NEAR(left[0], 128, 2);
    EXPECT_EQ(left[1], 0);
    ImGuiAcrylic::Shutdown();
}

}  // namespace
}  // namespace zentara::ui
