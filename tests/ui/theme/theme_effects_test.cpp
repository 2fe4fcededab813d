/*
 * Loads small [effects] sections into the shared UISchema and checks what ThemeEffects makes of
 * them. Each step needs two calls in order: load() fills the schema, then loadFromSchema() copies
 * it into the ThemeEffects instance. That instance is shared by the tests, so values can carry
 * over from one load to the next, and some checks depend on exactly that.
 */
#include "ui/theme/theme_effects.h"

#include <gtest/gtest.h>

#include "ui/schema/ui_schema.h"
#include "util/logger.h"

namespace zentara::ui {
namespace {

// Puts a palette in front of the given keys, so "var(--primary)" has #F64740 to refer to. The
// ASSERT leaves only this helper; the calling test goes on.
void load(const std::string& effects) {
    ASSERT_TRUE(UISchema::instance().loadFromString("[theme.palette]\n--primary = \"#F64740\"\n[effects]\n" + effects,
                                                    "test"));
}

// Holds only while nothing has been loaded into the shared instance, so this test must come first.
TEST(ThemeEffects, InitialValues) {
    const ThemeEffects& e = ThemeEffects::instance();
    EXPECT_TRUE(e.enabled);
    EXPECT_FALSE(e.glowPulse.enabled);
    EXPECT_EQ(e.glowPulse.color, 0xFFFFFFFFu);
    EXPECT_EQ(e.sandstorm.count, 80);
}

TEST(ThemeEffects, SwitchesCountsAndNumbers) {
    struct Case {
        const char* effects;
        bool glow;
        std::int32_t embers;
    };
    // A switch is on above 0.5, so 0.5 itself is off and 0.51 is on. A count is cut to a whole
    // number, 7.9 to 7, and -3 gives the same 8 as a missing key. The last case also shows that a
    // missing switch goes back to off.
    const Case cases[] = {
        {"glow-pulse-enabled = { size = 0.5 }\nember-rise-count = { size = 7.9 }\n", false, 7},
        {"glow-pulse-enabled = { size = 0.51 }\nember-rise-count = { size = -3 }\n", true, 8},
        {"", false, 8},
    };
    for (const Case& c : cases) {
        load(c.effects);
        ThemeEffects::instance().loadFromSchema();
        EXPECT_EQ(ThemeEffects::instance().glowPulse.enabled, c.glow) << c.effects;
        EXPECT_EQ(ThemeEffects::instance().emberRise.count, c.embers) << c.effects;
    }
}

TEST(ThemeEffects, PixelSizesFollowTheUiScale) {
    load("shimmer-width = { size = 80 }\n");
    // The scale is applied while loading: 80 * 1.25 = 100. The source can therefore be removed
    // before the values are checked.
    ThemeEffects::SetUiScaleSource([] { return 1.25f; });
    ThemeEffects::instance().loadFromSchema();
    ThemeEffects::SetUiScaleSource(nullptr);
    EXPECT_FLOAT_EQ(ThemeEffects::instance().shimmer.width, 100.0f);
    EXPECT_FLOAT_EQ(ThemeEffects::instance().glowPulse.radius, 5.0f);
}

TEST(ThemeEffects, ColoursAndKeptColours) {
    load("viewport-wash-tl = { color = \"#112233\" }\ngradient-border-color-a = { color = \"var(--primary)\" }\n"
         "glow-pulse-color = { color = \"rgba(1,2,3,1)\" }\npositional-hue-top = { color = \"var(--primary)\" }\n"
         "positional-hue-bottom = { color = \"#00000080\" }\n");
    ThemeEffects& e = ThemeEffects::instance();
    e.loadFromSchema();
    EXPECT_EQ(e.viewportWash.topLeft, packColor(0x11, 0x22, 0x33));
    EXPECT_EQ(e.gradientBorder.colorA, packColor(0xF6, 0x47, 0x40));
    EXPECT_EQ(e.glowPulse.color, packColor(1, 2, 3));
    // The hue colours do not follow variables: #F64740 would give about 0.96 red and 0.28 green,
    // but the result is white.
    EXPECT_FLOAT_EQ(e.positionalHue.top.r, 1.0f);
    EXPECT_FLOAT_EQ(e.positionalHue.top.g, 1.0f);
    EXPECT_FLOAT_EQ(e.positionalHue.bottom.a, 128.0f / 255.0f);

    // A skin without these keys keeps the corners and gradient colours of the one before.
    load("");
    e.loadFromSchema();
    EXPECT_EQ(e.viewportWash.topLeft, packColor(0x11, 0x22, 0x33));
    EXPECT_EQ(e.gradientBorder.colorA, packColor(0xF6, 0x47, 0x40));
    // Unlike the corners, the glow colour falls back to a default when its key is missing, and the
    // wash switch goes back to off.
    EXPECT_EQ(e.glowPulse.color, packColor(0xFF, 0xDA, 0x00));
    EXPECT_FALSE(e.viewportWash.enabled);
}

TEST(ThemeEffects, RainbowStops) {
    ThemeEffects& e = ThemeEffects::instance();
    // Stop 1 is absent; the gap is passed over and stop 2 becomes the second entry.
    load("rainbow-border-enabled = { size = 1 }\nrainbow-border-stop-0 = { color = \"#FF0000\" }\n"
         "rainbow-border-stop-2 = { color = \"#0000FF80\" }\n");
    e.loadFromSchema();
    ASSERT_EQ(e.rainbowBorder.stops.size(), 2u);
    EXPECT_EQ(e.rainbowBorder.stops[1], packColor(0, 0, 0xFF, 0x80));

    // Stop 1 is present but holds a size, and stop 2 is a variable. Neither is kept, which leaves
    // the red one.
    load("rainbow-border-enabled = { size = 1 }\nrainbow-border-stop-0 = { color = \"#FF0000\" }\n"
         "rainbow-border-stop-1 = { size = 1 }\nrainbow-border-stop-2 = { color = \"var(--primary)\" }\n");
    e.loadFromSchema();
    ASSERT_EQ(e.rainbowBorder.stops.size(), 1u);

    // Enabled without any stop: four default colours are used.
    load("rainbow-border-enabled = { size = 1 }\n");
    e.loadFromSchema();
    ASSERT_EQ(e.rainbowBorder.stops.size(), 4u);
    EXPECT_EQ(e.rainbowBorder.stops[0], packColor(0xFF, 0x6B, 0x9D));

    // Not enabled, and its one stop is a variable: the result is a single white stop, neither the
    // primary colour nor the four defaults.
    load("rainbow-border-stop-0 = { color = \"var(--primary)\" }\n");
    e.loadFromSchema();
    ASSERT_EQ(e.rainbowBorder.stops.size(), 1u);
    EXPECT_EQ(e.rainbowBorder.stops[0], 0xFFFFFFFFu);
}

TEST(ThemeEffects, LogLineAndShellOwnedFields) {
    std::vector<std::string> lines;
    util::Logger::instance().setCallback([&](const std::string& line) { lines.push_back(line); });
    ThemeEffects& e = ThemeEffects::instance();
    // `enabled` and `intensity` are set by hand to values other than their usual ones, to show
    // that loading a skin leaves both alone.
    e.enabled = false;
    e.intensity = 0.5f;
    load("sandstorm-enabled = { size = 1 }\nviewport-vignette-enabled = { size = 1 }\n");
    e.loadFromSchema();
    // The callback refers to the local `lines`, so it must be gone before the test returns.
    util::Logger::instance().setCallback(nullptr);
    EXPECT_FALSE(e.enabled);
    EXPECT_FLOAT_EQ(e.intensity, 0.5f);
    // Put back because later users of the shared instance would otherwise find effects off and at
    // half strength.
    e.enabled = true;
    e.intensity = 1.0f;
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("[ThemeEffects] Loaded — hue:0 rainbow:0 shimmer:0 pos_hue:0 glow:0 edge:0 ember:0 "
                                "glare:0 sand:1 wash:0 vignette:1"),
              std::string::npos);
}

}  // namespace
}  // namespace zentara::ui
