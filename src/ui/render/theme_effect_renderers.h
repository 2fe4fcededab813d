#pragma once

#include <imgui.h>

#include "ui/theme/theme_effects.h"

// The animated theme effects, drawn with Dear ImGui draw-list primitives every frame. Each
// renderer reads only the settings record, its frame time and its arguments, so its output is
// a pure function of time and geometry; particles come from fixed hashes of their index. Every
// renderer draws nothing while the master switch or its own effect is off, and every alpha
// scales with `intensity`. UI thread only, inside frame building.
namespace zentara::ui::effects {

// The point at `fraction` of the way round the rounded outline, clockwise from the top edge
// just right of the top-left corner.
ImVec2 perimeterPoint(const ImVec2& min, const ImVec2& max, float fraction, float rounding);
// x - trunc(x), plus 1 when negative.
float frac(float x);

void drawShimmer(const ThemeEffects& fx, ImDrawList* list, const ImVec2& min, const ImVec2& max, float rounding);
void drawSpecularGlare(const ThemeEffects& fx, ImDrawList* list, const ImVec2& min, const ImVec2& max, float rounding);
void drawGlowPulse(const ThemeEffects& fx, ImDrawList* list, const ImVec2& min, const ImVec2& max, float rounding);
void drawGradientBorder(const ThemeEffects& fx, ImDrawList* list, const ImVec2& min, const ImVec2& max, float rounding,
                        float phase, float alphaFactor);
void drawRainbowBorder(const ThemeEffects& fx, ImDrawList* list, const ImVec2& min, const ImVec2& max, float rounding,
                       float thickness);
void drawEdgeTrace(const ThemeEffects& fx, ImDrawList* list, const ImVec2& min, const ImVec2& max, float rounding);
void drawEmberRise(const ThemeEffects& fx, ImDrawList* list, const ImVec2& min, const ImVec2& max);
// The panel pass: gradient border, edge trace and embers sized for glass panels.
void drawPanelEdgeTrace(const ThemeEffects& fx, ImDrawList* list, const ImVec2& min, const ImVec2& max, float rounding);
void drawViewportEmbers(const ThemeEffects& fx, ImDrawList* list);
void drawSandstorm(const ThemeEffects& fx, ImDrawList* list);
// The four-corner colour wash and the vignette over the main viewport's work area.
void drawViewportWash(const ThemeEffects& fx, ImDrawList* list);

ImU32 rainbowColor(const ThemeEffects& fx, float position);
ImU32 hueColor(const ThemeEffects& fx, float offset);
ImU32 positionalHueColor(const ThemeEffects& fx, float y);
ImU32 tintByPosition(const ThemeEffects& fx, ImU32 color, float y);

}  // namespace zentara::ui::effects
