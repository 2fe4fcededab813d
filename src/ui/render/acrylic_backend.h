#pragma once

#include <imgui.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ui/render/acrylic_math.h"
#include "ui/theme/acrylic_params.h"

namespace zentara::ui {

// The GL machinery behind the acrylic panels: it copies the framebuffer into a capture
// texture from a draw callback, blurs that copy with a separable Gaussian into reduced RGBA16F
// targets, and draws the blur as an ImGui image lined up with the screen, with grain over it.
// When the effect is off, unavailable or not yet captured it draws a tinted or solid
// fallback instead. It uses the GL context the ImGui OpenGL3 back-end draws with and owns only
// its own GL objects. One process-wide object; UI thread only.
//
// Every blur radius asked for in a frame keeps its own result (up to kMaxBlurResults), so
// panels with different radii each show their own blur, and a radius is blurred once per
// capture rather than once per panel.
class AcrylicBackend {
public:
    static constexpr int kMaxBlurResults = 4;

    static AcrylicBackend& instance();
    ~AcrylicBackend();
    AcrylicBackend(const AcrylicBackend&) = delete;
    AcrylicBackend& operator=(const AcrylicBackend&) = delete;

    bool init();
    void shutdown();
    void resize(int width, int height);
    void setQuality(int quality);

    // The counted capture (from the layer's draw callback) and the uncounted one used before
    // an overlay is drawn over a finished page.
    void captureBackgroundDirect();
    void captureBackgroundForced();

    // Blurs the capture for a radius (multiplied by blurAmount unless absolute) and returns
    // the result's texture, 0 when there is none.
    unsigned int applyBlur(float radius, bool absolute);
    void drawRect(ImDrawList* drawList, const ImVec2& min, const ImVec2& max, const ImGuiAcrylic::AcrylicParams& params,
                  float rounding);
    void drawTintedFallback(ImDrawList* drawList, const ImVec2& min, const ImVec2& max,
                            const ImGuiAcrylic::AcrylicParams& params, float rounding);

    int computeFallbackMode() const;
    bool usesFallback() const;
    ImTextureID blurredTexture() const;
    ImTextureID noiseTexture() const;

    bool initialized() const { return initialized_; }
    AcrylicSettings& settings() { return settings_; }
    const AcrylicSettings& settings() const { return settings_; }
    const std::string& backendName() const { return backendName_; }
    const std::string& rendererName() const { return rendererName_; }
    int viewportWidth() const { return viewportWidth_; }
    int viewportHeight() const { return viewportHeight_; }
    int blurWidth() const { return blurWidth_; }
    int blurHeight() const { return blurHeight_; }
    int recaptureFrames() const { return recaptureFrames_; }
    void setRecaptureFrames(int frames) { recaptureFrames_ = frames; }
    bool hasCapture() const { return hasCapture_; }
    int fallbackMode() const { return fallbackMode_; }
    void setForcedFallback(bool force, int mode) {
        forceFallback_ = force;
        forcedFallbackMode_ = mode;
    }
    void setOnBattery(bool onBattery) { onBattery_ = onBattery; }
    // How many blur passes ran since init (each radius costs its passes once per capture).
    std::uint64_t blurRuns() const { return blurRuns_; }
    // How many framebuffer copies were taken since init.
    std::uint64_t captureCount() const { return captures_; }

private:
    AcrylicBackend() = default;

    struct BlurResult {
        float radius = 0.0f;
        unsigned int texture = 0;
        unsigned int framebuffer = 0;
        std::uint64_t generation = 0;  // capture generation the blur belongs to; 0 = none
        std::uint64_t lastUse = 0;
    };

    bool createPipeline();
    void releaseResources();
    void releaseTargets();
    void createTargets();
    void copyFramebuffer();
    void invalidateBlurs();
    BlurResult* resultFor(float radius);
    void detectCapabilities();

    bool initialized_ = false;
    AcrylicSettings settings_;
    std::string backendName_;
    std::string rendererName_;
    bool onBattery_ = false;
    int fallbackMode_ = kAcrylicBlur;
    int forcedFallbackMode_ = kAcrylicTinted;
    bool forceFallback_ = false;
    int viewportWidth_ = 0;
    int viewportHeight_ = 0;
    int noiseSize_ = 256;
    int recaptureFrames_ = 2;
    bool hasCapture_ = false;
    std::uint64_t captureGeneration_ = 1;
    std::uint64_t useCounter_ = 0;
    std::uint64_t blurRuns_ = 0;
    std::uint64_t captures_ = 0;
    unsigned int lastResult_ = 0;

    unsigned int captureTexture_ = 0;
    int captureWidth_ = 0;
    int captureHeight_ = 0;
    unsigned int pingTexture_ = 0;  // the horizontal pass's target
    unsigned int pingFramebuffer_ = 0;
    std::vector<BlurResult> results_;
    int blurWidth_ = 0;
    int blurHeight_ = 0;

    unsigned int program_ = 0;
    int directionLocation_ = -1;
    int resolutionLocation_ = -1;
    int radiusLocation_ = -1;
    int sourceLocation_ = -1;
    unsigned int vertexArray_ = 0;
    unsigned int vertexBuffer_ = 0;
    unsigned int sampler_ = 0;
    unsigned int noiseTexture_ = 0;
};

// The grain shared with the glass panels: a screen-sized texture (one texel per pixel, so the
// grain stays fixed to the screen) cached for one size, and a 256 x 256 tile.
ImTextureID GetScreenNoiseTexture(int width, int height, int* outWidth, int* outHeight);
ImTextureID GetNoiseTile(int* outEdge);
void DrawNoiseOverlay(ImDrawList* drawList, const ImVec2& min, const ImVec2& max, ImU32 color);
// Forgets the cached grain textures (their GL context is going away).
void ReleaseNoiseTextures();

}  // namespace zentara::ui
