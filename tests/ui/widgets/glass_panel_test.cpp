/*
 * Draws glass panels and cards in headless Dear ImGui frames and judges them by the vertices, clip
 * rectangles and cursor position they leave behind. Each test first loads a theme into the shared
 * UISchema and sets the global backdrop flag, since both decide what a panel draws. The vertex
 * alphas then act as a fingerprint telling fills, borders and shadow rings apart.
 */
#include "ui/widgets/glass_panel.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "imgui_headless.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/theme/theme_effects.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/widget_colors.h"

namespace zentara::ui {
namespace {

// The alphas of every vertex the panel adds to a fresh draw list.
std::set<int> panelAlphas(test::HeadlessImGui& imgui, const GlassPanelSpec& panelLook = {}) {
    std::set<int> alphas;
    imgui.frame([&] {
        ImDrawList* dl = ImGui::GetBackgroundDrawList();
        const int before = dl->VtxBuffer.Size;
        DrawGlassPanel(dl, ImVec2(100, 100), ImVec2(300, 200), panelLook);
        // The top byte of a packed Dear ImGui colour is its alpha. Starting at `before` leaves out
        // vertices that were already in the list.
        for (int i = before; i < dl->VtxBuffer.Size; ++i) alphas.insert(static_cast<int>(dl->VtxBuffer[i].col >> 24));
    });
    // Anti-aliased edges fade out through vertices of alpha 0, which say nothing about the colours
    // chosen.
    alphas.erase(0);
    return alphas;
}

class GlassPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both scales are globals, so they are pinned to 1 to keep an earlier test's value out of
        // the sizes.
        Typography::instance().dpiScale = 1.0f;
        userFontScale = 1.0f;
    }
    void TearDown() override { SetBackdropActive(false); }
};

TEST_F(GlassPanelTest, WithoutBackdropAPlainSurfaceFill) {
    ASSERT_TRUE(UISchema::instance().loadFromString("[theme]\nname = \"Dark\"\n", "glass-dark"));
    SetBackdropActive(false);
    test::HeadlessImGui imgui;
    // Comparing whole sets also rules out extras: a border or glow with another visible alpha
    // would fail here.
    EXPECT_EQ(panelAlphas(imgui), std::set<int>{AlphaOf(GetColorPalette().surfaceAtElevation(1))});
}

TEST_F(GlassPanelTest, LightSkinsDrawSixShadowRingsFirst) {
    ASSERT_TRUE(UISchema::instance().loadFromString("[theme]\nname = \"Light\"\n", "glass-light"));
    SetBackdropActive(false);
    test::HeadlessImGui imgui;
    const std::set<int> alphas = panelAlphas(imgui);
    for (int ring : {34, 30, 21, 11, 5, 1}) EXPECT_TRUE(alphas.count(ring)) << ring;
}

TEST_F(GlassPanelTest, OpaqueUiDrawsSolidSurfaceAndAnUnscaledBorder) {
    // The border's alpha 0x1E is 30, the value looked for below. The noise tint has alpha 0 so
    // that it adds no visible alpha to the set.
    ASSERT_TRUE(UISchema::instance().loadFromString("[theme]\nname = \"Dark\"\n[theme.palette]\n"
                                                    "--glass-border = \"#FFFFFF1E\"\n--glass-noise-tint = \"#FFFFFF00\"\n",
                                                    "glass-opaque"));
    SetBackdropActive(true);
    test::HeadlessImGui imgui;
    const std::set<int> alphas = panelAlphas(imgui);
    // Surface at 255 and the border at its own 30; no glass fill (18) under an opaque UI.
    EXPECT_TRUE(alphas.count(255));
    EXPECT_TRUE(alphas.count(30));
    EXPECT_FALSE(alphas.count(18));
    GlassPanelSpec doubled;
    doubled.borderAlpha = 60;
    // The spec's borderAlpha replaces the theme's 30 and reaches the vertices unchanged as 60.
    EXPECT_TRUE(panelAlphas(imgui, doubled).count(60));
}

// The effects drawn over a panel (on the foreground list) show only where the panel itself
// shows: a card scrolled below its region drew its border under the status bar.
TEST_F(GlassPanelTest, EffectsOverAPanelStayInsideItsRegion) {
    ASSERT_TRUE(UISchema::instance().loadFromString("[theme]\nname = \"Dark\"\n", "glass-effects"));
    SetBackdropActive(true);
    ThemeEffects& fx = ThemeEffects::instance();
    // ThemeEffects is a shared instance, so the whole object is copied here and put back before
    // the assertions; a failing ASSERT returns at once and would skip a later restore.
    const ThemeEffects saved = fx;
    fx.enabled = true;
    fx.userDisabled = false;
    fx.edgeTrace.enabled = true;
    fx.intensity = 1.0f;
    test::HeadlessImGui imgui;
    int straddling = 0;
    int below = 0;
    std::vector<ImVec4> clips;
    imgui.inWindow(ImVec2(400, 400), [&] {
        // Only y 0 to 200 stays visible. The first panel, 150 to 250, straddles that edge and must
        // still add effects; the second, 260 to 340, lies wholly below and must add none.
        ImGui::PushClipRect(ImVec2(0, 0), ImVec2(400, 200), true);
        ImDrawList* dl = ImGui::GetWindowDrawList();
        ImDrawList* fg = ImGui::GetForegroundDrawList();
        int before = fg->VtxBuffer.Size;
        DrawGlassPanel(dl, ImVec2(20, 150), ImVec2(380, 250));
        straddling = fg->VtxBuffer.Size - before;
        before = fg->VtxBuffer.Size;
        DrawGlassPanel(dl, ImVec2(20, 260), ImVec2(380, 340));
        below = fg->VtxBuffer.Size - before;
        ImGui::PopClipRect();
        for (const ImDrawCmd& cmd : fg->CmdBuffer) {
            // A draw list can hold commands without elements; their clip rectangles affect nothing
            // on screen.
            if (cmd.ElemCount > 0) clips.push_back(cmd.ClipRect);
        }
    });
    fx = saved;
    EXPECT_GT(straddling, 0);
    EXPECT_EQ(below, 0);
    ASSERT_FALSE(clips.empty());
    // ClipRect holds min x, min y, max x, max y, so w is the bottom edge.
    for (const ImVec4& clip : clips) EXPECT_LE(clip.w, 200.0f);
}

TEST_F(GlassPanelTest, CardPanelSpansItsContent) {
    ASSERT_TRUE(UISchema::instance().loadFromString("[theme]\nname = \"Dark\"\n", "glass-card"));
    SetBackdropActive(false);
    test::HeadlessImGui imgui;
    float after = 0.0f;
    imgui.inWindow(ImVec2(400, 400), [&] {
        GlassCard card;
        BeginGlassCard(card, GlassPanelSpec{}, 10.0f, 12.0f, 10.0f);
        ImGui::Dummy(ImVec2(50, 100));
        EndGlassCard(card);
        after = ImGui::GetCursorPosY();
        // A count of 1 means the draw list's channels are merged again, so no split is left open
        // for whatever the window draws next.
        EXPECT_EQ(ImGui::GetWindowDrawList()->_Splitter._Count, 1);
    });
    // The content is 100 high, so the card must add at least 20 around it.
    EXPECT_GE(after, 120.0f);
}

}  // namespace
}  // namespace zentara::ui
