#pragma once

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "gl_test_window.h"
#include "ui/render/imgui_acrylic.h"

// The scene the acrylic tests blur (black on the left half, white on the right) and the
// fixtures they draw it with.
namespace zentara::test::acrylic {

inline constexpr int kWidth = 200;
inline constexpr int kHeight = 100;

// Black on the left half, white on the right, as the window background.
inline void paintHalves() {
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    list->AddRectFilled(ImVec2(0, 0), ImVec2(kWidth / 2, kHeight), IM_COL32(0, 0, 0, 255));
    list->AddRectFilled(ImVec2(kWidth / 2, 0), ImVec2(kWidth, kHeight), IM_COL32(255, 255, 255, 255));
}

inline void paintHalvesAndCapture() {
    paintHalves();
    ImGui::GetBackgroundDrawList()->AddCallback(ImGuiAcrylic::GetCaptureCallback(), nullptr);
    ImGui::GetBackgroundDrawList()->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

inline ImGuiAcrylic::AcrylicParams opaqueParams(float radius) {
    ImGuiAcrylic::AcrylicParams params = ImGuiAcrylic::DefaultParams();
    params.blurRadius = radius;
    params.absoluteRadius = true;
    params.noiseOpacity = 0.0f;
    params.fallbackColor.w = 1.0f;
    return params;
}

inline std::vector<int> redRow(int y) {
    std::vector<int> row;
    for (int x = 0; x < kWidth; ++x) row.push_back(ScreenPixel(x, y, kHeight)[0]);
    return row;
}

inline int intermediateCount(const std::vector<int>& row) {
    return static_cast<int>(std::count_if(row.begin(), row.end(), [](int v) { return v > 20 && v < 235; }));
}

// A hidden window of the scene's size with the program's GL context, Dear ImGui drawing into
// it. Skips without a display.
class GLFramesTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.emplace(kWidth, kHeight);
        ZENTARA_REQUIRE_GL_WINDOW(*window);
        ASSERT_TRUE(window->initContext());
        frames.emplace(kWidth, kHeight);
    }

    std::optional<GLWindow> window;
    std::optional<ImGuiFrames> frames;  // after the window: goes before its context does
};

// The same with the acrylic layer initialised on default settings, shut down after the test
// while the context is still there. `log` holds what was logged from the start.
class AcrylicLayerTest : public GLFramesTest {
protected:
    void SetUp() override {
        GLFramesTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        frames->frame([] {});
        ASSERT_TRUE(ImGuiAcrylic::Init());
        ImGuiAcrylic::SetSettings(ui::AcrylicSettings{});
    }
    void TearDown() override { ImGuiAcrylic::Shutdown(); }

    LogCapture log;
};

}  // namespace zentara::test::acrylic
