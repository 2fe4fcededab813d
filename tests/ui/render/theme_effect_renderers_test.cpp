/*
 * Checks the theme effects by the vertices they add to an ImGui draw list, without rendering
 * anything. SetUp opens a frame and takes its foreground list, each test draws into it, and
 * TearDown closes the frame and destroys the context. An effect that is switched off, too small or
 * invisible must add no vertices at all, so most tests compare a count of zero with a case that
 * does draw. The colour and geometry helpers are checked directly with worked numbers.
 */
#include "ui/render/theme_effect_renderers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/imgui_context.h"
#include "ui/schema/color_value.h"

namespace zentara::ui::effects {
namespace {

// An ImGui frame without a renderer: the draw lists only collect vertices.
class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::CreateImGuiContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(800, 600);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        // Building the font atlas is required before NewFrame, and no renderer is there to do it.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        ImGui::NewFrame();
        // The list belongs to the ImGui context, so the pointer is valid only until TearDown
        // destroys it.
        list_ = ImGui::GetForegroundDrawList();
    }
    void TearDown() override {
        ImGui::EndFrame();
        ImGui::DestroyContext();
        // Reset here and not in the test, so the mode is cleared even when a test ends early.
        SetLowSpecMode(false);
    }
    int vertices() const { return list_->VtxBuffer.Size; }
    // Vertices one renderer call adds.
    template <typename F>
    int added(F&& draw) {
        // The list keeps growing during a test, so only the difference tells what one call added.
        const int before = vertices();
        draw();
        return vertices() - before;
    }

    static ThemeEffects everythingOn() {
        ThemeEffects fx;
        // A time other than 0 matters, since the shimmer draws nothing at time 0.
        fx.time = 3.7f;
        fx.hueCycle.enabled = fx.rainbowBorder.enabled = fx.shimmer.enabled = fx.positionalHue.enabled = true;
        fx.glowPulse.enabled = fx.edgeTrace.enabled = fx.emberRise.enabled = fx.gradientBorder.enabled = true;
        fx.gradientBorder.panels = fx.specularGlare.enabled = fx.sandstorm.enabled = true;
        fx.viewportWash.enabled = fx.vignette.enabled = true;
        fx.rainbowBorder.stops = {0xFF9D6BFFu, 0xFFFC84C0u, 0xFFF9E867u};
        // Keeps the glow visible through its whole pulse, because it adds no vertices at alpha 0.
        fx.glowPulse.minAlpha = 0.2f;
        return fx;
    }
    void drawAll(const ThemeEffects& fx) {
        // A 300x200 panel is larger than every size limit tested below, so size alone suppresses
        // none of the effects.
        const ImVec2 min(100, 100);
        const ImVec2 max(400, 300);
        drawRainbowBorder(fx, list_, min, max, 8, 1.5f);
        drawShimmer(fx, list_, min, max, 8);
        drawSpecularGlare(fx, list_, min, max, 8);
        drawGlowPulse(fx, list_, min, max, 8);
        drawGradientBorder(fx, list_, min, max, 8, 0.0f, 1.0f);
        drawEdgeTrace(fx, list_, min, max, 8);
        drawEmberRise(fx, list_, min, max);
        drawPanelEdgeTrace(fx, list_, min, max, 8);
        drawViewportEmbers(fx, list_);
        drawSandstorm(fx, list_);
        drawViewportWash(fx, list_);
    }

    ImDrawList* list_ = nullptr;
};

