// The row layouts of the balance page: vertical stack, 2x2, two-row, timeline, shield and
// minimal.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "i18n/text_format.h"
#include "model/nav_page.h"
#include "ui/pages/balance_layout.h"
#include "ui/pages/balance_page.h"
#include "ui/pages/balance_widgets.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/utf8_text.h"
#include "ui/widgets/widget_colors.h"

namespace zentara::ui {

using namespace balance;

namespace {

// One line of the balance summary. The label is translated already. The value holds coins, or the
// price in USD when isMarket is set; the proportion is read for rows with showBar. A row with
// neither flag is the total, which drawSummaryRow tells by just that.
struct SummaryRow {
    const char* label;
    const char* icon;
    PackedColor color;
    double value;
    float proportion;
    bool isMarket;
    bool showBar;
};

// Builds the rows afresh on each call, in the order total, shielded, transparent, market. The 2 x
// 2 layout maps cells by these positions, so a change of order or count has to be carried into its
// tables.
std::vector<SummaryRow> summaryRows(const WalletState& state) {
    const DisplayedBalances& shown = SharedDisplayedBalances();
    const ColorPalette& palette = GetColorPalette();
    const float total = static_cast<float>(shown.total);
    // With 3 of 4 coins shielded f is 0.75 and t 0.25. For a total of 1e-9 or less the division is
    // skipped and both become 0.5, so an empty wallet shows two half bars.
    const float f = total > 1e-9f ? static_cast<float>(shown.shielded) / total : 0.5f;
    const float t = total > 1e-9f ? 1 - f : 0.5f;
    return {
        {tr("baltab_total_balance"), "\xEE\xA1\x90", Resolve("var(--accent-total)", palette.onSurface), shown.total, 1,
         false, false},
        {tr("baltab_shielded"), "\xEE\xA7\xA0", Resolve("var(--accent-shielded)", palette.success), shown.shielded, f,
         false, true},
        {tr("baltab_transparent"), "\xEE\xBD\x8A", Resolve("var(--accent-transparent)", palette.warning),
         shown.transparent, t, false, true},
        {tr("baltab_market"), "\xEE\xA3\xA5", Resolve("var(--accent-action)", palette.primary), state.market.priceUsd,
         0, true, false},
    };
}

// Where the texts of a summary row ended, for the bars placed between them.
struct RowTexts {
    float labelRight = 0;
    float valueLeft = 0;
};

// Draws one row between min and max and returns where its texts ended. The bar is left to the
// caller, since the two layouts place it differently; the section is used for the sparkline's
// measures. The row is painted without moving the cursor, so the caller reserves the space.
RowTexts drawSummaryRow(ImDrawList* draw, const WalletState& state, const SummaryRow& row, ImVec2 min, ImVec2 max,
                        int backgroundAlpha, float p, float s, const char* section) {
    const ColorPalette& palette = GetColorPalette();
    const float h = max.y - min.y;
    draw->AddRectFilled(min, max, ContrastTintColor(static_cast<unsigned>(backgroundAlpha)), 4 * s);
    draw->PushClipRect(min, max, true);
    draw->AddRectFilled(min, ImVec2(min.x + 3 * s, max.y), row.color);
    draw->PopClipRect();
    ImFont* icon = Typography::instance().iconFont(0);
    if (!icon) icon = Font(TypeStyle::Body2);
    const ImVec2 glyph = TextSize(icon, icon->FontSize, row.icon);
    Text(draw, icon, icon->FontSize, ImVec2(min.x + p, min.y + (h - glyph.y) / 2), row.color, row.icon);
    ImFont* caption = Font(TypeStyle::Caption);
    const float cs = caption->FontSize;
    const float textY = min.y + (h - cs) / 2;
    const float labelX = min.x + p + glyph.x + LayoutScale() * Token('s');
    Text(draw, caption, cs, ImVec2(labelX, textY), palette.onSurfaceMedium, row.label);
    RowTexts texts;
    texts.labelRight = labelX + TextSize(caption, cs, row.label).x;
    const std::string value = row.isMarket ? FormatPriceShort(row.value) : FormatCoins(row.value) + " ZNTA";
    const float valueWidth = TextSize(caption, cs, value).x;
    texts.valueLeft = max.x - valueWidth - p;
    // Told by elimination: the row that is neither market nor has a bar. It takes the neutral text
    // colour, the others their accent.
    const bool total = !row.isMarket && !row.showBar;
    Text(draw, caption, cs, ImVec2(texts.valueLeft, textY), total ? palette.onSurface : row.color, value);
    if (row.isMarket && state.market.priceUsd > 0) {
        const std::string change = FormatChange24h(state.market.change24h, false);
        const float changeWidth = TextSize(caption, cs, change).x;
        // The change stands to the left of the price. With max.x at 600, a price 60 wide, a change
        // 50 wide and scaled tokens of 16 and 8, it runs from 466 to 516; the price starts at 524
        // when p is 16 too.
        const float changeLeft = max.x - valueWidth - LayoutScale() * Token('l') - changeWidth - LayoutScale() * Token('s');
        const PackedColor color = state.market.change24h >= 0 ? palette.success : palette.error;
        Text(draw, caption, cs, ImVec2(changeLeft, textY), color, change);
        if (state.market.priceHistory.size() >= 2) {
            const float sg = SizeOr(section, "sparkline-gap", 12) * s;
            const float sp = SparklinePad(section, s);
            const float left = texts.labelRight + sg;
            const float right = changeLeft - sg;
            if (right > left) PriceSparkline(draw, ImVec2(left, min.y + sp), ImVec2(right, max.y - sp), state, 200);
        }
    }
    return texts;
}

// A track over the full box with the fill above it, both with half the height as radius so the
// ends are round. The proportion multiplies the width and belongs in 0 to 1: a box 200 wide at
// 0.25 is filled for 50. At 0 the bare track remains.
void proportionBar(ImDrawList* draw, ImVec2 min, ImVec2 max, float proportion, PackedColor color) {
    const float rounding = (max.y - min.y) / 2;
    draw->AddRectFilled(min, max, ContrastTintColor(15), rounding);
    if (proportion > 0) {
        draw->AddRectFilled(min, ImVec2(min.x + (max.x - min.x) * proportion, max.y), Alpha(color, 180), rounding);
    }
}

// The compact hero block of the timeline and shield layouts.
void compactHero(WalletPagesHost* app, const LayoutFrame& frame, const char* section) {
    TopHeroBlock(*app, frame, section, SizeOr("tabs.balance", "compact-hero-pad", 8));
}

}  // namespace

// Four rows under one another. Each reads the cursor, draws and then reserves its own height, so
// no total height has to be handed over at the end.
void RenderVerticalStackLayout(WalletPagesHost* app) {
    constexpr const char* kSection = "tabs.balance.vertical-stack";
    const auto& [frame, state, shown, palette, s, L, draw] = BeginLayout(*app, kSection);
    const float m = 2 * L * Token('s') + std::max(FontSize(TypeStyle::Caption), FontSize(TypeStyle::Body2));
    const float g = SizeOr(kSection, "row-gap", 2) * s;
    const float b0 = 4 * m + 3 * g;
    const float block = BlockHeight(kSection, "card-height", b0,
                                    SizeOr(kSection, "stack-height-ratio", 0.16f) * frame.avail.y,
                                    "stack-min-height", 80, s);
    // The block less its three gaps is split in four: a block of 206 with gaps of 2 gives rows of
    // 50. "row-min-height" can lift a row above that, and the stack then grows past the block.
    const float h = std::max({m, SizeOr(kSection, "row-min-height", 20) * s, (block - 3 * g) / 4});
    const float p = CardPadding(kSection, Token('l'));
    const int alpha = static_cast<int>(SizeOr(kSection, "row-bg-alpha", 8));
    const std::vector<SummaryRow> rows = summaryRows(state);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ImVec2 min = ImGui::GetCursorScreenPos();
        const ImVec2 max(min.x + frame.avail.x, min.y + h);
        const RowTexts texts = drawSummaryRow(frame.draw, state, rows[i], min, max, alpha, p, s, kSection);
        if (rows[i].showBar) {
            const float bh = std::max(SizeOr(kSection, "bar-height-ratio", 0.15f) * h, SizeOr(kSection, "bar-min-height", 3));
            const float sg = SizeOr(kSection, "sparkline-gap", 12) * s;
            // The bar takes the space between label and value, so its length differs with the
            // texts, and the filled share refers to its own track. Without room it is left out.
            const float left = texts.labelRight + sg;
            const float right = texts.valueLeft - sg;
            if (right > left) {
                const float top = min.y + (h - bh) / 2;
                proportionBar(frame.draw, ImVec2(left, top), ImVec2(right, top + bh), rows[i].proportion, rows[i].color);
            }
        }
        ImGui::Dummy(ImVec2(frame.avail.x, h));
        if (i + 1 < rows.size()) ImGui::Dummy(ImVec2(0, g));
    }
    EndLayoutWithSyncBar(*app, frame, kSection);
}

