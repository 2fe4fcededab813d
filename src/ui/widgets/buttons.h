#pragma once

#include <imgui.h>

#include <string_view>

#include "ui/schema/color_value.h"

namespace zentara::ui {

// The pressed-surface look of every tactile control, over the item rectangle.
void DrawTactileOverlay(ImDrawList* drawList, const ImVec2& min, const ImVec2& max, float rounding, bool active,
                        bool hovered);

// A button with the tactile surface; no font: the type scale's button font. With one of the
// four icon fonts and a positive size the label is a glyph centred in an invisible button.
bool TactileButton(const char* label, const ImVec2& size = ImVec2(0, 0), ImFont* font = nullptr);
bool TactileSmallButton(const char* label, ImFont* font = nullptr);
// Two tactile buttons side by side, centred; out flags are set when pressed, never cleared.
void TactileButtonPair(const char* firstLabel, bool firstEnabled, const char* secondLabel, bool* firstPressed,
                       bool* secondPressed, float width = 0.0f);

enum class PillButtonVariant : int { Primary = 0, Tonal = 1, Text = 2, Danger = 3 };

bool PillButton(const char* id, const char* label, const char* iconGlyph, PillButtonVariant variant,
                float minWidth = 0.0f);
float PillButtonWidth(const char* label, const char* iconGlyph, float minWidth = 0.0f);
// The width of a TactileButton with `label` (up to any "##") in `font` (the button style's when
// null): `width`, or wider when the label and the frame's padding need more, so no language's
// label is cut short.
float ButtonWidthFor(const char* label, ImFont* font, float width);

struct IconButtonStyle {
    PackedColor textColor = 0;       // 0: palette on-surface-medium
    PackedColor hoverTextColor = 0;  // 0: textColor
    PackedColor hoverFillColor = 0;  // 0: none
    PackedColor fillColor = 0;       // 0: none
    float rounding = -1.0f;          // negative: half the height
    bool handCursor = false;
    const char* tooltip = nullptr;
};

// True on the press of the left button.
bool IconButton(const char* id, const char* glyph, ImFont* font, const ImVec2& size, const IconButtonStyle& style = {});

// A slider whose value is drawn beside it, right-aligned in `valueWidth` past its right end,
// where the grab never covers it; slider and value take `width` together. Dear ImGui's last item
// stays the slider. True while the value changes.
bool SliderWithValue(const char* id, float* value, float min, float max, std::string_view valueText, float width,
                     float valueWidth, ImGuiSliderFlags flags = ImGuiSliderFlags_AlwaysClamp);

// A row of segments with the selected one filled; the index pressed this frame, else -1.
int SegmentedControl(ImDrawList* drawList, const ImVec2& pos, float width, float height, const char* const* labels,
                     int count, int selected, ImFont* font, const char* id, float padding);

}  // namespace zentara::ui
