/*
 * Checks the fade and the wheel glide first as plain functions with worked numbers, then inside
 * real ImGui frames. buildRegion draws the fading region whose pixels are read back from a GL
 * window, while listFrame and afterOneNotch drive a plain list without a renderer to follow its
 * scroll position. Several frames run before results are read, because ImGui takes content size
 * and hovered window from the frame before. The hooks and the low-spec switch are global, so each
 * test that sets them also resets them.
 */
#include "ui/render/scroll_fade.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gl_test_window.h"
#include "support/imgui_context.h"
#include "ui/schema/color_value.h"
#include "ui/widgets/imgui_headless.h"

namespace zentara::ui {
namespace {

using test::GLWindow;
using test::ImGuiFrames;
using test::LogCapture;

TEST(ScrollFade, RampsOnlyWhereMoreContentLies) {
    struct Case {
        float scroll, maxScroll, scale, top, bottom;
    };
    // A ramp is 22 pixels times the scale and appears only when more than 1 pixel of content is
    // hidden on that side. In the last case 0.5 pixels remain below, so there is no bottom ramp,
    // and scale 2 makes the top one 44.
    const Case cases[] = {
        {0, 0, 1, 0, 0},        // shorter than the region
        {0, 500, 1, 0, 22},     // at the top
        {500, 500, 1, 22, 0},   // at the end
        {200, 500, 1, 22, 22},  // in between
        {1, 500, 1, 0, 22},     // exactly 1: no top ramp yet
        {1.5f, 500, 1, 22, 22},
        {499.5f, 500, 2, 44, 0},
    };
    for (const Case& c : cases) {
        const ScrollFadeZones zones = ComputeScrollFadeZones(c.scroll, c.maxScroll, c.scale);
        EXPECT_FLOAT_EQ(zones.top, c.top) << c.scroll << "/" << c.maxScroll;
        EXPECT_FLOAT_EQ(zones.bottom, c.bottom) << c.scroll << "/" << c.maxScroll;
    }
}

// The arguments are a y position, the region's top and bottom, and the two ramp heights. At y 11
// in a 22-pixel top ramp the factor is 11 / 22 = 0.5. A ramp of height 0 leaves its edge at full
// strength.
TEST(ScrollFade, FadeFactor) {
    EXPECT_FLOAT_EQ(ScrollFadeFactor(50, 0, 100, 0, 0), 1.0f);
    EXPECT_FLOAT_EQ(ScrollFadeFactor(0, 0, 100, 22, 0), 0.0f);
    EXPECT_FLOAT_EQ(ScrollFadeFactor(11, 0, 100, 22, 0), 0.5f);
    EXPECT_FLOAT_EQ(ScrollFadeFactor(100, 0, 100, 0, 22), 0.0f);
    EXPECT_FLOAT_EQ(ScrollFadeFactor(50, 0, 100, 22, 22), 1.0f);
}

TEST(ScrollFade, WheelGlide) {
    // The target and the shown position are kept here between calls, so every step below depends
    // on the ones before it.
    SmoothScroll scroll;
    bool moving = false;
    // Without wheel movement or elapsed time the glide simply takes over the window's position and
    // reports that it is at rest.
    EXPECT_FLOAT_EQ(StepSmoothScroll(scroll, 100, 500, 0, true, 20, 0.0f, &moving), 100.0f);
    EXPECT_FALSE(moving);
    // One notch down with a line height of 20 aims 60 pixels further.
    const float shown = StepSmoothScroll(scroll, 100, 500, -1, true, 20, 0.0167f, &moving);
    EXPECT_FLOAT_EQ(scroll.target, 160.0f);
    // The share covered in one step is 1 - exp(-12 * 0.0167), about 0.18, so roughly 11 of the 60
    // pixels. The exponential makes the glide independent of the frame rate.
    EXPECT_NEAR((shown - 100.0f) / 60.0f, 1.0f - std::exp(-12.0f * 0.0167f), 1e-4);
    EXPECT_TRUE(moving);
    // A scrollbar drag moved the window: the glide adopts it at once.
    EXPECT_FLOAT_EQ(StepSmoothScroll(scroll, 300, 500, 0, true, 20, 0.0167f, &moving), 300.0f);
    EXPECT_FALSE(moving);
    // With a popup open the wheel does nothing.
    StepSmoothScroll(scroll, 300, 500, -1, false, 20, 0.0167f, &moving);
    EXPECT_FLOAT_EQ(scroll.target, 300.0f);
    // The target stays within 0 and the maximum.
    StepSmoothScroll(scroll, 300, 500, -50, true, 20, 0.0167f, &moving);
    EXPECT_FLOAT_EQ(scroll.target, 500.0f);
    // Passing the glide's own position avoids the look of an outside move, so only the clamp at 0
    // is tested.
    StepSmoothScroll(scroll, scroll.current, 500, 50, true, 20, 0.0167f, &moving);
    EXPECT_FLOAT_EQ(scroll.target, 0.0f);
}

// Builds the region over a list of `rows` rows (white across the region) in a full-window host.
void buildRegion(ScrollFadeState& state, int rows, float scrollTo = -1.0f) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(200, 200));
    ImGui::Begin("host", nullptr, ImGuiWindowFlags_NoDecoration);
    ImDrawList* list = BeginScrollFadeChild("list", state, ImVec2(0, 0), 1.0f);
    if (scrollTo >= 0.0f) ImGui::SetScrollY(scrollTo);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    // Drawing into the list does not advance the layout, so the Dummy below reserves the same
    // height. That is what makes the child scroll: 100 rows are 2000 pixels in a 200-pixel window.
    list->AddRectFilled(origin, ImVec2(origin.x + width, origin.y + 20.0f * static_cast<float>(rows)),
                        IM_COL32(255, 255, 255, 255));
    ImGui::Dummy(ImVec2(width, 20.0f * static_cast<float>(rows)));
    // Makes the renderer restore its normal state, so that whatever is drawn after the rows is not
    // faded too. It is needed only when the fade shader was in use.
    if (!IsLowSpecMode() && state.ready) list->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
    // BeginScrollFadeChild returns with two child windows and two style variables open. They have
    // to be closed in this order, inner child first, or ImGui's stacks no longer match.
    ImGui::EndChild();
    ImGui::PopStyleVar(2);
    ImGui::EndChild();
    ImGui::End();
}

