#pragma once

#include <imgui.h>

namespace zentara::ui {

struct GlassPanelSpec {
    float rounding = 6.0f;  // pixels, already scaled by the caller
    int fillAlpha = 18;     // 0..255; the theme's glass fill is used as is at 18
    int borderAlpha = 30;   // 0..255; the theme's border as is at 30
    float borderWidth = 1.0f;
};

// The frosted panel under cards, the sidebar, dialogs and the toast pill: a drop shadow on the
// light skins, then acrylic or the glass fill, the surface tint at the UI opacity, grain, the
// border and the panel theme effects. Drawn into `drawList`.
void DrawGlassPanel(ImDrawList* drawList, const ImVec2& min, const ImVec2& max, const GlassPanelSpec& panelLook = {});

// A card whose panel is drawn behind its content once the content's height is known: the
// content goes to channel 1 of the card's own splitter, the panel to channel 0.
struct GlassCard {
    ImDrawListSplitter splitter;
    ImDrawList* drawList = nullptr;
    ImVec2 start;
    float width = 0.0f;
    float indent = 0.0f;
    float bottomPadding = 0.0f;
    GlassPanelSpec panelLook;
};

// The same over the draw list's own splitter (no nesting of sections inside sections).
struct GlassSection {
    ImDrawList* drawList = nullptr;
    ImVec2 start;
    float width = 0.0f;
    float indent = 0.0f;
    float bottomPadding = 0.0f;
    GlassPanelSpec panelLook;
};

// What a caller does to open a card or a section: record the draw list, the cursor and the
// available width, split into two channels with channel 1 selected, then add the top padding
// and the indent.
void BeginGlassCard(GlassCard& card, const GlassPanelSpec& panelLook, float topPadding, float indent, float bottomPadding);
void EndGlassCard(GlassCard& card);
void BeginGlassSection(GlassSection& section, const GlassPanelSpec& panelLook, float topPadding, float indent,
                       float bottomPadding);
void EndGlassSection(GlassSection& section);

}  // namespace zentara::ui
