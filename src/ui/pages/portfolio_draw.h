#pragma once

#include <string>

#include <imgui.h>

#include "ui/schema/color_value.h"

// Drawing shared by the portfolio panel and its manage dialog. UI thread only.
namespace zentara::ui {

class MarketPageHost;

// A spacing token ('x' xs, 's' sm, 'm' md, 'l' lg) at the layout's density and scale.
float PortfolioGap(char token);
// `text` in the style, shortened from the end with "…" until it fits `room`.
std::string PortfolioFitEnd(int style, const std::string& text, float room);

// A group icon by name centred on `centre`: "pickaxe" from the pickaxe font, any other name of
// the icon table from `font` at `size`; an unknown name or a missing font draws nothing.
void DrawPortfolioIcon(ImDrawList* list, const std::string& name, const ImVec2& centre, PackedColor color, ImFont* font,
                       float size);

// The manage dialog's appearance (colour, outline, icon grid) and address sections.
void RenderPortfolioAppearanceEditor();
void RenderPortfolioAddressPicker(MarketPageHost& host);

}  // namespace zentara::ui