TEST(ScrollFade, ALongListFadesOutAtTheBottomOnly) {
    GLWindow w(200, 200);
    ZENTARA_REQUIRE_GL_WINDOW(w);
    ASSERT_TRUE(w.initContext());
    ImGuiFrames frames(200, 200);
    ASSERT_TRUE(frames.ready());
    ScrollFadeState state;
    // The first frame does not know the content height yet, so the bottom ramp can appear only
    // from a later frame on.
    for (int i = 0; i < 3; ++i) frames.frame([&] { buildRegion(state, 100); });
    ASSERT_TRUE(state.ready);
    EXPECT_FLOAT_EQ(state.fadeZoneTop, 0.0f);
    EXPECT_FLOAT_EQ(state.fadeZoneBottom, 22.0f);
    const int x = 100;
    const int bottom = static_cast<int>(state.fadeBottomY);
    const int top = static_cast<int>(state.fadeTopY);
    // Full white above the ramp, then falling to the window background at the bottom edge.
    EXPECT_GT(test::ScreenPixel(x, top + 2, 200)[0], 250);
    EXPECT_GT(test::ScreenPixel(x, bottom - 30, 200)[0], 250);
    // Starts above the highest byte value so the first row passes. The allowance of 1 in the loop
    // absorbs rounding while the rows still have to get darker.
    int previous = 256;
    for (int y = bottom - 22; y < bottom; ++y) {
        const int value = test::ScreenPixel(x, y, 200)[0];
        EXPECT_LE(value, previous + 1) << "at y=" << y;
        previous = value;
    }
    EXPECT_LT(test::ScreenPixel(x, bottom - 1, 200)[0], 60);
    // Eleven rows up is the middle of the 22-pixel ramp, so the value must lie clearly between
    // background and white.
    EXPECT_GT(test::ScreenPixel(x, bottom - 11, 200)[0], 80);
    EXPECT_LT(test::ScreenPixel(x, bottom - 11, 200)[0], 200);
}

