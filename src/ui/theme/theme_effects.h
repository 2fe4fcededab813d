#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "ui/schema/color_value.h"

namespace zentara::ui {

// The animated effects a skin switches on in its [effects] table: plain settings the effect
// renderers of the rendering library read every frame. UI thread only.
struct ThemeEffects {
    struct Rgba {
        float r = 1, g = 1, b = 1, a = 1;
    };

    bool enabled = true;       // master switch
    bool userDisabled = false; // the user turned effects off: no panel border, shimmer or glare
    float time = 0;
    float intensity = 1.0f;
    float viewportTop = 0;
    float viewportBottom = 0;

    struct {
        bool enabled = false;
        float speed = 0.1f, saturation = 0.6f, value = 0.85f, range = 1.0f, offset = 0;
    } hueCycle;
    struct {
        bool enabled = false;
        float speed = 0.05f, alpha = 0.25f;
        std::vector<PackedColor> stops;
    } rainbowBorder;
    struct {
        bool enabled = false;
        float speed = 0.12f, width = 80, alpha = 0.06f, angle = 30;
        PackedColor color = 0xFFFFFFFF;
    } shimmer;
    struct {
        bool enabled = false;
        Rgba top{1.0f, 0.42f, 0.62f, 1.0f};
        Rgba bottom{0.4f, 0.91f, 0.98f, 1.0f};
        float strength = 0.3f;
    } positionalHue;
    struct {
        bool enabled = false;
        float speed = 2.0f, minAlpha = 0, maxAlpha = 0.15f, radius = 4;
        PackedColor color = 0xFFFFFFFF;  // white until the first load
    } glowPulse;
    struct {
        bool enabled = false;
        float speed = 0.3f, length = 0.2f, thickness = 1.5f, alpha = 0.6f;
        PackedColor color = 0xFFFFFFFF;
    } edgeTrace;
    struct {
        bool enabled = false;
        std::int32_t count = 8;
        float speed = 0.4f, particleSize = 1.5f, alpha = 0.5f;
        PackedColor color = packColor(0xFF, 0x78, 0x14);
    } emberRise;
    struct {
        bool enabled = false;
        bool panels = false;
        float speed = 0.15f, thickness = 1.5f, alpha = 0.6f;
        PackedColor colorA = packColor(0xCE, 0x93, 0xD8);
        PackedColor colorB = packColor(0x1A, 0x23, 0x7E);
    } gradientBorder;
    struct {
        bool enabled = false;
        float speed = 0.02f, intensity = 0.06f, radius = 0.5f;
        std::int32_t count = 2;
        PackedColor color = 0xFFFFFFFF;
    } specularGlare;
    struct {
        bool enabled = false;
        std::int32_t count = 80;
        float speed = 0.35f, windAngle = 15, particleSize = 1.5f, alpha = 0.35f, gustSpeed = 0.07f,
              gustStrength = 0.4f, streakLength = 3.0f;
        PackedColor color = packColor(0xC8, 0xA0, 0x60);
    } sandstorm;
    struct {
        bool enabled = false;
        PackedColor topLeft = packColor(0xFF, 0x64, 0x00);
        PackedColor topRight = packColor(0x44, 0x22, 0x00);
        PackedColor bottomLeft = packColor(0x44, 0x11, 0x00);
        PackedColor bottomRight = packColor(0xFF, 0x99, 0x00);
        float alpha = 0.05f, rotate = 0, pulse = 0, pulseDepth = 0;
    } viewportWash;
    struct {
        bool enabled = false;
        PackedColor color = packColor(0, 0, 0);
        float radius = 0.35f, alpha = 0.3f;
    } vignette;

    static ThemeEffects& instance();

    // Reads every effect key from the current schema; pixel sizes are multiplied by the UI
    // scale of this moment. Never touches the switches the shell owns or the frame fields.
    void loadFromSchema();
    // Time and the main viewport's work area for this frame.
    void beginFrame();

    // The UI scale (display scale times user font scale) comes from the layout code above
    // this library; 1 until it installs its source.
    static void SetUiScaleSource(std::function<float()> source);
    // The current UI scale from that source (1 without one); the effect renderers use it too.
    static float UiScale();
};

}  // namespace zentara::ui
