// The card layouts of the balance page: classic, consolidated, dashboard and donut.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "i18n/relative_time.h"
#include "i18n/text_format.h"
#include "model/nav_page.h"
#include "ui/pages/balance_layout.h"
#include "ui/pages/balance_page.h"
#include "ui/pages/balance_widgets.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/utf8_text.h"
#include "ui/widgets/widget_colors.h"

namespace zentara::ui {

using namespace balance;

namespace {

// A hover outline on a card, with the hand cursor and the page switch for clickable ones.
void cardHover(WalletPagesHost* app, ImDrawList* draw, ImVec2 min, ImVec2 max, float rounding, float s, int page) {
    // The card is a rectangle in the draw list and not an ImGui item, so hovering is tested on its
    // corners. Callers run this after the card's contents, which puts the outline on top of them.
    if (!IsRectHoveredOutsideOverlay(min, max, true)) return;
    const int alpha = static_cast<int>(SizeOr("tabs.balance", "hover-glow-alpha", 40));
    draw->AddRect(min, max, ContrastTintColor(static_cast<unsigned>(alpha)), rounding, 0,
                  SizeOr("tabs.balance", "hover-glow-thickness", 1.5f) * s);
    // A negative page means the card leads nowhere: it gets the outline but no hand cursor and no
    // click, as the classic layout's total card does with -1.
    if (page < 0) return;
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left, false)) app->setCurrentPage(page);
}

// Writes the value in the subtitle font and its unit in the caption font. The unit is lowered by
// the difference of the two sizes so both end on the same bottom edge: with sizes 20 and 12 it
// starts 8 pixels below the value's top. Its x follows the measured width, so a longer value
// pushes it to the right.
void valueWithUnit(ImDrawList* draw, float x, float y, const std::string& value, PackedColor color, const char* unit,
                   float unitGap) {
    ImFont* valueFont = Font(TypeStyle::Subtitle1);
    ImFont* captionFont = Font(TypeStyle::Caption);
    Text(draw, valueFont, valueFont->FontSize, ImVec2(x, y), color, value);
    const float width = TextSize(valueFont, valueFont->FontSize, value).x;
    Text(draw, captionFont, captionFont->FontSize,
         ImVec2(x + width + unitGap, y + valueFont->FontSize - captionFont->FontSize), GetColorPalette().onSurfaceMedium,
         unit);
}

}  // namespace

