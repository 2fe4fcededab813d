/*
 * Checks the colours that widgets derive from the palette, the backdrop flag and the schema. All
 * three are global, so each test sets them and then asks for the derived colour, which is expected
 * to follow at once. The fixture installs a dark background and a known error colour, and puts the
 * old palette back afterwards.
 */
#include "ui/widgets/widget_colors.h"

#include <gtest/gtest.h>

#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/theme/theme_colors.h"

namespace zentara::ui {
namespace {

class WidgetColorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken before the palette is changed, since TearDown restores from this copy.
        saved_ = GetColorPalette();
        ColorPalette palette = saved_;
        palette.background = packColor(20, 20, 24, 230);
        palette.error = packColor(200, 40, 40, 255);
        SetColorPalette(palette);
        ASSERT_TRUE(UISchema::instance().loadFromString("[fonts]\n", "colors-test"));
    }
    void TearDown() override {
        SetColorPalette(saved_);
        SetBackdropActive(false);
    }
    ColorPalette saved_;
};

TEST_F(WidgetColorsTest, InlineBackgroundFollowsTheBackdrop) {
    SetBackdropActive(false);
    // Without a backdrop the palette's own alpha of 230 is used; with one, only the alpha is
    // replaced.
    EXPECT_EQ(InlineBackgroundColor(), packColor(20, 20, 24, 230));
    SetBackdropActive(true);
    EXPECT_EQ(InlineBackgroundColor(), packColor(20, 20, 24, 76));
    ASSERT_TRUE(UISchema::instance().loadFromString("[backdrop]\nbackground-inline-alpha = 0.28\n", "alpha"));
    // 0.28 * 255 = 71.4, cut to 71.
    EXPECT_EQ(AlphaOf(InlineBackgroundColor()), 71);
}

TEST_F(WidgetColorsTest, TintsAndErrorsContrastWithTheBackground) {
    EXPECT_FALSE(IsInlineBackgroundLight());
    // Only the low eight bits of the alpha count: 0x140 becomes 0x40. WithAlpha differs, as it
    // clamps 300 to 255 and -5 to 0.
    EXPECT_EQ(ContrastTintColor(0x140), packColor(255, 255, 255, 0x40));
    // 35 % toward white on a dark background: 200 * 0.65 + 89.25 = 219.25, 40 -> 115.25.
    EXPECT_EQ(ErrorTextColor(), packColor(219, 115, 115, 255));

    ColorPalette light = GetColorPalette();
    light.background = packColor(245, 245, 245, 255);
    SetColorPalette(light);
    EXPECT_TRUE(IsInlineBackgroundLight());
    EXPECT_EQ(ContrastTintColor(30), packColor(0, 0, 0, 30));
    // On a light background the error colour is used unmixed.
    EXPECT_EQ(ErrorTextColor(), packColor(200, 40, 40, 255));
}

TEST_F(WidgetColorsTest, LuminanceAndAlpha) {
    EXPECT_NEAR(Luminance(packColor(255, 255, 255)), 1.0f, 1e-6);
    EXPECT_NEAR(Luminance(packColor(0, 255, 0)), 0.587f, 1e-6);
    EXPECT_EQ(WithAlpha(packColor(1, 2, 3, 4), 300), packColor(1, 2, 3, 255));
    EXPECT_EQ(WithAlpha(packColor(1, 2, 3, 4), -5), packColor(1, 2, 3, 0));
}

}  // namespace
}  // namespace zentara::ui