// The same four rows in two columns. Cells are placed by table from a fixed origin and not by the
// cursor, and the space is reserved once after the loop.
void RenderVertical2x2Layout(WalletPagesHost* app) {
    constexpr const char* kSection = "tabs.balance.vertical-2x2";
    const auto& [frame, state, shown, palette, s, L, draw] = BeginLayout(*app, kSection);
    const float m = 2 * L * Token('s') + FontSize(TypeStyle::Caption);
    const float g = SizeOr(kSection, "row-gap", 2) * s;
    const float c = SizeOr(kSection, "col-gap", 8) * s;
    const float b0 = 2 * m + g;
    const float block = BlockHeight(kSection, "card-height", b0,
                                    SizeOr(kSection, "stack-height-ratio", 0.12f) * frame.avail.y,
                                    "stack-min-height", 60, s);
    const float h = std::max({m, SizeOr(kSection, "row-min-height", 24) * s, (block - g) / 2});
    const float w = (frame.avail.x - c) / 2;
    const float p = CardPadding(kSection, Token('l'));
    const int alpha = static_cast<int>(SizeOr(kSection, "row-bg-alpha", 8));
    const std::vector<SummaryRow> rows = summaryRows(state);
    // Row 0: total, shielded; row 1: market, transparent.
    const int cellRow[4] = {0, 0, 1, 1};
    // Indexed by the order of summaryRows: the third row, transparent, goes to column 1 and the
    // fourth, market, to column 0. Both rows with a bar thus stand in the right column, one above
    // the other.
    const int cellColumn[4] = {0, 1, 1, 0};
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ImVec2 min(origin.x + static_cast<float>(cellColumn[i]) * (w + c),
                         origin.y + static_cast<float>(cellRow[i]) * (h + g));
        const ImVec2 max(min.x + w, min.y + h);
        const RowTexts texts = drawSummaryRow(frame.draw, state, rows[i], min, max, alpha, p, s, kSection);
        if (rows[i].showBar) {
            // Here the bar has a fixed share of the cell, 48 for a cell 400 wide at the default
            // ratio, and sits directly left of the value. It does not stretch to the label as in
            // the vertical stack.
            const float bw = SizeOr(kSection, "bar-width-ratio", 0.12f) * w;
            const float bh = std::max(SizeOr(kSection, "bar-height-ratio", 0.15f) * h, SizeOr(kSection, "bar-min-height", 3));
            const float left = texts.valueLeft - bw - L * Token('s');
            const float top = min.y + (h - bh) / 2;
            proportionBar(frame.draw, ImVec2(left, top), ImVec2(left + bw, top + bh), rows[i].proportion, rows[i].color);
        }
    }
    ImGui::Dummy(ImVec2(frame.avail.x, 2 * h + g));
    EndLayoutWithSyncBar(*app, frame, kSection);
}

