#pragma once

#include <string>

#include <imgui.h>

#include "ui/schema/color_value.h"

// Text on a draw list in the type scale, shared by the market, portfolio and explorer pages.
namespace zentara::ui {

// The style's font, or the current font while the type scale is not loaded.
ImFont* PageStyleFont(int style);
ImVec2 PageTextSize(int style, const std::string& text);
void DrawPageText(ImDrawList* list, int style, const ImVec2& pos, PackedColor color, const std::string& text);

}  // namespace zentara::ui
