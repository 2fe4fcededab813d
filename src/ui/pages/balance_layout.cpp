/*
 * Provides the opening, the closing and the common blocks of the balance layouts. A layout begins
 * with BeginLayout or BeginLayoutFrame, which advances the balance animation and measures the
 * window, then draws its own blocks with the resulting LayoutFrame. It closes with EndLayout or
 * EndLayoutWithSyncBar, both of which lead to BottomSection for the address list and the recent
 * transactions. Sizes come from the schema, where a negative value means unset and selects a
 * computed default.
 */
#include "ui/pages/balance_layout.h"

#include <algorithm>

#include "i18n/i18n.h"
#include "ui/pages/address_list.h"
#include "ui/pages/balance_widgets.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"

namespace zentara::ui::balance {

namespace {

float clampRatio(float ratio, float lo, float hi) { return ratio < lo ? lo : std::min(ratio, hi); }

}  // namespace

LayoutFrame BeginLayoutFrame(WalletPagesHost& host, const char* topMarginSection) {
    UpdateBalanceLerp(&host);
    LayoutFrame frame;
    const ResponsiveLayoutValues& r = ResponsiveLayout;
    // Measured before the top margin is added, so `avail` includes that margin.
    frame.avail = ImGui::GetContentRegionAvail();
    frame.s = Scale();
    const float dpi = DpiScale();
    // The limits apply to the bare ratio and the scale comes afterwards: a ratio of 0.5 with a
    // lower limit of 0.7 and a scale of 2 gives 1.4.
    frame.hf = clampRatio(frame.avail.x / (r.refWidth * dpi), r.minHScale, r.maxHScale) * frame.s;
    frame.vf = clampRatio(frame.avail.y / (r.refHeight * dpi), r.minVScale, r.maxVScale) * frame.s;
    // One short side is enough to make the layout compact.
    frame.compact = frame.avail.x < r.compactWidth * frame.s || frame.avail.y < r.compactHeight * frame.s;
    frame.rounding = r.glassRounding * frame.s;
    frame.gap = r.cardGap * frame.s;
    frame.draw = ImGui::GetWindowDrawList();
    if (topMarginSection) {
        const float top = Size(topMarginSection, "top-margin");
        if (top >= 0) ImGui::Dummy(ImVec2(0, top));
    }
    return frame;
}

LayoutStart BeginLayout(WalletPagesHost& host, const char* topMarginSection) {
    // The frame first: its animation step moves the balances read after it.
    LayoutFrame frame = BeginLayoutFrame(host, topMarginSection);
    return {frame, host.state(), SharedDisplayedBalances(), GetColorPalette(), frame.s, LayoutScale(), frame.draw};
}

void BottomSection(WalletPagesHost& host, const LayoutFrame& frame, const char* tableHeightSection) {
    // A share of the height measured at the start of the frame, so it doesn't shrink with the
    // blocks drawn since: 0.18 of 800 is 144.
    const float reserve = SizeOr("tabs.balance", "recent-tx-reserve-ratio", 0.18f) * frame.avail.y;
    const float table = Size(tableHeightSection, "address-table-height");
    float height = 0;
    if (table >= 0) {
        height = table * frame.s;
    } else {
        // Takes what is left below the blocks already placed, so this must run after them. The
        // transaction reserve, two spacings and one H6 line are kept back from the table.
        height = ImGui::GetContentRegionAvail().y - reserve - LayoutScale() * Token('L') - FontSize(TypeStyle::H6) -
                 LayoutScale() * Token('m');
    }
    RenderSharedAddressList(&host, height, frame.avail.x, frame.rounding, frame.hf, frame.vf, reserve);
    RenderSharedRecentTransactions(&host, reserve, frame.hf, frame.vf);
}

void EndLayout(WalletPagesHost& host, const LayoutFrame& frame, const char* section, float height) {
    // Moves the cursor past a block of `height` that went to the draw list, which ImGui's layout
    // doesn't know about.
    ImGui::Dummy(ImVec2(frame.avail.x, height));
    ImGui::Dummy(ImVec2(0, frame.gap));
    BottomSection(host, frame, section);
}

void EndLayoutWithSyncBar(WalletPagesHost& host, const LayoutFrame& frame, const char* section) {
    RenderSyncBar(&host, frame.draw);
    ImGui::Dummy(ImVec2(0, frame.gap));
    BottomSection(host, frame, section);
}

void TotalHeroBlock(WalletPagesHost& host, const LayoutFrame& frame) {
    const WalletState& state = host.state();
    const ColorPalette& palette = GetColorPalette();
    const Typography& typography = Typography::instance();
    typography.textColored(TypeStyle::Overline, palette.onSurfaceMedium, tr("total_balance_label"));
    ImGui::Dummy(ImVec2(0, 2 * frame.s));
    ImFont* h2 = Font(TypeStyle::H2);
    ImFont* caption = Font(TypeStyle::Caption);
    const std::string total = FormatCoins(SharedDisplayedBalances().total);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 size = TextSize(h2, h2->FontSize, total);
    DrawTextWithShadow(frame.draw, h2, h2->FontSize, at, palette.onSurface, total);
    // Text put on the draw list takes no layout space, so an item of the measured size stands in
    // for it and gives SameLine something to follow.
    ImGui::Dummy(size);
    ImGui::SameLine();
    // Subtracting the caption's size from the bottom of the total sets the small unit text level
    // with the lower edge of the large number.
    Text(frame.draw, caption, caption->FontSize, ImVec2(ImGui::GetCursorScreenPos().x, at.y + size.y - caption->FontSize),
         palette.onSurfaceMedium, "ZNTA");
    ImGui::NewLine();
    // Uses the wallet's own total and not the displayed one, so the two lines may disagree while
    // the balance is animating.
    typography.textColored(TypeStyle::Caption, palette.onSurfaceDisabled,
                           FormatFiatTotal(state.totalBalance * state.market.priceUsd));
    RenderSyncBar(&host, frame.draw);
    ImGui::Dummy(ImVec2(0, frame.gap));
}

void TopHeroBlock(WalletPagesHost& host, const LayoutFrame& frame, const char* section, float fallback) {
    const float top = Size(section, "top-margin");
    ImGui::Dummy(ImVec2(0, top >= 0 ? top : fallback * frame.vf));
    TotalHeroBlock(host, frame);
}

// Content sets the floor in both cases. A setting of 100 at scale 1.5 with content of 120 gives
// 150, and `flexible` then plays no part; without a setting the largest of the three candidates
// wins.
float BlockHeight(const char* section, const char* heightKey, float content, float flexible, const char* minKey,
                  float minFallback, float s) {
    const float setting = Size(section, heightKey);
    if (setting >= 0) return std::max(content, setting * s);
    return std::max({flexible, SizeOr(section, minKey, minFallback) * s, content});
}

float CardPadding(const char* section, float token) {
    const float value = Size(section, "card-padding");
    // A schema value is used as it stands, and only the token fallback is scaled.
    return value >= 0 ? value : LayoutScale() * token;
}

float SparklinePad(const char* section, float s) {
    const float value = Size(section, "sparkline-pad");
    return value < 0 ? 4 * s : value * s;
}

void PriceSparkline(ImDrawList* draw, ImVec2 min, ImVec2 max, const WalletState& state, int alpha) {
    const ColorPalette& palette = GetColorPalette();
    // An unchanged price counts as a rise and takes the success colour.
    const PackedColor color = state.market.change24h >= 0 ? palette.success : palette.error;
    DrawSparkline(draw, min, max, state.market.priceHistory, Alpha(color, alpha), 1.5f);
}

void RingSector(ImDrawList* draw, ImVec2 centre, float inner, float outer, float from, float to, PackedColor color) {
    // The sector is one thick arc along the middle of the ring: radii 40 and 60 give a stroke 20
    // wide at radius 50. Angles are in radians, as ImGui's paths take them.
    draw->PathArcTo(centre, (inner + outer) / 2, from, to, 32);
    draw->PathStroke(color, ImDrawFlags_None, outer - inner);
}

}  // namespace zentara::ui::balance
