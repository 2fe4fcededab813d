#pragma once

#include <imgui.h>

namespace zentara::ui {

// The inset bevel of the sidebar buttons: a glow, a shadow toward the top-left and a highlight
// toward the bottom-right, over the rectangle grown by `inset`.
void DrawCutout(ImDrawList* drawList, const ImVec2& min, const ImVec2& max, float rounding, float inset);

// The bevel's factor of a vertex at (x, y) of an outline with centre (cx, cy) and size (w, h):
// above 1 near the top-left corner, below 0 near the bottom-right.
float CutoutEdgeFactor(float x, float y, float cx, float cy, float w, float h);

}  // namespace zentara::ui