// The hero with notices and two buttons, then a row of three small cards. The notices and buttons
// are ImGui items that move the cursor; the cards are painted from the position it has reached,
// and their height goes to EndLayout.
void RenderTwoRowLayout(WalletPagesHost* app) {
    constexpr const char* kSection = "tabs.balance.two-row";
    const auto& [frame, state, shown, palette, s, L, draw] = BeginLayout(*app, kSection);
    const Typography& typography = Typography::instance();

    RenderBalanceHero(app, frame.draw, -1);
    if (ShowsSyncProgress(state)) {
        typography.textColored(TypeStyle::Caption, palette.warning,
                               formatText(tr("balance_syncing_pct"), static_cast<float>(state.verificationProgress * 100)));
        ImGui::SameLine();
    }
    if (state.generate && !app->lightMode()) {
        typography.textColored(TypeStyle::Caption, Alpha(palette.success, 200),
                               formatText(tr("balance_mining_rate"), FormatHashrate(state.localHashrate)));
        ImGui::SameLine();
    }
    const float bw = SizeOr(kSection, "action-btn-width", 80) * s;
    // The offset counts from the window's left edge and leaves room for two buttons, the space
    // between them and the right margin: a window 1000 wide with buttons of 80 and scaled tokens
    // of 16 and 8 starts them at 816.
    ImGui::SameLine(ImGui::GetWindowWidth() - L * Token('l') - 2 * bw - L * Token('s'));
    ImFont* buttonFont = UISchema::instance().fontByName("button");
    char label[96];
    std::snprintf(label, sizeof label, "%s##tworow-send", tr("send"));
    if (TactileButton(label, ImVec2(bw, 0), buttonFont)) app->setCurrentPage(Send);
    ImGui::SameLine();
    std::snprintf(label, sizeof label, "%s##tworow-receive", tr("receive"));
    if (TactileButton(label, ImVec2(bw, 0), buttonFont)) app->setCurrentPage(Receive);
    RenderSyncBar(app, frame.draw);
    ImGui::Dummy(ImVec2(0, SizeOr(kSection, "sync-gap", 2) * s));

    ImFont* caption = Font(TypeStyle::Caption);
    const float cs = caption->FontSize;
    const float m = 2 * L * Token('s') + cs;
    const float H = BlockHeight(kSection, "card-height", m,
                                SizeOr(kSection, "mini-base-height", 36) * frame.vf, "mini-min-height", 28, s);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float G = frame.gap;
    const float w = (frame.avail.x - 2 * G) / 3;
    const float rounding = std::max(SizeOr(kSection, "mini-rounding-ratio", 0.5f) * frame.rounding,
                                    SizeOr(kSection, "mini-rounding-min", 4));
    const float p = CardPadding(kSection, Token('s'));
    const float ty = origin.y + (H - cs) / 2;
    const int decimals = static_cast<int>(SizeOr(kSection, "balance-decimals", 4));
    // Cards 0 and 1 hold the shielded and the transparent balance and leave the loop body by
    // continue; what follows it is for card 2, the market.
    for (int k = 0; k < 3; ++k) {
        const float x = origin.x + static_cast<float>(k) * (w + G);
        Card(frame.draw, ImVec2(x, origin.y), ImVec2(x + w, origin.y + H), rounding);
        if (k < 2) {
            const PackedColor color = k == 0 ? palette.success : palette.warning;
            const double value = k == 0 ? shown.shielded : shown.transparent;
            frame.draw->AddCircleFilled(ImVec2(x + p + 4 * s, ty + cs / 2), SizeOr(kSection, "indicator-radius", 3) * s, color);
            char text[64];
            std::snprintf(text, sizeof text, "%.*f", decimals, value);
            Text(frame.draw, caption, cs, ImVec2(x + p + 12 * s, ty), color, text);
            // The function is given the card's own balance, so for the second card the result is
            // the transparent share in spite of its name.
            std::snprintf(text, sizeof text, "%.0f%%", ShieldedShare(value, shown.total, 0) * 100);
            Text(frame.draw, caption, cs, ImVec2(x + w - TextSize(caption, cs, text).x - p, ty), Alpha(color, 160), text);
            continue;
        }
        const std::string price = FormatPriceShort(state.market.priceUsd);
        Text(frame.draw, caption, cs, ImVec2(x + p, ty), palette.onSurfaceMedium, price);
        if (state.market.priceUsd > 0) {
            const bool rising = state.market.change24h >= 0;
            const std::string change = FormatChange24h(state.market.change24h, false);
            const float changeLeft = x + w - TextSize(caption, cs, change).x - p;
            Text(frame.draw, caption, cs, ImVec2(changeLeft, ty), rising ? palette.success : palette.error, change);
            if (state.market.priceHistory.size() >= 2) {
                const float sg = SizeOr(kSection, "sparkline-gap", 6) * s;
                const float sp = SparklinePad(kSection, s);
                const float left = x + p + TextSize(caption, cs, price).x + sg;
                const float right = changeLeft - sg;
                if (left < right) {
                    PriceSparkline(frame.draw, ImVec2(left, origin.y + sp), ImVec2(right, origin.y + H - sp), state, 200);
                }
            }
        }
    }
    EndLayout(*app, frame, kSection, H);
}

