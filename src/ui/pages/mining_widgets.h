#pragma once

#include <string>

#include <imgui.h>

#include "i18n/i18n.h"
#include "ui/schema/color_value.h"

// Drawing helpers shared by the mining, peers and light network pages.
namespace zentara::ui::network_pages {

// printf into a std::string; the format is always a literal of the program.
std::string format(const char* fmt, ...) IM_FMTARGS(1);

ImFont* styleFont(int style);
// The icon slot (0 small .. 3 extra large), else the text style given.
ImFont* iconFont(int column, int fallbackStyle);
ImVec2 measure(ImFont* font, const std::string& text);
ImVec2 measure(ImFont* font, float size, const std::string& text);
void text(ImDrawList* list, ImFont* font, const ImVec2& pos, PackedColor color, const std::string& value);
void text(ImDrawList* list, ImFont* font, float size, const ImVec2& pos, PackedColor color, const std::string& value);

// The spacing tokens times density and UI scale.
struct Spacing {
    float xs, sm, md, lg, xl;
};
Spacing scaledSpacing();

bool hovered(const ImVec2& min, const ImVec2& max);
// Hand cursor and a tooltip holding `tip` as plain text.
void handTooltip(const std::string& tip);
// A warning toast for the schema's warning duration, 3.5 s when it gives none.
void warningToast(const std::string& message);

// An edit buffer takes the text, cut to fit and always terminated.
void copyInto(char (&buffer)[256], const std::string& value);

// The scroll fade of a list box: the alpha of every vertex from `start` on falls to 0 across a
// `band` inside the top edge (when `fadeTop`) and the bottom edge (when `fadeBottom`), and is 0
// beyond them.
void fadeListEdges(ImDrawList* list, int start, float top, float bottom, float band, bool fadeTop, bool fadeBottom);

// Glyph texts of the icon font's code points.
std::string glyph(unsigned codePoint);

}  // namespace zentara::ui::network_pages