TEST_F(EffectsTest, PerimeterPoints) {
    struct Case {
        float fraction, rounding, x, y;
    };
    // The outline runs clockwise from the top left and is 300 long here. Fraction 0.9 is 270: 100
    // along the top, 50 down, 100 back and 20 up the left side, which gives (0, 30). Fractions
    // outside 0 to 1 wrap, so -0.25 equals 0.75. With radius 10 the walk starts after the corner
    // at (10, 0), while a radius of 0.4 counts as square.
    const Case cases[] = {
        {0.25f, 0, 75, 0}, {-0.25f, 0, 25, 50}, {0.0f, 0, 0, 0},  {0.5f, 0, 100, 50},
        {1.25f, 0, 75, 0}, {0.9f, 0, 0, 30},    {0.0f, 10, 10, 0}, {0.0f, 0.4f, 0, 0},
    };
    for (const Case& c : cases) {
        const ImVec2 p = perimeterPoint(ImVec2(0, 0), ImVec2(100, 50), c.fraction, c.rounding);
        EXPECT_NEAR(p.x, c.x, 1e-3) << c.fraction << " r" << c.rounding;
        EXPECT_NEAR(p.y, c.y, 1e-3) << c.fraction << " r" << c.rounding;
    }
    // On a rounded outline the arc points keep the radius from their corner's centre: the
    // quarter arc after the top edge (80 long) starts at 80 / (2*80 + 2*30 + 4*5*pi).
    const float perimeter = 2 * 80 + 2 * 30 + 4 * 10 * 3.14159265f / 2;
    // A quarter arc is about 15.7 long, so 80 plus half of that is the middle of the top right
    // corner. Its centre is (90, 10), and the point must lie above and to the right of it.
    const ImVec2 arc = perimeterPoint(ImVec2(0, 0), ImVec2(100, 50), (80 + 10 * 3.14159265f / 4) / perimeter, 10);
    EXPECT_NEAR(std::hypot(arc.x - 90, arc.y - 10), 10.0f, 1e-3);
    EXPECT_GT(arc.x, 90);
    EXPECT_LT(arc.y, 10);
    // A rectangle without width has no outline to walk, so its first corner is returned.
    const ImVec2 flat = perimeterPoint(ImVec2(5, 5), ImVec2(5, 50), 0.3f, 0);
    EXPECT_EQ(flat.x, 5);
    EXPECT_EQ(flat.y, 5);
    EXPECT_FLOAT_EQ(frac(-0.25f), 0.75f);
    EXPECT_FLOAT_EQ(frac(2.5f), 0.5f);
}

TEST_F(EffectsTest, IntensityZeroAddsNoVertices) {
    ThemeEffects fx = everythingOn();
    // Without this check the zero below would also pass if the effects never drew anything.
    EXPECT_GT(added([&] { drawAll(fx); }), 0);
    fx.intensity = 0.0f;
    EXPECT_EQ(added([&] { drawAll(fx); }), 0);
}

TEST_F(EffectsTest, TheMasterSwitchStopsEverything) {
    ThemeEffects fx = everythingOn();
    // All the single switches stay on, so only the master switch can explain the zero.
    fx.enabled = false;
    EXPECT_EQ(added([&] { drawAll(fx); }), 0);
}

TEST_F(EffectsTest, LowSpecSkipsTheViewportPassesAndThePanelPass) {
    ThemeEffects fx = everythingOn();
    SetLowSpecMode(true);
    EXPECT_EQ(added([&] { drawSandstorm(fx, list_); }), 0);
    EXPECT_EQ(added([&] { drawViewportWash(fx, list_); }), 0);
    EXPECT_EQ(added([&] { drawPanelEdgeTrace(fx, list_, ImVec2(0, 0), ImVec2(300, 200), 8); }), 0);
    // The glow of a single element still draws in low-spec mode. Only the passes over the viewport
    // and the combined panel pass are dropped.
    EXPECT_GT(added([&] { drawGlowPulse(fx, list_, ImVec2(0, 0), ImVec2(300, 200), 8); }), 0);
}

TEST_F(EffectsTest, PanelSizeThresholds) {
    ThemeEffects fx = everythingOn();
    fx.userDisabled = false;
    // The limits are exclusive: a width of 20 is too narrow even at height 100, while 21x11 is
    // enough.
    EXPECT_EQ(added([&] { drawSpecularGlare(fx, list_, ImVec2(0, 0), ImVec2(20, 100), 2); }), 0);
    EXPECT_GT(added([&] { drawSpecularGlare(fx, list_, ImVec2(0, 0), ImVec2(21, 11), 2); }), 0);
    // The user's own switch wins over the theme's, even for a panel that is large enough.
    fx.userDisabled = true;
    EXPECT_EQ(added([&] { drawSpecularGlare(fx, list_, ImVec2(0, 0), ImVec2(200, 100), 2); }), 0);

    // With the embers off, only the border and the edge trace are left in the panel pass. They
    // need more than 80 pixels of width, and 81x41 is enough.
    fx.emberRise.enabled = false;
    EXPECT_EQ(added([&] { drawPanelEdgeTrace(fx, list_, ImVec2(0, 0), ImVec2(80, 100), 4); }), 0);
    EXPECT_GT(added([&] { drawPanelEdgeTrace(fx, list_, ImVec2(0, 0), ImVec2(81, 41), 4); }), 0);
    // Now the embers are alone and need a larger panel: a width of 120 draws nothing, 121x61 does.
    fx.gradientBorder.enabled = fx.edgeTrace.enabled = false;
    fx.emberRise.enabled = true;
    EXPECT_EQ(added([&] { drawPanelEdgeTrace(fx, list_, ImVec2(0, 0), ImVec2(120, 100), 4); }), 0);
    fx.time = 0.5f;  // some embers alive
    EXPECT_GT(added([&] { drawPanelEdgeTrace(fx, list_, ImVec2(0, 0), ImVec2(121, 61), 4); }), 0);
}

