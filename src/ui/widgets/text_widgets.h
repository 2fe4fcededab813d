#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "ui/schema/color_value.h"

namespace zentara::ui {

// Text with a drop shadow while the backdrop is on (shadow colour 0: the theme's text shadow).
void DrawTextWithShadow(ImDrawList* drawList, ImFont* font, float fontSize, const ImVec2& pos, PackedColor color,
                        std::string_view text, float shadowOffsetX = 1.0f, float shadowOffsetY = 1.0f,
                        PackedColor shadowColor = 0);
// The current tooltip with the program's padding and the popup background. The format is a
// literal of the program; translated texts go in as "%s" arguments.
void ThemedTooltip(const char* format, ...) IM_FMTARGS(1);
// The same look for a text of several sentences, wrapped at `width` pixels.
void ThemedWrappedTooltip(const std::string& text, float width);
// This frame's tooltips once more, over an opaque popup background, on the foreground list:
// the panels' effects lie there, over every window, and no tooltip may be under them or show the
// page through. Called once, after the frame's last drawing.
void DrawTooltipsOnTop();
// A warning glyph, then the text wrapped at the window's edge, both in `color`.
void IconLabel(std::string_view text, const ImVec4& color);

// The text shortened in the middle with "..." until it fits `maxWidth`; cuts fall between
// characters, never inside a UTF-8 sequence.
std::string TruncateToWidth(std::string_view text, ImFont* font, float fontSize, float maxWidth);
// A space after every `groupLength` characters except at the end (addresses, keys).
std::string InsertGroupSpaces(std::string_view text, int groupLength);

// Where `text` breaks into lines no wider than `width`, each character `advance` wide: at its
// line feeds; after the last space that falls inside the line, the spaces going with the
// break; and inside a word too long for a line, before the character that would pass the edge,
// so a quote opening a long word stays with it. A number is a word whole with its point and
// separators, and the space between an amount and its unit ("0.5 ZNTA", "12 %") takes no
// break. Byte ranges into `text`: nothing is copied, so a secret can be laid out as well.
struct TextLine {
    std::size_t begin = 0;
    std::size_t end = 0;
};
std::vector<TextLine> BreakTextLines(std::string_view text, float width, const std::function<float(char32_t)>& advance);
// `text` in the current font, in the lines BreakTextLines gives at `width`.
void TextInLines(std::string_view text, float width);
// `text` with its lines as BreakTextLines gives them at `width` in `font` drawn at `size`, one
// line feed between each: drawn unwrapped, every line starts where the first does.
std::string WrappedText(std::string_view text, ImFont* font, float size, float width);
// `text` wrapped where Dear ImGui's wrapped text wraps (at the pushed wrap position, or the edge
// of the content region), at the breaks BreakTextLines gives: an amount is never broken inside
// its number, as Dear ImGui's own wrapping does after a point.
void TextWrappedWhole(std::string_view text);

// A clickable box showing `text` (wrapped, or with each line centred); true on the press.
bool CopyableTextBox(const char* id, std::string_view text, float width, float minHeight, bool centreLines);

// The centred icon, title and hint of an empty list.
void RenderEmptyState(const char* iconGlyph, const char* title, const char* hint);

}  // namespace zentara::ui
