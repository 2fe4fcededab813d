/*
 * Draws the market tab in ImGui immediate mode: a price header and a chart sharing one card,
 * wrapping exchange pair chips, and calls to the portfolio panel and its manager. RenderMarketTab
 * runs first; it resolves the selected pair, builds the series and fills a MarketPageLayout that
 * the header, chart and portfolio panel read. Clicks write to the shared MarketPageState and, when
 * settings exist, are saved there as well. The drawing functions hand the screen cursor on to one
 * another, so their order fixes the vertical layout. Header height is worked out before drawing
 * with the same helpers that later place the text, so the two must stay in step.
 */
#include "ui/pages/market_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "data/settings.h"
#include "i18n/date_text.h"
#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "services/exchange_registry.h"
#include "ui/pages/page_text.h"
#include "ui/pages/portfolio_model.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/glass_panel.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/page_states.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/widget_colors.h"
#include "util/file_ops.h"
#include "util/format/text_format.h"

namespace zentara::ui {

namespace {

// The hover's date: with the year on the long intervals, else with the time of day.
std::string chartHoverDate(const std::tm& local, bool withYear) {
    if (withYear) return formatNamedDate(local, NamedDate::MonthDayYear);
    // "HH:MM" with its terminator takes 6 bytes, so 16 is ample. The clock is always 24-hour; only
    // the date part goes through formatNamedDate.
    char time[16];
    std::strftime(time, sizeof time, "%H:%M", &local);
    return formatNamedDate(local, NamedDate::MonthDay) + " " + time;
}

// The schema section that every size lookup on this page uses.
constexpr const char* kSection = "tabs.market";
// The four glyphs are private use code points written as UTF-8 bytes, so they need an icon font
// and are measured and drawn with smallIcons().
constexpr const char* kTradeGlyph = "\xEE\xA2\x9E";    // U+E89E
constexpr const char* kLineGlyph = "\xEE\x9B\xA1";     // U+E6E1
constexpr const char* kCandleGlyph = "\xEE\xAB\x94";   // U+EAD4
constexpr const char* kRefreshGlyph = "\xEE\x97\x95";  // U+E5D5

// Reads a size from the schema. A negative value counts as not set and gives the fallback, while
// an explicit 0 is kept.
float marketSize(const char* key, float fallback) {
    const float size = UISchema::instance().element(kSection, key).size;
    return size >= 0 ? size : fallback;
}

// Falls back to the Body2 font when no icon font is loaded, so callers can use the result without
// a null check.
ImFont* smallIcons() {
    ImFont* font = Typography::instance().iconFont(0);
    return font ? font : PageStyleFont(TypeStyle::Body2);
}

// Size of the text on one line: the huge maximum width and the wrap width of 0 keep ImGui from
// clipping or wrapping it.
ImVec2 measure(ImFont* font, const char* text) { return font->CalcTextSizeA(font->FontSize, 1e9f, 0.0f, text); }

// The spacing tokens, scaled by density and UI scale.
struct Spacing {
    float xs, sm, md, lg, xl;
};
// Worked out anew at each call, so a change of density or UI scale shows at once. The base values
// come from ResponsiveLayout, which RenderMarketTab updates before it first calls this.
Spacing scaledSpacing() {
    const float f = DensityScale() * UiScale();
    const ResponsiveLayoutValues& v = ResponsiveLayout;
    return {v.spacingXs * f, v.spacingSm * f, v.spacingMd * f, v.spacingLg * f, v.spacingXl * f};
}

// Combined with IsItemHovered() so that a control reacts only when both tests agree.
bool hoveredRect(const ImVec2& min, const ImVec2& max) { return IsRectHoveredOutsideOverlay(min, max, true); }

// The selected pair's own price wins over the market-wide one, and 0 means that neither is
// positive. RenderMarketTab uses this to reserve the header's height and the header uses it to
// choose what to draw, so both must ask the same function.
double headerPrice(const MarketInfo& market, const ExchangePair* pair) {
    if (pair && pair->lastPriceUsd > 0) return pair->lastPriceUsd;
    return market.priceUsd > 0 ? market.priceUsd : 0;
}

// The trade button: the pair's label and the trade glyph with their padding.
ImVec2 tradeButtonSize(const ExchangePair& pair, const Spacing& sp) {
    const ImVec2 labelSize = PageTextSize(TypeStyle::Body2, pair.label);
    const ImVec2 glyphSize = measure(smallIcons(), kTradeGlyph);
    return ImVec2(labelSize.x + sp.sm + glyphSize.x + 2 * sp.md, std::max(labelSize.y, glyphSize.y) + 2 * sp.sm);
}

// How far the lines shown without a price may run in a header `width` wide: from the price's
// inset to the controls at the right, placed as the header places them.
float missingLinesRoom(const MarketPageLayout& layout, float width) {
    const Spacing sp = scaledSpacing();
    float right = width - ResponsiveLayout.cardInnerPadding * UiScale();
    // "Ag" has both an ascender and a descender, so it gives a full line height. It stands in when
    // there is no pair button to take the height from.
    float buttonHeight = PageTextSize(TypeStyle::Body2, "Ag").y + 2 * sp.sm;
    if (layout.pair) {
        const ImVec2 button = tradeButtonSize(*layout.pair, sp);
        buttonHeight = button.y;
        right -= button.x + sp.sm * LayoutScale();
    }
    // The style switch is two squares as tall as the trade button, and shows only with at least
    // two candles.
    if (layout.series && layout.series->candles.size() > 1) right -= 2 * buttonHeight + sp.sm * LayoutScale();
    // lg is the inset at which the text starts and md the gap kept before the controls. On a
    // narrow window the sum can drop below zero, hence the floor.
    return std::max(0.0f, right - sp.md - sp.lg);
}

// Height of the text when wrapped at `room`, measured with the same font and wrap width that the
// header passes to AddText.
float wrappedHeight(int style, const std::string& text, float room) {
    ImFont* font = PageStyleFont(style);
    return font->CalcTextSizeA(font->FontSize, 1e9f, room, text.c_str()).y;
}

// The lines the header shows without a price, and how tall they are together: the title, and
// under it the detail wrapped to `room`, so a hint that says what to do is read in full.
struct MissingPriceLines {
    // The detail may be empty, in which case only the title is shown.
    MissingPriceText text;
    float height = 0;
};
// Called twice a frame with the same room: once to size the header, once to draw in it. The height
// adds up the title, an xs gap, the wrapped detail and an sm gap below, and the drawing code uses
// the same xs gap.
MissingPriceLines missingPriceLines(const MarketPageHost& host, float room) {
    const MarketInfo& market = host.state().market;
    const Settings* settings = host.settings();
    // Missing settings count as price fetching being switched on.
    MissingPriceLines lines{DescribeMissingPrice(!settings || settings->fetch_prices, market)};
    lines.height = PageTextSize(TypeStyle::Subtitle1, lines.text.title).y;
    // The detail keeps a small gap to the chart's buttons under the header.
    if (!lines.text.detail.empty()) {
        const Spacing sp = scaledSpacing();
        lines.height += sp.xs + wrappedHeight(TypeStyle::Caption, lines.text.detail, room) + sp.sm;
    }
    return lines;
}

// `text` cut at a character boundary with "..." so it fits `room`.
std::string fitWidth(int style, std::string text, float room) {
    if (PageTextSize(style, text).x <= room) return text;
    // Stops once fewer than 5 bytes are left, so in a very small room the result can still be
    // wider than asked for.
    while (text.size() >= 5 && PageTextSize(style, text + "...").x > room) {
        // One byte goes first, then any UTF-8 continuation bytes (10xxxxxx) now at the end, then
        // the lead byte they belonged to. For a text ending in C3 A9, A9 is popped and then C3, so
        // no half character is left in front of the dots.
        text.pop_back();
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
        if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0xC0) text.pop_back();
    }
    return text + "...";
}

}  // namespace

