/*
 * Checks how a window size is sorted into a layout class and how the simpler element styles are
 * read and layered. Breakpoints are read from TOML and then passed with a width and height to the
 * classifier. Styles are read into a blank and overlaid on a target, where each field has its own
 * test for being set.
 */
#include "ui/schema/element_styles.h"

#include <gtest/gtest.h>

namespace zentara::ui {
namespace {

// Gives the tests a full set of four limits, so a later read can be checked against known earlier
// values.
Breakpoints builtIn() {
    Breakpoints b;
    readBreakpoints(toml::parse("compact = { max-width = 500.0, max-height = 400.0 }\n"
                                "expanded = { min-width = 900.0, min-height = 700.0 }\n"),
                    b);
    return b;
}

TEST(Breakpoints, ClassesIncludeTheirBounds) {
    struct Case {
        float w, h;
        LayoutClass expected;
    };
    // Both sides must meet their limits, and the limits themselves belong to the class: 500 by 400
    // is compact, but one more in either direction is normal. 1200 by 650 is wide enough to be
    // expanded, but 650 is under 700, so it is normal.
    const Case cases[] = {
        {500, 400, LayoutClass::Compact}, {501, 400, LayoutClass::Normal},   {500, 401, LayoutClass::Normal},
        {900, 700, LayoutClass::Expanded}, {899, 700, LayoutClass::Normal},  {1200, 650, LayoutClass::Normal},
        {2000, 1500, LayoutClass::Expanded},
    };
    const Breakpoints b = builtIn();
    for (const Case& c : cases) EXPECT_EQ(classifyLayout(b, c.w, c.h), c.expected) << c.w << "x" << c.h;
}

TEST(Breakpoints, UnsetBoundsTakeNoPart) {
    // A range with no limits matches nothing rather than everything.
    EXPECT_EQ(classifyLayout(Breakpoints{}, 100, 100), LayoutClass::Normal);
    Breakpoints widthOnly;
    readBreakpoints(toml::parse("compact = { max-width = 500 }"), widthOnly);
    // The height of 5000 has no limit to break, so the width alone decides.
    EXPECT_EQ(classifyLayout(widthOnly, 500, 5000), LayoutClass::Compact);
}

TEST(Breakpoints, NonTableRangeIsIgnored) {
    Breakpoints b = builtIn();
    readBreakpoints(toml::parse("compact = 3"), b);
    // A value of the wrong kind leaves the range from the earlier read in place.
    EXPECT_EQ(b.compact.maxWidth, 500.0f);
}

TEST(SimpleStyles, LabelOverlayKeepsDefaultsBelowTheirTests) {
    LabelStyle global;
    global.font = "body2";
    global.truncate = 25;
    LabelStyle blank;
    // Zero means unset for truncate but is a real value for opacity. The missing font stays empty
    // in the blank and so can't replace body2.
    readLabelStyle(toml::parse("truncate = 0\nopacity = 0\nposition = 120"), blank);
    overlayLabelStyle(global, blank);
    EXPECT_EQ(global.truncate, 25);
    EXPECT_EQ(global.opacity, 0.0f);
    EXPECT_EQ(global.position, 120.0f);
    EXPECT_EQ(global.font, "body2");
}

TEST(SimpleStyles, SeparatorMarginMovesAsAPair) {
    struct Case {
        const char* toml;
        float x, y;
    };
    // One positive number is enough to move both: [0, 4] sets x to 0 and y to 4. [0, 0] and the
    // too short [3] move neither, so y stays 8.
    const Case cases[] = {
        {"margin = [0, 4]", 0, 4}, {"margin = [0, 0]", 0, 8}, {"margin = 6", 6, 6}, {"margin = [3]", 0, 8},
    };
    for (const Case& c : cases) {
        SeparatorStyle target;
        target.marginY = 8;
        SeparatorStyle blank;
        readSeparatorStyle(toml::parse(c.toml), blank);
        overlaySeparatorStyle(target, blank);
        EXPECT_EQ(target.marginX, c.x) << c.toml;
        EXPECT_EQ(target.marginY, c.y) << c.toml;
    }
}

TEST(SimpleStyles, ComboAndSliderReaders) {
    ComboStyle combo;
    readComboStyle(toml::parse("truncate = 30"), combo);
    // Keys absent from the text keep the style's starting values, 0 for the width and -1 for the
    // radius.
    EXPECT_EQ(combo.width, 0.0f);
    EXPECT_EQ(combo.borderRadius, -1.0f);
    EXPECT_EQ(combo.truncate, 30);
    SliderStyle slider;
    readSliderStyle(toml::parse("width = 300\nthumb-color = \"#fff\""), slider);
    EXPECT_EQ(slider.width, 300.0f);
    EXPECT_EQ(slider.thumbColor, "#fff");
    ColorSet colors;
    readColorSet(toml::parse("background-hover = \"a\"\nborder-color = \"b\""), colors);
    EXPECT_EQ(colors.backgroundHover, "a");
    EXPECT_EQ(colors.borderColor, "b");
}

}  // namespace
}  // namespace zentara::ui
