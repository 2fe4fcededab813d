/*
 * Checks the material records that DeriveThemeColors computes from a palette's background and
 * primary colours, and the shared record and backdrop flag behind the getters and setters.
 */
#include "ui/theme/theme_colors.h"

#include <gtest/gtest.h>

namespace zentara::ui {
namespace {

// Takes 0xRRGGBBAA. The shifts leave higher bits standing, 0x1214 for the green of 0x121420FF, so
// only the low byte of each argument may count.
constexpr PackedColor rgba(std::uint32_t v) { return packColor(v >> 24, v >> 16, v >> 8, v); }

// Reads the shared record, so it has to run before the test that calls SetThemeColors.
TEST(ThemeColors, ZentaraPresetBeforeAnythingIsSet) {
    const ThemeColors& colors = GetThemeColors();
    EXPECT_FLOAT_EQ(colors.panel().tintOpacity, 0.65f);
    EXPECT_FLOAT_EQ(colors.panel().blurRadius, 20.0f);
    EXPECT_FLOAT_EQ(colors.popup().fallbackColor.w, 0.88f);
    EXPECT_FLOAT_EQ(colors.materials[0].tintColor.z, 0.20f);
}

TEST(ThemeColors, DefaultRecordValues) {
    const ImGuiAcrylic::AcrylicParams params;
    EXPECT_FLOAT_EQ(params.tintOpacity, 0.75f);
    EXPECT_FLOAT_EQ(params.noiseOpacity, 0.02f);
    EXPECT_FALSE(params.absoluteRadius);
    EXPECT_TRUE(params.enabled);
}

TEST(ThemeColors, DeriveLightRows) {
    ColorPalette p;
    p.background = rgba(0xFFFFFFFF);
    p.primary = rgba(0x000000FF);
    const ThemeColors colors = DeriveThemeColors(p);
    EXPECT_FLOAT_EQ(colors.materials[1].tintColor.x, 1.0f);
    EXPECT_FLOAT_EQ(colors.materials[4].tintColor.x, 0.98f);
    EXPECT_FLOAT_EQ(colors.materials[0].tintColor.x, 0.9f);
    EXPECT_FLOAT_EQ(colors.materials[0].blurRadius, 30.0f);
    EXPECT_FLOAT_EQ(colors.materials[2].tintOpacity, 0.70f);
}

TEST(ThemeColors, DeriveDarkRows) {
    ColorPalette p;
    p.background = rgba(0x121420FF);
    p.primary = rgba(0xF64740FF);
    const ThemeColors colors = DeriveThemeColors(p);
    const float b = 0x12 / 255.0f;
    EXPECT_FLOAT_EQ(colors.panel().fallbackColor.x, b + 0.05f);
    EXPECT_FLOAT_EQ(colors.panel().fallbackColor.w, 1.0f);
    // An even mix of background and primary: (0.0706 + 0.9647) / 2 is about 0.518.
    EXPECT_FLOAT_EQ(colors.materials[0].tintColor.x, 0.5f * b + 0.5f * (0xF6 / 255.0f));
    EXPECT_FLOAT_EQ(colors.materials[1].luminosityOpacity, 0.5f);
    EXPECT_FLOAT_EQ(colors.popup().tintOpacity, 0.88f);
}

// The two greys are neighbours on either side of the switch. Their relative luminance is about
// 0.497 and 0.503, whereas the plain channel values, 0.733 and 0.737, both lie well above one
// half.
TEST(ThemeColors, MidGreysFollowRelativeLuminance) {
    ColorPalette p;
    p.background = rgba(0xBBBBBBFF);
    EXPECT_FLOAT_EQ(DeriveThemeColors(p).materials[1].tintOpacity, 0.80f);  // dark rows
    p.background = rgba(0xBCBCBCFF);
    EXPECT_FLOAT_EQ(DeriveThemeColors(p).materials[1].tintOpacity, 0.85f);  // light rows
}

TEST(ThemeColors, SetAndBackdropFlag) {
    SetThemeColors(MakeLightThemeColors());
    EXPECT_FLOAT_EQ(GetThemeColors().panel().blurRadius, 18.0f);
    EXPECT_FALSE(IsBackdropActive());
    SetBackdropActive(true);
    EXPECT_TRUE(IsBackdropActive());
    // The flag is shared state, so it is switched off again for later tests.
    SetBackdropActive(false);
}

}  // namespace
}  // namespace zentara::ui