// The hero, a wide chart card and three summary cards. The chart reserves its own height and gap
// before the cards read the cursor; the cards' height goes to EndLayout. BeginLayout gets nullptr
// so the top margin is not added twice, as compactHero applies it.
void RenderTimelineLayout(WalletPagesHost* app) {
    constexpr const char* kSection = "tabs.balance.timeline";
    const auto& [frame, state, shown, palette, s, L, draw] = BeginLayout(*app, nullptr);
    compactHero(app, frame, kSection);

    // The content height is passed as 0, so a "chart-height" in the schema has no floor here; the
    // check before the sparkline covers a card too low to hold one.
    const float K = BlockHeight(kSection, "chart-height", 0,
                                SizeOr(kSection, "chart-height-ratio", 0.2f) * frame.avail.y,
                                "chart-min-height", 80, s);
    const ImVec2 o = ImGui::GetCursorScreenPos();
    Card(frame.draw, o, ImVec2(o.x + frame.avail.x, o.y + K), frame.rounding);
    ImFont* caption = Font(TypeStyle::Caption);
    const float cs = caption->FontSize;
    const char* collecting = tr("balance_history_collecting");
    const ImVec2 size = TextSize(caption, cs, collecting);
    Text(frame.draw, caption, cs, ImVec2(o.x + (frame.avail.x - size.x) / 2, o.y + (K - size.y) / 2),
         palette.onSurfaceDisabled, collecting);
    if (state.market.priceHistory.size() >= 2) {
        const float q = L * Token('l');
        // The box leaves a line of caption and two paddings free at the top and one padding below:
        // a card 80 high with q at 16 and a caption of 12 leaves the stretch from 44 to 64.
        const ImVec2 min(o.x + q, o.y + cs + 2 * q);
        const ImVec2 max(o.x + frame.avail.x - q, o.y + K - q);
        if (min.y < max.y && min.x < max.x) {
            PriceSparkline(frame.draw, min, max, state, static_cast<int>(SizeOr(kSection, "sparkline-alpha", 120)));
        }
    }
    ImGui::Dummy(ImVec2(frame.avail.x, K));
    ImGui::Dummy(ImVec2(0, frame.gap));

    ImFont* overline = Font(TypeStyle::Overline);
    // Read without a fallback, so a negative result means unset. The setting insets the label
    // equally on both axes; without it the label uses one token across and another down, which
    // CardPadding with its single token cannot give.
    const float padSetting = Size(kSection, "card-padding");
    const float P = padSetting >= 0 ? padSetting : L * Token('x');
    const float Q = overline->FontSize + P + 2 * s + cs + P;
    const float V = BlockHeight(kSection, "summary-card-height", Q,
                                SizeOr(kSection, "summary-height-ratio", 0.08f) * frame.avail.y, "summary-min-height", 44, s);
    const float w = (frame.avail.x - 2 * frame.gap) / 3;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const struct {
        const char* label;
        PackedColor color;
        std::string value;
    } cards[3] = {
        {"shielded", palette.success, FormatCoins(shown.shielded)},
        {"transparent", palette.warning, FormatCoins(shown.transparent)},
        {"market", palette.primary, FormatPriceShort(state.market.priceUsd)},
    };
    for (int k = 0; k < 3; ++k) {
        const float x = origin.x + static_cast<float>(k) * (w + frame.gap);
        Card(frame.draw, ImVec2(x, origin.y), ImVec2(x + w, origin.y + V), frame.rounding);
        const ImVec2 labelAt = padSetting >= 0 ? ImVec2(x + padSetting, origin.y + padSetting)
                                               : ImVec2(x + L * Token('s'), origin.y + L * Token('x'));
        Text(frame.draw, overline, overline->FontSize, labelAt, palette.onSurfaceMedium, UpperCaseText(tr(cards[k].label)));
        Text(frame.draw, caption, cs, ImVec2(labelAt.x, labelAt.y + overline->FontSize + 2 * s), cards[k].color,
             cards[k].value);
    }
    EndLayout(*app, frame, kSection, V);
}

