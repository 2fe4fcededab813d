#pragma once

#include <imgui.h>

#include <string>

namespace zentara::ui {

// The UTF-8 text of one code point (the icon fonts' glyphs lie in the private use area).
std::string GlyphText(unsigned codepoint);

// A font of the type scale (a TypeStyle or FontSlot index), or null while the typography is
// not loaded, so callers draw their own stand-in.
ImFont* ShellFont(int slot);

// Draws `codepoint` of `font` centred on `centre`; returns false (drawing nothing) without a font.
bool DrawGlyph(ImDrawList* drawList, ImFont* font, unsigned codepoint, const ImVec2& centre, ImU32 color);

}  // namespace zentara::ui