// Returned by reference, so a write by one function is seen by the next one in the same frame and
// kept for later frames.
MarketPageState& MarketState() { return CurrentPageStates().get<MarketPageState>(); }

// Copies the saved choices into the page state once, on the first call that has settings; after
// that the page state leads. The selection is resolved again on every call because its indices
// belong to the list passed in, which can change between frames, while the names stay meaningful.
void SyncMarketSelection(const Settings* settings, const std::vector<ExchangeInfo>& exchanges) {
    MarketPageState& page = MarketState();
    if (!page.selectionLoaded && settings) {
        page.selectionLoaded = true;
        page.exchangeName = settings->selected_exchange;
        page.pairLabel = settings->selected_pair;
        // A saved value out of range is ignored and leaves the page's current value. The upper
        // bounds match the five interval buttons here and the two chart styles below, so a new
        // button needs its bound raised.
        if (settings->chart_interval >= 0 && settings->chart_interval <= 4) page.chartInterval = settings->chart_interval;
        if (settings->chart_style >= 0 && settings->chart_style <= 1) page.chartStyle = settings->chart_style;
    }
    page.selection = ResolveExchangeSelection(exchanges, page.exchangeName, page.pairLabel);
}

// Stores a new pair and returns true only if the selection really changed, which the chips use to
// decide on a refresh. The indices must refer to the same list the selection was resolved against;
// a bad index returns false before anything is written.
bool SelectMarketPair(Settings* settings, const std::vector<ExchangeInfo>& exchanges, int exchange, int pair) {
    MarketPageState& page = MarketState();
    if (exchange == page.selection.exchange && pair == page.selection.pair) return false;
    if (exchange < 0 || static_cast<std::size_t>(exchange) >= exchanges.size()) return false;
    const auto& pairs = exchanges[static_cast<std::size_t>(exchange)].pairs;
    if (pair < 0 || static_cast<std::size_t>(pair) >= pairs.size()) return false;
    page.selection = {exchange, pair};
    // The names are kept next to the indices because the next SyncMarketSelection looks the pair
    // up by name. Without them the choice would fall back to the previous pair one frame later.
    page.exchangeName = exchanges[static_cast<std::size_t>(exchange)].name;
    page.pairLabel = pairs[static_cast<std::size_t>(pair)].label;
    if (settings) {
        // Without settings the choice still holds in the page state, but is not saved.
        settings->selected_exchange = page.exchangeName;
        settings->selected_pair = page.pairLabel;
        settings->save();
    }
    return true;
}

// Turns an age in seconds into a short label, with each unit used until its number gets large:
// minutes below 90 minutes, hours below 48 hours, days below 14 days, weeks below 90 days, then
// months of 30 days. So 5399 gives about 89.98 minutes and 5400 gives 1.5 hours. Ages below 45
// seconds, including negative ones from timestamps ahead of the clock, read as now.
std::string FormatChartAge(int64_t age) {
    if (age < 45) return tr("market_now");
    const double seconds = static_cast<double>(age);
    if (age < 5400) return formatText(tr("market_age_minutes"), seconds / 60);
    if (age < 172800) return formatText(tr("market_age_hours"), seconds / 3600);
    if (age < 1209600) return formatText(tr("market_age_days"), seconds / 86400);
    if (age < 7776000) return formatText(tr("market_age_weeks"), seconds / 604800);
    return formatText(tr("market_age_months"), seconds / 2592000);
}

namespace {

// Left and right arrows step through the three portfolio styles, save the choice and announce it.
// The keys are left alone while the portfolio manager is open, while a text field wants input, or
// with Ctrl held.
void handlePortfolioStyleKeys(Settings* settings) {
    if (!settings || IsPortfolioManagerOpen() || ImGui::GetIO().WantTextInput || ImGui::GetIO().KeyCtrl) return;
    // The last argument turns on key repeat, so holding an arrow keeps cycling.
    const bool right = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_RightArrow), true);
    const bool left = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_LeftArrow), true);
    if (!right && !left) return;
    // Adding 2 modulo 3 is a step back without going negative: from 0, left gives 2. Right wins if
    // both keys are pressed.
    int style = right ? (settings->portfolio_style + 1) % 3 : (settings->portfolio_style + 2) % 3;
    // A negative stored value can leave a negative remainder, for example (-5 + 1) % 3 is -1,
    // which would index kNames out of bounds.
    if (style < 0 || style > 2) style = 0;
    settings->portfolio_style = style;
    settings->save();
    static constexpr const char* kNames[] = {"portfolio_style_compact", "portfolio_style_detailed", "portfolio_style_featured"};
    const float duration = Notifications::durationFor("duration-info", 1.0f);
    Notifications::instance().push(std::string(tr("portfolio_style_label")) + ": " + tr(kNames[style]),
                                   NotificationLevel::Info, duration);
}

// Counts the portfolio entries that IsPortfolioEntryVisible accepts for the current wallet hash.
// Only used to size the panel; with no settings there are none.
int visiblePortfolioCount(MarketPageHost& host) {
    const Settings* settings = host.settings();
    if (!settings) return 0;
    const std::string hash = host.walletHash();
    int count = 0;
    for (const auto& entry : settings->portfolio_entries) count += IsPortfolioEntryVisible(entry, hash) ? 1 : 0;
    return count;
}

}  // namespace

