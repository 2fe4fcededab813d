/*
 * Gives the balance pages their sizes, fonts, colours and basic shapes. Lookups read the UI
 * schema, the responsive layout values and the typography, with fallbacks for unset sizes and
 * missing fonts. The drawing helpers write straight to the given ImDrawList and don't advance
 * ImGui's cursor, so callers reserve the space themselves. Clip rectangles are pushed and popped
 * in pairs within each helper.
 */
#include "ui/pages/balance_draw.h"

#include <algorithm>
#include <ctime>

#include "i18n/i18n.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/glass_panel.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/widget_colors.h"

namespace zentara::ui::balance {

namespace {

int64_t systemNow() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace

// Replacing this pointer changes the time for every caller of NowSeconds; it must stay non-null,
// as it is called unchecked.
int64_t (*NowSecondsSource)() = systemNow;
int64_t NowSeconds() { return NowSecondsSource(); }

float Size(std::string_view section, std::string_view key) { return UISchema::instance().element(section, key).size; }

float SizeOr(std::string_view section, std::string_view key, float fallback) {
    const float value = Size(section, key);
    // Only negative values fall back, so a schema size of 0 is respected.
    return value < 0 ? fallback : value;
}

float SyncBarHeight() {
    const float height = UISchema::instance().element("tabs.balance", "sync-bar").height;
    return height < 0 ? 3.0f : height;
}

float Scale() { return UiScale(); }
float DpiScale() { return ResponsiveLayout.dpiScale; }

float Token(char which) {
    const ResponsiveLayoutValues& r = ResponsiveLayout;
    // Case matters, 'l' and 'L' being different steps, and any letter not listed gives the largest
    // spacing.
    switch (which) {
        case 'x': return r.spacingXs;
        case 's': return r.spacingSm;
        case 'm': return r.spacingMd;
        case 'l': return r.spacingLg;
        case 'L': return r.spacingXl;
        default: return r.spacingXxl;
    }
}

ImFont* Font(int style) {
    ImFont* font = Typography::instance().font(style);
    return font ? font : ImGui::GetFont();
}

float FontSize(int style) { return Font(style)->FontSize; }

ImVec2 TextSize(ImFont* font, float size, std::string_view text) {
    // The wrap width of 0 turns wrapping off, so only line breaks in the text itself make it
    // taller.
    return font->CalcTextSizeA(size, 10000.0f, 0.0f, text.data(), text.data() + text.size());
}

PackedColor Resolve(std::string_view text, PackedColor fallback) { return UISchema::instance().resolveColor(text, fallback); }

PackedColor Alpha(PackedColor color, int alpha) { return WithAlpha(color, alpha); }

void Text(ImDrawList* draw, ImFont* font, float size, ImVec2 pos, PackedColor color, std::string_view text) {
    draw->AddText(font, size, pos, color, text.data(), text.data() + text.size());
}

std::string LabelWithId(const char* key, const char* id) { return std::string(tr(key)) + "##" + id; }

// Works on vertices already in the buffer, so the caller notes VtxBuffer.Size before drawing the
// content and passes it as `start`. A vertex at 105 with top 100 and fade 20 gets factor 0.25,
// taking alpha 200 to 50. Where both edges reach a vertex, the stronger fade applies.
void FadeVertexEdges(ImDrawList* draw, int start, float top, float bottom, float fade, bool fadeTop, bool fadeBottom) {
    if (!draw || fade <= 0 || (!fadeTop && !fadeBottom)) return;
    for (int i = start; i < draw->VtxBuffer.Size; ++i) {
        ImDrawVert& v = draw->VtxBuffer[i];
        float factor = 1.0f;
        if (fadeTop && v.pos.y - top < fade) factor = std::min(factor, std::clamp((v.pos.y - top) / fade, 0.0f, 1.0f));
        if (fadeBottom && bottom - v.pos.y < fade) {
            factor = std::min(factor, std::clamp((bottom - v.pos.y) / fade, 0.0f, 1.0f));
        }
        if (factor < 1.0f) {
            const auto alpha = static_cast<ImU32>(static_cast<float>((v.col >> IM_COL32_A_SHIFT) & 0xFF) * factor);
            v.col = (v.col & ~IM_COL32_A_MASK) | (alpha << IM_COL32_A_SHIFT);
        }
    }
}

void Card(ImDrawList* draw, ImVec2 min, ImVec2 max, float rounding) {
    DrawGlassPanel(draw, min, max, GlassPanelSpec{rounding, 18, 30, 1.0f});
}

void AccentEdge(ImDrawList* draw, ImVec2 min, ImVec2 max, float rounding, float width, PackedColor color) {
    // The full rounded shape is filled and then cut to the strip, so the edge follows the card's
    // corners even when narrower than the rounding.
    draw->PushClipRect(min, ImVec2(min.x + width, max.y), true);
    draw->AddRectFilled(min, max, color, rounding, ImDrawFlags_RoundCornersLeft);
    draw->PopClipRect();
}

void CardSyncBar(ImDrawList* draw, ImVec2 min, ImVec2 max, float rounding, const WalletState& state) {
    const float height = SyncBarHeight();
    const ImVec2 top(min.x, max.y - height);
    draw->PushClipRect(top, max, true);
    draw->AddRectFilled(min, max, ContrastTintColor(15), rounding);
    const float fraction = static_cast<float>(std::min(1.0, std::max(0.0, state.verificationProgress)));
    // The nested clip intersects the bar's strip, so only width changes with progress: 0.25 on a
    // 400 wide card shows 100 pixels. The fill keeps the whole card's shape, which preserves the
    // rounded bottom corners.
    draw->PushClipRect(top, ImVec2(min.x + (max.x - min.x) * fraction, max.y), true);
    draw->AddRectFilled(min, max, Alpha(GetColorPalette().warning, 200), rounding);
    draw->PopClipRect();
    draw->PopClipRect();
}

}  // namespace zentara::ui::balance
