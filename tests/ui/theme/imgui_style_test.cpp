/*
 * Checks how a palette and the loaded schema together become ImGui style colours and metrics.
 * Tests load a small TOML text into the shared UISchema, apply a palette or theme name, and read
 * the result from the style of the current ImGui context. The backdrop flag decides whether window
 * backgrounds are opaque or let the picture behind show through.
 */
#include "ui/theme/imgui_style.h"

#include <imgui.h>

#include <gtest/gtest.h>

#include "support/imgui_context.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/theme_colors.h"

namespace zentara::ui {
namespace {

// The style belongs to the ImGui context, so a new context per test gives untouched style values.
// The backdrop flag outlives the context and is therefore cleared at both ends.
class ImGuiStyleTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::CreateImGuiContext();
        SetBackdropActive(false);
    }
    void TearDown() override {
        SetBackdropActive(false);
        ImGui::DestroyContext();
    }
    static ImVec4 color(ImGuiCol slot) { return ImGui::GetStyle().Colors[slot]; }
    // A fatal assertion leaves only the function it stands in, so after a failed load the calling
    // test still runs on.
    static void load(const char* text) { ASSERT_TRUE(UISchema::instance().loadFromString(text, "test")); }
};

TEST_F(ImGuiStyleTest, LightThemeByName) {
    load("[style]\nborder-width = { window = 1 }\n");
    EXPECT_TRUE(SetThemeByName("light"));
    EXPECT_FLOAT_EQ(color(ImGuiCol_WindowBg).x, 1.0f);
    EXPECT_FLOAT_EQ(color(ImGuiCol_WindowBg).w, 1.0f);
    EXPECT_FLOAT_EQ(color(ImGuiCol_Border).w, 0.22f);
    EXPECT_FLOAT_EQ(ImGui::GetStyle().FrameBorderSize, 1.0f);
    EXPECT_FALSE(IsDarkPalette());

    // Names are case-sensitive. An unknown name returns false but still has an effect: the Zentara
    // palette replaces the light one.
    EXPECT_FALSE(SetThemeByName("Light"));
    EXPECT_TRUE(IsDarkPalette());
    EXPECT_EQ(GetColorPalette().primary, MakeZentaraPalette().primary);
    EXPECT_FALSE(SetThemeByName(""));
}

TEST_F(ImGuiStyleTest, ZentaraPaletteOpaqueAndOverBackdrop) {
    load("[backdrop]\nbackground-alpha = 0.38\n");
    ApplyImGuiStyle(MakeZentaraPalette());
    // ImGui packs colours as ABGR by default, so 0xFF201412 is the opaque form of #121420.
    EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(color(ImGuiCol_WindowBg)), 0xFF201412u);
    EXPECT_FLOAT_EQ(color(ImGuiCol_ChildBg).w, 1.0f);
    EXPECT_FLOAT_EQ(color(ImGuiCol_Tab).w, 1.0f);
    EXPECT_FLOAT_EQ(color(ImGuiCol_NavHighlight).w, 0.0f);
    EXPECT_EQ(TabSelectedOverlineColor(), MakeZentaraPalette().secondary);

    SetBackdropActive(true);
    ApplyImGuiStyle(MakeZentaraPalette());
    // 0.38 * 255 = 96.9, and the fraction is cut off to give 96.
    EXPECT_FLOAT_EQ(color(ImGuiCol_WindowBg).w, 96.0f / 255.0f);
    EXPECT_FLOAT_EQ(color(ImGuiCol_ChildBg).w, 0.0f);
    EXPECT_FLOAT_EQ(color(ImGuiCol_TitleBg).w, 0.0f);
    EXPECT_FLOAT_EQ(color(ImGuiCol_TableHeaderBg).w, 0.0f);
    EXPECT_FLOAT_EQ(color(ImGuiCol_Tab).w, 191.0f / 255.0f);
    EXPECT_FLOAT_EQ(color(ImGuiCol_TabUnfocusedActive).w, 133.0f / 255.0f);

    // Loading replaces the earlier text, so the background alpha is no longer given and the
    // default applies: 102/255 = 0.4.
    load("[style]\nx = 1\n");
    ApplyImGuiStyle(MakeZentaraPalette());
    EXPECT_FLOAT_EQ(color(ImGuiCol_WindowBg).w, 102.0f / 255.0f);

    // An alpha above 1 is held at opaque and leaves the colour channels alone.
    load("[backdrop]\nbackground-alpha = 3.5\n");
    ApplyImGuiStyle(MakeZentaraPalette());
    EXPECT_FLOAT_EQ(color(ImGuiCol_WindowBg).w, 1.0f);
    // The mask removes alpha and leaves blue, green and red. Unclamped, 3.5 * 255 would be about
    // 892, too large for the eight bits of one channel.
    EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(color(ImGuiCol_WindowBg)) & 0x00FFFFFFu, 0x00201412u);
}

TEST_F(ImGuiStyleTest, MetricsFromTheStyleSection) {
    load("[style]\nwindow-padding-x = -1\nscrollbar-size = 9\nborder-radius = { window = 12 }\n");
    ApplyImGuiStyle(MakeZentaraPalette());
    const ImGuiStyle& s = ImGui::GetStyle();
    EXPECT_EQ(s.WindowRounding, 12.0f);
    EXPECT_EQ(s.FrameRounding, 4.0f);
    // The negative padding in the file is not used and 10 takes its place, whereas a negative
    // window radius further down is passed through as -1.
    EXPECT_EQ(s.WindowPadding.x, 10.0f);
    EXPECT_EQ(s.ScrollbarSize, 9.0f);
    EXPECT_EQ(s.FrameBorderSize, 0.0f);
    EXPECT_EQ(s.TabBorderSize, 0.0f);
    EXPECT_EQ(s.WindowTitleAlign.y, 0.5f);

    load("[style]\nborder-radius = { window = -1 }\n");
    ApplyImGuiStyle(MakeZentaraPalette());
    EXPECT_EQ(ImGui::GetStyle().WindowRounding, -1.0f);
}

TEST_F(ImGuiStyleTest, SchemaColoursFillThePaletteAndMaterials) {
    load("[theme]\ndark = true\n[theme.palette]\n--primary = \"#D32F2F\"\n--background = \"#0C0606\"\n"
         "--scrim = \"#00000040\"\n");
    // The connection must exist before applyColors, which is what carries the schema colours into
    // the palette and the ImGui style.
    ConnectThemeToSchema();
    UISchema::instance().applyColors();
    const ColorPalette& p = GetColorPalette();
    EXPECT_EQ(p.primary, packColor(0xD3, 0x2F, 0x2F));
    // The file does not give surface, so it is derived from the background #0C0606. The scrim is
    // given and keeps its alpha of 0x40 instead of the derived 0x80.
    EXPECT_EQ(p.surface, packColor(0x18, 0x12, 0x12));
    EXPECT_EQ(p.scrim, packColor(0, 0, 0, 0x40));
    EXPECT_EQ(p.secondary, packColor(0x03, 0xDA, 0xC6));
    EXPECT_FLOAT_EQ(GetThemeColors().panel().tintOpacity, 0.65f);
    EXPECT_FLOAT_EQ(color(ImGuiCol_CheckMark).x, 0xD3 / 255.0f);
}

}  // namespace
}  // namespace zentara::ui
