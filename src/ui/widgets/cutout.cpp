/*
 * Draws a bevel as three strokes of rounded outlines: a dark glow outside, then a dark and a light
 * line on the same path. Each stroke is first added to the draw list and then faded vertex by
 * vertex, according to where the vertex lies between the top-left and bottom-right corners.
 * Strengths and widths come from the UI schema and are cached until its generation changes.
 */
#include "ui/widgets/cutout.h"

#include <algorithm>
#include <cstdint>

#include "ui/schema/ui_schema.h"
#include "ui/widgets/responsive.h"

namespace zentara::ui {
namespace {

// The initial values repeat the fallbacks in settings(), which overwrites them on first use;
// change both together.
struct CutoutSettings {
    bool valid = false;
    std::uint32_t generation = 0;
    float shadowAlpha = 55;
    float highlightAlpha = 16;
    float lineWidth = 0.75f;
    float glowExpand = 1.5f;
    float glowAlpha = 35;
    float glowLineWidth = 1.5f;
};

float sidebarMetric(const char* name, float fallback) {
    const float size = UISchema::instance().element("components.sidebar", name).size;
    // Only a negative size counts as unset, so a schema can set 0 to switch a part off.
    return size >= 0.0f ? size : fallback;
}

const CutoutSettings& settings() {
    static CutoutSettings c;
    const std::uint32_t generation = UISchema::instance().generation();
    // Saves six lookups by name on every draw; a new schema generation makes them run again.
    if (c.valid && c.generation == generation) return c;
    c.valid = true;
    c.generation = generation;
    c.shadowAlpha = sidebarMetric("cutout-shadow-alpha", 55);
    c.highlightAlpha = sidebarMetric("cutout-highlight-alpha", 16);
    c.lineWidth = sidebarMetric("cutout-line-width", 0.75f);
    c.glowExpand = sidebarMetric("cutout-glow-expand", 1.5f);
    c.glowAlpha = sidebarMetric("cutout-glow-alpha", 35);
    c.glowLineWidth = sidebarMetric("cutout-glow-line-width", 1.5f);
    return c;
}

// Strokes the outline in opaque white, then recolours its vertices: the rim's anti-aliased
// fringe keeps its share of the alpha.
template <typename Factor>
void strokeRecoloured(ImDrawList* dl, const ImVec2& min, const ImVec2& max, float rounding, float width,
                      ImU32 rgb, float alphaSetting, Factor&& factor) {
    const ImVec2 c((min.x + max.x) / 2.0f, (min.y + max.y) / 2.0f);
    const float w = max.x - min.x;
    const float h = max.y - min.y;
    // Vertices from this index on belong to this stroke; earlier drawing in the list must keep its
    // colours.
    const int first = dl->VtxBuffer.Size;
    dl->AddRect(min, max, IM_COL32_WHITE, rounding, 0, width);
    const int base = static_cast<int>(alphaSetting);
    for (int i = first; i < dl->VtxBuffer.Size; ++i) {
        ImDrawVert& v = dl->VtxBuffer[i];
        const float e = CutoutEdgeFactor(v.pos.x, v.pos.y, c.x, c.y, w, h);
        const float alpha = std::clamp(static_cast<float>(base) * factor(e), 0.0f, 255.0f);
        // White was opaque, so the alpha now in the vertex is its anti-aliasing share: 1 in the
        // line, 0 at the outer fringe.
        const float share = static_cast<float>((v.col >> IM_COL32_A_SHIFT) & 0xFF) / 255.0f;
        v.col = (rgb & 0x00FFFFFFu) | (static_cast<ImU32>(alpha * share) << IM_COL32_A_SHIFT);
    }
}

}  // namespace

float CutoutEdgeFactor(float x, float y, float cx, float cy, float w, float h) {
    // Gives about 1.21 at the top-left corner, 0.5 at the centre and the other two corners, and
    // -0.21 at the bottom-right. `w` and `h` must not be zero.
    return 0.5f + 0.3536f * (-(x - cx) * 2.0f / w - (y - cy) * 2.0f / h);
}

void DrawCutout(ImDrawList* dl, const ImVec2& min, const ImVec2& max, float rounding, float inset) {
    if (!dl) return;
    const ImVec2 r0min(min.x - inset, min.y - inset);
    const ImVec2 r0max(max.x + inset, max.y + inset);
    // Also keeps the divisions by width and height away from zero.
    if (r0max.x - r0min.x < 1.0f || r0max.y - r0min.y < 1.0f) return;
    const CutoutSettings& c = settings();
    const float g = c.glowExpand * UiScale();

    strokeRecoloured(dl, ImVec2(r0min.x - g, r0min.y - g), ImVec2(r0max.x + g, r0max.y + g), rounding + inset + g,
                     c.glowLineWidth, IM_COL32_BLACK, c.glowAlpha, [](float e) {
                         // Nothing up to 0.25, full from 0.55; at 0.5 it is 0.83. The rounding
                         // grew with the rectangle, so the outlines stay parallel.
                         return e < 0.0f ? 0.0f : e > 1.0f ? 1.0f : std::clamp((e - 0.25f) / 0.3f, 0.0f, 1.0f);
                     });
    strokeRecoloured(dl, r0min, r0max, rounding + inset, c.lineWidth, IM_COL32_BLACK, c.shadowAlpha, [](float e) {
        return e < 0.0f ? 0.0f : e > 1.0f ? 1.0f : std::clamp((e - 0.3f) * 4.0f, 0.0f, 1.0f);
    });
    strokeRecoloured(dl, r0min, r0max, rounding + inset, c.lineWidth, IM_COL32_WHITE, c.highlightAlpha, [](float e) {
        // The shadow's ramp mirrored: full up to 0.45, gone from 0.7. At 0.5 both lines have 0.8,
        // so they blend at the two side corners.
        return e < 0.0f ? 1.0f : e > 1.0f ? 0.0f : std::clamp((1.0f - e - 0.3f) * 4.0f, 0.0f, 1.0f);
    });
}

}  // namespace zentara::ui