// Draws the whole tab for one frame. Data refreshes come first, then the selection, then the
// sizes, and only then the drawing, since each stage reads what the one before it left.
void RenderMarketTab(MarketPageHost& host) {
    host.refreshExchanges();
    host.refreshMarketChart();
    host.refreshExchangeChart();

    const MarketInfo& market = host.state().market;
    // With no exchanges in the market data the built-in list stands in, so the chips and the
    // selection still work.
    const std::vector<ExchangeInfo>& exchanges = market.exchanges.empty() ? services::knownExchanges() : market.exchanges;
    // Must run on this very list before page.selection is used as an index below, as the indexing
    // there has no range check of its own.
    SyncMarketSelection(host.settings(), exchanges);
    MarketPageState& page = MarketState();
    handlePortfolioStyleKeys(host.settings());

    const ImVec2 avail = ImGui::GetContentRegionAvail();
    // Refreshes the shared ResponsiveLayout values, so it has to precede scaledSpacing() and the
    // vertical scale.
    UpdateResponsiveLayout();
    const float d = UiScale();
    const ResponsiveLayoutValues& v = ResponsiveLayout;
    const Spacing sp = scaledSpacing();
    // Available height relative to the reference height, kept within the layout's limits and then
    // multiplied by the UI scale.
    const float vScale =
        std::clamp(avail.y / (v.refHeight * v.dpiScale), v.minVScale, v.maxVScale) * d;
    const float chartSchema = UISchema::instance().element(kSection, "chart").height;
    MarketPageLayout layout;
    layout.host = &host;
    // A third of the height, capped by the schema's height and with a floor that keeps the plot
    // usable. With vScale 1, 900 available and a schema height of 200, min(297, 300) gives 297,
    // above the floor of 165.
    layout.chartHeight = std::max(165.0f * vScale, std::min(0.33f * avail.y, 1.5f * vScale * chartSchema));
    // The minimum is not scaled, so the bar keeps at least that thickness when vScale is small.
    layout.ratioBarHeight = std::max(vScale * marketSize("ratio-bar-height", 6), marketSize("ratio-bar-min-height", 6));
    const int styleIndex = host.settings() ? std::clamp(host.settings()->portfolio_style, 0, 2) : 0;
    // At most four rows count towards the panel's height, however many entries are visible.
    const int n = std::min(visiblePortfolioCount(host), 4);
    const float caption = Typography::instance().style(TypeStyle::Caption).size * d;
    // Row heights for the compact, detailed and featured styles, in the order of the style index.
    // Only compact adds a caption line above the rows.
    const float rowHeight = styleIndex == 0 ? 48 * d : styleIndex == 1 ? 68 * d : 92 * d;
    const float gap = styleIndex == 0 ? 2 * d : sp.sm * LayoutScale();
    const float header = styleIndex == 0 ? 8 * d + caption : 0;
    // Four compact rows at UI scale 1 take 8 + caption + 4 * 48 + 4 * 2, which is 208 plus the
    // caption. With no rows the heading is dropped too.
    const float rowsBlock = n == 0 ? 0 : header + n * rowHeight + n * gap;
    layout.portfolioSummaryHeight = Typography::instance().style(TypeStyle::Subtitle1).size * d + sp.sm +
                                    Typography::instance().style(TypeStyle::Body2).size * d + sp.sm + layout.ratioBarHeight +
                                    sp.xs + caption + sp.md;
    layout.portfolioPanelHeight = layout.portfolioSummaryHeight + rowsBlock;

    ImGui::BeginChild("##MarketScroll", avail, false, ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar);
    // One clock reading serves both the series and the axis labels, so the ages shown match the
    // data they were cut from.
    layout.now = static_cast<int64_t>(std::time(nullptr));
    const MarketSeries series = BuildMarketSeries(market, page.chartInterval, layout.now);
    // The layout holds plain pointers to this local and into the exchange list, so it is valid
    // only during this call and must not be kept by the functions that receive it.
    layout.series = &series;
    if (!exchanges.empty()) {
        layout.exchange = &exchanges[static_cast<std::size_t>(page.selection.exchange)];
        // The pair is set only together with its exchange, so a non-null pair implies a non-null
        // exchange; the trade button's tooltip relies on that.
        if (!layout.exchange->pairs.empty()) layout.pair = &layout.exchange->pairs[static_cast<std::size_t>(page.selection.pair)];
    }
    // Without a price the header holds its lines, which must stay above the chart's buttons.
    const float missingLines =
        headerPrice(market, layout.pair) > 0
            ? 0
            : missingPriceLines(host, missingLinesRoom(layout, ImGui::GetContentRegionAvail().x)).height;
    layout.headerHeight =
        MarketHeaderHeight(sp.lg, sp.xs, Typography::instance().style(TypeStyle::H3).size * d, missingLines);
    RenderMarketPriceHeader(layout);
    RenderMarketChart(layout);
    // A click on a chip changes the selection after header and chart are drawn, so they show the
    // new pair from the next frame on.
    RenderExchangePairChips(host, exchanges, ImGui::GetContentRegionAvail().x);
    RenderPortfolioPanel(layout);
    ImGui::EndChild();
    // Called after EndChild, so it is not drawn as part of the scrolling child.
    RenderPortfolioManager(host);
}

