/*
 * Encodes code points as text, looks fonts up by slot, and centres a glyph by measuring it before
 * drawing.
 */
#include "ui/shell/glyphs.h"

#include "ui/widgets/typography.h"
#include "ui/widgets/utf8_text.h"

namespace zentara::ui {

std::string GlyphText(unsigned codepoint) { return ui::EncodeUtf8(codepoint); }

ImFont* ShellFont(int slot) {
    const ui::Typography& typography = ui::Typography::instance();
    if (!typography.loaded || slot < 0 || slot >= ui::FontSlot::Count) return nullptr;
    return typography.fonts[slot];
}

bool DrawGlyph(ImDrawList* drawList, ImFont* font, unsigned codepoint, const ImVec2& centre, ImU32 color) {
    if (!font) return false;
    const std::string text = GlyphText(codepoint);
    const float size = font->FontSize;
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
    // AddText takes the top left corner, so half the extent is subtracted: a 20 by 16 glyph
    // centred on (100, 50) starts at (90, 42).
    drawList->AddText(font, size, ImVec2(centre.x - extent.x * 0.5f, centre.y - extent.y * 0.5f), color, text.c_str());
    return true;
}

}  // namespace zentara::ui
