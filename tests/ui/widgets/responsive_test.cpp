/*
 * Loads small schema texts into the UISchema singleton, lets UpdateResponsiveLayout() carry them
 * into the shared ResponsiveLayout, and checks the densities, size classes and defaults that
 * follow. The layout and userFontScale outlive a test, so the fixture resets the scales and loads
 * a known text before each one.
 */
#include "ui/widgets/responsive.h"

#include <gtest/gtest.h>

#include <string>

#include "imgui_headless.h"
#include "ui/schema/ui_schema.h"
#include "ui/widgets/typography.h"

namespace zentara::ui {
namespace {

constexpr const char* kBaseLike = R"(
spacing-tokens = { xs = 2.0, sm = 4.0, md = 8.0, lg = 12.0, xl = 16.0, xxl = 24.0 }

[fonts]
body2 = 15.0

[responsive]
ref-width = 1200.0
ref-height = 650.0
min-density = 0.6
max-density = 1.2
compact-width = 500.0
compact-height = 400.0
expanded-width = 900.0
expanded-height = 700.0
)";

class ResponsiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        Typography::instance().dpiScale = 1.0f;
        userFontScale = 1.0f;
        load(kBaseLike);
    }
    void TearDown() override { userFontScale = 1.0f; }
    static void load(const std::string& text) {
        // A failed ASSERT returns from this helper alone: the layout is not updated, but a test
        // body that called load() runs on.
        ASSERT_TRUE(UISchema::instance().loadFromString(text, "responsive-test"));
        UpdateResponsiveLayout();
    }
};

TEST_F(ResponsiveTest, DensityFollowsTheAvailableHeight) {
    userFontScale = 1.2f;
    UpdateResponsiveLayout();
    EXPECT_FLOAT_EQ(ResponsiveLayout.uiScale, 1.2f);
    test::HeadlessImGui imgui;
    // 1300 is twice ref-height, so the density stops at max-density 1.2, and the user's 1.2 makes
    // it 1.44. Below, 300 / 650 is about 0.46, raised to min-density 0.6, which gives 0.72.
    imgui.inWindow(ImVec2(800, 1300), [] {
        EXPECT_FLOAT_EQ(DensityScale(), 1.2f);
        EXPECT_FLOAT_EQ(LayoutScale(), 1.44f);
    });
    imgui.inWindow(ImVec2(800, 300), [] {
        EXPECT_FLOAT_EQ(DensityScale(), 0.6f);
        EXPECT_FLOAT_EQ(LayoutScale(), 0.72f);
    });
}

TEST_F(ResponsiveTest, ClassifiesTheAvailableRegion) {
    struct Case {
        float w, h;
        ResponsiveSizeClass expected;
    };
    // One short side is enough for Compact: 480 is under 500 despite the height of 900, and 399 is
    // under 400. A height of exactly 700 does not reach Expanded.
    for (const Case& c : {Case{480, 900, ResponsiveSizeClass::Compact}, Case{1000, 760, ResponsiveSizeClass::Expanded},
                          Case{1000, 700, ResponsiveSizeClass::Normal}, Case{800, 399, ResponsiveSizeClass::Compact}}) {
        EXPECT_EQ(ClassifyResponsiveSizeFor(c.w, c.h), c.expected) << c.w << "x" << c.h;
    }
    test::HeadlessImGui imgui;
    imgui.inWindow(ImVec2(480, 900), [] { EXPECT_EQ(ClassifyResponsiveSize(), ResponsiveSizeClass::Compact); });
}

TEST_F(ResponsiveTest, MissingKeysTakeTheDefaults) {
    load("[responsive]\nref-width = 1000.0\n");
    EXPECT_FLOAT_EQ(ResponsiveLayout.refWidth, 1000.0f);
    EXPECT_FLOAT_EQ(ResponsiveLayout.refHeight, 700.0f);
    EXPECT_FLOAT_EQ(ResponsiveLayout.compactHeight, 450.0f);
    EXPECT_FLOAT_EQ(ResponsiveLayout.expandedHeight, 750.0f);
    EXPECT_FLOAT_EQ(ResponsiveLayout.glassRounding, 8.0f);
    EXPECT_FLOAT_EQ(ResponsiveLayout.spacingXxl, 24.0f);
    EXPECT_FLOAT_EQ(ChatBodyFontSize(), 12.0f);

    // A negative height gives way to the default, while zero is kept; zero allows no ratio, and
    // the density is then the maximum.
    load("[responsive]\nref-height = -1.0\n");
    EXPECT_FLOAT_EQ(ResponsiveLayout.refHeight, 700.0f);
    load("[responsive]\nref-height = 0.0\n");
    EXPECT_FLOAT_EQ(ResponsiveLayout.refHeight, 0.0f);
    EXPECT_FLOAT_EQ(DensityScaleFor(100.0f), ResponsiveLayout.maxDensity);
}

TEST_F(ResponsiveTest, RereadsWhenOnlyTheTextSizeChanged) {
    EXPECT_FLOAT_EQ(ChatBodyFontSize(), 15.0f);
    EXPECT_FLOAT_EQ(ResponsiveLayout.refHeight, 650.0f);
    // Changed under the cache's feet: nothing is re-read while generation and scales hold.
    ResponsiveLayout.refHeight = 1.0f;
    UpdateResponsiveLayout();
    EXPECT_FLOAT_EQ(ResponsiveLayout.refHeight, 1.0f);
    // A new text scale alone makes the next update read the schema again, replacing the planted 1
    // with 650.
    userFontScale = 1.1f;
    UpdateResponsiveLayout();
    EXPECT_FLOAT_EQ(ResponsiveLayout.refHeight, 650.0f);
}

}  // namespace
}  // namespace zentara::ui