void RenderClassicLayout(WalletPagesHost* app) {
    constexpr const char* kClassic = "tabs.balance.classic";
    // The names are bound through a const reference, which keeps the returned LayoutStart alive to
    // the end of the function. The section is passed as nullptr because this layout handles its
    // own top margin just below.
    const auto& [frame, state, shown, palette, s, L, draw] = BeginLayout(*app, nullptr);

    const float topMargin = Size(kClassic, "top-margin");
    // Three cases: a positive margin is used as it stands, a negative one gives way to the
    // page-wide "hero-pad-top" times vf, and exactly 0 adds no gap.
    if (topMargin > 0) {
        ImGui::Dummy(ImVec2(0, topMargin));
    } else if (topMargin < 0) {
        ImGui::Dummy(ImVec2(0, SizeOr("tabs.balance", "hero-pad-top", 12) * frame.vf));
    }

    ClassicGridRule rule;
    rule.columns = static_cast<int>(SizeOr(kClassic, "card-num-cols", 4));
    rule.narrowWidth = SizeOr(kClassic, "card-narrow-width", 400);
    rule.narrowColumns = static_cast<int>(SizeOr(kClassic, "card-narrow-cols", 1));
    rule.compactColumns = static_cast<int>(SizeOr(kClassic, "card-compact-cols", 2));
    rule.compactWidth = ResponsiveLayout.compactWidth;
    rule.compactHeight = ResponsiveLayout.compactHeight;
    const float availWidth = ImGui::GetContentRegionAvail().x;
    // The count is a divisor here and in the index arithmetic of the loop, so it has to be 1 or
    // more. The gaps between columns come off the width first: 1030 wide with 4 columns and gaps
    // of 10 gives cards of (1030 - 30) / 4 = 250.
    const int columns = ClassicColumnCount(rule, availWidth, frame.avail.y, s);
    const float width = (availWidth - static_cast<float>(columns - 1) * frame.gap) / static_cast<float>(columns);

    ImFont* overline = Font(TypeStyle::Overline);
    ImFont* subtitle = Font(TypeStyle::Subtitle1);
    ImFont* caption = Font(TypeStyle::Caption);
    const float P = CardPadding(kClassic, Token('l'));
    const float labelGap = SizeOr("tabs.balance", "overline-value-gap", 6) * s;
    const float valueGap = SizeOr("tabs.balance", "value-caption-gap", 4) * s;
    const float tickerGap = SizeOr(kClassic, "ticker-gap", 4) * s;
    const float content = overline->FontSize + P + labelGap + subtitle->FontSize + 2 * s + caption->FontSize + P;
    // The height aimed for when the schema sets none. It follows the frame through vf but stops
    // shrinking at 0.85: a vf of 0.6 counts as 0.85, one of 1.2 as 1.2.
    const float m = (2 * Token('l') * L + overline->FontSize + Token('m') * L + subtitle->FontSize) *
                    std::max(0.85f, frame.vf);
    const float h = BlockHeight(kClassic, "card-height", content, m, "card-min-height", 70, s);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float rounding = frame.rounding;
    const float accentWidth = SizeOr("tabs.balance", "accent-width", 4) * s;

    // The index fixes what a card shows (0 total, 1 shielded, 2 transparent, 3 market) and where
    // it goes. With 3 columns, index 3 falls to column 0 of row 1; with 2 columns, to column 1 of
    // row 1.
    for (int index = 0; index < 4; ++index) {
        const int column = index % columns;
        const int row = index / columns;
        const ImVec2 min(origin.x + static_cast<float>(column) * (width + frame.gap),
                         origin.y + static_cast<float>(row) * (h + frame.gap));
        const ImVec2 max(min.x + width, min.y + h);
        Card(draw, min, max, rounding);
        const float x = min.x + P;
        const float labelY = min.y + P;
        const float valueY = labelY + overline->FontSize + labelGap;
        const float captionY = valueY + subtitle->FontSize + valueGap;
        if (index == 0) {
            AccentEdge(draw, min, max, rounding, accentWidth, Resolve("var(--accent-total)", palette.onSurface));
            Text(draw, overline, overline->FontSize, ImVec2(x, labelY), palette.onSurfaceMedium,
                 UpperCaseText(tr("total_balance_label")));
            valueWithUnit(draw, x, valueY, FormatCoins(shown.total), palette.onSurface, "ZNTA", tickerGap);
            // The fiat line multiplies the wallet's own total, while the coins above it show the
            // animated one, so the two can differ while a change of balance is being animated.
            Text(draw, caption, caption->FontSize, ImVec2(x, captionY), palette.onSurfaceDisabled,
                 FormatFiatTotal(state.totalBalance * state.market.priceUsd));
            if (ImTextureID logo = app->coinLogoTexture()) {
                const float side = overline->FontSize + subtitle->FontSize + 4 * s;
                const int alpha = static_cast<int>(SizeOr(kClassic, "logo-opacity", 180));
                draw->AddImage(logo, ImVec2(max.x - P - side, min.y + P), ImVec2(max.x - P, min.y + P + side),
                               ImVec2(0, 0), ImVec2(1, 1), packColor(255, 255, 255, alpha));
            }
            // One line under the fiat value serves three notices, and the first that applies wins:
            // sync progress, then the mining rate, then stale data. A wallet that is syncing and
            // mining shows the sync text here.
            const float lineY = captionY + caption->FontSize + 2 * s;
            const StaleLevel stale = app->lightMode() ? StaleLevel::None
                                                      : StaleDataLevel(state.connected, state.coreUpdatedAt, NowSeconds());
            if (ShowsSyncProgress(state)) {
                char text[64];
                std::snprintf(text, sizeof text, "%s", formatText(tr("balance_syncing_pct"), state.verificationProgress * 100).c_str());
                Text(draw, caption, caption->FontSize, ImVec2(x, lineY), palette.warning, text);
                CardSyncBar(draw, min, max, rounding, state);
            } else if (state.generate && !app->lightMode()) {
                const float base = SizeOr("animations", "pulse-base-normal", 0.6f);
                const float amp = SizeOr("animations", "pulse-amp-normal", 0.4f);
                const float speed = SizeOr("animations", "pulse-speed-normal", 3.0f);
                // A sine over the ImGui clock makes the dot pulse. With the defaults it swings
                // between 0.6 - 0.4 = 0.2 and 1.0, about once in 2.1 seconds. The clamp holds
                // other schema values in 0 to 1, so the alpha computed from it stays within 0 to
                // 255.
                const float pulse = std::clamp(base + amp * std::sin(speed * static_cast<float>(ImGui::GetTime())), 0.0f, 1.0f);
                draw->AddCircleFilled(ImVec2(x + 4 * s, lineY + caption->FontSize / 2),
                                      SizeOr(kClassic, "mining-dot-radius", 3), Alpha(palette.success, static_cast<int>(pulse * 255)));
                Text(draw, caption, caption->FontSize, ImVec2(x + 12 * s, lineY), Alpha(palette.success, 200),
                     "  " + formatText(tr("balance_mining_rate"), FormatHashrate(state.localHashrate)));
            } else if (stale != StaleLevel::None) {
                const PackedColor color = stale == StaleLevel::Warning ? palette.warning : palette.error;
                char text[64];
                std::snprintf(text, sizeof text, "%s %s", tr("data_stale_prefix"),
                              formatRelativeTimeShort(state.coreUpdatedAt).c_str());
                const ImVec2 size = TextSize(caption, caption->FontSize, text);
                const ImVec2 pillMin(x, lineY);
                const ImVec2 pillMax(x + size.x + 8 * s, lineY + caption->FontSize + 4 * s);
                const float radius = (pillMax.y - pillMin.y) / 2;
                draw->AddRectFilled(pillMin, pillMax, Alpha(color, 38), radius);
                draw->AddRect(pillMin, pillMax, Alpha(color, 90), radius, 0, s);
                Text(draw, caption, caption->FontSize, ImVec2(x + 4 * s, lineY + 2 * s), color, text);
                if (IsRectHoveredOutsideOverlay(pillMin, pillMax, true)) ThemedTooltip("%s", tr("data_stale_tooltip"));
            }
            cardHover(app, draw, min, max, rounding, s, -1);
        } else if (index == 1) {
            AccentEdge(draw, min, max, rounding, accentWidth, Alpha(Resolve("var(--accent-shielded)", palette.success), 200));
            Text(draw, overline, overline->FontSize, ImVec2(x, labelY), palette.onSurfaceMedium, UpperCaseText(tr("shielded")));
            valueWithUnit(draw, x, valueY, FormatCoins(shown.shielded), palette.success, "ZNTA", tickerGap);
            const double pct = ShieldedShare(shown.shielded, shown.total, 0) * 100;
            Text(draw, caption, caption->FontSize, ImVec2(x, captionY), Alpha(palette.success, 160),
                 formatText(tr("baltab_pct_of_total_zaddr"), pct, static_cast<int>(state.shieldedAddresses.size())));
            // The badge appears for a positive amount and hangs from the top right corner. With a
            // padding b of 4 and a text 40 wide, the box runs from max.x - 52 to max.x - 4: the
            // text, 4 on both sides of it, and 4 left free at the card's edge. Vertically b is
            // shared, half above the text and half below.
            if (state.unconfirmedBalance > 0) {
                char text[64];
                std::snprintf(text, sizeof text, "+%.4f", state.unconfirmedBalance);
                const ImVec2 size = TextSize(caption, caption->FontSize, text);
                const float b = SizeOr(kClassic, "unconfirmed-badge-padding", 4) * s;
                const ImVec2 boxMin(max.x - size.x - 3 * b, min.y + P);
                const ImVec2 boxMax(max.x - b, min.y + P + size.y + b);
                draw->AddRectFilled(boxMin, boxMax, Alpha(palette.warning, 40),
                                    SizeOr(kClassic, "unconfirmed-badge-rounding", 4) * s);
                Text(draw, caption, caption->FontSize, ImVec2(boxMin.x + b, min.y + P + b / 2), palette.warning, text);
            }
            cardHover(app, draw, min, max, rounding, s, Receive);
        } else if (index == 2) {
            AccentEdge(draw, min, max, rounding, accentWidth,
                       Alpha(Resolve("var(--accent-transparent)", palette.warning), 200));
            Text(draw, overline, overline->FontSize, ImVec2(x, labelY), palette.onSurfaceMedium, UpperCaseText(tr("transparent")));
            valueWithUnit(draw, x, valueY, FormatCoins(shown.transparent), palette.warning, "ZNTA", tickerGap);
            Text(draw, caption, caption->FontSize, ImVec2(x, captionY), palette.onSurfaceDisabled,
                 formatText(tr("baltab_t_addresses_count"), static_cast<int>(state.transparentAddresses.size())));
            cardHover(app, draw, min, max, rounding, s, Receive);
        } else {
            AccentEdge(draw, min, max, rounding, accentWidth, Resolve("var(--accent-action)", palette.primary));
            const std::string label = UpperCaseText(tr("market"));
            Text(draw, overline, overline->FontSize, ImVec2(x, labelY), palette.onSurfaceMedium, label);
            const double price = state.market.priceUsd;
            const std::string value = FormatMarketPrice(price);
            valueWithUnit(draw, x, valueY, value, palette.onSurface, "USD", tickerGap);
            // A change of exactly 0 counts as rising, so it is green and carries a plus sign. For
            // a fall the sign argument is empty, as the negative number brings its own minus.
            const bool rising = state.market.change24h >= 0;
            if (price > 0) {
                Text(draw, caption, caption->FontSize, ImVec2(x, captionY), rising ? palette.success : palette.error,
                     formatText(tr("baltab_pct_change_24h"), rising ? "+" : "", state.market.change24h));
            }
            // A line needs two points. It starts to the right of the wider text row, the label or
            // the price with its unit, and is dropped when that leaves no room. In a card from 0
            // to 240 with padding 16, text 100 wide and a gap of 12, it runs from 128 to 224.
            if (state.market.priceHistory.size() >= 2) {
                const float textWidth = std::max(TextSize(overline, overline->FontSize, label).x,
                                                 TextSize(subtitle, subtitle->FontSize, value).x + tickerGap +
                                                     TextSize(caption, caption->FontSize, "USD").x);
                const float left = x + textWidth + SizeOr(kClassic, "sparkline-gap", 12) * s;
                if (left < max.x - P) {
                    PriceSparkline(draw, ImVec2(left, min.y + P), ImVec2(max.x - P, max.y - P), state, 200);
                }
            }
            cardHover(app, draw, min, max, rounding, s, Market);
        }
    }
    // The row count has to agree with index / columns in the loop, since the Dummy below is what
    // moves the cursor past the painted grid. With too few rows the address list would be laid
    // over the last cards.
    const int rows = CardGridRows(columns);
    ImGui::Dummy(ImVec2(availWidth, static_cast<float>(rows) * h + static_cast<float>(rows - 1) * frame.gap));
    ImGui::Dummy(ImVec2(0, Token('m') * L));
    BottomSection(*app, frame, kClassic);
}

