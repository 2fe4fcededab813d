/*
 * Draws the portfolio part of the market page: the title row with style switch and manage button,
 * the wallet summary with its shielded share, and a scrolling list of group rows.
 * RenderPortfolioPanel runs once per frame, reads settings and wallet state from the host, and
 * passes each visible group to drawPortfolioRow, which gets its numbers from the portfolio model.
 * A click on a row or on the manage button loads the shared edit state and marks the manager open.
 * The table header and the compact rows work out their column positions separately, and the two
 * must agree.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "data/settings.h"
#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "ui/pages/page_text.h"
#include "ui/pages/balance_rules.h"
#include "ui/pages/market_page.h"
#include "ui/pages/portfolio_draw.h"
#include "ui/pages/portfolio_model.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/glass_panel.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/utf8_text.h"
#include "ui/widgets/widget_colors.h"

namespace zentara::ui {

namespace {

// These three are already scaled by density and UI scale, so they must not be multiplied by
// UiScale() again.
float spacingSm() { return PortfolioGap('s'); }
float spacingMd() { return PortfolioGap('m'); }
float spacingXs() { return PortfolioGap('x'); }

PackedColor groupColor(const Settings::PortfolioEntry& entry) {
    // The alpha byte is forced to full, so a stored colour draws opaque whatever its top byte
    // holds. Zero means unset and takes the theme's primary colour.
    return entry.color != 0 ? static_cast<PackedColor>(entry.color | 0xFF000000u) : GetColorPalette().primary;
}

std::string changeText(double change) {
    char buffer[32];
    // The sign is always printed: 1.5 gives "+1.50%" and -0.3 gives "-0.30%".
    std::snprintf(buffer, sizeof buffer, "%+.2f%%", change);
    return buffer;
}

// IconSmall at the caption size, in the group's colour.
void drawRowIcon(ImDrawList* list, const Settings::PortfolioEntry& entry, const ImVec2& centre, float size) {
    ImFont* font = Typography::instance().iconFont(0);
    // Without an icon font the body text font is passed instead, so DrawPortfolioIcon does not get
    // the null one.
    if (!font) font = PageStyleFont(TypeStyle::Body2);
    DrawPortfolioIcon(list, entry.icon, centre,
                      entry.color != 0 ? static_cast<PackedColor>(entry.color | 0xFF000000u) : GetColorPalette().onSurfaceMedium,
                      font, size);
}

// The group's row in one of the three styles.
void drawPortfolioRow(ImDrawList* list, const Settings::PortfolioEntry& entry, const WalletState& state, int style,
                      const ImVec2& min, const ImVec2& max, bool hovered, bool trendColumn) {
    const ColorPalette& palette = GetColorPalette();
    const MarketInfo& market = state.market;
    const float d = UiScale();
    const float md = spacingMd();
    const float pad = spacingSm();
    // Remembers where this row's vertices begin, so the fading at the end touches this row and not
    // the ones drawn before it.
    const int firstVertex = list->VtxBuffer.Size;
    const double total = PortfolioGroupTotal(entry, state.addresses);
    const auto value = PortfolioValueText(entry, total, market);
    char coin[64];
    std::snprintf(coin, sizeof coin, "%.4f %s", total, "ZNTA");
    // The change and the sparkline describe the market price, so they are dropped for groups
    // valued by coin or by a manual price.
    const bool extras = PortfolioShowsMarketExtras(entry);
    const float L = min.x + md;
    const float R = max.x - md;
    const PackedColor accent = groupColor(entry);
    const float iconSize = PageTextSize(TypeStyle::Caption, "Ag").y;

    if (style == 0) {
        if (hovered) list->AddRectFilled(min, max, WithAlpha(palette.onSurface, 14));
        list->AddLine(ImVec2(min.x, max.y - 0.5f), ImVec2(max.x, max.y - 0.5f), WithAlpha(palette.onSurface, 24));
        const float changeRight = R;
        // Columns are laid out from the right edge with fixed widths: 62 for the change, 108 for
        // the value, 118 for the coins. With d = 1, md = 12 and a row from 0 to 600, R is 588,
        // valueRight 514, coinRight 394 and coinLeft 276. RenderPortfolioPanel repeats these sums
        // for the header, so a change here has to be made there too.
        const float valueRight = R - 62 * d - md;
        const float coinRight = valueRight - 108 * d - md;
        const float coinLeft = coinRight - 118 * d;
        // The trend column starts 38 percent of the way from the left edge to the coin column. In
        // the example above that is 12 + 0.38 * 264, about 112. The floor of 24 keeps the offset
        // positive in a narrow row.
        const float trendLeft = L + 0.38f * std::max(coinLeft - L, 24 * d);
        const float midY = (min.y + max.y) * 0.5f;
        float nameLeft = L + 4 * d + pad;
        // A group without an icon gets a small accent bar in its place, and the name then starts
        // closer to the left.
        if (entry.icon.empty()) {
            list->AddRectFilled(ImVec2(L, midY - 5 * d), ImVec2(L + 4 * d, midY + 5 * d), accent, 2 * d);
        } else {
            drawRowIcon(list, entry, ImVec2(L + iconSize * 0.5f, midY), iconSize);
            nameLeft = L + iconSize + pad;
        }
        // The name stops before the trend column even if this group has no sparkline, so names are
        // cut at the same place in all rows. At least 24 units stay for it, even if that overlaps
        // the next column.
        const float nameRight = std::max(nameLeft + 24 * d, (trendColumn ? trendLeft : coinLeft) - md);
        const std::string name = PortfolioFitEnd(TypeStyle::Subtitle1, entry.label, nameRight - nameLeft);
        DrawPageText(list, TypeStyle::Subtitle1, ImVec2(nameLeft, midY - PageTextSize(TypeStyle::Subtitle1, name).y * 0.5f), palette.onSurface, name);
        if (entry.show_znta) {
            const std::string text = PortfolioFitEnd(TypeStyle::Caption, coin, 118 * d);
            const ImVec2 size = PageTextSize(TypeStyle::Caption, text);
            DrawPageText(list, TypeStyle::Caption, ImVec2(coinRight - size.x, midY - size.y * 0.5f), palette.onSurfaceMedium, text);
        }
        // The coin basis has no separate value and leaves the cell blank. Any other basis without
        // a usable price shows a muted placeholder, so a missing price looks different from a
        // value that is switched off.
        if (entry.show_value && entry.price_basis != static_cast<int>(PortfolioPriceBasis::Coin)) {
            const std::string text = value ? PortfolioFitEnd(TypeStyle::Subtitle1, *value, 108 * d) : std::string("\xE2\x80\x94");
            const ImVec2 size = PageTextSize(TypeStyle::Subtitle1, text);
            DrawPageText(list, TypeStyle::Subtitle1, ImVec2(valueRight - size.x, midY - size.y * 0.5f),
                     value ? palette.onSurface : palette.onSurfaceDisabled, text);
        }
        if (entry.show_24h && extras) {
            if (market.change24h != 0) {
                const PackedColor color = market.change24h >= 0 ? palette.success : palette.error;
                const std::string text = changeText(market.change24h);
                const ImVec2 size = PageTextSize(TypeStyle::Caption, text);
                // The 12 units of extra width are the 6 on either side of the text. Rounding by
                // half the height gives the pill its round ends.
                const ImVec2 pillMin(changeRight - size.x - 12 * d, midY - (size.y + 5 * d) * 0.5f);
                const ImVec2 pillMax(changeRight, midY + (size.y + 5 * d) * 0.5f);
                list->AddRectFilled(pillMin, pillMax, WithAlpha(color, 32), (pillMax.y - pillMin.y) * 0.5f);
                DrawPageText(list, TypeStyle::Caption, ImVec2(pillMin.x + 6 * d, midY - size.y * 0.5f), color, text);
            } else {
                const ImVec2 size = PageTextSize(TypeStyle::Caption, "\xE2\x80\x94");
                DrawPageText(list, TypeStyle::Caption, ImVec2(changeRight - size.x, midY - size.y * 0.5f), palette.onSurfaceDisabled,
                         "\xE2\x80\x94");
            }
        }
        // Below 40 units of width the line would be too cramped to read, so it is left out. The
        // trendColumn flag is shared by the whole list, while show_sparkline belongs to this
        // group.
        if (trendColumn && entry.show_sparkline && extras && coinLeft - trendLeft > 40 * d) {
            const auto series = downsampleChartSeries(market, entry.sparkline_interval);
            if (series.size() >= 2) {
                // The colour compares the last value with the first, not the 24-hour change, so
                // the two can differ. Equal ends count as rising.
                const PackedColor color = series.back() >= series.front() ? palette.success : palette.error;
                DrawSparklineArea(list, ImVec2(trendLeft, min.y + pad), ImVec2(coinLeft - md, max.y - pad), series, color, d);
            }
        }
    } else {
        // Cards: a glass card with an accent stripe, name and coin amount left, value and change
        // right, the sparkline along the bottom.
        GlassPanelSpec look;
        look.rounding = 10 * d;
        look.fillAlpha = hovered ? 26 : 16;
        DrawGlassPanel(list, min, max, look);
        // The stripe covers the middle half of the card: on a card 68 high it runs from 17 to 51.
        list->AddRectFilled(ImVec2(min.x + 6 * d, min.y + 0.25f * (max.y - min.y)), ImVec2(min.x + 9 * d, max.y - 0.25f * (max.y - min.y)),
                           accent, 2 * d);
        const int nameStyle = style == 2 ? TypeStyle::H5 : TypeStyle::Subtitle1;
        const int valueStyle = style == 2 ? TypeStyle::H4 : TypeStyle::Subtitle1;
        const float top = min.y + pad + 2 * d;
        const bool showValue = entry.show_value && entry.price_basis != static_cast<int>(PortfolioPriceBasis::Coin);
        const std::string valueText = showValue ? (value ? *value : std::string("\xE2\x80\x94")) : std::string();
        // The value is measured before the name is placed, because the name gets whatever width
        // the value leaves.
        const ImVec2 valueSize = PageTextSize(valueStyle, valueText);
        if (!valueText.empty()) {
            DrawPageText(list, valueStyle, ImVec2(R - valueSize.x, top), value ? palette.onSurface : palette.onSurfaceDisabled, valueText);
        }
        float textLeft = L + 8 * d;
        if (!entry.icon.empty()) {
            drawRowIcon(list, entry, ImVec2(textLeft + iconSize * 0.5f, top + PageTextSize(nameStyle, "Ag").y * 0.5f), iconSize);
            textLeft += iconSize + pad;
        }
        // Even next to a very wide value the name keeps 24 units, enough for a shortened form.
        const std::string name = PortfolioFitEnd(nameStyle, entry.label, std::max(24 * d, R - valueSize.x - md - textLeft));
        DrawPageText(list, nameStyle, ImVec2(textLeft, top), palette.onSurface, name);
        // The second line clears the taller of name and value, since the two can use different
        // type styles.
        const float second = top + std::max(PageTextSize(nameStyle, "Ag").y, valueSize.y) + 2 * d;
        if (entry.show_znta) DrawPageText(list, TypeStyle::Caption, ImVec2(textLeft, second), palette.onSurfaceMedium, coin);
        // Unlike the compact row, a card has no column to fill, so a zero change draws nothing.
        if (entry.show_24h && extras && market.change24h != 0) {
            const std::string text = changeText(market.change24h);
            DrawPageText(list, TypeStyle::Caption, ImVec2(R - PageTextSize(TypeStyle::Caption, text).x, second),
                     market.change24h >= 0 ? palette.success : palette.error, text);
        }
        if (entry.show_sparkline && extras) {
            const auto series = downsampleChartSeries(market, entry.sparkline_interval);
            if (series.size() >= 2) {
                const PackedColor color = series.back() >= series.front() ? palette.success : palette.error;
                const float sparkTop = second + PageTextSize(TypeStyle::Caption, "Ag").y + 2 * d;
                // The text lines are placed first and the sparkline takes the height that remains.
                // It is skipped if that is 8 units or less, so it never runs into the coin line.
                if (max.y - pad - sparkTop > 8 * d) {
                    DrawSparklineArea(list, ImVec2(L + 8 * d, sparkTop), ImVec2(R, max.y - pad), series, color, d);
                }
            }
        }
    }
    // A group holding no coins is shown faded. Halving the alpha of the vertices added since
    // firstVertex fades background, icon, text and line together without each draw call having to
    // know; alpha 24 becomes 12 and the colour bits stay. This works because the whole row is
    // drawn into this one list.
    if (total <= 0) {
        for (int i = firstVertex; i < list->VtxBuffer.Size; ++i) {
            ImU32& col = list->VtxBuffer[i].col;
            const ImU32 alpha = ((col >> IM_COL32_A_SHIFT) & 0xFF) / 2;
            col = (col & ~IM_COL32_A_MASK) | (alpha << IM_COL32_A_SHIFT);
        }
    }
}

}  // namespace

float PortfolioGap(char token) {
    // The small gap is the starting value, so 's' and any unknown token both give it.
    float unit = ResponsiveLayout.spacingSm;
    if (token == 'x') unit = ResponsiveLayout.spacingXs;
    if (token == 'm') unit = ResponsiveLayout.spacingMd;
    if (token == 'l') unit = ResponsiveLayout.spacingLg;
    return unit * DensityScale() * UiScale();
}

std::string PortfolioFitEnd(int style, const std::string& text, float room) {
    if (PageTextSize(style, text).x <= room) return text;
    std::string cut = text;
    // The appended mark is measured along with the text, so the finished string fits the room.
    // Each pass drops at least one whole character, and the empty check keeps size() - 1 from
    // wrapping. If not even one character fits, the mark alone is returned, which may be wider
    // than the room.
    while (!cut.empty() && PageTextSize(style, cut + "\xE2\x80\xA6").x > room) {
        cut.resize(Utf8BoundaryBefore(cut, cut.size() - 1));
    }
    return cut + "\xE2\x80\xA6";
}

void FillAreaUnderLine(ImDrawList* list, const std::vector<ImVec2>& points, float bottom, PackedColor color) {
    // Comparing i + 1 avoids computing size() - 1, which would wrap for an empty list. Five points
    // give four pieces.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        // The area under a jagged line is not convex as a whole, but each piece between
        // neighbouring points is, as AddConvexPolyFilled requires. The corners run clockwise on
        // screen, the order ImGui expects for smooth edges.
        const ImVec2 quad[4] = {points[i], points[i + 1], ImVec2(points[i + 1].x, bottom), ImVec2(points[i].x, bottom)};
        list->AddConvexPolyFilled(quad, 4, color);
    }
}

bool BuildSparklinePoints(const std::vector<double>& series, const ImVec2& min, const ImVec2& max, std::vector<ImVec2>& out) {
    if (series.size() < 2) return false;
    out = SparklinePoints(min, max, series);
    return true;
}

void DrawSparklineArea(ImDrawList* list, const ImVec2& min, const ImVec2& max, const std::vector<double>& series,
                       PackedColor color, float scale) {
    std::vector<ImVec2> points;
    if (!BuildSparklinePoints(series, min, max, points)) return;
    // The faint fill goes first so that the stronger line lies on top of it.
    FillAreaUnderLine(list, points, max.y, WithAlpha(color, 0x1C));
    list->AddPolyline(points.data(), static_cast<int>(points.size()), WithAlpha(color, 0xDC), 0, 1.4f * scale);
}

bool IsPortfolioManagerOpen() { return PortfolioEdit().open; }

void OpenPortfolioManager(const Settings& settings, const std::string& walletHash, int index) {
    PortfolioEditState& edit = PortfolioEdit();
    // A negative index asks for the first group this wallet can see. If there is none, -1 is
    // passed on and the dialog starts with a new group. Loading overwrites whatever the edit state
    // still held.
    LoadPortfolioEdit(edit, settings, index >= 0 ? index : FirstVisiblePortfolioEntry(settings, walletHash));
    edit.open = true;
}

// Handles a host without settings: the summary is still drawn, the style falls back to 0, no
// groups are listed, and the buttons do nothing.
void RenderPortfolioPanel(const MarketPageLayout& layout) {
    MarketPageHost& host = *layout.host;
    Settings* settings = host.settings();
    const WalletState& state = host.state();
    const MarketInfo& market = state.market;
    const ColorPalette& palette = GetColorPalette();
    const float d = UiScale();
    const float sm = spacingSm();
    const float md = spacingMd();
    const float xs = spacingXs();
    // Pruning shifts the indexes of later groups. While the manager is open its edit state holds
    // such an index, so removal waits until it is closed.
    if (settings && !IsPortfolioManagerOpen()) PrunePortfolioEntries(*settings);
    ImDrawList* list = ImGui::GetWindowDrawList();

    // Title row.
    const ImVec2 title = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    DrawPageText(list, TypeStyle::Overline, title, palette.onSurfaceMedium, tr("market_portfolio"));
    // The stored style is clamped because it selects a segment and a row height; a value such as 7
    // becomes 2.
    const int style = settings ? std::clamp(settings->portfolio_style, 0, 2) : 0;
    const char* styles[] = {tr("portfolio_style_compact"), tr("portfolio_style_detailed"), tr("portfolio_style_featured")};
    const float frame = ImGui::GetFrameHeight();
    const float manageW = PageTextSize(TypeStyle::Button, tr("portfolio_manage")).x + 2 * md;
    const float segW = 210 * d;
    const float rowLeft = title.x + width - manageW - sm - segW;
    // Both controls are left out together when they would run into the title. With width 600,
    // manageW 80, sm 8 and d = 1 the switch starts 302 from the left, so the title must end at
    // least md before that.
    if (rowLeft > title.x + PageTextSize(TypeStyle::Overline, tr("market_portfolio")).x + md) {
        const int pressed = SegmentedControl(list, ImVec2(rowLeft, title.y), segW, frame, styles, 3, style,
                                             PageStyleFont(TypeStyle::Caption), "##pfStyleSeg", 0);
        // Saves only when a different segment was chosen. The local style was read earlier, so the
        // rows change their look on the next frame.
        if (pressed >= 0 && pressed != style && settings) {
            settings->portfolio_style = pressed;
            settings->save();
        }
        ImGui::SetCursorScreenPos(ImVec2(title.x + width - manageW, title.y));
        if (TactileButton(tr("portfolio_manage"), ImVec2(manageW, frame)) && settings) {
            OpenPortfolioManager(*settings, host.walletHash(), -1);
        }
    }
    // The cursor is set from the title position rather than from the last widget, so the summary
    // sits at the same height with or without the controls.
    ImGui::SetCursorScreenPos(ImVec2(title.x, title.y + std::max(frame, PageTextSize(TypeStyle::Overline, "A").y) + xs));

    // Summary.
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // This is the wallet's whole balance, not the sum of the groups, which may share addresses or
    // leave some out.
    const double total = state.totalBalance;
    float y = origin.y;
    if (market.priceUsd > 0) {
        const std::string value = PortfolioSummaryValueText(market.priceUsd * total);
        ImFont* font = PageStyleFont(TypeStyle::Subtitle1);
        DrawTextWithShadow(list, font, font->FontSize, origin, palette.success, value.c_str());
        const ImVec2 size = PageTextSize(TypeStyle::Subtitle1, value);
        if (market.change24h != 0) {
            char change[64];
            std::snprintf(change, sizeof change, "%+.2f%% %s", market.change24h, tr("market_24h_change"));
            const ImVec2 c = PageTextSize(TypeStyle::Caption, change);
            // Subtracting the smaller text's height lines up the bottoms of the two sizes.
            DrawPageText(list, TypeStyle::Caption, ImVec2(origin.x + size.x + md, origin.y + size.y - c.y),
                     market.change24h >= 0 ? palette.success : palette.error, change);
        }
        if (market.priceBtc > 0) {
            char btc[64];
            std::snprintf(btc, sizeof btc, "~ %.8f BTC", market.priceBtc * total);
            const ImVec2 c = PageTextSize(TypeStyle::Caption, btc);
            DrawPageText(list, TypeStyle::Caption, ImVec2(origin.x + width - c.x, origin.y + size.y - c.y), palette.onSurfaceMedium, btc);
        }
        y += size.y;
    } else {
        DrawPageText(list, TypeStyle::Subtitle1, origin, palette.onSurfaceDisabled, tr("market_no_price"));
        // Moves down by one line of the same style as the price branch, so what follows does not
        // jump when a price arrives.
        y += PageTextSize(TypeStyle::Subtitle1, "Ag").y;
    }
    y += sm;
    char coins[64];
    std::snprintf(coins, sizeof coins, "%.8f %s", total, "ZNTA");
    DrawPageText(list, TypeStyle::Body2, ImVec2(origin.x, y), palette.onSurface, coins);
    char split[96];
    std::snprintf(split, sizeof split, "Z %.4f  \xC2\xB7  T %.4f", state.shieldedBalance, state.transparentBalance);
    DrawPageText(list, TypeStyle::Caption, ImVec2(origin.x + width - PageTextSize(TypeStyle::Caption, split).x, y + 2 * d),
             palette.onSurfaceDisabled, split);
    y += PageTextSize(TypeStyle::Body2, "Ag").y + sm;
    // With nothing in the wallet there is no share to show, and the test also keeps the division
    // below away from zero.
    if (total > 0) {
        const PackedColor surface = palette.surface;
        // Brightness weighted by channel, with red in the lowest byte. A white surface gives 1.0
        // and counts as light; a grey with 32 in each channel gives about 0.13 and counts as dark.
        // Light themes get a stronger bar and a dark track behind it.
        const float luma = (0.299f * static_cast<float>(surface & 0xFF) + 0.587f * static_cast<float>((surface >> 8) & 0xFF) +
                            0.114f * static_cast<float>((surface >> 16) & 0xFF)) / 255.0f;
        const bool light = luma > 0.5f;
        const int alpha = light ? 205 : 165;
        // The clamp keeps the bar inside its track if the shielded balance and the total do not
        // agree. With 3 of 4 coins shielded and a width of 400, the split falls at 300.
        const float ratio = static_cast<float>(std::clamp(state.shieldedBalance / total, 0.0, 1.0));
        const float h = layout.ratioBarHeight;
        list->AddRectFilled(ImVec2(origin.x, y), ImVec2(origin.x + width, y + h), light ? IM_COL32(0, 0, 0, 20) : IM_COL32(255, 255, 255, 10),
                            3 * d);
        const float split = ratio * width;
        // A part of half a pixel or less is not drawn. The remaining part then rounds all its
        // corners; if both are drawn, the corners where they meet stay square.
        const bool both = split > 0.5f && width - split > 0.5f;
        if (split > 0.5f) {
            list->AddRectFilled(ImVec2(origin.x, y), ImVec2(origin.x + split, y + h), WithAlpha(palette.success, alpha), 3 * d,
                                both ? ImDrawFlags_RoundCornersLeft : ImDrawFlags_RoundCornersAll);
        }
        if (width - split > 0.5f) {
            list->AddRectFilled(ImVec2(origin.x + split, y), ImVec2(origin.x + width, y + h), WithAlpha(palette.warning, alpha), 3 * d,
                                both ? ImDrawFlags_RoundCornersRight : ImDrawFlags_RoundCornersAll);
        }
        const std::string pct = formatText(tr("market_pct_shielded"), ratio * 100.0f);
        DrawPageText(list, TypeStyle::Caption, ImVec2(origin.x, y + h + xs), palette.onSurfaceDisabled, pct.c_str());
    }

    // Groups.
    const std::string hash = host.walletHash();
    // Holds indexes into the stored list rather than copies, because the click handler needs the
    // real index to open the right group.
    std::vector<int> visible;
    if (settings) {
        for (std::size_t i = 0; i < settings->portfolio_entries.size(); ++i) {
            if (IsPortfolioEntryVisible(settings->portfolio_entries[i], hash)) visible.push_back(static_cast<int>(i));
        }
    }
    const float rowHeight = style == 0 ? 48 * d : style == 1 ? 68 * d : 92 * d;
    // The list starts at the height the layout reserves for the summary, not at y, so it stays put
    // whether or not the ratio bar was drawn.
    const float panelTop = origin.y + layout.portfolioSummaryHeight;
    ImGui::SetCursorScreenPos(ImVec2(origin.x, panelTop));
    // Takes the rest of the window less one card gap, but no less than the layout's share or one
    // row. With 500 available and a gap of 12 it is 488; with 100 available and a layout share of
    // 180 it is 180.
    const float panelHeight = std::max(ImGui::GetContentRegionAvail().y - ResponsiveLayout.cardGap * d,
                                       std::max(layout.portfolioPanelHeight - layout.portfolioSummaryHeight, rowHeight));
    GlassPanelSpec look;
    look.rounding = ResponsiveLayout.glassRounding * d;
    look.fillAlpha = 12;
    look.borderAlpha = 24;
    DrawGlassPanel(list, ImVec2(origin.x, panelTop), ImVec2(origin.x + width, panelTop + panelHeight), look);
    // Two style values are pushed here and must be matched by PopStyleVar(2) after EndChild. Zero
    // item spacing leaves the gaps between rows to the Dummy items alone.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    ImGui::BeginChild("##pfRows", ImVec2(width, panelHeight), false, ImGuiWindowFlags_NoBackground);
    // The child window has its own draw list. Rows drawn into the outer one would not be clipped
    // to the child.
    ImDrawList* rows = ImGui::GetWindowDrawList();
    if (visible.empty()) {
        const char* text = tr("portfolio_no_entries");
        const ImVec2 size = PageTextSize(TypeStyle::Subtitle1, text);
        const ImVec2 at = ImGui::GetCursorScreenPos();
        DrawPageText(rows, TypeStyle::Subtitle1, ImVec2(at.x + (width - size.x) * 0.5f, at.y + (panelHeight - size.y) * 0.5f),
                 palette.onSurfaceMedium, text);
    } else if (settings) {
        // One visible group with a sparkline is enough to reserve the trend column for the whole
        // table, which keeps the compact rows aligned with the header.
        bool trend = false;
        for (int index : visible) {
            const auto& entry = settings->portfolio_entries[static_cast<std::size_t>(index)];
            trend = trend || (entry.show_sparkline && PortfolioShowsMarketExtras(entry));
        }
        if (style == 0) {
            const ImVec2 at = ImGui::GetCursorScreenPos();
            const float headerH = 8 * d + PageTextSize(TypeStyle::Caption, "A").y;
            const float textY = at.y + (headerH - PageTextSize(TypeStyle::Overline, "A").y) * 0.5f;
            const float R = at.x + width - md;
            // Same widths and gaps as in drawPortfolioRow, so that the titles stand over their
            // columns.
            const float valueRight = R - 62 * d - md;
            const float coinRight = valueRight - 108 * d - md;
            DrawPageText(rows, TypeStyle::Overline, ImVec2(at.x + md, textY), palette.onSurfaceDisabled, tr("market_col_name"));
            if (trend) {
                const float trendLeft = at.x + md + 0.38f * std::max(coinRight - 118 * d - at.x - md, 24 * d);
                DrawPageText(rows, TypeStyle::Overline, ImVec2(trendLeft, textY), palette.onSurfaceDisabled, tr("market_col_trend"));
            }
            DrawPageText(rows, TypeStyle::Overline, ImVec2(coinRight - PageTextSize(TypeStyle::Overline, "ZNTA").x, textY),
                     palette.onSurfaceDisabled, "ZNTA");
            DrawPageText(rows, TypeStyle::Overline, ImVec2(valueRight - PageTextSize(TypeStyle::Overline, tr("market_col_value")).x, textY),
                     palette.onSurfaceDisabled, tr("market_col_value"));
            DrawPageText(rows, TypeStyle::Overline, ImVec2(R - PageTextSize(TypeStyle::Overline, tr("market_24h")).x, textY),
                     palette.onSurfaceDisabled, tr("market_24h"));
            rows->AddLine(ImVec2(at.x + md, at.y + headerH - 0.5f), ImVec2(R, at.y + headerH - 0.5f), WithAlpha(palette.onSurface, 20));
            // Drawing into the list does not move the cursor; this item reserves the header's
            // height so the first row starts below it.
            ImGui::Dummy(ImVec2(width, headerH));
        }
        const float gap = style == 0 ? 2 * d : sm;
        for (int index : visible) {
            const auto& entry = settings->portfolio_entries[static_cast<std::size_t>(index)];
            // All rows use the same button label, so the index is pushed to give each its own id.
            ImGui::PushID(index);
            const ImVec2 min = ImGui::GetCursorScreenPos();
            // The button comes before the drawing because the row's background depends on the
            // hover state. It also advances the layout by the row's height.
            const bool clicked = ImGui::InvisibleButton("##pfRowBtn", ImVec2(width, rowHeight));
            const bool hovered = ImGui::IsItemHovered();
            if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            drawPortfolioRow(rows, entry, state, style, min, ImVec2(min.x + width, min.y + rowHeight), hovered, trend);
            // Opening the manager only reads the settings, so the entry reference and the
            // remaining indexes stay valid for the rest of the loop.
            if (clicked) OpenPortfolioManager(*settings, hash, index);
            ImGui::Dummy(ImVec2(width, gap));
            ImGui::PopID();
        }
    }
    ImGui::EndChild();
    ImGui::PopStyleVar(2);
    // Continues below the taller of the reserved panel and the list as drawn. The Dummy that
    // follows is needed because moving the cursor alone does not extend the window's content.
    ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + std::max(layout.portfolioPanelHeight, layout.portfolioSummaryHeight + panelHeight)));
    ImGui::Dummy(ImVec2(width, ResponsiveLayout.cardGap * d));
}

}  // namespace zentara::ui
