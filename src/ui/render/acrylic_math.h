#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace zentara::ui {

// The user's acrylic settings.
struct AcrylicSettings {
    bool enabled = true;
    bool reduceTransparency = false;  // accessibility: solid fallback colours only
    float uiOpacity = 1.0f;           // 0.3 to 1
    int quality = 2;                  // 0 off, 1 low, 2 medium, 3 high
    float blurAmount = 1.0f;          // multiplies every relative blur radius, 0 to 5
    float noiseOpacity = 1.0f;        // multiplies the grain, 0 to 5
    bool fallbackOnBattery = false;
    float defaultBlurRadius = 30.0f;
};

// How a frosted rectangle is drawn.
enum AcrylicFallbackMode : int { kAcrylicBlur = 0, kAcrylicTinted = 1, kAcrylicSolid = 2 };

int ComputeAcrylicFallbackMode(const AcrylicSettings& settings, bool forceFallback, int forcedMode, bool onBattery);

// The blur pair's size: a quarter, a half or all of the viewport by quality, at least 64.
std::pair<int, int> AcrylicBlurSize(int viewportWidth, int viewportHeight, int quality);

// Passes and the Gaussian sigma of each for a radius; {0, 0} for quality 0 or unknown.
struct BlurPlan {
    int passes = 0;
    float sigma = 0.0f;
};
BlurPlan AcrylicBlurPlan(int quality, float radius);
// Taps on each side of the centre for a sigma (as the blur shader counts them).
int BlurTapReach(float sigma);

// Alpha of the blurred image for the parameters' fallback alpha.
int AcrylicImageAlpha(float fallbackAlpha);
// Alpha of the grain; 0 when either factor is not positive.
int AcrylicGrainAlpha(float paramsNoise, float noiseOpacity, float maxAlpha);

// Settings clamps of the acrylic layer.
float ClampBlurAmount(float value);
float ClampNoiseOpacity(float value);
float ClampUiOpacity(float value);

// The presets of the global settings: level 0 "Off" ... 5 "Frosted".
std::string_view AcrylicPresetName(int level);
int AcrylicPresetQuality(int level);
float AcrylicPresetBlur(int level);
int DetectAcrylicPreset(int quality, float blurAmount);
// The settings that SetAcrylicLevel stores for a level.
struct AcrylicLevelSettings {
    bool enabled = false;
    int quality = 0;
    float blurAmount = 0.0f;
};
AcrylicLevelSettings AcrylicLevel(float level);

// Noise of the grain: one xorshift step (13, 17, 5) of the state, as a float in [0, 1).
float NextRandom(std::uint32_t* state);
// A hash of the cell (x, y) that repeats every `period` (a power of two) units.
float TileHash(float x, float y, std::uint32_t period);
// The back-end's grey noise: edge x edge RGBA8, greys 63 to 191.
std::vector<unsigned char> MakeGreyNoise(int edge);
// The grain tile: 256 x 256 white RGBA8 with alphas 16 to 240.
std::vector<unsigned char> MakeGrainTile();
// Screen-sized grain: row y is tile row (y mod 256) repeated across the width.
std::vector<unsigned char> MakeScreenGrain(int width, int height);

}  // namespace zentara::ui
