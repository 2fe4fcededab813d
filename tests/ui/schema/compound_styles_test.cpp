/*
 * Checks the two steps that build a button, input or table style: a reader fills a blank style
 * from TOML, then an overlay copies onto a target only the fields that count as set. What counts
 * as set differs by field, so the cases use zero, negative and malformed values to show where each
 * limit lies.
 */
#include "ui/schema/compound_styles.h"

#include <gtest/gtest.h>

namespace zentara::ui {
namespace {

TEST(CompoundStyles, ButtonPaddingRule) {
    struct Case {
        const char* toml;
        float x, y;
    };
    // The pair moves only when its first number is above zero: [0, 12] leaves the target at 4 and
    // 2, although 12 alone would be usable. In [10, "x"] the second stays at the blank's 0 and is
    // carried along with the 10.
    const Case cases[] = {
        {"padding = 8", 8, 8},         {"padding = [10, 6]", 10, 6}, {"padding = [0, 12]", 4, 2},
        {"padding = [10]", 4, 2},      {"padding = [10, \"x\"]", 10, 0},
    };
    for (const Case& c : cases) {
        ButtonStyle target;
        target.paddingX = 4;
        target.paddingY = 2;
        ButtonStyle blank;
        readButtonStyle(toml::parse(c.toml), blank);
        overlayButtonStyle(target, blank);
        EXPECT_EQ(target.paddingX, c.x) << c.toml;
        EXPECT_EQ(target.paddingY, c.y) << c.toml;
    }
}

TEST(CompoundStyles, OpacityZeroReplacesNegativeDoesNot) {
    ButtonStyle target;
    target.opacity = 1.0f;
    ButtonStyle zero;
    readButtonStyle(toml::parse("opacity = 0"), zero);
    ButtonStyle negative;
    readButtonStyle(toml::parse("opacity = -0.5"), negative);
    // The negative overlay comes first, while the target is still 1, because after the zero
    // overlay a kept value would be 0.
    overlayButtonStyle(target, negative);
    EXPECT_EQ(target.opacity, 1.0f);
    overlayButtonStyle(target, zero);
    EXPECT_EQ(target.opacity, 0.0f);
}

// A negative width is a real setting here and only zero means unset, so -100 replaces 200 and the
// later 0 leaves -100. A whole float such as 2.0 is taken as a line count, while 2.5 is refused
// and the earlier 2 stays.
TEST(CompoundStyles, InputTakesNegativeWidthsAndNeverHoverColours) {
    InputStyle global;
    global.width = 200;
    global.colors.backgroundHover = "global-hover";
    InputStyle element;
    readInputStyle(toml::parse("width = -100\nbackground-hover = \"mine\"\nlines = 2.0"), element);
    overlayInputStyle(global, element);
    EXPECT_EQ(global.width, -100.0f);
    EXPECT_EQ(global.colors.backgroundHover, "global-hover");
    EXPECT_EQ(global.lines, 2);

    InputStyle zeroWidth;
    readInputStyle(toml::parse("width = 0\nlines = 2.5"), zeroWidth);
    overlayInputStyle(global, zeroWidth);
    EXPECT_EQ(global.width, -100.0f);
    EXPECT_EQ(global.lines, 2);
}

TEST(CompoundStyles, TableColumnsReplaceWholeAndKeepOthers) {
    TableStyle global;
    readTableStyle(toml::parse("row-height = 22\n[columns]\namount = { width = 150 }\ntype = { width = 80 }"), global);
    TableStyle element;
    readTableStyle(toml::parse("height-ratio = 0\n[columns]\namount = { align = \"right\" }\nbad = 3"), element);
    overlayTableStyle(global, element);
    ASSERT_EQ(global.columns.size(), 2u);
    // The element's column replaces the global one as a unit, so the width of 150 falls back to
    // -1. The type column, which the element doesn't name, is kept, and bad adds no column because
    // it isn't a table.
    EXPECT_EQ(global.columns.at("amount").width, -1.0f);
    EXPECT_EQ(global.columns.at("amount").align, "right");
    EXPECT_EQ(global.columns.at("type").width, 80.0f);
    // Zero is a set value for the ratio.
    EXPECT_EQ(global.heightRatio, 0.0f);
    EXPECT_EQ(global.rowHeight, 22.0f);
}

TEST(CompoundStyles, VariantChangesOnlySizeFontAndPadding) {
    ButtonStyle button;
    button.width = 180;
    button.opacity = 1;
    ButtonVariant variant;
    // The variant text also gives an opacity and a colour, which must not reach the button, and
    // its zero width counts as unset, so 180 stays.
    readButtonVariant(toml::parse("width = 0\nheight = 36\nopacity = 0.2\ncolor = \"#fff\""), variant);
    overlayButtonVariant(button, variant);
    EXPECT_EQ(button.width, 180.0f);
    EXPECT_EQ(button.height, 36.0f);
    EXPECT_EQ(button.opacity, 1.0f);
    EXPECT_TRUE(button.colors.color.empty());
}

}  // namespace
}  // namespace zentara::ui
