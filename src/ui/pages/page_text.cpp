/*
 * Measures and paints page text in a style of the type scale. Both operations take their font from
 * PageStyleFont and use its own size, so a measured width fits the text drawn.
 */
#include "ui/pages/page_text.h"

#include "ui/widgets/typography.h"

namespace zentara::ui {

ImFont* PageStyleFont(int style) {
    ImFont* font = Typography::instance().font(style);
    return font ? font : ImGui::GetFont();
}

ImVec2 PageTextSize(int style, const std::string& text) {
    ImFont* font = PageStyleFont(style);
    return font->CalcTextSizeA(font->FontSize, 1e9f, 0.0f, text.c_str());
}

void DrawPageText(ImDrawList* list, int style, const ImVec2& pos, PackedColor color, const std::string& text) {
    ImFont* font = PageStyleFont(style);
    list->AddText(font, font->FontSize, pos, color, text.c_str());
}

}  // namespace zentara::ui