TEST_F(EffectsTest, GlowPulse) {
    ThemeEffects fx = everythingOn();
    // Equal limits hold the pulse at one alpha whatever the time is.
    fx.glowPulse.minAlpha = fx.glowPulse.maxAlpha = 0.0f;
    EXPECT_EQ(added([&] { drawGlowPulse(fx, list_, ImVec2(0, 0), ImVec2(100, 50), 4); }), 0);
    fx.glowPulse.minAlpha = fx.glowPulse.maxAlpha = 0.5f;
    fx.glowPulse.radius = 0.5f;
    const int before = list_->CmdBuffer.Size;
    const int added4 = added([&] { drawGlowPulse(fx, list_, ImVec2(0, 0), ImVec2(100, 50), 0); });
    // The rings go into the current draw command, so the glow costs no additional draw call.
    EXPECT_EQ(before, list_->CmdBuffer.Size);
    // Four rings of a square-cornered outline: each AddRect strokes a closed 4-point polyline.
    const int oneRing = added([&] { list_->AddRect(ImVec2(0, 0), ImVec2(100, 50), IM_COL32_WHITE, 0, 0, 1.0f); });
    // Four rings with at least four corner points each give the lower bound of 16. It is not an
    // exact count, since ImGui's stroking may add more vertices.
    EXPECT_GE(added4, 4 * 4);
    EXPECT_GT(oneRing, 0);
}

TEST_F(EffectsTest, ShimmerAtTimeZeroIsLeftOfThePanel) {
    ThemeEffects fx = everythingOn();
    fx.time = 0.0f;
    EXPECT_EQ(added([&] { drawShimmer(fx, list_, ImVec2(10, 10), ImVec2(300, 100), 8); }), 0);
    // The same panel with the same settings draws now, so the zero above came from the time and
    // not from a switch or a size limit.
    fx.time = 2.0f;
    EXPECT_GT(added([&] { drawShimmer(fx, list_, ImVec2(10, 10), ImVec2(300, 100), 8); }), 0);
}

TEST_F(EffectsTest, GlareSpotsDependOnThePanelsPlace) {
    ThemeEffects fx = everythingOn();
    // With one spot, the first vertex of each call belongs to the same spot and the two can be
    // compared.
    fx.specularGlare.count = 1;
    const int start = vertices();
    drawSpecularGlare(fx, list_, ImVec2(0, 0), ImVec2(200, 100), 0);
    const ImVec2 first = list_->VtxBuffer[start].pos;
    const int second = vertices();
    drawSpecularGlare(fx, list_, ImVec2(300, 0), ImVec2(500, 100), 0);
    const ImVec2 moved = list_->VtxBuffer[second].pos;
    // Both panels are 200x100. If a spot depended only on the panel's size, moving the panel by
    // 300 would move the vertex by exactly 300.
    EXPECT_NE(first.x + 300.0f, moved.x);
}

