/*
 * Turns acrylic settings into the numbers that drawing needs: a draw mode, the size, passes and
 * sigma of the blur, alphas, preset look-ups and noise pixels. Nothing is kept between calls; the
 * running random state belongs to the caller. Both noise makers start from fixed seeds, so equal
 * arguments give equal pixels, and the screen grain is tiled from the grain tile.
 */
#include "ui/render/acrylic_math.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace zentara::ui {

namespace {

struct Preset {
    std::string_view name;
    int quality;
    float blur;
};
// The index is the preset level, so reordering the rows changes what each level returns; the
// look-ups below also hard-code 0 to 5 as the valid range.
constexpr std::array<Preset, 6> kPresets = {{
    {"Off", 0, 0.0f},
    {"Subtle", 1, 0.6f},
    {"Light", 2, 1.0f},
    {"Standard", 2, 1.5f},
    {"Strong", 3, 2.5f},
    {"Frosted", 3, 4.0f},
}};

// Both tests are negated so that NaN, which fails each comparison, returns the high bound:
// ClampBlurAmount(NaN) is 5.
float clampRange(float value, float low, float high) {
    if (!(value < high)) return high;
    if (!(value > low)) return low;
    return value;
}

constexpr int kGrainEdge = 256;

}  // namespace

// The order sets the priority: a forced mode wins even over reduced transparency, which in turn
// wins over quality 0 or a disabled effect. The battery matters only when fallbackOnBattery is
// set.
int ComputeAcrylicFallbackMode(const AcrylicSettings& settings, bool forceFallback, int forcedMode, bool onBattery) {
    if (forceFallback) return forcedMode;
    if (settings.reduceTransparency) return kAcrylicSolid;
    if (settings.quality == 0 || !settings.enabled) return kAcrylicTinted;
    if (settings.fallbackOnBattery) return onBattery ? kAcrylicTinted : kAcrylicBlur;
    return kAcrylicBlur;
}

std::pair<int, int> AcrylicBlurSize(int viewportWidth, int viewportHeight, int quality) {
    int width = viewportWidth;
    int height = viewportHeight;
    if (quality == 1) {
        width /= 4;
        height /= 4;
    } else if (quality == 2) {
        width /= 2;
        height /= 2;
    }
    // The floor applies per axis and can change the aspect ratio: 200 x 100 at quality 1 divides
    // to 50 x 25 and becomes 64 x 64.
    return {std::max(64, width), std::max(64, height)};
}

BlurPlan AcrylicBlurPlan(int quality, float radius) {
    switch (quality) {
        case 1: return {1, radius * 0.5f};
        case 2: return {2, radius / 2.0f};
        case 3: return {3, radius / 3.0f};
        default: return {0, 0.0f};
    }
}

// Has to stay in step with the reach computed in kBlurFragment. Sigma 10 gives int(25.5) = 25 taps
// a side; sigma 16 gives 40, the cap.
int BlurTapReach(float sigma) {
    sigma = std::max(sigma, 0.5f);
    return std::clamp(static_cast<int>(sigma * 2.5f + 0.5f), 1, 40);
}

int AcrylicImageAlpha(float fallbackAlpha) {
    if (fallbackAlpha < 0.9f) return 229;
    const int alpha = static_cast<int>(fallbackAlpha * 255.0f);
    if (alpha <= 0) return 0;
    return std::min(alpha, 255);
}

int AcrylicGrainAlpha(float paramsNoise, float noiseOpacity, float maxAlpha) {
    if (!(paramsNoise > 0.0f) || !(noiseOpacity > 0.0f)) return 0;
    const float alpha = paramsNoise * noiseOpacity * maxAlpha * 50.0f;
    if (alpha >= 255.0f) return 255;
    return std::max(0, static_cast<int>(alpha));
}

float ClampBlurAmount(float value) { return clampRange(value, 0.0f, 5.0f); }
float ClampNoiseOpacity(float value) { return clampRange(value, 0.0f, 5.0f); }
float ClampUiOpacity(float value) { return clampRange(value, 0.3f, 1.0f); }