// Draws the card, the price row and the controls at its right, or the explanatory lines when there
// is no price. Controls are laid out from right to left, with rightEdge as the limit for the next
// one.
void RenderMarketPriceHeader(const MarketPageLayout& layout) {
    const MarketInfo& market = layout.host->state().market;
    const ColorPalette& palette = GetColorPalette();
    const Spacing sp = scaledSpacing();
    const float d = UiScale();
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 card = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    GlassPanelSpec look;
    look.rounding = ResponsiveLayout.glassRounding * d;
    // One panel covers both header and chart; RenderMarketChart draws on it without a background
    // of its own, so the panel has to be drawn first.
    DrawGlassPanel(list, card, ImVec2(card.x + width, card.y + layout.headerHeight + layout.chartHeight), look);

    const double price = headerPrice(market, layout.pair);
    const ImVec2 at(card.x + sp.lg, card.y + sp.lg);
    if (price > 0) {
        const std::string text = FormatPriceUsd(price);
        ImFont* h3 = PageStyleFont(TypeStyle::H3);
        DrawTextWithShadow(list, h3, h3->FontSize, at, palette.success, text.c_str());
        const ImVec2 priceSize = measure(h3, text.c_str());
        const ImVec2 tickerSize = PageTextSize(TypeStyle::Body2, "ZNTA");
        const float tickerX = at.x + priceSize.x + sp.sm;
        // Aligned with the bottom of the much larger price text rather than its top.
        DrawPageText(list, TypeStyle::Body2, ImVec2(tickerX, at.y + priceSize.y - tickerSize.y), palette.onSurfaceMedium, "ZNTA");
        const MarketSeries& series = *layout.series;
        const std::string pill = FormatChangePill(series.changePercent, series.up, series.periodLabel);
        const PackedColor pillColor = series.up ? palette.success : palette.error;
        const ImVec2 pillSize = PageTextSize(TypeStyle::Caption, pill);
        const float pillX = tickerX + tickerSize.x + sp.md;
        // The text is centred on the price row; the rounded background extends sm to the sides and
        // xs above and below it.
        const float pillY = at.y + (priceSize.y - pillSize.y) * 0.5f;
        list->AddRectFilled(ImVec2(pillX - sp.sm, pillY - sp.xs), ImVec2(pillX + pillSize.x + sp.sm, pillY + pillSize.y + sp.xs),
                            WithAlpha(pillColor, 30), 4 * d);
        DrawPageText(list, TypeStyle::Caption, ImVec2(pillX, pillY), pillColor, pill);
    }

    // The trade button and the line/candle switch at the right.
    float rightEdge = card.x + width - ResponsiveLayout.cardInnerPadding * d;
    // Fallback height for the style switch when there is no trade button, by the same formula as
    // in missingLinesRoom.
    float buttonHeight = PageTextSize(TypeStyle::Body2, "Ag").y + 2 * sp.sm;
    if (layout.pair) {
        ImFont* icons = smallIcons();
        const ImVec2 labelSize = PageTextSize(TypeStyle::Body2, layout.pair->label);
        const ImVec2 glyphSize = measure(icons, kTradeGlyph);
        const ImVec2 button = tradeButtonSize(*layout.pair, sp);
        const float w = button.x;
        buttonHeight = button.y;
        const ImVec2 min(rightEdge - w, card.y + sp.sm);
        const ImVec2 max(rightEdge, min.y + buttonHeight);
        GlassPanelSpec pillLook;
        pillLook.rounding = buttonHeight * 0.5f;
        DrawGlassPanel(list, min, max, pillLook);
        ImGui::SetCursorScreenPos(min);
        // The button only takes the input; the visible parts go to the draw list, in the order
        // panel, hover tint, text, so that the text stays on top.
        const bool clicked = ImGui::InvisibleButton("##TradePair", ImVec2(w, buttonHeight));
        const bool hovered = ImGui::IsItemHovered() && hoveredRect(min, max);
        if (hovered) {
            list->AddRectFilled(min, max, WithAlpha(palette.primary, 20), buttonHeight * 0.5f);
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            ThemedTooltip("%s", formatText(tr("market_trade_on"), layout.exchange->name).c_str());
        }
        const PackedColor textColor = hovered ? palette.onSurface : palette.onSurfaceMedium;
        DrawPageText(list, TypeStyle::Body2, ImVec2(min.x + sp.md, min.y + (buttonHeight - labelSize.y) * 0.5f), textColor,
                 layout.pair->label);
        list->AddText(icons, icons->FontSize,
                      ImVec2(min.x + sp.md + labelSize.x + sp.sm, min.y + (buttonHeight - glyphSize.y) * 0.5f), textColor,
                      kTradeGlyph);
        if (clicked) util::openUrl(layout.pair->tradeUrl);
        // Moves the limit past this button and a gap, so the style switch lands to its left.
        rightEdge = min.x - sp.sm * LayoutScale();
    }
    // The same condition under which the chart can draw candles, so the switch never offers a
    // style that the data cannot show.
    if (layout.series->candles.size() > 1) {
        MarketPageState& page = MarketState();
        // Square segments as tall as the trade button, so the two controls line up.
        const float segment = buttonHeight;
        const ImVec2 min(rightEdge - 2 * segment, card.y + sp.sm);
        rightEdge = min.x - sp.sm * LayoutScale();
        list->AddRectFilled(min, ImVec2(rightEdge, min.y + segment), WithAlpha(palette.onSurface, 20), 6 * d);
        ImFont* icons = smallIcons();
        for (int i = 0; i < 2; ++i) {
            const ImVec2 segMin(min.x + i * segment, min.y);
            const ImVec2 segMax(segMin.x + segment, segMin.y + segment);
            ImGui::SetCursorScreenPos(segMin);
            // Both segments use the same label, so the pushed index is what gives them separate
            // ImGui ids.
            ImGui::PushID(i);
            const bool clicked = ImGui::InvisibleButton("##chartStyleSeg", ImVec2(segment, segment));
            const bool hovered = ImGui::IsItemHovered();
            ImGui::PopID();
            const bool selected = page.chartStyle == i;
            if (selected) {
                list->AddRectFilled(ImVec2(segMin.x + 2 * d, segMin.y + 2 * d), ImVec2(segMax.x - 2 * d, segMax.y - 2 * d),
                                    WithAlpha(palette.primary, 210), 5 * d);
            }
            if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            const char* glyph = i == 0 ? kLineGlyph : kCandleGlyph;
            const ImVec2 g = measure(icons, glyph);
            list->AddText(icons, icons->FontSize, ImVec2(segMin.x + (segment - g.x) * 0.5f, segMin.y + (segment - g.y) * 0.5f),
                          selected ? IM_COL32_WHITE : hovered ? palette.onSurface : palette.onSurfaceMedium, glyph);
            if (clicked && !selected) {
                // The chart is drawn after the header and reads this value, so the new style shows
                // in the same frame. It takes effect even without settings to save it in.
                page.chartStyle = i;
                if (Settings* settings = layout.host->settings()) {
                    settings->chart_style = i;
                    settings->save();
                }
            }
        }
    }
    if (price <= 0) {
        // Inside the header, whose height made room for them, and left of the controls: one
        // line centred on the price row, two from its top.
        const float room = missingLinesRoom(layout, width);
        const MissingPriceLines lines = missingPriceLines(*layout.host, room);
        // From the top of the text, lg below the card's edge, to xs above the header's bottom.
        // With a row of 40 and a lone title 20 high, the title starts 10 below the row's top.
        const float row = layout.headerHeight - sp.lg - sp.xs;
        const float top = lines.text.detail.empty() ? at.y + std::max(0.0f, (row - lines.height) * 0.5f) : at.y;
        DrawPageText(list, TypeStyle::Subtitle1, ImVec2(at.x, top), palette.onSurfaceDisabled,
                     fitWidth(TypeStyle::Subtitle1, lines.text.title, room));
        if (!lines.text.detail.empty()) {
            const float detailY = top + PageTextSize(TypeStyle::Subtitle1, lines.text.title).y + sp.xs;
            ImFont* caption = PageStyleFont(TypeStyle::Caption);
            list->AddText(caption, caption->FontSize, ImVec2(at.x, detailY),
                          lines.text.detailIsError ? palette.warning : palette.onSurfaceMedium,
                          lines.text.detail.c_str(), nullptr, room);
        }
    }
    // Leaves the cursor where the chart begins, whatever the buttons above did to it.
    ImGui::SetCursorScreenPos(ImVec2(card.x, card.y + layout.headerHeight));
}