TEST_F(EffectsTest, RainbowColours) {
    ThemeEffects fx = everythingOn();
    // No stops give a half-transparent white instead of an access to an empty list, and a single
    // stop is returned unchanged.
    fx.rainbowBorder.stops.clear();
    EXPECT_EQ(rainbowColor(fx, 0.3f), IM_COL32(255, 255, 255, 128));
    fx.rainbowBorder.stops = {IM_COL32(10, 20, 30, 40)};
    EXPECT_EQ(rainbowColor(fx, 0.3f), IM_COL32(10, 20, 30, 40));
    fx.rainbowBorder.stops = {IM_COL32(0, 0, 0, 255), IM_COL32(200, 100, 50, 255)};
    fx.rainbowBorder.alpha = 0.5f;
    // Two stops: position 0.25 lies halfway from the first to the second.
    EXPECT_EQ(rainbowColor(fx, 0.25f), IM_COL32(100, 50, 25, 127));
    // The stops form a closed loop, so position 0.75 lies halfway from the last stop back to the
    // first. Alpha is 255 * 0.5 = 127.5, cut to 127.
    EXPECT_EQ(rainbowColor(fx, 0.75f), IM_COL32(100, 50, 25, 127));  // and back again
    fx.rainbowBorder.alpha = 3.0f;  // an oversized alpha stays a byte
    EXPECT_EQ(rainbowColor(fx, 0.0f) >> IM_COL32_A_SHIFT, 255u);
}

TEST_F(EffectsTest, ColourQueries) {
    ThemeEffects fx;
    // With their effects off, the queries still return usable colours: a fixed one for the hue,
    // white for the position, and the caller's own colour for the tint.
    EXPECT_EQ(hueColor(fx, 0.2f), IM_COL32(0xFF, 0xDA, 0x00, 0xFF));
    EXPECT_EQ(positionalHueColor(fx, 100.0f), IM_COL32_WHITE);
    EXPECT_EQ(tintByPosition(fx, IM_COL32(10, 20, 30, 40), 100.0f), IM_COL32(10, 20, 30, 40));

    fx.hueCycle.enabled = true;
    fx.hueCycle.saturation = 1.0f;
    fx.hueCycle.value = 1.0f;
    // Speed 0 takes the time out of the hue, so the offset alone decides: 0 is red and a third of
    // the circle is green.
    fx.hueCycle.speed = 0.0f;
    EXPECT_EQ(hueColor(fx, 0.0f), IM_COL32(255, 0, 0, 255));
    EXPECT_EQ(hueColor(fx, 1.0f / 3.0f), IM_COL32(0, 255, 0, 255));

    fx.positionalHue.enabled = true;
    fx.positionalHue.top = {1, 0, 0, 1};
    fx.positionalHue.bottom = {0, 0, 1, 1};
    fx.positionalHue.strength = 0.5f;
    fx.viewportTop = 0;
    fx.viewportBottom = 100;
    // A position above the viewport takes the top colour. At y 50 of 100, red and blue each
    // contribute half, which is 127.5 rounded to 128.
    EXPECT_EQ(positionalHueColor(fx, -20.0f), IM_COL32(255, 0, 0, 255));
    EXPECT_EQ(positionalHueColor(fx, 50.0f), IM_COL32(128, 0, 128, 255));
    // Strength 0.5 blends the input halfway toward the blue at the bottom: green 200 becomes 100
    // and blue reaches 127. The input's alpha of 77 is kept.
    EXPECT_EQ(tintByPosition(fx, IM_COL32(0, 200, 0, 77), 100.0f), IM_COL32(0, 100, 127, 77));
    // A viewport without height must not cause a division by zero; the middle colour is used
    // instead.
    fx.viewportBottom = 0;
    EXPECT_EQ(positionalHueColor(fx, 50.0f), IM_COL32(128, 0, 128, 255));
}

TEST_F(EffectsTest, WashCoversTheWorkAreaWithItsCornerColours) {
    ThemeEffects fx;
    fx.viewportWash.enabled = true;
    fx.viewportWash.alpha = 0.5f;
    const int start = vertices();
    drawViewportWash(fx, list_);
    ASSERT_EQ(vertices() - start, 4);
    // Taken after drawing, because the vertex buffer may move when it grows. The corners run
    // clockwise from the top left, so index 2 is the bottom right.
    const ImDrawVert* v = &list_->VtxBuffer[start];
    EXPECT_EQ(v[0].col, IM_COL32(0xFF, 0x64, 0x00, 128));  // top left
    EXPECT_EQ(v[2].col, IM_COL32(0xFF, 0x99, 0x00, 128));  // bottom right
    EXPECT_EQ(v[2].pos.x, 800.0f);
    fx.vignette.enabled = true;
    // The vignette adds 16 vertices to the wash's 4, as many as four plain rectangles need.
    EXPECT_EQ(added([&] { drawViewportWash(fx, list_); }), 4 + 16);
}

}  // namespace
}  // namespace zentara::ui::effects
