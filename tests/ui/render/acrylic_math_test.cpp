/*
 * Pins down the arithmetic behind the acrylic effect with fixed inputs and expected results,
 * needing neither a window nor a GL context. Size, blur, preset and fallback choices are run from
 * tables, while rounding and clamping are probed at their edges. The noise tests follow a chain: a
 * random step and a tile hash first, then the generated textures, then a screen-sized grain
 * compared with the tile it repeats. Expected values are written out by hand, so a change to a
 * formula or limit must be matched here.
 */
#include "ui/render/acrylic_math.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zentara::ui {
namespace {

TEST(AcrylicMath, BlurTargetSizes) {
    struct Case {
        int width, height, quality, expectedWidth, expectedHeight;
    };
    // Quality 1 divides each side by four, 2 by two, and 3 keeps full size. No side goes below 64:
    // 200x100 at quality 1 would be 50x25 and becomes 64x64. At quality 2, 130 gives 65, just
    // above that floor.
    const Case cases[] = {
        {1000, 600, 1, 250, 150}, {200, 100, 1, 64, 64}, {1000, 600, 2, 500, 300},
        {1000, 600, 3, 1000, 600}, {130, 1000, 2, 65, 500},
    };
    for (const Case& c : cases) {
        const auto [w, h] = AcrylicBlurSize(c.width, c.height, c.quality);
        EXPECT_EQ(w, c.expectedWidth) << c.width << "x" << c.height << " q" << c.quality;
        EXPECT_EQ(h, c.expectedHeight) << c.width << "x" << c.height << " q" << c.quality;
    }
}

TEST(AcrylicMath, PassesAndSigmaByQuality) {
    struct Case {
        int quality;
        float radius;
        int passes;
        float sigma;
    };
    // The sigmas are 30/2, 45/2 and 30/3. Qualities 0 and 7 lie outside 1 to 3 and yield no passes
    // and no sigma.
    const Case cases[] = {{1, 30, 1, 15}, {2, 45, 2, 22.5f}, {3, 30, 3, 10}, {0, 30, 0, 0}, {7, 30, 0, 0}};
    for (const Case& c : cases) {
        const BlurPlan plan = AcrylicBlurPlan(c.quality, c.radius);
        EXPECT_EQ(plan.passes, c.passes) << c.quality;
        EXPECT_FLOAT_EQ(plan.sigma, c.sigma) << c.quality;
    }
    // A sigma of 4 reaches 10 taps, 2.5 times its value. At that ratio 30 would reach 75, but 40
    // is expected, and a tiny sigma still reaches one tap.
    EXPECT_EQ(BlurTapReach(0.2f), 1);
    EXPECT_EQ(BlurTapReach(30.0f), 40);
    EXPECT_EQ(BlurTapReach(4.0f), 10);
}

TEST(AcrylicMath, ImageAndGrainAlpha) {
    // The product with 255 is truncated: 0.95 gives 242.25, so 242. An opacity of 0.5 is raised to
    // 0.9, giving 229.5 and so 229, and 1.5 is held at 255.
    EXPECT_EQ(AcrylicImageAlpha(0.95f), 242);
    EXPECT_EQ(AcrylicImageAlpha(0.5f), 229);
    EXPECT_EQ(AcrylicImageAlpha(1.5f), 255);
    EXPECT_EQ(AcrylicGrainAlpha(0.02f, 1.0f, 6.0f), 6);
    EXPECT_EQ(AcrylicGrainAlpha(0.0f, 1.0f, 6.0f), 0);
    EXPECT_EQ(AcrylicGrainAlpha(0.02f, 0.0f, 6.0f), 0);
    EXPECT_EQ(AcrylicGrainAlpha(1.0f, 5.0f, 6.0f), 255);
}

TEST(AcrylicMath, SettingClamps) {
    EXPECT_FLOAT_EQ(ClampUiOpacity(0.1f), 0.3f);
    EXPECT_FLOAT_EQ(ClampUiOpacity(2.0f), 1.0f);
    EXPECT_FLOAT_EQ(ClampUiOpacity(0.7f), 0.7f);
    EXPECT_FLOAT_EQ(ClampBlurAmount(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(ClampNoiseOpacity(7.0f), 5.0f);
    EXPECT_FLOAT_EQ(ClampNoiseOpacity(5.0f), 5.0f);
}

TEST(AcrylicMath, Presets) {
    EXPECT_EQ(AcrylicPresetName(0), "Off");
    EXPECT_EQ(AcrylicPresetName(5), "Frosted");
    EXPECT_EQ(AcrylicPresetName(6), "?");
    // Out-of-range levels still give usable settings, quality 2 and blur 1.0, whereas the name
    // lookup answers with a question mark.
    EXPECT_EQ(AcrylicPresetQuality(-1), 2);
    EXPECT_FLOAT_EQ(AcrylicPresetBlur(9), 1.0f);
    struct Case {
        int quality;
        float blur;
        int level;
    };
    // Blur only decides between neighbouring levels of one quality, and the boundary belongs to
    // the lower: 1.25 is level 2 but 1.26 is 3, 3.25 is level 4 but 3.3 is 5. Qualities 0 and 1
    // ignore blur here, and the unknown quality 5 reads as level 3.
    const Case cases[] = {{2, 1.25f, 2}, {2, 1.26f, 3}, {0, 3.0f, 0}, {1, 4.0f, 1}, {3, 2.5f, 4},
                          {3, 3.3f, 5},  {3, 3.25f, 4}, {5, 1.0f, 3}, {2, 1.5f, 3}};
    for (const Case& c : cases) EXPECT_EQ(DetectAcrylicPreset(c.quality, c.blur), c.level) << c.quality << " " << c.blur;
}

TEST(AcrylicMath, AcrylicLevel) {
    // A level this close to zero counts as off, so the test does not depend on an exact zero.
    const AcrylicLevelSettings off = AcrylicLevel(0.0005f);
    EXPECT_FALSE(off.enabled);
    EXPECT_EQ(off.quality, 0);
    EXPECT_FLOAT_EQ(off.blurAmount, 0.0f);
    const AcrylicLevelSettings mid = AcrylicLevel(2.5f);
    EXPECT_TRUE(mid.enabled);
    EXPECT_EQ(mid.quality, 1);
    EXPECT_FLOAT_EQ(mid.blurAmount, 2.5f);
    EXPECT_FLOAT_EQ(AcrylicLevel(9.0f).blurAmount, 5.0f);
}

TEST(AcrylicMath, FallbackModes) {
    struct Case {
        AcrylicSettings settings;
        bool force;
        int forced;
        bool battery;
        int expected;
    };
    // Each settings object departs from the defaults in one field, so a wrong mode points at that
    // field.
    AcrylicSettings reduce;
    reduce.reduceTransparency = true;
    AcrylicSettings off;
    off.enabled = false;
    AcrylicSettings q0;
    q0.quality = 0;
    AcrylicSettings battery;
    battery.fallbackOnBattery = true;
    // Being on battery matters only with fallbackOnBattery set, which is why the last row still
    // blurs. A forced mode is returned as given.
    const Case cases[] = {
        {AcrylicSettings{}, false, 0, false, kAcrylicBlur}, {AcrylicSettings{}, true, 2, false, 2},
        {reduce, false, 0, false, kAcrylicSolid},           {off, false, 0, false, kAcrylicTinted},
        {q0, false, 0, false, kAcrylicTinted},              {battery, false, 0, true, kAcrylicTinted},
        {battery, false, 0, false, kAcrylicBlur},           {AcrylicSettings{}, false, 0, true, kAcrylicBlur},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeAcrylicFallbackMode(c.settings, c.force, c.forced, c.battery), c.expected);
}

TEST(AcrylicMath, RandomAndHash) {
    std::uint32_t state = 12345;
    // One xorshift step of 12345: x ^= x << 13 gives 101126201, x ^= x >> 17 gives 101126970,
    // x ^= x << 5 gives 3336926330.
    const float first = NextRandom(&state);
    EXPECT_EQ(state, 3336926330u);
    // Dividing the new state by 2^32 maps it into the range from 0 up to 1, here about 0.777.
    EXPECT_FLOAT_EQ(first, static_cast<float>(3336926330.0 / 4294967296.0));
    // Coordinates are floored, then wrapped by the tile size: 19 becomes 3 and 21.5 becomes 5.
    // Negative ones must wrap upwards, -13 to 3, which the plain % operator would not do.
    EXPECT_FLOAT_EQ(TileHash(3.2f, 5.9f, 16), TileHash(19.0f, 21.5f, 16));
    EXPECT_FLOAT_EQ(TileHash(-13.0f, 5.0f, 16), TileHash(3.0f, 5.0f, 16));
    EXPECT_NE(TileHash(1.0f, 0.0f, 16), TileHash(2.0f, 0.0f, 16));
    const float h = TileHash(7.0f, 9.0f, 256);
    EXPECT_GE(h, 0.0f);
    EXPECT_LT(h, 1.0f);
}

TEST(AcrylicMath, NoiseTextures) {
    const auto grey = MakeGreyNoise(256);
    ASSERT_EQ(grey.size(), 256u * 256u * 4u);
    unsigned char low = 255;
    unsigned char high = 0;
    for (std::size_t i = 0; i < grey.size(); i += 4) {
        EXPECT_EQ(grey[i], grey[i + 1]);
        EXPECT_EQ(grey[i + 3], 255);
        low = std::min(low, grey[i]);
        high = std::max(high, grey[i]);
    }
    EXPECT_GE(low, 63);
    EXPECT_LE(high, 191);

    const auto tile = MakeGrainTile();
    ASSERT_EQ(tile.size(), 256u * 256u * 4u);
    // First pixel: a = 0xDEADBEEF * 1664525 + 1013904223 (mod 2^32).
    const std::uint32_t a = 0xDEADBEEFu * 1664525u + 1013904223u;
    // The remainder is 0 to 224, so adding 16 gives the 16 to 240 range checked for every pixel
    // below.
    EXPECT_EQ(tile[3], ((a >> 24) % 225u) + 16u);
    for (std::size_t i = 0; i < tile.size(); i += 4) {
        EXPECT_EQ(tile[i], 255);
        EXPECT_GE(tile[i + 3], 16);
        EXPECT_LE(tile[i + 3], 240);
    }

    const auto screen = MakeScreenGrain(300, 260);
    // Column 256 repeats column 0; row 256 repeats row 0; the last repetition is cut short.
    EXPECT_EQ(screen[(0 * 300 + 256) * 4 + 3], tile[3]);
    EXPECT_EQ(screen[(256 * 300 + 5) * 4 + 3], tile[5 * 4 + 3]);
    EXPECT_EQ(screen[(10 * 300 + 299) * 4 + 3], tile[(10 * 256 + 43) * 4 + 3]);
}

}  // namespace
}  // namespace zentara::ui
