/*
 * Encodes a codepoint as UTF-8 and draws it centred on a point, using fonts from the shared
 * typography once these are loaded.
 */
#include "app/glyphs.h"

#include "ui/widgets/typography.h"

namespace zentara::ui {

std::string GlyphText(unsigned codepoint) {
    std::string text;
    if (codepoint < 0x80) {
        text += static_cast<char>(codepoint);
    } else if (codepoint < 0x800) {
        text += static_cast<char>(0xC0 | (codepoint >> 6));
        text += static_cast<char>(0x80 | (codepoint & 0x3F));
    } else if (codepoint < 0x10000) {
        // U+E5CD, for example, becomes the bytes EE 97 8D: the top four bits, then two groups of
        // six.
        text += static_cast<char>(0xE0 | (codepoint >> 12));
        text += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codepoint & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (codepoint >> 18));
        text += static_cast<char>(0x80 | ((codepoint >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codepoint & 0x3F));
    }
    return text;
}

ImFont* ShellFont(int slot) {
    const Typography& typography = Typography::instance();
    // Null also before the fonts are loaded; DrawGlyph accepts that and returns false without
    // drawing.
    if (!typography.loaded || slot < 0 || slot >= FontSlot::Count) return nullptr;
    return typography.fonts[slot];
}

bool DrawGlyph(ImDrawList* drawList, ImFont* font, unsigned codepoint, const ImVec2& centre, ImU32 color) {
    if (!font) return false;
    const std::string text = GlyphText(codepoint);
    const float size = font->FontSize;
    // The extent is the advance width and the line height, so the line box is centred, not the
    // glyph's ink.
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
    drawList->AddText(font, size, ImVec2(centre.x - extent.x * 0.5f, centre.y - extent.y * 0.5f), color, text.c_str());
    return true;
}

}  // namespace zentara::ui