// Draws the interval buttons, the refresh button, the cap and volume figures, then the plot as
// candles or a line with its hover readout, and last the time axis. Expects the cursor at the
// bottom of the header, and moves it down by exactly chartHeight on both ways out, so the chips
// below do not jump when data arrives.
void RenderMarketChart(const MarketPageLayout& layout) {
    MarketPageState& page = MarketState();
    const MarketInfo& market = layout.host->state().market;
    const MarketSeries& series = *layout.series;
    const ColorPalette& palette = GetColorPalette();
    const Spacing sp = scaledSpacing();
    const float d = UiScale();
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    const float inner = ResponsiveLayout.cardInnerPadding * d;
    const float h = HorizontalScale();
    const float captionSize = PageTextSize(TypeStyle::Caption, "Ag").y;

    // Interval buttons.
    const float buttonY = top.y + sp.xs;
    const float buttonH = 2 * sp.xs + captionSize;
    // The position in this list is the stored interval number, also compared against in the hover
    // dates, so the order must not change.
    static constexpr const char* kIntervals[] = {"market_iv_live", "market_iv_1h", "market_iv_1d", "market_iv_1w", "market_iv_1m"};
    float x = top.x + inner;
    for (int i = 0; i < 5; ++i) {
        const char* label = tr(kIntervals[i]);
        const float w = PageTextSize(TypeStyle::Caption, label).x + 2 * sp.sm;
        const ImVec2 min(x, buttonY);
        const ImVec2 max(x + w, buttonY + buttonH);
        ImGui::SetCursorScreenPos(min);
        ImGui::PushID(9100 + i);
        const bool clicked = ImGui::InvisibleButton("##civ", ImVec2(w, buttonH));
        const bool hovered = ImGui::IsItemHovered() && hoveredRect(min, max);
        ImGui::PopID();
        const bool selected = page.chartInterval == i;
        list->AddRectFilled(min, max, selected ? WithAlpha(palette.primary, 200) : WithAlpha(palette.onSurface, hovered ? 35 : 18),
                            4 * d);
        DrawPageText(list, TypeStyle::Caption, ImVec2(x + sp.sm, buttonY + sp.xs), selected ? IM_COL32_WHITE : palette.onSurface, label);
        if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        if (clicked && !selected) {
            // The series was built before this call, so the plot follows the new interval from the
            // next frame.
            page.chartInterval = i;
            if (Settings* settings = layout.host->settings()) {
                settings->chart_interval = i;
                settings->save();
            }
        }
        x += w + sp.xs;
    }
    // Takes back the gap added after the last button.
    const float lastButtonRight = x - sp.xs;
    const float plotRight = top.x + width - inner;
    {
        const ImVec2 min(plotRight - buttonH, buttonY);
        const ImVec2 max(plotRight, buttonY + buttonH);
        ImGui::SetCursorScreenPos(min);
        const bool clicked = ImGui::InvisibleButton("##RefreshMarket", ImVec2(buttonH, buttonH));
        const bool hovered = ImGui::IsItemHovered() && hoveredRect(min, max);
        if (hovered) {
            list->AddRectFilled(min, max, IM_COL32(255, 255, 255, 20), 4 * d);
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            ThemedTooltip("%s", tr("market_refresh_price"));
        }
        ImFont* icons = smallIcons();
        const ImVec2 g = measure(icons, kRefreshGlyph);
        list->AddText(icons, icons->FontSize, ImVec2(min.x + (buttonH - g.x) * 0.5f, min.y + (buttonH - g.y) * 0.5f),
                      hovered ? palette.onSurface : palette.onSurfaceMedium, kRefreshGlyph);
        if (clicked) layout.host->refreshMarket();
    }
    if (market.priceUsd > 0) {
        char cap[128];
        std::snprintf(cap, sizeof cap, "%s %s", tr("market_cap_short"), FormatCompactUsd(market.marketCap).c_str());
        // The selected pair's volume is preferred, with the market-wide figure as the substitute
        // when the pair has none.
        const double volume = layout.pair && layout.pair->volumeUsd > 0 ? layout.pair->volumeUsd : market.volume24h;
        char vol[128];
        std::snprintf(vol, sizeof vol, "%s %s", tr("market_vol_short"), FormatCompactUsd(volume).c_str());
        // The figures are placed from right to left, each only if it stays md clear of the
        // interval buttons. With end 700, a cap 80 wide, md 12 and the buttons ending at 500, 620
        // is past 512, so the cap is drawn and end becomes 608. If the cap does not fit, the
        // volume is tried in its place.
        float end = plotRight - buttonH - sp.md;
        const float capW = PageTextSize(TypeStyle::Caption, cap).x;
        if (end - capW >= lastButtonRight + sp.md) {
            DrawPageText(list, TypeStyle::Caption, ImVec2(end - capW, buttonY + sp.xs), palette.onSurfaceMedium, cap);
            end -= capW + sp.md;
        }
        const float volW = PageTextSize(TypeStyle::Caption, vol).x;
        if (end - volW >= lastButtonRight + sp.md) {
            DrawPageText(list, TypeStyle::Caption, ImVec2(end - volW, buttonY + sp.xs), palette.onSurfaceMedium, vol);
        }
    }

    // Leaves room for a typical price label to the left of the plot, plus a padding that has an
    // unscaled minimum.
    const float plotLeft = top.x + std::max(h * marketSize("chart-y-axis-padding", 12), marketSize("chart-y-axis-min-padding", 12)) +
                           PageTextSize(TypeStyle::Caption, "$0.000000").x;
    const float plotTop = buttonY + buttonH + sp.md;
    // The strip below the plot holds the time labels.
    const float plotBottom = top.y + layout.chartHeight - (sp.sm + sp.xl);
    // At least 1, so that a very small window gives no zero or negative size to the divisions
    // below.
    const float plotW = std::max(1.0f, plotRight - plotLeft);
    const float plotH = std::max(1.0f, plotBottom - plotTop);
    const PackedColor lineColor = series.up ? palette.success : palette.error;
    // With fewer than two candles the line is drawn even if candles are the chosen style.
    const bool candleMode = series.candles.size() >= 2 && page.chartStyle == 1;
    const std::size_t n = series.prices.size();

    // Neither form has enough points: show a spinner while a request runs, else say there is no
    // history. Returning here also guarantees n >= 2 for the line code below, which divides by n -
    // 1.
    if (!candleMode && n < 2) {
        const float midY = (plotTop + plotBottom) * 0.5f;
        const float centreX = top.x + width * 0.5f;
        if (layout.host->chartRequestInFlight()) {
            const float t = static_cast<float>(ImGui::GetTime());
            // Three quarters of a circle turning at 4.5 radians a second, about 1.4 seconds per
            // turn.
            list->PathArcTo(ImVec2(centreX, midY - 8 * d), 10 * d, t * 4.5f, t * 4.5f + 3.14159265f * 1.5f, 24);
            list->PathStroke(palette.onSurfaceMedium, 0, 2.5f * d);
            const std::string text = std::string(tr("market_chart_loading")) + std::string(util::progressDots(t));
            const ImVec2 size = PageTextSize(TypeStyle::Caption, text);
            DrawPageText(list, TypeStyle::Caption, ImVec2(centreX - size.x * 0.5f, midY + 10 * d), palette.onSurfaceMedium, text);
        } else {
            const ImVec2 size = PageTextSize(TypeStyle::Subtitle1, tr("market_no_history"));
            DrawPageText(list, TypeStyle::Subtitle1, ImVec2(centreX - size.x * 0.5f, midY - size.y * 0.5f), palette.onSurfaceDisabled,
                     tr("market_no_history"));
        }
        ImGui::SetCursorScreenPos(ImVec2(top.x, top.y + layout.chartHeight));
        return;
    }

    double lo = 0;
    double hi = 0;
    // Candles take the range from their lows and highs, not from the closes, so the wicks stay
    // inside the plot.
    if (candleMode) {
        lo = series.candles.front().low;
        hi = series.candles.front().high;
        for (const ChartBar& bar : series.candles) {
            lo = std::min(lo, bar.low);
            hi = std::max(hi, bar.high);
        }
    } else {
        const auto [mn, mx] = std::minmax_element(series.prices.begin(), series.prices.end());
        lo = *mn;
        hi = *mx;
    }
    // A flat series would make the span zero and mapY divide by it.
    if (hi <= lo) hi = lo + 1e-8;
    // 12% of the range is left free above and below, so the span is 1.24 times the range. For
    // prices from 1.00 to 2.00 the scale runs from 0.88 to 2.12, and 1.00 lands 0.12 / 1.24, about
    // 10% of the height, above the bottom.
    const double pad = (hi - lo) * 0.12;
    const double span = (hi - lo) * 1.24;
    // Screen y grows downwards, so higher prices give smaller y values.
    const auto mapY = [&](double value) { return plotBottom - static_cast<float>((value - (lo - pad)) / span) * plotH; };

    for (int k = 0; k <= 4; ++k) {
        const float y = plotTop + k * plotH / 4;
        list->AddLine(ImVec2(plotLeft, y), ImVec2(plotRight, y), IM_COL32(255, 255, 255, 12));
        // Labels count down from the top line: with the range above they read 2.12, 1.81, 1.50,
        // 1.19 and 0.88.
        const std::string label = FormatPriceUsd(hi + pad - k * span / 4);
        const ImVec2 size = PageTextSize(TypeStyle::Caption, label);
        // Right-aligned 6 units before the plot; a label too wide for that is held just inside the
        // card's left edge instead.
        DrawPageText(list, TypeStyle::Caption, ImVec2(std::max(top.x + 3 * d, plotLeft - 6 * d - size.x), y - size.y * 0.5f),
                 palette.onSurfaceDisabled, label);
    }

    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const bool windowHovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);
    if (candleMode) {
        const std::size_t count = series.candles.size();
        // Every candle gets an equal slot and is centred in it; the body fills 62% of the slot and
        // is never thinner than one pixel. For 100 candles over 600 pixels, the slot is 6 and the
        // body 3.72.
        const float slot = plotW / static_cast<float>(count);
        const float body = std::max(1.0f, 0.62f * slot);
        for (std::size_t k = 0; k < count; ++k) {
            const ChartBar& bar = series.candles[k];
            const float cx = plotLeft + (static_cast<float>(k) + 0.5f) * slot;
            const PackedColor color = bar.close >= bar.open ? palette.success : palette.error;
            list->AddLine(ImVec2(cx, mapY(bar.high)), ImVec2(cx, mapY(bar.low)), WithAlpha(color, 210), std::max(1.0f, d));
            float y0 = mapY(std::max(bar.open, bar.close));
            float y1 = mapY(std::min(bar.open, bar.close));
            // A candle with equal open and close would have no height, so the body is stretched
            // downwards to stay visible.
            if (y1 - y0 < 1.5f * d) y1 = y0 + 1.5f * d;
            list->AddRectFilled(ImVec2(cx - body * 0.5f, y0), ImVec2(cx + body * 0.5f, y1), WithAlpha(color, 230), 1);
        }
        if (windowHovered && mouse.x >= plotLeft && mouse.x <= plotRight && mouse.y >= plotTop && mouse.y <= plotBottom) {
            // At the very right edge the division yields count itself, hence the limit to the last
            // candle. With slots of 6, a mouse 20 pixels in gives 3.33, so candle 3, centred at
            // 21.
            const std::size_t k = std::min(count - 1, static_cast<std::size_t>(std::max(0.0f, (mouse.x - plotLeft) / slot)));
            const ChartBar& bar = series.candles[k];
            const float cx = plotLeft + (static_cast<float>(k) + 0.5f) * slot;
            list->AddRectFilled(ImVec2(cx - slot * 0.5f, plotTop), ImVec2(cx + slot * 0.5f, plotBottom), IM_COL32(255, 255, 255, 12));
            list->AddLine(ImVec2(cx, plotTop), ImVec2(cx, plotBottom), IM_COL32(255, 255, 255, 45));
            const std::time_t when = static_cast<std::time_t>(bar.time);
            std::tm local{};
            localtime_r(&when, &local);
            // Candles add the year from interval 3 on, the line below already from interval 2;
            // other intervals show the time of day.
            const std::string date = chartHoverDate(local, page.chartInterval >= 3);
            char line2[128];
            std::snprintf(line2, sizeof line2, "O %s   H %s", FormatPriceUsd(bar.open).c_str(), FormatPriceUsd(bar.high).c_str());
            char line3[128];
            std::snprintf(line3, sizeof line3, "L %s   C %s", FormatPriceUsd(bar.low).c_str(), FormatPriceUsd(bar.close).c_str());
            const float p = sp.sm * LayoutScale();
            const float lineH = captionSize + 3 * d;
            const float boxW = std::max({PageTextSize(TypeStyle::Caption, date).x, PageTextSize(TypeStyle::Caption, line2).x,
                                         PageTextSize(TypeStyle::Caption, line3).x}) + 2 * p;
            float bx = cx + 10 * d;
            // The box moves to the left of the candle when it would pass the plot's right edge,
            // but never starts before the left one.
            if (bx + boxW > plotRight) bx = std::max(plotLeft, cx - 10 * d - boxW);
            const float by = plotTop + 4 * d;
            // Three lines with padding, less the 3 units of line gap that the last line does not
            // need.
            list->AddRectFilled(ImVec2(bx, by), ImVec2(bx + boxW, by + 3 * lineH + 2 * p - 3 * d), IM_COL32(0x14, 0x14, 0x1E, 235), 4 * d);
            list->AddRect(ImVec2(bx, by), ImVec2(bx + boxW, by + 3 * lineH + 2 * p - 3 * d), IM_COL32(255, 255, 255, 30), 4 * d);
            const PackedColor color = bar.close >= bar.open ? palette.success : palette.error;
            DrawPageText(list, TypeStyle::Caption, ImVec2(bx + p, by + p), palette.onSurface, date);
            DrawPageText(list, TypeStyle::Caption, ImVec2(bx + p, by + p + lineH), color, line2);
            DrawPageText(list, TypeStyle::Caption, ImVec2(bx + p, by + p + 2 * lineH), color, line3);
        }
    } else {
        std::vector<ImVec2> points;
        points.reserve(n + 2);
        for (std::size_t i = 0; i < n; ++i) {
            // Points are spread evenly by index, not by time, with the first and last on the
            // plot's edges: 5 points over 400 pixels stand 100 apart.
            points.emplace_back(plotLeft + static_cast<float>(i) / static_cast<float>(n - 1) * plotW, mapY(series.prices[i]));
        }
        FillAreaUnderLine(list, points, plotBottom, WithAlpha(lineColor, 28));
        // Strokes exactly the n points made from prices, whatever the vector's size is.
        list->AddPolyline(points.data(), static_cast<int>(n), WithAlpha(lineColor, 220), 0, marketSize("chart-line-thickness", 1));
        // Marks the highest and lowest price, high above its point and low below. With only two
        // points both would sit at the ends. Among equal prices the first one is marked.
        if (n >= 3) {
            const auto hiIt = std::max_element(series.prices.begin(), series.prices.end());
            const auto loIt = std::min_element(series.prices.begin(), series.prices.end());
            for (const auto& [it, above] : {std::pair{hiIt, true}, std::pair{loIt, false}}) {
                const ImVec2 point = points[static_cast<std::size_t>(it - series.prices.begin())];
                const std::string label = FormatPriceUsd(*it);
                const ImVec2 size = PageTextSize(TypeStyle::Caption, label);
                // Keeps the label within the plot. The inner max keeps the upper bound from
                // falling below the lower one when the label is wider than the plot, which
                // std::clamp does not allow.
                const float lx = std::clamp(point.x - size.x * 0.5f, plotLeft, std::max(plotLeft, plotRight - size.x));
                const float ly = above ? point.y - 5 * d - size.y : point.y + 5 * d;
                DrawPageText(list, TypeStyle::Caption, ImVec2(lx, ly), palette.onSurfaceMedium, label);
            }
        }
        // Hovering also works over the strip with the time labels, so the readout does not vanish
        // just below the plot.
        const float band = sp.sm + sp.xl;
        if (windowHovered && mouse.x >= plotLeft && mouse.x <= plotRight && mouse.y >= plotTop && mouse.y <= plotBottom + band) {
            // Rounds to the nearest point. With 5 points over 400 pixels, a mouse 160 in gives
            // 1.6, and so point 2 at 200.
            const auto j = static_cast<std::size_t>(
                std::clamp(std::floor((mouse.x - plotLeft) / plotW * static_cast<float>(n - 1) + 0.5f), 0.0f, static_cast<float>(n - 1)));
            const ImVec2 point = points[j];
            list->AddLine(ImVec2(point.x, plotTop), ImVec2(point.x, plotBottom), IM_COL32(255, 255, 255, 40));
            list->AddLine(ImVec2(plotLeft, point.y), ImVec2(plotRight, point.y), IM_COL32(255, 255, 255, 40));
            list->AddCircleFilled(point, std::max(h * marketSize("chart-hover-dot-radius", 4), marketSize("chart-hover-dot-min-radius", 4)),
                                  lineColor);
            list->AddCircle(point, std::max(h * marketSize("chart-hover-ring-radius", 8), marketSize("chart-hover-ring-min-radius", 6)),
                            IM_COL32(255, 255, 255, 80), 0, 1.5f);
            // Relies on times having an entry for each price at the same index.
            const std::time_t when = static_cast<std::time_t>(series.times[j]);
            std::tm local{};
            localtime_r(&when, &local);
            const std::string date = chartHoverDate(local, page.chartInterval >= 2);
            const std::string text = !date.empty() ? date + " \xC2\xB7 " + FormatPriceUsd(series.prices[j])
                                                   : FormatPriceUsd(series.prices[j]);
            const float p = (sp.sm + sp.xs) * LayoutScale();
            const ImVec2 size = PageTextSize(TypeStyle::Caption, text);
            float bx = point.x + 10 * d;
            if (bx + size.x + 2 * p > plotRight) bx = point.x - 10 * d - size.x - 2 * p;
            float by = point.y - (size.y + 2 * p + 4 * d);
            // Normally above the point, but below it when the box would rise over the plot's top.
            if (by < plotTop) by = point.y + 10 * d;
            list->AddRectFilled(ImVec2(bx, by), ImVec2(bx + size.x + 2 * p, by + size.y + 2 * p), IM_COL32(0x14, 0x14, 0x1E, 230), 4 * d);
            list->AddRect(ImVec2(bx, by), ImVec2(bx + size.x + 2 * p, by + size.y + 2 * p), IM_COL32(255, 255, 255, 30), 4 * d);
            DrawPageText(list, TypeStyle::Caption, ImVec2(bx + p, by + p), lineColor, text);
        }
    }

    // Time axis from the line series.
    if (n > 0) {
        const std::size_t m = std::min<std::size_t>(n, 4);
        for (std::size_t i = 0; i < m; ++i) {
            const float f = m == 1 ? 1.0f : static_cast<float>(i) / static_cast<float>(m - 1);
            // Up to four evenly spaced samples, rounded to the nearest index: 10 points give 0, 3,
            // 6 and 9. The case m == 1 avoids dividing by zero.
            const auto j = static_cast<std::size_t>(std::floor(f * static_cast<float>(n - 1) + 0.5f));
            const std::string label = FormatChartAge(layout.now - series.times[j]);
            const ImVec2 size = PageTextSize(TypeStyle::Caption, label);
            float lx = plotLeft + f * plotW - size.x * 0.5f;
            // The outer labels align with the plot's edges instead of being centred, so they do
            // not stick out.
            if (i == 0) lx = plotLeft;
            if (i + 1 == m && m > 1) lx = plotRight - size.x;
            DrawPageText(list, TypeStyle::Caption, ImVec2(lx, plotBottom + 4 * d), palette.onSurfaceDisabled, label);
        }
    }
    ImGui::SetCursorScreenPos(ImVec2(top.x, top.y + layout.chartHeight));
}