std::string_view AcrylicPresetName(int level) {
    return level >= 0 && level <= 5 ? kPresets[static_cast<std::size_t>(level)].name : "?";
}
int AcrylicPresetQuality(int level) {
    return level >= 0 && level <= 5 ? kPresets[static_cast<std::size_t>(level)].quality : 2;
}
float AcrylicPresetBlur(int level) {
    return level >= 0 && level <= 5 ? kPresets[static_cast<std::size_t>(level)].blur : 1.0f;
}

int DetectAcrylicPreset(int quality, float blurAmount) {
    if (quality == 0) return 0;
    if (quality == 1) return 1;
    if (quality != 2 && quality != 3) return 3;
    int best = 3;
    float bestDiff = 999.0f;
    for (int level = 0; level < static_cast<int>(kPresets.size()); ++level) {
        const Preset& preset = kPresets[static_cast<std::size_t>(level)];
        if (preset.quality != quality) continue;
        const float diff = std::fabs(preset.blur - blurAmount);
        if (diff < 0.01f) return level;
        if (diff < bestDiff) {
            bestDiff = diff;
            best = level;
        }
    }
    return best;
}

AcrylicLevelSettings AcrylicLevel(float level) {
    if (level < 0.001f) return {false, 0, 0.0f};
    return {true, 1, ClampBlurAmount(level)};
}

// The state must not start at zero: shifts and xors of zero stay zero, so each result would be 0.
float NextRandom(std::uint32_t* state) {
    std::uint32_t x = *state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    *state = x;
    return static_cast<float>(static_cast<double>(x) * (1.0 / 4294967296.0));
}

float TileHash(float x, float y, std::uint32_t period) {
    // Works for negative cells too: -1 wraps to all ones, and with period 256 the mask leaves 255,
    // the cell before 0.
    const std::uint32_t mask = period - 1;
    const auto xm = static_cast<std::uint32_t>(static_cast<std::int64_t>(std::floor(x))) & mask;
    const auto ym = static_cast<std::uint32_t>(static_cast<std::int64_t>(std::floor(y))) & mask;
    std::uint32_t h = xm * 374761393u + ym * 668265263u;
    h ^= h << 13;
    h ^= h >> 17;
    h ^= h << 5;
    return static_cast<float>(static_cast<double>(h) * (1.0 / 4294967296.0));
}

std::vector<unsigned char> MakeGreyNoise(int edge) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(edge) * edge * 4);
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        const float u = NextRandom(&state);
        float v = (u - 0.5f) * 0.5f + 0.5f;
        if (v >= 1.0f) v = 1.0f;
        if (v <= 0.0f) v = 0.0f;
        const auto grey = static_cast<unsigned char>(v * 255.0f);
        pixels[i] = pixels[i + 1] = pixels[i + 2] = grey;
        pixels[i + 3] = 255;
    }
    return pixels;
}

std::vector<unsigned char> MakeGrainTile() {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(kGrainEdge) * kGrainEdge * 4);
    std::uint32_t a = 0xDEADBEEFu;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        a = a * 1664525u + 1013904223u;
        pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
        // The high byte is used because the low bits of such a generator repeat after short
        // periods. A byte of 230 becomes 5 and then alpha 21.
        pixels[i + 3] = static_cast<unsigned char>(((a >> 24) % 225u) + 16u);
    }
    return pixels;
}

std::vector<unsigned char> MakeScreenGrain(int width, int height) {
    const std::vector<unsigned char> tile = MakeGrainTile();
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const unsigned char* tileRow = tile.data() + static_cast<std::size_t>(y % kGrainEdge) * kGrainEdge * 4;
        unsigned char* row = pixels.data() + static_cast<std::size_t>(y) * width * 4;
        for (int x = 0; x < width; x += kGrainEdge) {
            // The last run is cut to the row: width 600 copies 256, 256 and 88 pixels.
            const int n = std::min(kGrainEdge, width - x);
            std::memcpy(row + static_cast<std::size_t>(x) * 4, tileRow, static_cast<std::size_t>(n) * 4);
        }
    }
    return pixels;
}

}  // namespace zentara::ui
