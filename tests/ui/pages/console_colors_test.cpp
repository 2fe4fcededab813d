#include "ui/pages/console_colors.h"

#include <gtest/gtest.h>

namespace zentara::ui {
namespace {

TEST(ConsoleColors, ZoomAndContrast) {
    EXPECT_FLOAT_EQ(ZoomStep(2.95f, 0.1f, 0.5f, 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(ZoomStep(0.5f, -0.1f, 0.5f, 3.0f), 0.5f);
    // Black already passes; pure white needs the most steps and keeps its alpha.
    EXPECT_EQ(EnsureContrastOnWhite(0xFF000000u, 4.5f), 0xFF000000u);
    const PackedColor darkened = EnsureContrastOnWhite(0x80FFFFFFu, 4.5f);
    EXPECT_EQ(darkened >> 24, 0x80u);
    EXPECT_LT(darkened & 0xFF, 130u);
    EXPECT_GT(darkened & 0xFF, 100u);
    const ColorPalette palette = MakeDarkPalette();
    EXPECT_FALSE(ConsoleAccentColor(ConsoleChannel::Output, palette).has_value());
    EXPECT_EQ(ConsoleAccentColor(ConsoleChannel::Error, palette), palette.error);
}

}  // namespace
}  // namespace zentara::ui
