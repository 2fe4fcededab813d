/*
 * Checks the window sizing, zoom, hit-testing and header placement functions as plain arithmetic,
 * with no window or display opened. Most cases sit on either side of a limit, so moving a limit by
 * one pixel fails here. State passes between calls in two tests: the scale test shares one map of
 * sizes, and the hit test reuses one input.
 */
#include "app/window_geometry.h"

#include <gtest/gtest.h>

namespace zentara {
namespace {

// Either side below 1024x720 rejects the whole saved size, so 1023x900 does not keep its height.
// 0x0 also gives the default, but with no message.
TEST(WindowGeometry, SavedSizeRules) {
    struct Case {
        int w, h;
        Size expected;
        const char* line;
    };
    const Case cases[] = {
        {1024, 720, {1024, 720}, "Restored window size from settings: 1024x720\n"},
        {1023, 900, {1200, 720},
         "Ignored saved window size 1023x900 (below 1024x720 minimum) \xE2\x80\x94 using default 1200x720\n"},
        {1400, 719, {1200, 720},
         "Ignored saved window size 1400x719 (below 1024x720 minimum) \xE2\x80\x94 using default 1200x720\n"},
        {0, 0, {1200, 720}, ""},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so the 0x0 case proves that nothing was written.
        std::string line;
        EXPECT_EQ(startupWindowSize(c.w, c.h, &line), c.expected);
        EXPECT_EQ(line, c.line);
    }
}

TEST(WindowGeometry, LogicalSizeAndSaving) {
    EXPECT_EQ(logicalWindowSize(1800, 1080, 1.5f), (Size{1200, 720}));
    EXPECT_TRUE(isSavableWindowSize({1024, 720}));
    EXPECT_FALSE(isSavableWindowSize({1023, 900}));
}

TEST(WindowGeometry, GeometryOverride) {
    EXPECT_EQ(parseWindowGeometry("800x600"), (Size{800, 600}));
    EXPECT_FALSE(parseWindowGeometry("0x600"));
    EXPECT_FALSE(parseWindowGeometry("abc"));
    EXPECT_FALSE(parseWindowGeometry(nullptr));
}

// 800x600 fits displays 0 and 1 and gets the smaller, 1. 4000x3000 fits none and falls back to 0;
// an empty list gives -1.
TEST(WindowGeometry, DisplayPick) {
    const std::vector<Rect> displays = {{0, 0, 1920, 1080}, {1920, 0, 1024, 768}, {0, 0, 640, 480}};
    EXPECT_EQ(pickDisplayFor({800, 600}, displays), 1);
    EXPECT_EQ(pickDisplayFor({4000, 3000}, displays), 0);
    EXPECT_EQ(pickDisplayFor({600, 400}, displays), 2);
    EXPECT_EQ(pickDisplayFor({600, 400}, {}), -1);
}

TEST(WindowGeometry, ScaleChangeRemembersSizesPerScale) {
    std::map<int, Size> sizes;
    const ScaleChange up = sizeForScaleChange(sizes, {1200, 800}, 1.0f, 1.5f, Size{2560, 1400});
    EXPECT_EQ(up.size, (Size{1800, 1200}));
    EXPECT_EQ(up.minimum, (Size{1536, 1080}));
    // Needs the call above to have stored 1200x800 for scale 1.0. Dividing 1800x1200 by 1.5 gives
    // the same size, so only `restored` shows that it was remembered.
    const ScaleChange back = sizeForScaleChange(sizes, up.size, 1.5f, 1.0f, std::nullopt);
    EXPECT_TRUE(back.restored);
    EXPECT_EQ(back.size, (Size{1200, 800}));
    // Doubling gives 2048x1440, which is cut to the 1900x1000 limit.
    const ScaleChange clamped = sizeForScaleChange(sizes, {1024, 720}, 1.0f, 2.0f, Size{1900, 1000});
    EXPECT_EQ(clamped.size, (Size{1900, 1000}));
}

TEST(WindowGeometry, Zoom) {
    EXPECT_FLOAT_EQ(zoomAfterWheel(1.0f, 1), 1.05f);
    EXPECT_FLOAT_EQ(zoomAfterWheel(1.5f, 3), 1.5f);
    EXPECT_FLOAT_EQ(zoomAfterWheel(1.0f, -1), 1.0f);
    EXPECT_FLOAT_EQ(displayScaleOf(1200, 1800), 1.5f);
    // A zero width yields scale 1 instead of a division by zero.
    EXPECT_FLOAT_EQ(displayScaleOf(0, 1800), 1.0f);
}

TEST(WindowGeometry, HitTest) {
    HitTestInput in{.width = 1200, .height = 720, .dpi = 1.5f, .titleBarHeight = 30, .dragLimit = 1062};
    struct Case {
        int x, y;
        HitArea area;
    };
    const Case cases[] = {
        {3, 3, HitArea::TopLeft}, {1195, 715, HitArea::BottomRight}, {7, 300, HitArea::Left}, {8, 300, HitArea::Client},
        {600, 20, HitArea::Caption}, {1100, 20, HitArea::Client}, {600, 40, HitArea::Client},
    };
    for (const Case& c : cases) {
        in.x = c.x;
        in.y = c.y;
        EXPECT_EQ(hitTestBorderless(in), c.area) << c.x << "," << c.y;
    }
    in.x = 600;
    in.y = 20;
    in.itemActive = true;
    EXPECT_EQ(hitTestBorderless(in), HitArea::Client);
    in.maximized = true;
    in.x = 2;
    in.y = 2;
    // Cleared because an active item turns the caption into client area; maximized, the corner
    // drags instead of resizing.
    in.itemActive = false;
    EXPECT_EQ(hitTestBorderless(in), HitArea::Caption);
}

// Base band: logo 36 - 2*10 = 16, title (36 - 12)/2 - 2 = 10. Centring in the 12 px band would
// give -2, above the window's top.
TEST(WindowGeometry, HeaderTitleStaysInsideTheWindow) {
    struct Case {
        const char* what;
        float paddingY;
        bool logo;
        float logoHeight;
        float titleTop;
    };
    // pad-y 10, offset-y -2, title 12 px: the carried schema's values.
    const Case cases[] = {
        {"the base schema's 36 px band, logo", 36, true, 16, 10},
        {"a skin's 12 px band, logo: centred on the logo as in the base band", 12, true, 16, 10},
        {"a 12 px band without a logo: room for the title and pad-y", 12, false, 0, 8},
        {"a tall 60 px band: centred in it", 60, true, 40, 22},
    };
    for (const Case& c : cases) {
        const HeaderPlacement placement = placeHeader(c.paddingY, 10, -2, 12, c.logo, 1);
        EXPECT_FLOAT_EQ(placement.logoHeight, c.logoHeight) << c.what;
        EXPECT_FLOAT_EQ(placement.titleTop, c.titleTop) << c.what;
        EXPECT_GE(placement.titleTop, 0) << c.what;
    }
}

}  // namespace
}  // namespace zentara
