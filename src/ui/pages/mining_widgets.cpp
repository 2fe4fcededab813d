/*
 * Gives the network pages their small drawing helpers: text measured and painted in a given font,
 * scaled spacing, hover and tooltip handling, edge fading and icon strings. Font lookups fall back
 * to a page style, so callers get a font to draw with even when an icon slot has none. The measure
 * and text overloads without a size pass on the font's own size, which keeps measured and painted
 * text in step.
 */
#include "ui/pages/mining_widgets.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "i18n/i18n.h"
#include "ui/pages/page_text.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"

namespace zentara::ui::network_pages {

// The result is built in a 256-byte buffer, so anything past 255 characters is cut. Use it for
// short labels and numbers, not for text of unknown length.
std::string format(const char* fmt, ...) {
    char buffer[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    return buffer;
}

ImFont* styleFont(int style) { return PageStyleFont(style); }

ImFont* iconFont(int column, int fallbackStyle) {
    ImFont* font = Typography::instance().iconFont(column);
    return font ? font : PageStyleFont(fallbackStyle);
}

ImVec2 measure(ImFont* font, const std::string& value) { return measure(font, font->FontSize, value); }

// The huge width limit and the wrap width of 0 keep the text from being cut or wrapped.
ImVec2 measure(ImFont* font, float size, const std::string& value) {
    return font->CalcTextSizeA(size, 1e9f, 0.0f, value.c_str());
}

void text(ImDrawList* list, ImFont* font, const ImVec2& pos, PackedColor color, const std::string& value) {
    list->AddText(font, font->FontSize, pos, color, value.c_str());
}

void text(ImDrawList* list, ImFont* font, float size, const ImVec2& pos, PackedColor color, const std::string& value) {
    list->AddText(font, size, pos, color, value.c_str());
}

Spacing scaledSpacing() {
    const float f = DensityScale() * UiScale();
    const ResponsiveLayoutValues& v = ResponsiveLayout;
    return {v.spacingXs * f, v.spacingSm * f, v.spacingMd * f, v.spacingLg * f, v.spacingXl * f};
}

bool hovered(const ImVec2& min, const ImVec2& max) { return IsRectHoveredOutsideOverlay(min, max, true); }

void handTooltip(const std::string& tip) {
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    if (!tip.empty()) ThemedTooltip("%s", tip.c_str());
}

void warningToast(const std::string& message) {
    Notifications::instance().push(message, NotificationLevel::Warning,
                                   Notifications::durationFor("duration-warning", 3.5f));
}

void fadeListEdges(ImDrawList* list, int start, float top, float bottom, float band, bool fadeTop, bool fadeBottom) {
    if (band <= 0 || (!fadeTop && !fadeBottom)) return;
    // Only vertices added since `start` are touched, so the caller must note the buffer size
    // before drawing what should fade.
    for (int i = start; i < list->VtxBuffer.Size; ++i) {
        ImDrawVert& vertex = list->VtxBuffer[i];
        float factor = 1;
        // With top 100 and band 20, a vertex at y 105 gets 0.25, so alpha 200 becomes 50. Where
        // both edges apply, the smaller factor wins.
        if (fadeTop) factor = std::min(factor, std::clamp((vertex.pos.y - top) / band, 0.0f, 1.0f));
        if (fadeBottom) factor = std::min(factor, std::clamp((bottom - vertex.pos.y) / band, 0.0f, 1.0f));
        if (factor < 1) {
            const auto alpha = static_cast<ImU32>(static_cast<float>((vertex.col >> IM_COL32_A_SHIFT) & 0xFF) * factor);
            vertex.col = (vertex.col & ~IM_COL32_A_MASK) | (alpha << IM_COL32_A_SHIFT);
        }
    }
}

void copyInto(char (&buffer)[256], const std::string& value) {
    std::snprintf(buffer, sizeof buffer, "%s", value.c_str());
}

// Encodes as UTF-8 in one to three bytes, so code points must not exceed 0xFFFF. For example
// 0xE5CA becomes EE 97 8A.
std::string glyph(unsigned codePoint) {
    std::string out;
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return out;
}

}  // namespace zentara::ui::network_pages