// The hero, then a card with a half-ring gauge of the shielded share on the left and the amounts
// on the right. Gauge and texts are placed from the card's corner and its height d, so a taller
// card moves the text column to the right.
void RenderShieldLayout(WalletPagesHost* app) {
    constexpr const char* kSection = "tabs.balance.shield";
    const auto& [frame, state, shown, palette, s, L, draw] = BeginLayout(*app, nullptr);
    compactHero(app, frame, kSection);

    ImFont* subtitle = Font(TypeStyle::Subtitle1);
    ImFont* caption = Font(TypeStyle::Caption);
    ImFont* overline = Font(TypeStyle::Overline);
    const float M = 2 * L * Token('l') + subtitle->FontSize + L * Token('s') + 2 * caption->FontSize + 2 * L * Token('s');
    const float d = BlockHeight(kSection, "card-height", M,
                                SizeOr(kSection, "gauge-height-ratio", 0.18f) * frame.avail.y,
                                "gauge-min-height", 80, s);
    const ImVec2 o = ImGui::GetCursorScreenPos();
    Card(frame.draw, o, ImVec2(o.x + frame.avail.x, o.y + d), frame.rounding);
    const float f = static_cast<float>(ShieldedShare(shown.shielded, static_cast<float>(shown.total), 0));
    const float percent = 100 * f;
    // The centre lies one card height from the left and low in the card, as the gauge is the upper
    // half of a ring. With d at 200 it is at (200, 140), and a radius of 0.55 x 200 = 110 puts the
    // top at 30.
    const ImVec2 centre(o.x + d, o.y + SizeOr(kSection, "gauge-center-y-ratio", 0.7f) * d);
    const float ro = std::min(SizeOr(kSection, "gauge-max-radius-ratio", 0.15f) * frame.avail.x,
                              SizeOr(kSection, "gauge-radius-ratio", 0.55f) * d);
    const float ri = SizeOr(kSection, "gauge-inner-ratio", 0.7f) * ro;
    // The half ring is stroked as a wide arc: it is not convex, so it cannot be filled as one path.
    RingSector(frame.draw, centre, ri, ro, kPi, 2 * kPi,
               ContrastTintColor(static_cast<unsigned>(SizeOr(kSection, "gauge-bg-alpha", 20))));
    // The percentage is tested against two limits, the higher one first: with the defaults 85 is
    // green, 60 takes the warning colour and 30 the error colour. Ring, needle and percentage text
    // share the result.
    const PackedColor band = Alpha(percent >= SizeOr(kSection, "good-threshold", 80)     ? palette.success
                                   : percent >= SizeOr(kSection, "medium-threshold", 50) ? palette.warning
                                                                                          : palette.error,
                                   200);
    // The gauge runs from pi on the left over the top to 2 pi on the right, since y points down. A
    // share of 0.5 gives 3 pi / 2, straight up.
    const float a = kPi + kPi * f;
    if (f > 0.01f) RingSector(frame.draw, centre, ri, ro, kPi, a, band);
    const float needle = Size(kSection, "needle-thickness");
    // The needle ends at 0.85 of the outer radius, which is within the band of the ring at the
    // default inner ratio of 0.7. A negative thickness means unset and becomes 2.
    frame.draw->AddLine(centre, ImVec2(centre.x + std::cos(a) * 0.85f * ro, centre.y + std::sin(a) * 0.85f * ro), band,
                        (needle < 0 ? 2.0f : needle) * s);
    char pct[16];
    std::snprintf(pct, sizeof pct, "%.0f%%", static_cast<double>(percent));
    const ImVec2 pctSize = subtitle->CalcTextSizeA(subtitle->FontSize, FLT_MAX, 1000, pct);
    Text(frame.draw, subtitle, subtitle->FontSize, ImVec2(centre.x - pctSize.x / 2, centre.y - pctSize.y - 2 * s), band, pct);
    const char* verdict = tr(percent >= 80 ? "privacy_great" : percent >= 50 ? "privacy_medium" : "privacy_low");
    const ImVec2 verdictSize = TextSize(caption, caption->FontSize, verdict);
    Text(frame.draw, caption, caption->FontSize, ImVec2(centre.x - verdictSize.x / 2, centre.y + 4 * s),
         palette.onSurfaceMedium, verdict);

    const float e = CardPadding(kSection, Token('l'));
    // The text column starts after twice the card height, the width in which the gauge is centred,
    // and one padding: a d of 200 and an e of 16 give 416.
    const float x = o.x + 2 * d + e;
    float y = o.y + e;
    Text(frame.draw, overline, overline->FontSize, ImVec2(x, y), palette.success, UpperCaseText(tr("shielded")));
    // From here y walks down the column: a small step from a heading to its amount, a larger one
    // to the next group. The price comes last, so leaving it out moves nothing else.
    y += overline->FontSize + 2 * s;
    Text(frame.draw, caption, caption->FontSize, ImVec2(x, y), palette.success, FormatCoins(shown.shielded));
    y += caption->FontSize + 6 * s;
    Text(frame.draw, overline, overline->FontSize, ImVec2(x, y), palette.warning, UpperCaseText(tr("transparent")));
    y += overline->FontSize + 2 * s;
    Text(frame.draw, caption, caption->FontSize, ImVec2(x, y), palette.warning, FormatCoins(shown.transparent));
    if (state.market.priceUsd > 0) {
        y += caption->FontSize + 6 * s;
        Text(frame.draw, caption, caption->FontSize, ImVec2(x, y), palette.onSurfaceMedium,
             FormatPriceShort(state.market.priceUsd));
    }
    EndLayout(*app, frame, kSection, d);
}