// One card across the frame: logo, total and fiat value on the left, the price on the right, and
// under a divider two columns with a bar for the shielded and the transparent part. Everything is
// painted from the corner o, and EndLayout, given the height, reserves the space.
void RenderConsolidatedLayout(WalletPagesHost* app) {
    constexpr const char* kSection = "tabs.balance.consolidated";
    const auto& [frame, state, shown, palette, s, L, draw] = BeginLayout(*app, kSection);
    ImFont* h2 = Font(TypeStyle::H2);
    ImFont* overline = Font(TypeStyle::Overline);
    ImFont* caption = Font(TypeStyle::Caption);
    const float P = CardPadding(kSection, Token('l'));
    const float estimate = overline->FontSize + P + Token('s') * L + h2->FontSize + Token('s') * L + caption->FontSize +
                           Token('s') * L + FontSize(TypeStyle::Subtitle1) + P;
    const float h = BlockHeight(kSection, "card-height", estimate,
                                SizeOr(kSection, "card-height-ratio", 0.22f) * frame.avail.y, "card-min-height", 90, s);
    const ImVec2 o = ImGui::GetCursorScreenPos();
    const ImVec2 cardMax(o.x + frame.avail.x, o.y + h);
    Card(draw, o, cardMax, frame.rounding);

    float x = o.x + P;
    const float y = o.y + P;
    if (ImTextureID logo = app->coinLogoTexture()) {
        const float side = h2->FontSize + caption->FontSize + 4 * s;
        draw->AddImage(logo, ImVec2(x, y), ImVec2(x + side, y + side));
        // Total, ticker and fiat value are placed from x, so moving it past the logo shifts them
        // together; without a logo they start at the padding.
        x += side + Token('m') * L;
    }
    const std::string total = FormatCoins(shown.total);
    const ImVec2 totalSize = TextSize(h2, h2->FontSize, total);
    DrawTextWithShadow(draw, h2, h2->FontSize, ImVec2(x, y), palette.onSurface, total);
    Text(draw, caption, caption->FontSize, ImVec2(x + totalSize.x + 4 * s, y + totalSize.y - caption->FontSize),
         palette.onSurfaceMedium, "ZNTA");
    Text(draw, caption, caption->FontSize, ImVec2(x, y + totalSize.y + 2 * s), palette.onSurfaceDisabled,
         FormatFiatTotal(state.totalBalance * state.market.priceUsd));
    if (state.market.priceUsd > 0) {
        const std::string price = FormatPriceShort(state.market.priceUsd);
        const std::string change = FormatChange24h(state.market.change24h, false);
        const float right = cardMax.x - P;
        Text(draw, caption, caption->FontSize, ImVec2(right - TextSize(caption, caption->FontSize, price).x, o.y + P),
             palette.onSurfaceMedium, price);
        Text(draw, caption, caption->FontSize,
             ImVec2(right - TextSize(caption, caption->FontSize, change).x, o.y + P + caption->FontSize + 2 * s),
             state.market.change24h >= 0 ? palette.success : palette.error, change);
    }
    // The divider sits at a share of the card's height and not below the measured text, and both
    // columns hang from it. At 0.55 a card 180 high is split at 99.
    const float yd = o.y + SizeOr(kSection, "divider-y-ratio", 0.55f) * h;
    draw->AddLine(ImVec2(o.x + P, yd), ImVec2(cardMax.x - P, yd),
                  ContrastTintColor(static_cast<unsigned>(SizeOr(kSection, "divider-alpha", 20))),
                  SizeOr(kSection, "divider-thickness", 1) * s);

    const float share = static_cast<float>(ShieldedShare(shown.shielded, shown.total, 0.5));
    // Three paddings come off: left, between the columns and right. With 632 of width and a
    // padding of 16 a column is (632 - 48) / 2 = 292 wide; the second starts at 2 x 16 + 292 = 324
    // and ends 16 short of the edge.
    const float c = (frame.avail.x - 3 * P) / 2;
    const float b = std::max(SizeOr(kSection, "bar-base-height", 10) * frame.vf, SizeOr(kSection, "bar-min-height", 6));
    for (int column = 0; column < 2; ++column) {
        const bool shielded = column == 0;
        const float cx = shielded ? o.x + P : o.x + 2 * P + c;
        const float part = shielded ? share : 1 - share;
        const PackedColor color = shielded ? palette.success : palette.warning;
        const float labelY = yd + Token('s') * L;
        Text(draw, overline, overline->FontSize, ImVec2(cx, labelY), color,
             UpperCaseText(tr(shielded ? "shielded" : "transparent")));
        const float yb = labelY + overline->FontSize + 4 * s;
        draw->AddRectFilled(ImVec2(cx, yb), ImVec2(cx + c, yb + b), ContrastTintColor(15), b / 2);
        if (part > 0) draw->AddRectFilled(ImVec2(cx, yb), ImVec2(cx + c * part, yb + b), Alpha(color, 180), b / 2);
        char text[64];
        std::snprintf(text, sizeof text, "%.8f (%.0f%%)", shielded ? shown.shielded : shown.transparent,
                      static_cast<double>(part) * 100);
        Text(draw, caption, caption->FontSize, ImVec2(cx, yb + b + 2 * s), palette.onSurfaceMedium, text);
    }
    if (ShowsSyncProgress(state)) CardSyncBar(draw, o, cardMax, frame.rounding, state);
    EndLayout(*app, frame, kSection, h);
}