// Draws one chip for each pair of each exchange, flowing into rows within `width`, and the
// attribution line under them. The list must be the one the selection was resolved against, since
// chips are matched to it by index.
void RenderExchangePairChips(MarketPageHost& host, const std::vector<ExchangeInfo>& exchanges, float width) {
    MarketPageState& page = MarketState();
    const ColorPalette& palette = GetColorPalette();
    const Spacing sp = scaledSpacing();
    const float d = UiScale();
    ImDrawList* list = ImGui::GetWindowDrawList();
    ImGui::Dummy(ImVec2(0, marketSize("exchange-top-gap", 8)));
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // The schema's height counts only if it is above 1; otherwise the entry's size is used, or 28.
    // The radius below works the same way with a limit of 0.
    const float chipH = std::max(1.0f, UISchema::instance().element(kSection, "pair-chip-height").height) > 1.0f
                            ? UISchema::instance().element(kSection, "pair-chip-height").height * d
                            : marketSize("pair-chip-height", 28) * d;
    const float radius = std::max(0.0f, UISchema::instance().element(kSection, "pair-chip-radius").radius) > 0
                             ? UISchema::instance().element(kSection, "pair-chip-radius").radius * d
                             : marketSize("pair-chip-radius", 4) * d;
    const float spacing = marketSize("pair-chip-spacing", 8) * d;
    float x = origin.x;
    float y = origin.y;
    // Runs on across exchanges, so every chip gets an id of its own even when two exchanges list
    // the same pair.
    int number = 0;
    for (std::size_t e = 0; e < exchanges.size(); ++e) {
        for (std::size_t p = 0; p < exchanges[e].pairs.size(); ++p, ++number) {
            const std::string& label = exchanges[e].pairs[p].label;
            const std::string& name = exchanges[e].name;
            const ImVec2 labelSize = PageTextSize(TypeStyle::Caption, label);
            const ImVec2 nameSize = PageTextSize(TypeStyle::Overline, name);
            const float w = sp.md + labelSize.x + sp.sm + nameSize.x + sp.md;
            // Starts a new row when the chip would overrun, except at the start of a row, so a
            // chip wider than the row does not leave an empty one above it. In a width of 300 with
            // chips of 120 and a spacing of 8, the third would span 256 to 376 and wraps.
            if (x > origin.x && x + w > origin.x + width) {
                x = origin.x;
                y += chipH + spacing;
            }
            const ImVec2 min(x, y);
            const ImVec2 max(x + w, y + chipH);
            ImGui::SetCursorScreenPos(min);
            char id[32];
            std::snprintf(id, sizeof id, "##PairBtn%d", number);
            const bool clicked = ImGui::InvisibleButton(id, ImVec2(w, chipH));
            const bool hovered = ImGui::IsItemHovered() && hoveredRect(min, max);
            const bool selected = static_cast<int>(e) == page.selection.exchange && static_cast<int>(p) == page.selection.pair;
            if (selected) {
                list->AddRectFilled(min, max, WithAlpha(palette.primary, 200), radius);
                list->AddRect(min, max, palette.primary, radius);
            } else {
                list->AddRectFilled(min, max, WithAlpha(palette.onSurface, hovered ? 35 : 20), radius);
                list->AddRect(min, max, WithAlpha(palette.onSurface, 40), radius);
            }
            DrawPageText(list, TypeStyle::Caption, ImVec2(x + sp.md, y + (chipH - labelSize.y) * 0.5f),
                     selected ? IM_COL32_WHITE : palette.onSurface, label);
            DrawPageText(list, TypeStyle::Overline, ImVec2(x + sp.md + labelSize.x + sp.sm, y + (chipH - nameSize.y) * 0.5f),
                     selected ? IM_COL32(255, 255, 255, 190) : palette.onSurfaceDisabled, name);
            if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            // Clicking the chip that is already selected returns false and so causes no refresh.
            // The selection is stored before the host is asked to refresh.
            if (clicked && SelectMarketPair(host.settings(), exchanges, static_cast<int>(e), static_cast<int>(p))) {
                host.refreshMarket();
            }
            x += w + spacing;
        }
    }
    y += chipH + sp.sm;
    const MarketInfo& market = host.state().market;
    DrawPageText(list, TypeStyle::Caption, ImVec2(origin.x, y), palette.onSurfaceDisabled, tr("market_attribution"));
    // The update time follows the attribution on the same line, and is left out until the market
    // data has one.
    if (!market.updatedText.empty()) {
        const std::string updated = formatText(tr("market_updated"), market.updatedText);
        DrawPageText(list, TypeStyle::Caption, ImVec2(origin.x + PageTextSize(TypeStyle::Caption, tr("market_attribution")).x + 12, y),
                 palette.onSurfaceDisabled, updated);
    }
    y += PageTextSize(TypeStyle::Caption, "Ag").y + ResponsiveLayout.cardGap * d;
    // Leaves the cursor one line and a card gap further down, at the left edge, where the
    // portfolio panel starts.
    ImGui::SetCursorScreenPos(ImVec2(origin.x, y));
}

}  // namespace zentara::ui