TEST(ScrollFade, AShortListHasNoRamp) {
    GLWindow w(200, 200);
    ZENTARA_REQUIRE_GL_WINDOW(w);
    ASSERT_TRUE(w.initContext());
    ImGuiFrames frames(200, 200);
    ScrollFadeState state;
    // Two rows take 40 of the 200 pixels, so nothing can scroll and both ramps stay at 0.
    for (int i = 0; i < 3; ++i) frames.frame([&] { buildRegion(state, 2); });
    EXPECT_FLOAT_EQ(state.fadeZoneTop, 0.0f);
    EXPECT_FLOAT_EQ(state.fadeZoneBottom, 0.0f);
    const int top = static_cast<int>(state.fadeTopY);
    EXPECT_GT(test::ScreenPixel(100, top, 200)[0], 250);
}

TEST(ScrollFade, LowSpecModeNeverCreatesTheShader) {
    GLWindow w(200, 200);
    ZENTARA_REQUIRE_GL_WINDOW(w);
    ASSERT_TRUE(w.initContext());
    ImGuiFrames frames(200, 200);
    // Switched on only after the ASSERT, which leaves the test when it fails, and off right after
    // the frames, so the mode does not carry over to other tests.
    SetLowSpecMode(true);
    ScrollFadeState state;
    for (int i = 0; i < 3; ++i) frames.frame([&] { buildRegion(state, 100); });
    SetLowSpecMode(false);
    EXPECT_FALSE(state.ready);
    EXPECT_EQ(state.program, 0u);
    // Unfaded: the bottom row of the region is as white as the rest.
    EXPECT_GT(test::ScreenPixel(100, 180, 200)[0], 250);
}

TEST(ScrollFade, AFailedCreationIsLoggedOnceAndTheRegionStillScrolls) {
    LogCapture log;
    test::CreateImGuiContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(200, 200);
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // ImGui needs a built font atlas before NewFrame, a job the renderer back-end would normally
    // do.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);  // no renderer back-end at all
    int animationRequests = 0;
    SetScrollFadeHooks(nullptr, [&] { ++animationRequests; });
    ScrollFadeState state;
    for (int i = 0; i < 4; ++i) {
        io.MousePos = ImVec2(100, 100);
        // The wheel turns in the third frame only, once the content height and the hovered window
        // are known.
        io.MouseWheel = i == 2 ? -1.0f : 0.0f;
        ImGui::NewFrame();
        buildRegion(state, 100);
        ImGui::Render();
    }
    // Four frames but a single line: the failure is remembered in the state and creation is not
    // tried again.
    EXPECT_EQ(log.count("ScrollFadeShader: no OpenGL3 backend data"), 1);
    EXPECT_FALSE(state.ready);
    EXPECT_GT(animationRequests, 0);  // the wheel started a glide
    // The hook refers to a local counter, so it must be removed before the test returns.
    SetScrollFadeHooks(nullptr, nullptr);
    ImGui::DestroyContext();
}

TEST(ScrollFade, AnOverlayCaptureSkipsTheFade) {
    GLWindow w(200, 200);
    ZENTARA_REQUIRE_GL_WINDOW(w);
    ASSERT_TRUE(w.initContext());
    ImGuiFrames frames(200, 200);
    // The first hook tells the region that an overlay capture is running. The shader must then not
    // even be created, which the state shows by never becoming ready.
    SetScrollFadeHooks([] { return true; }, nullptr);
    ScrollFadeState state;
    for (int i = 0; i < 2; ++i) frames.frame([&] { buildRegion(state, 100); });
    SetScrollFadeHooks(nullptr, nullptr);
    EXPECT_FALSE(state.ready);
}