// The hero and the sync bar on top, then four tiles: two balances and two shortcuts. The tiles
// start where the cursor stands after those, so the hero, the bar and the gap have to come before
// the origin is read.
void RenderDashboardLayout(WalletPagesHost* app) {
    constexpr const char* kSection = "tabs.balance.dashboard";
    const auto& [frame, state, shown, palette, s, L, draw] = BeginLayout(*app, kSection);

    RenderBalanceHero(app, draw, Size(kSection, "hero-height"));
    RenderSyncBar(app, draw);
    ImGui::Dummy(ImVec2(0, frame.gap));

    const bool narrow = frame.compact && frame.avail.x < SizeOr(kSection, "compact-cutoff", 500) * s;
    const int cols = std::max(1, static_cast<int>(narrow ? SizeOr(kSection, "tile-compact-cols", 2)
                                                          : SizeOr(kSection, "tile-num-cols", 4)));
    const int rows = cols == 2 ? 2 : 1;
    const float tileWidth = (frame.avail.x - static_cast<float>(cols - 1) * frame.gap) / static_cast<float>(cols);
    ImFont* overline = Font(TypeStyle::Overline);
    ImFont* caption = Font(TypeStyle::Caption);
    const float contentMin = Token('l') * L + overline->FontSize + Token('s') * L + FontSize(TypeStyle::Subtitle1) +
                             Token('s') * L + caption->FontSize + Token('l') * L;
    // Two rows share the height that one would take: with 800 of frame height the tiles aim for
    // 128 in one row and 64 in two, and at scale 1 the default minimum then raises 64 to 70.
    const float tileHeight =
        BlockHeight(kSection, "card-height", contentMin,
                    SizeOr(kSection, "tile-height-ratio", 0.16f) * frame.avail.y / static_cast<float>(rows),
                    "tile-min-height", 70, s);
    const float padX = CardPadding(kSection, Token('l'));
    // The two paddings differ in their fallback token. A "card-padding" in the section replaces
    // both, and the tile is then inset equally on both axes.
    const float padY = CardPadding(kSection, Token('s'));
    ImFont* icon = Typography::instance().iconFont(0);
    if (!icon) icon = Font(TypeStyle::Body2);
    const PackedColor action = Resolve("var(--accent-action)", palette.primary);
    // What a tile shows and where it leads. The label is a translation key, looked up while
    // drawing. An empty value marks a shortcut, which gets the hint to click in place of an
    // amount.
    struct Tile {
        const char* label;
        std::string value;
        PackedColor accent;
        const char* glyph;
        int page;
    };
    const Tile tiles[4] = {
        {"shielded", FormatCoins(shown.shielded), Resolve("var(--accent-shielded)", palette.success), "\xEE\xA7\xA0", Receive},
        {"transparent", FormatCoins(shown.transparent), Resolve("var(--accent-transparent)", palette.warning),
         "\xEE\xBD\x8A", Receive},
        {"quick_send", {}, action, "\xEE\x82\xB2", Send},
        {"quick_receive", {}, action, "\xEE\x82\xB5", Receive},
    };
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    for (int i = 0; i < 4; ++i) {
        // Four columns keep the tiles in one row; otherwise they are taken in pairs. Tile 3 is at
        // row 0, column 3 in the first case and at row 1, column 1 in the second.
        const int row = cols == 4 ? 0 : i / 2;
        const int column = cols == 4 ? i : i % 2;
        const ImVec2 min(origin.x + static_cast<float>(column) * (tileWidth + frame.gap),
                         origin.y + static_cast<float>(row) * (tileHeight + frame.gap));
        const ImVec2 max(min.x + tileWidth, min.y + tileHeight);
        const Tile& tile = tiles[i];
        Card(draw, min, max, frame.rounding);
        AccentEdge(draw, min, max, frame.rounding, SizeOr("tabs.balance", "accent-width", 4) * s, tile.accent);
        Text(draw, icon, icon->FontSize, ImVec2(min.x + padX, min.y + padY), tile.accent, tile.glyph);
        const float glyphWidth = TextSize(icon, icon->FontSize, tile.glyph).x;
        Text(draw, overline, overline->FontSize, ImVec2(min.x + padX + Token('s') * L + glyphWidth, min.y + padY),
             palette.onSurfaceMedium, UpperCaseText(tr(tile.label)));
        const ImVec2 second(min.x + padX, min.y + padY + overline->FontSize + 4 * s);
        if (tile.value.empty()) {
            Text(draw, caption, caption->FontSize, second, palette.onSurfaceMedium, tr("tile_click_to_open"));
        } else {
            Text(draw, caption, caption->FontSize, second, tile.accent, tile.value);
        }
        cardHover(app, draw, min, max, frame.rounding, s, tile.page);
    }
    // The grid is handed over as one block. Two rows add the gap between them, so tiles 70 high
    // with a gap of 10 reserve 150.
    EndLayout(*app, frame, kSection, tileHeight * static_cast<float>(rows) + (cols == 2 ? frame.gap : 0));
}

