/*
 * Covers the colour arithmetic and the rules that complete a palette from a few given colours.
 * SetColorPalette replaces one palette shared by the process, which GetColorPalette and
 * IsDarkPalette read back. Expected values go through rgba, which hands packColor whole shifted
 * words and relies on it keeping the low byte of each.
 */
#include "ui/theme/color_palette.h"

#include <gtest/gtest.h>

namespace zentara::ui {
namespace {

// #RRGGBBAA as the palette tables write colours.
constexpr PackedColor rgba(std::uint32_t v) { return packColor(v >> 24, v >> 16, v >> 8, v); }

// Needs a process in which no palette has been set yet; the next test sets several and does not
// restore the default.
TEST(ColorPalette, DefaultBeforeAnythingIsSet) {
    EXPECT_EQ(GetColorPalette().primary, rgba(0xF64740FF));
    EXPECT_EQ(GetColorPalette().background, rgba(0x121420FF));
    EXPECT_TRUE(IsDarkPalette());
}

TEST(ColorPalette, DarkRuleUsesTheBackgroundLumaOnly) {
    struct Case {
        std::uint32_t background;
        bool dark;
    };
    // The limit lies between grey 0x7F (127/255, about 0.498) and 0x80 (about 0.502). The last two
    // rows have zero alpha and show that transparency plays no part.
    const Case cases[] = {{0x808080FF, false}, {0x7F7F7FFF, true}, {0xFFFFFF00, false}, {0x00000000, true}};
    for (const Case& c : cases) {
        ColorPalette p = MakeZentaraPalette();
        p.background = rgba(c.background);
        SetColorPalette(p);
        EXPECT_EQ(IsDarkPalette(), c.dark) << std::hex << c.background;
    }
}

// Zero means unset. The transparent white onPrimary is not zero as a packed value and is therefore
// kept, while error = 0 is replaced by the default.
TEST(ColorPalette, FillDerivedDark) {
    ColorPalette p;
    p.primary = rgba(0xD32F2FFF);
    p.background = rgba(0x0C0606FF);
    p.onPrimary = rgba(0xFFFFFF00);
    p.error = 0;
    p.fillDerived(true);
    EXPECT_EQ(p.secondary, rgba(0x03DAC6FF));
    // The numbers fit a 5% move towards white with the fraction cut off: 12 + 243 * 0.05 = 24.15
    // gives 0x18, and 6 + 249 * 0.05 = 18.45 gives 0x12.
    EXPECT_EQ(p.surface, rgba(0x181212FF));
    EXPECT_EQ(p.onSurface, rgba(0xFFFFFFFF));
    EXPECT_EQ(p.scrim, rgba(0x00000080));
    EXPECT_EQ(p.onPrimary, rgba(0xFFFFFF00));
    EXPECT_EQ(p.error, rgba(0xCF6679FF));
    EXPECT_EQ(p.primaryVariant, darkenColor(p.primary, 0.2f));
    // The variant comes from the default secondary, so secondary must be filled in before its
    // variant is computed.
    EXPECT_EQ(p.secondaryVariant, darkenColor(rgba(0x03DAC6FF), 0.2f));
    EXPECT_EQ(p.stateHover, rgba(0xFFFFFF0A));
}

TEST(ColorPalette, FillDerivedLightAndEmptyBackground) {
    ColorPalette light;
    light.primary = rgba(0x6200EEFF);
    light.background = rgba(0xFAFAFAFF);
    light.fillDerived(false);
    EXPECT_EQ(light.surface, rgba(0xFFFFFFFF));
    EXPECT_EQ(light.surfaceVariant, darkenColor(rgba(0xFAFAFAFF), 0.02f));
    EXPECT_EQ(light.onSurfaceMedium, rgba(0x000000B3));
    EXPECT_EQ(light.warning, rgba(0xFF9800FF));

    ColorPalette empty;
    // Background and primary have no default and stay 0. The surface is still derived from that
    // zero background and inherits its alpha of 0.
    empty.fillDerived(true);
    EXPECT_EQ(empty.background, 0u);
    EXPECT_EQ(empty.primary, 0u);
    EXPECT_EQ(empty.surface, rgba(0x0C0C0C00));
}

TEST(ColorPalette, LightenDarkenAndLuminance) {
    // 255 * 0.5 is 127.5, and the fraction is dropped to give 0x7F.
    EXPECT_EQ(lightenColor(rgba(0x000000FF), 0.5f), rgba(0x7F7F7FFF));
    EXPECT_EQ(darkenColor(rgba(0xFFFFFFFF), 0.2f), rgba(0xCCCCCCFF));
    for (std::uint32_t a = 0; a < 256; ++a) {
        EXPECT_EQ(lightenColor(packColor(10, 20, 30, a), 0.3f) >> 24, a);
        EXPECT_EQ(darkenColor(packColor(10, 20, 30, a), 0.3f) >> 24, a);
    }
    EXPECT_FLOAT_EQ(relativeLuminance(rgba(0xFFFFFFFF)), 1.0f);
    EXPECT_FLOAT_EQ(relativeLuminance(rgba(0x000000FF)), 0.0f);
    // 10/255 is about 0.039, low enough for the linear part of the sRGB curve, which divides by
    // 12.92; 0.2126 is the weight of red.
    EXPECT_NEAR(relativeLuminance(packColor(10, 0, 0)), 0.2126f * (10.0f / 255.0f) / 12.92f, 1e-7f);
}

TEST(ColorPalette, SurfaceAtElevation) {
    ColorPalette p = MakeZentaraPalette();
    EXPECT_EQ(p.surfaceAtElevation(-3), p.surface);
    EXPECT_EQ(p.surfaceAtElevation(0), p.surface);
    EXPECT_EQ(p.surfaceAtElevation(1), lightenColor(p.surface, 0.05f));
    // Levels far above the scale are held at 0.16, just as negative ones count as 0.
    EXPECT_EQ(p.surfaceAtElevation(100), lightenColor(p.surface, 0.16f));
    EXPECT_EQ(p.surfaceAtElevation(13), lightenColor(p.surface, 0.14f));
}

TEST(ColorPalette, BuiltInPalettesShareTheStatusRoles) {
    for (const ColorPalette& p : {MakeZentaraPalette(), MakeDarkPalette(), MakeLightPalette()}) {
        EXPECT_EQ(p.error, rgba(0xF64740FF));
        EXPECT_EQ(p.onSuccess, rgba(0x121420FF));
        EXPECT_EQ(p.scrim, rgba(0x00000080));
    }
    EXPECT_EQ(MakeLightPalette().onSurfaceMedium, rgba(0x00000099));
    EXPECT_EQ(MakeDarkPalette().surfaceVariant, rgba(0x2D2D2DFF));
}

}  // namespace
}  // namespace zentara::ui