// One frame of a 300x300 window holding a 200-px list of `contentHeight` (with a small child
// inside it) and, when `overlay`, a window floating over the list's lower half; the list's scroll.
float listFrame(test::HeadlessImGui& imgui, float contentHeight, bool overlay = false) {
    float scroll = -1.0f;
    imgui.frame([&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(300, 300));
        ImGui::Begin("##page", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        // ImGui's own wheel scrolling is switched off, otherwise it would move the list at once
        // and hide the easing.
        ImGui::BeginChild("list", ImVec2(280, 200), false, ImGuiWindowFlags_NoScrollWithMouse);
        ApplySmoothScroll(12.0f);
        ImGui::BeginChild("card", ImVec2(100, 40));
        ImGui::EndChild();
        ImGui::Dummy(ImVec2(10, contentHeight));
        // GetScrollY reads the current window, so it has to run before EndChild.
        scroll = ImGui::GetScrollY();
        ImGui::EndChild();
        ImGui::End();
        if (overlay) {
            ImGui::SetNextWindowPos(ImVec2(0, 120));
            ImGui::SetNextWindowSize(ImVec2(300, 150));
            ImGui::Begin("##reference", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
            ImGui::TextUnformatted("reference");
            ImGui::End();
        }
    });
    return scroll;
}

// One wheel notch: three lines of the default font.
float notch() { return 3.0f * (ImGui::GetIO().Fonts->Fonts[0]->FontSize + ImGui::GetStyle().ItemSpacing.y); }

// Settles the hovered window, turns the wheel one notch, and lets the glide finish.
float afterOneNotch(test::HeadlessImGui& imgui, ImVec2 pointer, bool overlay, int* animationRequests = nullptr) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = pointer;
    // Two frames let ImGui learn the content height and which window lies under the pointer before
    // the wheel turns.
    listFrame(imgui, 2000, overlay);
    listFrame(imgui, 2000, overlay);
    io.MouseWheel = -1.0f;
    listFrame(imgui, 2000, overlay);
    io.MouseWheel = 0.0f;
    // Cleared after the wheel frame, so the count covers only requests made by the glide while it
    // continues.
    if (animationRequests) *animationRequests = 0;
    const float first = listFrame(imgui, 2000, overlay);
    if (animationRequests) {
        EXPECT_GT(*animationRequests, 0) << "the glide keeps frames coming";
    }
    float last = first;
    // Enough frames for the glide to end within the 0.01 pixels that the callers allow.
    for (int i = 0; i < 120; ++i) last = listFrame(imgui, 2000, overlay);
    // A list that rightly stayed at 0 has no glide to check, as when a floating window takes the
    // wheel.
    if (last > 0) {
        EXPECT_GT(last, first) << "eased, not jumped";
    }
    return last;
}

TEST(SmoothScroll, EasesTowardTheWheelTargetOfTheWindowUnderThePointer) {
    test::HeadlessImGui imgui;
    int animationRequests = 0;
    SetScrollFadeHooks(nullptr, [&] { ++animationRequests; });
    // This point is over the list but to the right of its 100-pixel card, so the list itself is
    // hovered.
    EXPECT_NEAR(afterOneNotch(imgui, ImVec2(200, 60), false, &animationRequests), notch(), 0.01f);
    SetScrollFadeHooks(nullptr, nullptr);
}

TEST(SmoothScroll, AChildOfTheListPassesTheWheelOnAndAFloatingWindowKeepsIt) {
    {
        // The inner block destroys this ImGui context before the next one is created.
        test::HeadlessImGui imgui;
        EXPECT_NEAR(afterOneNotch(imgui, ImVec2(20, 20), false), notch(), 0.01f) << "over the card inside the list";
    }
    test::HeadlessImGui imgui;
    // The point lies inside the 200-pixel list and also inside the window that starts at y 120.
    // The upper window gets the wheel, so the list must not move.
    EXPECT_FLOAT_EQ(afterOneNotch(imgui, ImVec2(200, 150), true), 0.0f) << "over the window above the list";
}

TEST(SmoothScroll, ContentThatFitsStaysAtTheTop) {
    test::HeadlessImGui imgui;
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(200, 60);
    listFrame(imgui, 50);
    listFrame(imgui, 50);
    // The 50 pixels of content fit in the 200-pixel list, so the largest scroll is 0 and even
    // three notches lead nowhere.
    io.MouseWheel = -3.0f;
    listFrame(imgui, 50);
    io.MouseWheel = 0.0f;
    EXPECT_FLOAT_EQ(listFrame(imgui, 50), 0.0f);
}

}  // namespace
}  // namespace zentara::ui