// The hero, then one panel with a ring of the shielded and transparent shares on the left and a
// legend on the right. BeginLayout gets nullptr because TopHeroBlock applies the section's top
// margin; passing the section as well would add that margin twice.
void RenderDonutLayout(WalletPagesHost* app) {
    constexpr const char* kSection = "tabs.balance.donut";
    const auto& [frame, state, shown, palette, s, L, draw] = BeginLayout(*app, nullptr);

    TopHeroBlock(*app, frame, kSection, SizeOr(kSection, "hero-pad-ratio", 8));

    ImFont* caption = Font(TypeStyle::Caption);
    const float contentMin = 2 * Token('l') * L + FontSize(TypeStyle::Overline) + Token('m') * L + 3 * caption->FontSize +
                             3 * Token('s') * L;
    const float panelHeight = BlockHeight(kSection, "card-height", contentMin,
                                          SizeOr(kSection, "panel-height-ratio", 0.2f) * frame.avail.y,
                                          "panel-min-height", 80, s);
    const ImVec2 min = ImGui::GetCursorScreenPos();
    Card(draw, min, ImVec2(min.x + frame.avail.x, min.y + panelHeight), frame.rounding);
    const float pad = CardPadding(kSection, Token('l'));
    // The ring is centred in a square as high as the panel, set in by the padding, and the legend
    // begins one padding after that square. With a panel of 160 and a padding of 16 the centre is
    // at 96 and the legend column at 192, counted from the panel's left edge.
    const ImVec2 centre(min.x + pad + panelHeight / 2, min.y + panelHeight / 2);
    // The smaller limit wins, so the ring adapts to a narrow frame as well as to a low panel: 1000
    // wide and 160 high gives min(120, 64) = 64, 400 wide gives min(48, 64) = 48.
    const float outer = std::min(SizeOr(kSection, "max-radius-ratio", 0.12f) * frame.avail.x,
                                 SizeOr(kSection, "outer-radius-ratio", 0.4f) * panelHeight);
    const float inner = SizeOr(kSection, "inner-radius-ratio", 0.6f) * outer;
    const float share = static_cast<float>(ShieldedShare(shown.shielded, shown.total, 0.5));
    // Angles start at the top, -pi / 2, and grow clockwise because y points down. A share of 0.25
    // gives a split of 0, a quarter turn ending on the right. With practically no coins the split
    // is pi / 2, the bottom, which draws two equal halves.
    const float split = shown.total > 1e-9 ? 2 * kPi * share - kPi / 2 : kPi / 2;
    if (share > 0.01f) RingSector(draw, centre, inner, outer, -kPi / 2, split, Alpha(palette.success, 180));
    if (share < 0.99f) RingSector(draw, centre, inner, outer, split, 3 * kPi / 2, Alpha(palette.warning, 180));
    ImFont* subtitle = Font(TypeStyle::Subtitle1);
    char pct[16];
    std::snprintf(pct, sizeof pct, "%.0f%%", static_cast<double>(share) * 100);
    const ImVec2 pctSize = TextSize(subtitle, subtitle->FontSize, pct);
    Text(draw, subtitle, subtitle->FontSize, ImVec2(centre.x - pctSize.x / 2, centre.y - pctSize.y / 2), palette.onSurface, pct);

    const float x0 = min.x + panelHeight + 2 * pad;
    const float dotX = x0 + 5 * s;
    const float dotRadius = SizeOr(kSection, "legend-dot-radius", 4) * s;
    const float textX = x0 + SizeOr(kSection, "legend-x-offset", 14) * s;
    const float cs = caption->FontSize;
    const float y1 = min.y + pad;
    draw->AddCircleFilled(ImVec2(dotX, y1 + cs / 2), dotRadius, palette.success);
    Text(draw, caption, cs, ImVec2(textX, y1), palette.success, formatText(tr("baltab_shielded_amount"), shown.shielded));
    const float y2 = y1 + SizeOr(kSection, "legend-line-gap", 6) * s + cs;
    draw->AddCircleFilled(ImVec2(dotX, y2 + cs / 2), dotRadius, palette.warning);
    Text(draw, caption, cs, ImVec2(textX, y2), palette.warning,
         formatText(tr("baltab_transparent_amount"), shown.transparent));
    if (state.market.priceUsd > 0) {
        const float y3 = y2 + cs + SizeOr(kSection, "legend-section-gap", 10) * s;
        // Small prices take another string: 0.25 uses the "4dp" key and 0.004 the "8dp" one.
        // Without a price both market lines are left out.
        Text(draw, caption, cs, ImVec2(textX, y3), palette.onSurfaceMedium,
             formatText(tr(state.market.priceUsd >= 0.01 ? "baltab_market_price_4dp" : "baltab_market_price_8dp"),
                        state.market.priceUsd));
        const bool rising = state.market.change24h >= 0;
        Text(draw, caption, cs, ImVec2(textX, y3 + 4 * s + cs), rising ? palette.success : palette.error,
             formatText(tr("baltab_pct_change_24h"), rising ? "+" : "", state.market.change24h));
    }
    EndLayout(*app, frame, kSection, panelHeight);
}

}  // namespace zentara::ui