// Works without cards: the total as large text, a line of captions, the sync bar and a dashed
// separator above the address list.
void RenderMinimalLayout(WalletPagesHost* app) {
    constexpr const char* kSection = "tabs.balance.minimal";
    const auto& [frame, state, shown, palette, s, L, draw] = BeginLayout(*app, kSection);
    const Typography& typography = Typography::instance();
    ImFont* h2 = Font(TypeStyle::H2);
    ImFont* caption = Font(TypeStyle::Caption);
    const std::string total = FormatCoins(shown.total) + " ZNTA";
    const ImVec2 o = ImGui::GetCursorScreenPos();
    const ImVec2 size = TextSize(h2, h2->FontSize, total);
    DrawTextWithShadow(frame.draw, h2, h2->FontSize, o, palette.onSurface, total);
    if (state.market.priceUsd > 0) {
        const std::string price = FormatPriceShort(state.market.priceUsd);
        Text(frame.draw, caption, caption->FontSize,
             ImVec2(o.x + frame.avail.x - TextSize(caption, caption->FontSize, price).x, o.y + size.y - caption->FontSize),
             palette.onSurfaceMedium, price);
    }
    // The total was painted and moved no cursor; a Dummy of its measured size makes the captions
    // start below it.
    ImGui::Dummy(size);
    typography.textColored(TypeStyle::Caption, palette.success, formatText(tr("balance_shielded_fmt"), shown.shielded));
    ImGui::SameLine(0, L * Token('l'));
    typography.textColored(TypeStyle::Caption, palette.warning,
                           formatText(tr("balance_transparent_fmt"), shown.transparent));
    ImGui::SameLine(0, L * Token('l'));
    typography.textColored(TypeStyle::Caption, palette.onSurfaceDisabled,
                           FormatFiatTotal(state.totalBalance * state.market.priceUsd));
    RenderSyncBar(app, frame.draw);
    ImGui::Dummy(ImVec2(0, L * Token('s')));

    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float dash = SizeOr(kSection, "dash-length", 6) * s;
    const float gap = SizeOr(kSection, "dash-gap", 4) * s;
    const PackedColor color = ContrastTintColor(static_cast<unsigned>(SizeOr(kSection, "separator-alpha", 25)));
    const float thickness = SizeOr(kSection, "separator-thickness", 1) * s;
    const float end = at.x + frame.avail.x;
    // Dashes start at steps of dash + gap, and the last is cut at the end: with 6 and 4 over a
    // width of 25 they run 0 to 6, 10 to 16 and 20 to 25. A step of 0 would never reach the end,
    // so the loop is then skipped.
    for (float x = at.x; x < end && dash + gap > 0; x += dash + gap) {
        frame.draw->AddLine(ImVec2(x, at.y), ImVec2(std::min(x + dash, end), at.y), color, thickness);
    }
    ImGui::Dummy(ImVec2(frame.avail.x, 1));
    ImGui::Dummy(ImVec2(0, L * Token('s')));
    // The items above have moved the cursor themselves, so the bottom section is called without
    // EndLayout, which would add a block of its own.
    BottomSection(*app, frame, kSection);
}

}  // namespace zentara::ui
