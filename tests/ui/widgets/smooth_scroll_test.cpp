/*
 * Draws a 200-px scrolling child frame by frame and checks that a wheel notch eases the scroll to
 * its target, and that content shorter than the child does not move.
 */
#include "ui/widgets/smooth_scroll.h"

#include <gtest/gtest.h>

#include "imgui_headless.h"
#include "ui/widgets/widget_state.h"

namespace zentara::ui {
namespace {

// One frame of a 200-px child holding `contentHeight` of content, scrolled smoothly.
float scrolledFrame(test::HeadlessImGui& imgui, float contentHeight) {
    float scroll = -1.0f;
    imgui.inWindow(ImVec2(300, 300), [&] {
        // NoScrollWithMouse keeps Dear ImGui from scrolling this child by the wheel itself, so the
        // movement measured is ApplySmoothScroll()'s.
        ImGui::BeginChild("list", ImVec2(300, 200), false, ImGuiWindowFlags_NoScrollWithMouse);
        ApplySmoothScroll(12.0f);
        ImGui::Dummy(ImVec2(10, contentHeight));
        scroll = ImGui::GetScrollY();
        ImGui::EndChild();
    });
    return scroll;
}

TEST(SmoothScrollTest, EasesTowardTheWheelTarget) {
    test::HeadlessImGui imgui;
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(100, 100);
    // Dear ImGui takes the scroll range from content measured a frame earlier, so the list is
    // drawn before the wheel turns.
    scrolledFrame(imgui, 2000);
    scrolledFrame(imgui, 2000);
    AnimationActive = false;
    io.MouseWheel = -1.0f;
    scrolledFrame(imgui, 2000);
    io.MouseWheel = 0.0f;
    const float first = scrolledFrame(imgui, 2000);
    EXPECT_TRUE(AnimationActive);
    EXPECT_GT(first, 0.0f);
    float last = first;
    for (int i = 0; i < 120; ++i) last = scrolledFrame(imgui, 2000);
    // One notch is worth three text lines, and 120 frames bring the easing within 0.01 px of them.
    const float step = 3.0f * ImGui::GetTextLineHeightWithSpacing();
    EXPECT_NEAR(last, step, 0.01f);
    EXPECT_GT(last, first);
}

TEST(SmoothScrollTest, ContentThatFitsStaysAtTheTop) {
    test::HeadlessImGui imgui;
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(100, 100);
    scrolledFrame(imgui, 50);
    // 50 px of content in a 200-px child leaves no scroll range, so even three notches end at 0.
    io.MouseWheel = -3.0f;
    scrolledFrame(imgui, 50);
    io.MouseWheel = 0.0f;
    EXPECT_FLOAT_EQ(scrolledFrame(imgui, 50), 0.0f);
}

}  // namespace
}  // namespace zentara::ui
