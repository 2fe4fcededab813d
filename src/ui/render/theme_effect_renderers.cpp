/*
 * Draws the animated theme effects into ImGui draw lists and computes the theme's moving colours.
 * Nothing is kept between frames: every position, phase and alpha is worked out again from
 * fx.time, the settings and, for particles, a hash of their index, so the same inputs give the
 * same picture. Border effects walk the outline with perimeterPoint, panel effects work inside the
 * rectangle they are given, and viewport effects fill the main viewport's work area. Effect
 * strength is scaled by fx.intensity and turned into a byte alpha, and shapes whose alpha comes
 * out as zero are skipped.
 */
#include "ui/render/theme_effect_renderers.h"

#include <algorithm>
#include <cmath>

#include "ui/schema/color_value.h"

namespace zentara::ui::effects {

namespace {

constexpr float kPi = 3.14159265358979f;

float uiScale() { return ThemeEffects::UiScale(); }

// trunc(value x 255), held to a byte so an oversized setting cannot spill into other channels.
int alphaOf(float value) { return std::clamp(static_cast<int>(value * 255.0f), 0, 255); }

// Replaces the alpha and keeps the colour. The clamp stops a negative or oversized value from
// wrapping when it is shifted into place.
ImU32 withAlpha(ImU32 color, int alpha) {
    return (color & ~IM_COL32_A_MASK) | (static_cast<ImU32>(std::clamp(alpha, 0, 255)) << IM_COL32_A_SHIFT);
}

int channel(ImU32 color, int shift) { return static_cast<int>((color >> shift) & 0xFF); }

// Blends two colours channel by channel, with u from 0 to 1: 200 towards 100 at u = 0.25 gives
// 175. The result has alpha 0, so callers must add their own before drawing.
ImU32 lerpRgb(ImU32 a, ImU32 b, float u) {
    auto mix = [&](int shift) {
        const float from = static_cast<float>(channel(a, shift));
        const float to = static_cast<float>(channel(b, shift));
        return static_cast<ImU32>(static_cast<int>(from + (to - from) * u)) << shift;
    };
    return mix(IM_COL32_R_SHIFT) | mix(IM_COL32_G_SHIFT) | mix(IM_COL32_B_SHIFT);
}

// Measures of a rounded rectangle, used to choose how many line segments an outline needs.
struct Outline {
    float width = 0.0f;
    float height = 0.0f;
    float radius = 0.0f;
    int cornerSegments = 0;
    float length = 0.0f;
};

// The radius is held to half the shorter side. cornerSegments covers all four corners together:
// radius 8 gives 4 x ceil(12) = 48. length is the perimeter with square corners, which is close
// enough for a segment count.
Outline outline(const ImVec2& min, const ImVec2& max, float rounding) {
    Outline o;
    o.width = max.x - min.x;
    o.height = max.y - min.y;
    o.radius = std::min(std::min(o.width, o.height) / 2.0f, rounding);
    o.cornerSegments = o.radius > 0.5f ? 4 * static_cast<int>(std::ceil(1.5f * o.radius)) : 0;
    o.length = 2.0f * (o.width + o.height);
    return o;
}

bool on(const ThemeEffects& fx, bool effect) { return fx.enabled && effect; }

// False without an ImGui context or when the work area is empty; the viewport effects then draw
// nothing.
bool workArea(ImVec2* pos, ImVec2* size) {
    if (!ImGui::GetCurrentContext()) return false;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    *pos = viewport->WorkPos;
    *size = viewport->WorkSize;
    return size->x > 0.0f && size->y > 0.0f;
}

float fadeInOut(float g, float in, float outStart, float outLength) {
    if (g < in) return g / in;
    if (g > outStart) return (1.0f - g) / outLength;
    return 1.0f;
}

}  // namespace

// Wraps into one cycle, also for negative input: -0.25 gives 0.75. A tiny negative value can round
// up to exactly 1, so code that indexes with the result takes a modulo.
float frac(float x) {
    const float f = x - std::trunc(x);
    return f < 0.0f ? f + 1.0f : f;
}

// Maps a fraction of the outline to a point on it, running clockwise on screen from the left end
// of the top edge. Fractions wrap, so 1.25 is the same point as 0.25. An empty rectangle gives
// min.
ImVec2 perimeterPoint(const ImVec2& min, const ImVec2& max, float fraction, float rounding) {
    const float w = max.x - min.x;
    const float h = max.y - min.y;
    if (w <= 0.0f || h <= 0.0f) return min;
    const float f = frac(fraction);
    float r = std::min(std::min(w, h) / 2.0f, rounding);
    if (r < 0.5f) r = 0.0f;
    // Square corners get their own path, since arc divides by the quarter-arc length, which would
    // be zero. For 100 x 50 and fraction 0.5, d = 150 uses up the top and right edges and lands on
    // the bottom-right corner.
    if (r == 0.0f) {
        float d = f * 2.0f * (w + h);
        if (d < w) return ImVec2(min.x + d, min.y);
        d -= w;
        if (d < h) return ImVec2(max.x, min.y + d);
        d -= h;
        if (d < w) return ImVec2(max.x - d, max.y);
        d -= w;
        return ImVec2(min.x, max.y - d);
    }
    const float straightW = w - 2.0f * r;
    const float straightH = h - 2.0f * r;
    const float quarter = r * kPi / 2.0f;
    // Distance is measured along the real rounded outline, so equal steps in fraction are equal
    // steps in length and a moving point keeps its speed through corners. For 100 x 50 with radius
    // 10 the total is 160 + 60 + 62.8 = 282.8.
    float d = f * (2.0f * straightW + 2.0f * straightH + 4.0f * quarter);
    // Angles grow clockwise because y points down: -90 degrees is the top of the circle, 0 the
    // right, 90 the bottom and 180 the left.
    auto arc = [&](float cx, float cy, float startDegrees, float along) {
        const float angle = (startDegrees + 90.0f * (along / quarter)) * kPi / 180.0f;
        return ImVec2(cx + r * std::cos(angle), cy + r * std::sin(angle));
    };
    if (d < straightW) return ImVec2(min.x + r + d, min.y);
    d -= straightW;
    if (d < quarter) return arc(max.x - r, min.y + r, -90.0f, d);
    d -= quarter;
    if (d < straightH) return ImVec2(max.x, min.y + r + d);
    d -= straightH;
    if (d < quarter) return arc(max.x - r, max.y - r, 0.0f, d);
    d -= quarter;
    if (d < straightW) return ImVec2(max.x - r - d, max.y);
    d -= straightW;
    if (d < quarter) return arc(min.x + r, max.y - r, 90.0f, d);
    d -= quarter;
    if (d < straightH) return ImVec2(min.x, max.y - r - d);
    d -= straightH;
    // Float rounding can leave slightly more than a quarter arc here; the limit keeps the point
    // from running past the start of the outline.
    return arc(min.x + r, min.y + r, 180.0f, std::min(d, quarter));
}

// Treats the stops as a closed ring, so the last blends back into the first without a seam. With
// four stops, position 0.875 gives b = 3.5, halfway between the fourth stop and the first.
ImU32 rainbowColor(const ThemeEffects& fx, float position) {
    const auto& stops = fx.rainbowBorder.stops;
    if (stops.empty()) return IM_COL32(255, 255, 255, 128);
    // A single stop comes back unchanged with its own alpha; the alpha and intensity settings
    // apply from two stops on.
    if (stops.size() == 1) return stops[0];
    const std::size_t n = stops.size();
    const float b = static_cast<float>(n) * frac(position);
    const auto k = static_cast<std::size_t>(b);
    const float u = b - static_cast<float>(k);
    const ImU32 rgb = lerpRgb(stops[k % n], stops[(k + 1) % n], u);
    return withAlpha(rgb, alphaOf(fx.rainbowBorder.alpha * fx.intensity));
}

void drawRainbowBorder(const ThemeEffects& fx, ImDrawList* list, const ImVec2& min, const ImVec2& max, float rounding,
                       float thickness) {
    if (!list || !on(fx, fx.rainbowBorder.enabled) || fx.rainbowBorder.stops.empty()) return;
    const Outline o = outline(min, max, rounding);
    // More segments for longer outlines and rounder corners, within 48 to 256. A 400 x 200 panel
    // with radius 8 gets 48 + 150 = 198.
    const int n = std::clamp(static_cast<int>(static_cast<float>(o.cornerSegments) + 0.125f * o.length), 48, 256);
    ImVec2 previous = perimeterPoint(min, max, 0.0f, rounding);
    for (int i = 1; i <= n; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(n);
        const ImVec2 point = perimeterPoint(min, max, u, rounding);
        // The colour is taken at the middle of the segment, half a step before its end point.
        // Adding time moves the pattern against the drawing direction when speed is positive.
        const ImU32 color =
            rainbowColor(fx, u - 0.5f / static_cast<float>(n) + fx.time * fx.rainbowBorder.speed);
        if ((color & IM_COL32_A_MASK) != 0) list->AddLine(previous, point, color, thickness);
        previous = point;
    }
}

// Sweeps a vertical band of light from left to right, brightest in its middle.
void drawShimmer(const ThemeEffects& fx, ImDrawList* list, const ImVec2& min, const ImVec2& max, float rounding) {
    if (!list || !on(fx, fx.shimmer.enabled)) return;
    const float w = max.x - min.x;
    const float h = max.y - min.y;
    if (w <= 0.0f || h <= 0.0f) return;
    const float band = fx.shimmer.width;
    // At speeds of 0.01 or less the band still moves, one sweep per 100 units of time.
    const float p = fx.shimmer.speed > 0.01f ? frac(fx.time * fx.shimmer.speed) : frac(fx.time / 100.0f);
    // The band starts just outside the left edge and ends one band width past the right one, which
    // leaves a short pause between sweeps. With min.x = 0, w = 200 and band = 50, x runs from -50
    // to 250 and nothing shows from x = 200 on.
    const float x = min.x + (2.0f * band + w) * p - band;
    const float left = std::max(min.x, x);
    const float right = std::min(max.x, x + band);
    if (right <= left) return;
    const int peak = alphaOf(fx.intensity * fx.shimmer.alpha);
    if (peak <= 0) return;
    // Clip rectangles have square corners. An inset of 0.3 radius puts each clip corner about 0.7
    // x 1.414 = 0.99 radii from the centre of its arc, just within the rounded shape.
    const float inset = 0.3f * std::min(std::min(w, h) / 2.0f, rounding);
    const ImU32 solid = withAlpha(fx.shimmer.color, peak);
    // Same colour with zero alpha, so the gradient changes in opacity and not in hue.
    const ImU32 clear = withAlpha(fx.shimmer.color, 0);
    // The middle of the visible part, so the two halves still meet at the peak when the band is
    // cut off by an edge.
    const float centre = (left + right) / 2.0f;
    list->PushClipRect(ImVec2(min.x + inset, min.y + inset), ImVec2(max.x - inset, max.y - inset), true);
    list->AddRectFilledMultiColor(ImVec2(left, min.y), ImVec2(centre, max.y), clear, solid, solid, clear);
    list->AddRectFilledMultiColor(ImVec2(centre, min.y), ImVec2(right, max.y), solid, clear, clear, solid);
    list->PopClipRect();
}

// Soft light spots that wander over a panel. Besides the usual switches, this effect also obeys
// fx.userDisabled, and it skips panels too small to show a spot.
void drawSpecularGlare(const ThemeEffects& fx, ImDrawList* list, const ImVec2& min, const ImVec2& max,
                       float rounding) {
    if (!list || !on(fx, fx.specularGlare.enabled) || fx.userDisabled) return;
    const float w = max.x - min.x;
    const float h = max.y - min.y;
    if (w <= 20.0f || h <= 10.0f) return;
    // Panels at different places glint at different phases.
    const float phase = 0.0073f * min.x + 0.0137f * min.y;
    const float edge = std::min(w, h);
    const float inset = 0.3f * std::min(edge / 2.0f, rounding);
    const float spot = fx.specularGlare.radius * edge;
    const float omega = 2.0f * kPi * fx.specularGlare.speed;
    const float t = fx.time;
    list->PushClipRect(ImVec2(min.x + inset, min.y + inset), ImVec2(max.x - inset, max.y - inset), true);
    for (int i = 0; i < fx.specularGlare.count; ++i) {
        // Neighbouring spots are half a turn apart, so they swing to opposite sides horizontally.
        const float o = static_cast<float>(i) * kPi + phase;
        // Centres stay between 0.2 and 0.8 of the width and 0.15 and 0.65 of the height. The
        // vertical swing runs 1.618 times as fast, so the path does not close into a simple loop.
        const ImVec2 centre(min.x + (0.3f * std::sin(t * omega + o) + 0.5f) * w,
                            min.y + (0.25f * std::cos(1.618f * omega * t + 1.3f * o) + 0.4f) * h);
        // A radial falloff built from twenty discs, largest first. Their alphas add up towards the
        // middle, where all of them overlap; the factor goes from about 0.02 for the largest to
        // 0.99 for the smallest.
        for (int k = 20; k >= 1; --k) {
            const float b = static_cast<float>(k) / 20.0f;
            const int alpha = alphaOf(std::exp(-4.0f * b * b) * fx.specularGlare.intensity * fx.intensity);
            if (alpha > 0) list->AddCircleFilled(centre, b * spot, withAlpha(fx.specularGlare.color, alpha), 32);
        }
    }
    list->PopClipRect();
}

// Breathing halo outside the rectangle, made of nested outlines. It reaches glow.radius beyond min
// and max, so the list's clip rectangle must leave that much room.
void drawGlowPulse(const ThemeEffects& fx, ImDrawList* list, const ImVec2& min, const ImVec2& max, float rounding) {
    if (!list || !on(fx, fx.glowPulse.enabled)) return;
    const auto& glow = fx.glowPulse;
    const float c = glow.minAlpha + (0.5f * std::sin(2.0f * kPi * glow.speed * fx.time) + 0.5f) *
                                        (glow.maxAlpha - glow.minAlpha);
    if (c <= 0.001f) return;
    // Four rings per unit of radius, so they sit a quarter unit apart: radius 6 gives 24. Small
    // radii still get four.
    const int rings = std::max(4, static_cast<int>(4.0f * glow.radius));
    const int h = alphaOf(c * fx.intensity);
    for (int i = 1; i <= rings; ++i) {
        const float l = static_cast<float>(i) / static_cast<float>(rings);
        const int alpha = static_cast<int>(std::exp(-3.0f * l * l) * static_cast<float>(h));
        if (alpha <= 0) continue;
        const float o = static_cast<float>(i) * glow.radius / static_cast<float>(rings);
        // Outer rings are rounder, thinner and fainter. The minimum thickness of 0.5 keeps them
        // overlapping at that spacing.
        list->AddRect(ImVec2(min.x - o, min.y - o), ImVec2(max.x + o, max.y + o), withAlpha(glow.color, alpha),
                      rounding + 0.5f * o, 0, std::max(0.5f, 1.5f * (1.0f - l)));
    }
}

// Outlines the rectangle in a colour that swings between colorA and colorB. phase is in whole
// cycles, so 0.5 is the opposite point of the swing; alphaFactor lets drawPanelEdgeTrace ask for a
// weaker border.
void drawGradientBorder(const ThemeEffects& fx, ImDrawList* list, const ImVec2& min, const ImVec2& max, float rounding,
                        float phase, float alphaFactor) {
    if (!list || !on(fx, fx.gradientBorder.enabled)) return;
    const auto& border = fx.gradientBorder;
    const float u = 0.5f * std::sin(2.0f * kPi * (fx.time * border.speed + phase)) + 0.5f;
    const ImU32 rgb = lerpRgb(border.colorA, border.colorB, u);
    const int f = static_cast<int>(alphaFactor * border.alpha * fx.intensity * 255.0f);
    const int g = std::clamp(f, 0, 255);
    if (g <= 0) return;
    list->AddRect(min, max, withAlpha(rgb, g), rounding, 0, border.thickness);
    // A thin second outline just outside the first softens its edge at a third of the alpha, for
    // example 40 beside 120. It is left out when that third would be zero.
    if (f > 2 && g / 3 > 0)
        list->AddRect(ImVec2(min.x - border.thickness, min.y - border.thickness),
                      ImVec2(max.x + border.thickness, max.y + border.thickness), withAlpha(rgb, g / 3),
                      rounding + 0.5f * border.thickness, 0, 1.0f);
}

// A bright point that runs round the outline with a fading tail. trace.length is the tail's share
// of the whole perimeter.
void drawEdgeTrace(const ThemeEffects& fx, ImDrawList* list, const ImVec2& min, const ImVec2& max, float rounding) {
    if (!list || !on(fx, fx.edgeTrace.enabled)) return;
    const auto& trace = fx.edgeTrace;
    const Outline o = outline(min, max, rounding);
    const float head = frac(fx.time * trace.speed);
    // The segment count follows the tail's length, not the whole outline: a 400 x 200 panel with
    // radius 8 and length 0.25 gets 198 x 0.25 + 8, cut to 57.
    const int n = std::clamp(
        static_cast<int>((static_cast<float>(o.cornerSegments) + 0.125f * o.length) * trace.length + 8.0f), 24, 128);
    ImVec2 previous = perimeterPoint(min, max, head, rounding);
    for (int i = 1; i <= n; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(n);
        const ImVec2 point = perimeterPoint(min, max, frac(head - trace.length * u), rounding);
        // Squared falloff: halfway down the tail a quarter of the alpha is left, and the end
        // reaches zero.
        const int alpha = alphaOf((1.0f - u) * (1.0f - u) * trace.alpha * fx.intensity);
        if (alpha > 0) list->AddLine(previous, point, withAlpha(trace.color, alpha), trace.thickness);
        previous = point;
    }
    // The head dot is drawn last so that it covers the start of the tail.
    const int headAlpha = alphaOf(fx.intensity * trace.alpha);
    if (headAlpha > 0)
        list->AddCircleFilled(perimeterPoint(min, max, head, rounding), 1.5f * trace.thickness,
                              withAlpha(trace.color, headAlpha), 8);
}

// Sparks that rise from the bottom edge, shrink and fade. No clip rectangle is set here, so their
// sway and the end of their rise can go past the panel.
void drawEmberRise(const ThemeEffects& fx, ImDrawList* list, const ImVec2& min, const ImVec2& max) {
    if (!list || !on(fx, fx.emberRise.enabled)) return;
    const auto& ember = fx.emberRise;
    const float w = max.x - min.x;
    const float h = max.y - min.y;
    if (w <= 0.0f || h <= 0.0f || ember.count <= 0) return;
    const float s = uiScale();
    const float t = fx.time;
    for (int i = 0; i < ember.count; ++i) {
        const float fi = static_cast<float>(i);
        // g is the ember's life from 0 to 1. Steps of the golden ratio spread the embers evenly
        // over the cycle for any count, so they do not rise in groups.
        const float g = frac(t * ember.speed + 0.618034f * fi);
        // The first sine depends on the index alone and gives each ember a fixed column; the
        // second adds a slow sway of up to 4 scaled pixels.
        const float x = min.x + (0.5f * std::sin(127.1f * (fi + 1.0f)) + 0.5f) * w + 4.0f * s * std::sin(0.7f * t + 2.4f * fi);
        const float y = max.y - (h + 8.0f) * g;
        const float radius = (1.0f - 0.4f * g) * ember.particleSize;
        const int alpha = alphaOf(fadeInOut(g, 0.15f, 0.7f, 0.3f) * ember.alpha * fx.intensity);
        if (alpha <= 0) continue;
        list->AddCircleFilled(ImVec2(x, y), radius, withAlpha(ember.color, alpha), 6);
        // Brighter embers get a halo of twice the radius at a quarter of the alpha.
        if (alpha > 30) list->AddCircleFilled(ImVec2(x, y), 2.0f * radius, withAlpha(ember.color, alpha / 4), 6);
    }
}

// Lighter variant of the border, trace and ember effects for ordinary panels, with fewer segments
// and particles and about half the strength. Each part has its own minimum panel size, and
// low-spec mode turns all of them off.
void drawPanelEdgeTrace(const ThemeEffects& fx, ImDrawList* list, const ImVec2& min, const ImVec2& max,
                        float rounding) {
    if (!list || !fx.enabled || IsLowSpecMode()) return;
    const float w = max.x - min.x;
    const float h = max.y - min.y;
    // Taken from the panel's position, so panels drawn in the same frame do not move in step. A
    // panel that is moved shifts its phase as well.
    const float phase = frac(0.0137f * min.y + 0.0073f * min.x);
    if (fx.gradientBorder.enabled && fx.gradientBorder.panels && w > 80.0f && h > 40.0f)
        drawGradientBorder(fx, list, min, max, rounding, phase, 0.6f);
    if (fx.edgeTrace.enabled && w > 80.0f && h > 40.0f) {
        const auto& trace = fx.edgeTrace;
        const float head = frac(fx.time * trace.speed + phase);
        const float base = 0.6f * trace.alpha * fx.intensity;
        ImVec2 previous = perimeterPoint(min, max, head, rounding);
        // Ten segments are used whatever the panel's size, in place of the computed count in
        // drawEdgeTrace.
        for (int i = 1; i <= 10; ++i) {
            const float o = static_cast<float>(i) / 10.0f;
            const ImVec2 point = perimeterPoint(min, max, frac(head - trace.length * o), rounding);
            const int alpha = alphaOf((1.0f - o) * (1.0f - o) * base);
            if (alpha > 0) list->AddLine(previous, point, withAlpha(trace.color, alpha), 0.8f * trace.thickness);
            previous = point;
        }
        const int headAlpha = alphaOf(base);
        if (headAlpha > 0)
            list->AddCircleFilled(perimeterPoint(min, max, head, rounding), 1.2f * trace.thickness,
                                  withAlpha(trace.color, headAlpha), 6);
    }
    if (fx.emberRise.enabled && w > 120.0f && h > 60.0f) {
        const auto& ember = fx.emberRise;
        const float seed = 0.013f * min.x + 0.031f * min.y;
        // A third of the configured count, but two for any setting below nine: 8 gives 2 and 12
        // gives 4.
        const int n = ember.count < 9 ? 2 : ember.count / 3;
        const float f = 0.5f * ember.alpha * fx.intensity;
        // Embers rise to 6 pixels above the panel; the clip lets 4 of them show and must be popped
        // after the loop.
        list->PushClipRect(ImVec2(min.x - 2.0f, min.y - 4.0f), ImVec2(max.x + 2.0f, max.y + 2.0f), true);
        for (int j = 0; j < n; ++j) {
            const float fj = static_cast<float>(j);
            const float g = frac(fx.time * ember.speed + 0.618034f * fj + seed);
            const int alpha = alphaOf(f * fadeInOut(g, 0.15f, 0.7f, 0.3f));
            if (alpha <= 0) continue;
            const ImVec2 centre(min.x + (0.5f * std::sin(127.1f * (fj + 1.0f) + 100.0f * seed) + 0.5f) * w +
                                    3.0f * std::sin(0.7f * fx.time + 2.4f * fj + seed),
                                max.y - (h + 6.0f) * g);
            list->AddCircleFilled(centre, 0.8f * ember.particleSize * (1.0f - 0.4f * g), withAlpha(ember.color, alpha), 6);
        }
        list->PopClipRect();
    }
}

// Embers over the whole work area: three times the configured count at 0.6 of the speed and 0.4 of
// the alpha.
void drawViewportEmbers(const ThemeEffects& fx, ImDrawList* list) {
    if (!list || !on(fx, fx.emberRise.enabled)) return;
    ImVec2 pos;
    ImVec2 size;
    if (!workArea(&pos, &size)) return;
    const auto& ember = fx.emberRise;
    const float s = uiScale();
    const float t = fx.time;
    const float f = 0.4f * ember.alpha * fx.intensity;
    for (int i = 0; i < 3 * ember.count; ++i) {
        const float fi = static_cast<float>(i);
        const float g = frac(0.6f * t * ember.speed + 0.618034f * fi);
        // The large factor turns the sine into a scattered value from 0 to 1. It depends on the
        // index alone, so an ember keeps its column from frame to frame.
        const float hash = frac(43758.547f * std::sin(127.1f * (fi + 1.0f)));
        // Fades in over the first tenth of the life and out over the last quarter; at g = 0.875
        // half of f is left. Both ramps meet f exactly, so there is no step in brightness.
        const float level = g < 0.1f ? f * g / 0.1f : g > 0.75f ? 4.0f * f * (1.0f - g) : f;
        const int alpha = alphaOf(level);
        if (alpha <= 0) continue;
        const ImVec2 centre(pos.x + hash * size.x + 8.0f * s * std::sin(0.5f * t + 1.7f * fi), pos.y + size.y * (1.0f - g));
        const float radius = 0.8f * ember.particleSize * (1.0f - 0.3f * g);
        list->AddCircleFilled(centre, radius, withAlpha(ember.color, alpha), 6);
        if (alpha > 20) list->AddCircleFilled(centre, 2.5f * radius, withAlpha(ember.color, alpha / 5), 6);
    }
}

// Grains that cross the work area from right to left, with gusts, a slanted drift and motion
// streaks. Off in low-spec mode.
void drawSandstorm(const ThemeEffects& fx, ImDrawList* list) {
    if (!list || !on(fx, fx.sandstorm.enabled) || IsLowSpecMode()) return;
    ImVec2 pos;
    ImVec2 size;
    if (!workArea(&pos, &size)) return;
    const auto& sand = fx.sandstorm;
    const float t = fx.time;
    const float theta = sand.windAngle * kPi / 180.0f;
    const float gust = sand.gustStrength * std::sin(2.0f * kPi * sand.gustSpeed * t) + 1.0f;
    // The lower limit on the cosine avoids a division by zero for a vertical wind.
    const float travel = size.x + size.y * std::fabs(std::sin(theta) / std::max(std::cos(theta), 0.01f));
    // Starts at 1 because the sine of 0 would make all three hashes of the first grain zero.
    for (int i = 1; i <= sand.count; ++i) {
        const float fi = static_cast<float>(i);
        const float w = fi - 1.0f;
        // Three independent hashes per grain: q sets its speed, v its height and size, z its
        // opacity.
        const float q = frac(43758.547f * std::sin(127.1f * fi));
        const float v = frac(27183.328f * std::sin(269.5f * fi));
        const float z = frac(15731.793f * std::sin(419.3f * fi));
        const float speedFactor = q + 0.5f;
        const float opacity = 0.5f * z + 0.5f;
        const float progress = frac(0.618034f * w + sand.speed * t * speedFactor * gust);
        // Base height, then the drift along the wind, then two small wobbles. The second wobble
        // follows the gust frequency.
        float y = pos.y + v * size.y + 0.3f * progress * size.y * std::sin(theta) +
                  0.04f * size.y * std::sin(3.7f * w + 0.8f * t) +
                  0.02f * size.y * std::sin(6.28318f * sand.gustSpeed * t + 1.3f * w);
        // The offsets add up to at most 0.36 of the height, so one step up or down brings the
        // grain back into the area.
        if (y < pos.y) y += size.y;
        else if (y > pos.y + size.y) y -= size.y;
        const float x = pos.x + (1.0f - progress) * size.x + 0.1f * travel * progress * (1.0f - std::cos(theta));
        // Grains are invisible at both ends of their path, which hides the jump when progress
        // wraps.
        const float fade = fadeInOut(progress, 0.1f, 0.85f, 0.15f);
        const int alpha = alphaOf(fade * opacity * sand.alpha * fx.intensity);
        if (alpha <= 0) continue;
        // From 0.4 to 1.6 times the configured size. As v also sets the height, grains that start
        // lower are larger.
        const float particle = sand.particleSize * (1.2f * v + 0.4f);
        const float streak = sand.speed * speedFactor * gust * sand.streakLength * particle;
        // Slow grains, whose streak would hardly be longer than the dot, are drawn as plain dots.
        // The others get a line with a brighter dot at its end.
        if (streak > 1.5f * particle) {
            list->AddLine(ImVec2(x, y), ImVec2(x - streak * std::cos(theta), y - 0.3f * streak * std::sin(theta)),
                          withAlpha(sand.color, alpha), 0.7f * particle);
            list->AddCircleFilled(ImVec2(x, y), 0.5f * particle, withAlpha(sand.color, std::min(3 * alpha / 2, 255)), 5);
        } else {
            list->AddCircleFilled(ImVec2(x, y), particle, withAlpha(sand.color, alpha), 6);
        }
        // One grain in eight (1, 9, 17 and so on) gets a soft halo if it is bright enough.
        if (i % 8 == 1 && alpha > 15) list->AddCircleFilled(ImVec2(x, y), 2.5f * particle, withAlpha(sand.color, alpha / 4), 8);
    }
}

// Two full-area layers: a four-corner colour wash, then a vignette over it that darkens or tints
// the edges.
void drawViewportWash(const ThemeEffects& fx, ImDrawList* list) {
    if (!list || !fx.enabled || IsLowSpecMode()) return;
    ImVec2 pos;
    ImVec2 size;
    if (!workArea(&pos, &size)) return;
    const ImVec2 end(pos.x + size.x, pos.y + size.y);
    const float t = fx.time;
    const auto& wash = fx.viewportWash;
    if (wash.enabled) {
        // Clockwise order from the top left, which is both the order AddRectFilledMultiColor takes
        // and the one the rotation steps through.
        const ImU32 clockwise[4] = {wash.topLeft, wash.topRight, wash.bottomRight, wash.bottomLeft};
        ImU32 corners[4] = {clockwise[0], clockwise[1], clockwise[2], clockwise[3]};
        if (wash.rotate > 0.001f) {
            const float h = frac(wash.rotate * t);
            for (int k = 0; k < 4; ++k) {
                // Moves each corner along the ring of four colours. With h = 0.125 the top-left
                // corner gets l = 0.125 and j = 0, halfway between topLeft and topRight; the
                // modulo joins the last colour to the first.
                const float l = frac(0.25f * static_cast<float>(k) + h);
                const int j = static_cast<int>(4.0f * l);
                corners[k] = lerpRgb(clockwise[j % 4], clockwise[(j + 1) % 4], 4.0f * l - static_cast<float>(j));
            }
        }
        const int alpha = std::min(255, static_cast<int>(wash.alpha * fx.intensity * 255.0f + 0.5f));
        if (alpha > 0) {
            float m = 1.0f;
            // The pulse dims the colour channels and leaves the alpha alone. m swings between 1 -
            // pulseDepth and 1, so a depth of 0.3 gives 0.7 to 1.
            if (wash.pulse > 0.001f)
                m = 1.0f - (1.0f - (0.5f * std::sin(2.0f * kPi * wash.pulse * t) + 0.5f)) * wash.pulseDepth;
            ImU32 shaded[4];
            for (int k = 0; k < 4; ++k) {
                auto scaled = [&](int shift) {
                    const int value = static_cast<int>(static_cast<float>(channel(corners[k], shift)) * m + 0.5f);
                    return static_cast<ImU32>(std::clamp(value, 0, 255)) << shift;
                };
                // The configured corners' own alpha is dropped; the wash has one alpha for the
                // whole area.
                shaded[k] = scaled(IM_COL32_R_SHIFT) | scaled(IM_COL32_G_SHIFT) | scaled(IM_COL32_B_SHIFT) |
                            (static_cast<ImU32>(alpha) << IM_COL32_A_SHIFT);
            }
            list->AddRectFilledMultiColor(pos, end, shaded[0], shaded[1], shaded[2], shaded[3]);
        }
    }
    const auto& vignette = fx.vignette;
    if (vignette.enabled) {
        const int alpha = alphaOf(fx.intensity * vignette.alpha);
        if (alpha <= 0) return;
        const ImU32 c = withAlpha(vignette.color, alpha);
        const ImU32 z = withAlpha(vignette.color, 0);
        const float bandH = vignette.radius * size.y;
        const float bandW = vignette.radius * size.x;
        // Four bands, each fading from its edge inwards. They overlap in the corners, where the
        // vignette is therefore stronger.
        list->AddRectFilledMultiColor(pos, ImVec2(end.x, pos.y + bandH), c, c, z, z);
        list->AddRectFilledMultiColor(ImVec2(pos.x, end.y - bandH), end, z, z, c, c);
        list->AddRectFilledMultiColor(pos, ImVec2(pos.x + bandW, end.y), c, z, z, c);
        list->AddRectFilledMultiColor(ImVec2(end.x - bandW, pos.y), end, z, c, c, z);
    }
}

// Opaque colour whose hue runs through a window of width range that starts at hue.offset and wraps
// round the colour circle. offset shifts one caller against another. While the cycle is off, a
// fixed colour is returned.
ImU32 hueColor(const ThemeEffects& fx, float offset) {
    const auto& hue = fx.hueCycle;
    if (!hue.enabled) return IM_COL32(0xFF, 0xDA, 0x00, 0xFF);
    // The remainder keeps the hue in the window: with range 0.25, an inner value of 0.6 leaves
    // 0.1, to which hue.offset is added. The minimum of 0.01 keeps fmod from dividing by zero.
    const float h = frac(std::fmod(frac(fx.time * hue.speed + hue.offset + offset), std::max(hue.range, 0.01f)) + hue.offset);
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    ImGui::ColorConvertHSVtoRGB(h, hue.saturation, hue.value, r, g, b);
    return ImGui::ColorConvertFloat4ToU32(ImVec4(r, g, b, 1.0f));
}

ImU32 positionalHueColor(const ThemeEffects& fx, float y) {
    const auto& positional = fx.positionalHue;
    if (!positional.enabled) return IM_COL32_WHITE;
    const float span = fx.viewportBottom - fx.viewportTop;
    // 0 at the top of the viewport and 1 at the bottom, held there for y outside it: with 100 to
    // 500, y = 200 gives 0.25. Without a usable height the middle colour is taken.
    const float u = span > 0.0f ? std::clamp((y - fx.viewportTop) / span, 0.0f, 1.0f) : 0.5f;
    const auto mix = [u](float a, float b) { return a + (b - a) * u; };
    return ImGui::ColorConvertFloat4ToU32(ImVec4(mix(positional.top.r, positional.bottom.r),
                                                 mix(positional.top.g, positional.bottom.g),
                                                 mix(positional.top.b, positional.bottom.b), 1.0f));
}

// Pulls a colour towards the positional hue by strength and keeps its alpha. With strength 0.5, a
// channel of 80 against 200 becomes 140. When the effect is off or strength is not positive, the
// colour comes back unchanged.
ImU32 tintByPosition(const ThemeEffects& fx, ImU32 color, float y) {
    const float strength = fx.positionalHue.strength;
    if (!fx.positionalHue.enabled || strength <= 0.0f) return color;
    const ImU32 p = positionalHueColor(fx, y);
    auto mix = [&](int shift) {
        const float c = static_cast<float>(channel(color, shift));
        const float q = static_cast<float>(channel(p, shift));
        return static_cast<ImU32>(std::clamp(static_cast<int>(c * (1.0f - strength) + q * strength), 0, 255)) << shift;
    };
    return mix(IM_COL32_R_SHIFT) | mix(IM_COL32_G_SHIFT) | mix(IM_COL32_B_SHIFT) | (color & IM_COL32_A_MASK);
}

}  // namespace zentara::ui::effects
