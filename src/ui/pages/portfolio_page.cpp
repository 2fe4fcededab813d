#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "data/settings.h"
#include "i18n/i18n.h"
#include "ui/pages/page_text.h"
#include "ui/pages/balance_rules.h"
#include "ui/pages/market_page.h"
#include "ui/pages/portfolio_model.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/glass_panel.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/utf8_text.h"
#include "ui/widgets/widget_colors.h"
#include "util/format/text_format.h"

namespace zentara::ui {

namespace {

const char* tr(const char* key) { return I18n::instance().translate(key); }

// Shortened from the end with "…" until it fits `room`.
std::string fitEnd(int style, const std::string& text, float room) {
    if (PageTextSize(style, text).x <= room) return text;
    std::string cut = text;
    while (!cut.empty() && PageTextSize(style, cut + "\xE2\x80\xA6").x > room) {
        cut.resize(Utf8BoundaryBefore(cut, cut.size() - 1));
    }
    return cut + "\xE2\x80\xA6";
}

float spacingSm() { return ResponsiveLayout.spacingSm * DensityScale() * UiScale(); }
float spacingMd() { return ResponsiveLayout.spacingMd * DensityScale() * UiScale(); }
float spacingXs() { return ResponsiveLayout.spacingXs * DensityScale() * UiScale(); }

PackedColor groupColor(const Settings::PortfolioEntry& entry) {
    return entry.color != 0 ? static_cast<PackedColor>(entry.color | 0xFF000000u) : GetColorPalette().primary;
}

std::string changeText(double change) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%+.2f%%", change);
    return buffer;
}

// The group's row in one of the three styles.
void drawPortfolioRow(ImDrawList* list, const Settings::PortfolioEntry& entry, const WalletState& state, int style,
                      const ImVec2& min, const ImVec2& max, bool hovered, bool trendColumn) {
    const ColorPalette& palette = GetColorPalette();
    const MarketInfo& market = state.market;
    const float d = UiScale();
    const float md = spacingMd();
    const float pad = spacingSm();
    const int firstVertex = list->VtxBuffer.Size;
    const double total = PortfolioGroupTotal(entry, state.addresses);
    const auto value = PortfolioValueText(entry, total, market);
    char coin[64];
    std::snprintf(coin, sizeof coin, "%.4f %s", total, "ZNTA");
    const bool extras = PortfolioShowsMarketExtras(entry);
    const float L = min.x + md;
    const float R = max.x - md;
    const PackedColor accent = groupColor(entry);

    if (style == 0) {
        if (hovered) list->AddRectFilled(min, max, WithAlpha(palette.onSurface, 14));
        list->AddLine(ImVec2(min.x, max.y - 0.5f), ImVec2(max.x, max.y - 0.5f), WithAlpha(palette.onSurface, 24));
        const float changeRight = R;
        const float valueRight = R - 62 * d - md;
        const float coinRight = valueRight - 108 * d - md;
        const float coinLeft = coinRight - 118 * d;
        const float trendLeft = L + 0.38f * std::max(coinLeft - L, 24 * d);
        const float midY = (min.y + max.y) * 0.5f;
        list->AddRectFilled(ImVec2(L, midY - 5 * d), ImVec2(L + 4 * d, midY + 5 * d), accent, 2 * d);
        const float nameLeft = L + 4 * d + pad;
        const float nameRight = std::max(nameLeft + 24 * d, (trendColumn ? trendLeft : coinLeft) - md);
        const std::string name = fitEnd(TypeStyle::Subtitle1, entry.label, nameRight - nameLeft);
        DrawPageText(list, TypeStyle::Subtitle1, ImVec2(nameLeft, midY - PageTextSize(TypeStyle::Subtitle1, name).y * 0.5f), palette.onSurface, name);
        if (entry.show_znta) {
            const std::string text = fitEnd(TypeStyle::Caption, coin, 118 * d);
            const ImVec2 size = PageTextSize(TypeStyle::Caption, text);
            DrawPageText(list, TypeStyle::Caption, ImVec2(coinRight - size.x, midY - size.y * 0.5f), palette.onSurfaceMedium, text);
        }
        if (entry.show_value && entry.price_basis != static_cast<int>(PortfolioPriceBasis::Coin)) {
            const std::string text = value ? fitEnd(TypeStyle::Subtitle1, *value, 108 * d) : std::string("\xE2\x80\x94");
            const ImVec2 size = PageTextSize(TypeStyle::Subtitle1, text);
            DrawPageText(list, TypeStyle::Subtitle1, ImVec2(valueRight - size.x, midY - size.y * 0.5f),
                     value ? palette.onSurface : palette.onSurfaceDisabled, text);
        }
        if (entry.show_24h && extras) {
            if (market.change24h != 0) {
                const PackedColor color = market.change24h >= 0 ? palette.success : palette.error;
                const std::string text = changeText(market.change24h);
                const ImVec2 size = PageTextSize(TypeStyle::Caption, text);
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
        if (trendColumn && entry.show_sparkline && extras && coinLeft - trendLeft > 40 * d) {
            const auto series = downsampleChartSeries(market, entry.sparkline_interval);
            if (series.size() >= 2) {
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
        list->AddRectFilled(ImVec2(min.x + 6 * d, min.y + 0.25f * (max.y - min.y)), ImVec2(min.x + 9 * d, max.y - 0.25f * (max.y - min.y)),
                           accent, 2 * d);
        const int nameStyle = style == 2 ? TypeStyle::H5 : TypeStyle::Subtitle1;
        const int valueStyle = style == 2 ? TypeStyle::H4 : TypeStyle::Subtitle1;
        const float top = min.y + pad + 2 * d;
        const bool showValue = entry.show_value && entry.price_basis != static_cast<int>(PortfolioPriceBasis::Coin);
        const std::string valueText = showValue ? (value ? *value : std::string("\xE2\x80\x94")) : std::string();
        const ImVec2 valueSize = PageTextSize(valueStyle, valueText);
        if (!valueText.empty()) {
            DrawPageText(list, valueStyle, ImVec2(R - valueSize.x, top), value ? palette.onSurface : palette.onSurfaceDisabled, valueText);
        }
        const std::string name = fitEnd(nameStyle, entry.label, std::max(24 * d, R - valueSize.x - md - (L + 8 * d)));
        DrawPageText(list, nameStyle, ImVec2(L + 8 * d, top), palette.onSurface, name);
        const float second = top + std::max(PageTextSize(nameStyle, "Ag").y, valueSize.y) + 2 * d;
        if (entry.show_znta) DrawPageText(list, TypeStyle::Caption, ImVec2(L + 8 * d, second), palette.onSurfaceMedium, coin);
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
                if (max.y - pad - sparkTop > 8 * d) {
                    DrawSparklineArea(list, ImVec2(L + 8 * d, sparkTop), ImVec2(R, max.y - pad), series, color, d);
                }
            }
        }
    }
    if (total <= 0) {
        for (int i = firstVertex; i < list->VtxBuffer.Size; ++i) {
            ImU32& col = list->VtxBuffer[i].col;
            const ImU32 alpha = ((col >> IM_COL32_A_SHIFT) & 0xFF) / 2;
            col = (col & ~IM_COL32_A_MASK) | (alpha << IM_COL32_A_SHIFT);
        }
    }
}

}  // namespace

void FillAreaUnderLine(ImDrawList* list, const std::vector<ImVec2>& points, float bottom, PackedColor color) {
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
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
    FillAreaUnderLine(list, points, max.y, WithAlpha(color, 0x1C));
    list->AddPolyline(points.data(), static_cast<int>(points.size()), WithAlpha(color, 0xDC), 0, 1.4f * scale);
}

bool IsPortfolioManagerOpen() { return PortfolioEdit().open; }

void OpenPortfolioManager(const Settings& settings, const std::string& walletHash, int index) {
    PortfolioEditState& edit = PortfolioEdit();
    LoadPortfolioEdit(edit, settings, index >= 0 ? index : FirstVisiblePortfolioEntry(settings, walletHash));
    edit.open = true;
}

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
    if (settings && !IsPortfolioManagerOpen()) PrunePortfolioEntries(*settings);
    ImDrawList* list = ImGui::GetWindowDrawList();

    // Title row.
    const ImVec2 title = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    DrawPageText(list, TypeStyle::Overline, title, palette.onSurfaceMedium, tr("market_portfolio"));
    const int style = settings ? std::clamp(settings->portfolio_style, 0, 2) : 0;
    const char* styles[] = {tr("portfolio_style_compact"), tr("portfolio_style_detailed"), tr("portfolio_style_featured")};
    const float frame = ImGui::GetFrameHeight();
    const float manageW = PageTextSize(TypeStyle::Button, tr("portfolio_manage")).x + 2 * md;
    const float segW = 210 * d;
    const float rowLeft = title.x + width - manageW - sm - segW;
    if (rowLeft > title.x + PageTextSize(TypeStyle::Overline, tr("market_portfolio")).x + md) {
        const int pressed = SegmentedControl(list, ImVec2(rowLeft, title.y), segW, frame, styles, 3, style,
                                             PageStyleFont(TypeStyle::Caption), "##pfStyleSeg", 0);
        if (pressed >= 0 && pressed != style && settings) {
            settings->portfolio_style = pressed;
            settings->save();
        }
        ImGui::SetCursorScreenPos(ImVec2(title.x + width - manageW, title.y));
        if (TactileButton(tr("portfolio_manage"), ImVec2(manageW, frame)) && settings) {
            OpenPortfolioManager(*settings, host.walletHash(), -1);
        }
    }
    ImGui::SetCursorScreenPos(ImVec2(title.x, title.y + std::max(frame, PageTextSize(TypeStyle::Overline, "A").y) + xs));

    // Summary.
    const ImVec2 origin = ImGui::GetCursorScreenPos();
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
    if (total > 0) {
        const PackedColor surface = palette.surface;
        const float luma = (0.299f * static_cast<float>(surface & 0xFF) + 0.587f * static_cast<float>((surface >> 8) & 0xFF) +
                            0.114f * static_cast<float>((surface >> 16) & 0xFF)) / 255.0f;
        const bool light = luma > 0.5f;
        const int alpha = light ? 205 : 165;
        const float ratio = static_cast<float>(std::clamp(state.shieldedBalance / total, 0.0, 1.0));
        const float h = layout.ratioBarHeight;
        list->AddRectFilled(ImVec2(origin.x, y), ImVec2(origin.x + width, y + h), light ? IM_COL32(0, 0, 0, 20) : IM_COL32(255, 255, 255, 10),
                            3 * d);
        const float split = ratio * width;
        const bool both = split > 0.5f && width - split > 0.5f;
        if (split > 0.5f) {
            list->AddRectFilled(ImVec2(origin.x, y), ImVec2(origin.x + split, y + h), WithAlpha(palette.success, alpha), 3 * d,
                                both ? ImDrawFlags_RoundCornersLeft : ImDrawFlags_RoundCornersAll);
        }
        if (width - split > 0.5f) {
            list->AddRectFilled(ImVec2(origin.x + split, y), ImVec2(origin.x + width, y + h), WithAlpha(palette.warning, alpha), 3 * d,
                                both ? ImDrawFlags_RoundCornersRight : ImDrawFlags_RoundCornersAll);
        }
        char pct[64];
        std::snprintf(pct, sizeof pct, tr("market_pct_shielded"), ratio * 100.0f);
        DrawPageText(list, TypeStyle::Caption, ImVec2(origin.x, y + h + xs), palette.onSurfaceDisabled, pct);
    }

    // Groups.
    const std::string hash = host.walletHash();
    std::vector<int> visible;
    if (settings) {
        for (std::size_t i = 0; i < settings->portfolio_entries.size(); ++i) {
            if (IsPortfolioEntryVisible(settings->portfolio_entries[i], hash)) visible.push_back(static_cast<int>(i));
        }
    }
    const float rowHeight = style == 0 ? 48 * d : style == 1 ? 68 * d : 92 * d;
    const float panelTop = origin.y + layout.portfolioSummaryHeight;
    ImGui::SetCursorScreenPos(ImVec2(origin.x, panelTop));
    const float panelHeight = std::max(ImGui::GetContentRegionAvail().y - ResponsiveLayout.cardGap * d,
                                       std::max(layout.portfolioPanelHeight - layout.portfolioSummaryHeight, rowHeight));
    GlassPanelSpec look;
    look.rounding = ResponsiveLayout.glassRounding * d;
    look.fillAlpha = 12;
    look.borderAlpha = 24;
    DrawGlassPanel(list, ImVec2(origin.x, panelTop), ImVec2(origin.x + width, panelTop + panelHeight), look);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    ImGui::BeginChild("##pfRows", ImVec2(width, panelHeight), false, ImGuiWindowFlags_NoBackground);
    ImDrawList* rows = ImGui::GetWindowDrawList();
    if (visible.empty()) {
        const char* text = tr("portfolio_no_entries");
        const ImVec2 size = PageTextSize(TypeStyle::Subtitle1, text);
        const ImVec2 at = ImGui::GetCursorScreenPos();
        DrawPageText(rows, TypeStyle::Subtitle1, ImVec2(at.x + (width - size.x) * 0.5f, at.y + (panelHeight - size.y) * 0.5f),
                 palette.onSurfaceMedium, text);
    } else if (settings) {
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
            ImGui::Dummy(ImVec2(width, headerH));
        }
        const float gap = style == 0 ? 2 * d : sm;
        for (int index : visible) {
            const auto& entry = settings->portfolio_entries[static_cast<std::size_t>(index)];
            ImGui::PushID(index);
            const ImVec2 min = ImGui::GetCursorScreenPos();
            const bool clicked = ImGui::InvisibleButton("##pfRowBtn", ImVec2(width, rowHeight));
            const bool hovered = ImGui::IsItemHovered();
            if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            drawPortfolioRow(rows, entry, state, style, min, ImVec2(min.x + width, min.y + rowHeight), hovered, trend);
            if (clicked) OpenPortfolioManager(*settings, hash, index);
            ImGui::Dummy(ImVec2(width, gap));
            ImGui::PopID();
        }
    }
    ImGui::EndChild();
    ImGui::PopStyleVar(2);
    ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + std::max(layout.portfolioPanelHeight, layout.portfolioSummaryHeight + panelHeight)));
    ImGui::Dummy(ImVec2(width, ResponsiveLayout.cardGap * d));
}

void RenderPortfolioManager(MarketPageHost& host) {
    PortfolioEditState& edit = PortfolioEdit();
    Settings* settings = host.settings();
    if (!edit.open || !settings) return;
    const std::string hash = host.walletHash();
    const ColorPalette& palette = GetColorPalette();
    const float d = UiScale();
    const float sm = spacingSm();
    const float md = spacingMd();

    // A selection that left the visible groups moves to the first visible one.
    if (edit.selected >= 0 && (static_cast<std::size_t>(edit.selected) >= settings->portfolio_entries.size() ||
                               !IsPortfolioEntryVisible(settings->portfolio_entries[static_cast<std::size_t>(edit.selected)], hash))) {
        LoadPortfolioEdit(edit, *settings, FirstVisiblePortfolioEntry(*settings, hash));
    }

    bool open = true;
    OverlayDialogOptions options;
    options.title = tr("portfolio_manage_title");
    options.open = &open;
    options.kind = 1;
    options.width = 860;
    options.height = 560;
    options.idSuffix = "PortfolioManager";
    if (BeginOverlayDialog(options)) {
        static int armedDelete = -1;
        const float listWidth = 230 * d;
        ImGui::BeginChild("##pfList", ImVec2(listWidth, -ImGui::GetFrameHeightWithSpacing() - sm), false);
        ImGui::BeginDisabled(hash.empty());
        if (TactileButton(tr("portfolio_add_entry"), ImVec2(listWidth - 2 * sm, 0))) {
            CommitPortfolioEdit(edit, *settings, hash);
            Settings::PortfolioEntry entry;
            entry.label = tr("portfolio_untitled");
            entry.scope = hash;
            settings->portfolio_entries.push_back(entry);
            settings->save();
            LoadPortfolioEdit(edit, *settings, static_cast<int>(settings->portfolio_entries.size()) - 1);
            armedDelete = -1;
        }
        ImGui::EndDisabled();
        if (hash.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ThemedTooltip("%s", tr("portfolio_wallet_loading"));
        bool anyVisible = false;
        for (std::size_t i = 0; i < settings->portfolio_entries.size(); ++i) {
            const auto& entry = settings->portfolio_entries[i];
            if (!IsPortfolioEntryVisible(entry, hash)) continue;
            anyVisible = true;
            ImGui::PushID(static_cast<int>(i));
            const bool selected = edit.selected == static_cast<int>(i);
            char count[96];
            std::snprintf(count, sizeof count, "%.4f %s \xC2\xB7 %d", PortfolioGroupTotal(entry, host.state().addresses), "ZNTA",
                          static_cast<int>(entry.addresses.size()));
            const std::string name = selected ? TrimmedEditName(edit) : entry.label;
            if (ImGui::Selectable((name.empty() ? std::string(tr("portfolio_untitled")) : name).c_str(), selected, 0,
                                  ImVec2(listWidth - 40 * d, 0)) && !selected) {
                CommitPortfolioEdit(edit, *settings, hash);
                LoadPortfolioEdit(edit, *settings, static_cast<int>(i));
                armedDelete = -1;
            }
            ImGui::SameLine();
            if (ImGui::SmallButton(armedDelete == static_cast<int>(i) ? "!" : "x")) {
                if (armedDelete != static_cast<int>(i)) {
                    armedDelete = static_cast<int>(i);
                } else {
                    if (!selected) CommitPortfolioEdit(edit, *settings, hash);
                    settings->portfolio_entries.erase(settings->portfolio_entries.begin() + static_cast<std::ptrdiff_t>(i));
                    settings->save();
                    int next = edit.selected;
                    if (settings->portfolio_entries.empty()) next = -1;
                    else if (static_cast<int>(i) < edit.selected) next = edit.selected - 1;
                    else if (static_cast<int>(i) == edit.selected) next = std::min<int>(edit.selected, static_cast<int>(settings->portfolio_entries.size()) - 1);
                    LoadPortfolioEdit(edit, *settings, next);
                    armedDelete = -1;
                    ImGui::PopID();
                    break;
                }
            }
            ImGui::TextDisabled("%s", count);
            ImGui::PopID();
        }
        if (!anyVisible) ImGui::TextDisabled("%s", tr("portfolio_no_entries"));
        ImGui::EndChild();
        ImGui::SameLine();

        ImGui::BeginChild("##pfDetail", ImVec2(0, -ImGui::GetFrameHeightWithSpacing() - sm), false);
        if (edit.selected < 0) {
            ImGui::TextDisabled("%s", tr("portfolio_detail_empty"));
        } else {
            Typography::instance().textColored(TypeStyle::Caption, palette.onSurfaceMedium, tr("portfolio_group_name"));
            ImGui::SetNextItemWidth(-1);
            ImGui::InputText("##pfName", edit.name, sizeof edit.name);
            ImGui::Spacing();
            Typography::instance().textColored(TypeStyle::Caption, palette.onSurfaceMedium, tr("portfolio_price"));
            const char* bases[] = {tr("portfolio_price_usd"), tr("portfolio_price_btc"), tr("portfolio_price_znta"),
                                   tr("portfolio_price_manual")};
            const ImVec2 segAt = ImGui::GetCursorScreenPos();
            const int basis = SegmentedControl(ImGui::GetWindowDrawList(), segAt, ImGui::GetContentRegionAvail().x,
                                               ImGui::GetFrameHeight(), bases, 4, std::clamp(edit.basis, 0, 3),
                                               PageStyleFont(TypeStyle::Caption), "##pfBasis", 0);
            if (basis >= 0) edit.basis = basis;
            ImGui::Dummy(ImVec2(0, ImGui::GetFrameHeight()));
            if (edit.basis == static_cast<int>(PortfolioPriceBasis::Manual)) {
                ImGui::SetNextItemWidth(160 * d);
                if (ImGui::InputDouble("##pfManual", &edit.manualPrice, 0, 0, "%.8f") &&
                    (!std::isfinite(edit.manualPrice) || edit.manualPrice < 0)) {
                    edit.manualPrice = 0;
                }
                ImGui::SameLine();
                ImGui::SetNextItemWidth(90 * d);
                ImGui::InputTextWithHint("##pfCurrency", tr("portfolio_currency"), edit.currency, sizeof edit.currency);
            }
            const bool coinOnly = edit.basis == static_cast<int>(PortfolioPriceBasis::Coin);
            ImGui::TextUnformatted(tr("portfolio_show"));
            ImGui::SameLine();
            ImGui::Checkbox("ZNTA", &edit.showCoin);
            ImGui::BeginDisabled(coinOnly);
            ImGui::SameLine();
            ImGui::Checkbox(tr("portfolio_show_value"), &edit.showValue);
            ImGui::SameLine();
            ImGui::Checkbox(tr("portfolio_show_24h"), &edit.show24h);
            ImGui::SameLine();
            ImGui::Checkbox(tr("portfolio_show_sparkline"), &edit.showSparkline);
            const char* ranges[] = {tr("portfolio_spark_min"), tr("portfolio_spark_hour"), tr("portfolio_spark_day"),
                                    tr("portfolio_spark_week"), tr("portfolio_spark_month")};
            ImGui::SetNextItemWidth(160 * d);
            int range = std::clamp(edit.range, 0, 4);
            if (ImGui::Combo("##pfRange", &range, ranges, 5)) edit.range = range;
            ImGui::EndDisabled();

            Typography::instance().textColored(TypeStyle::Caption, palette.onSurfaceMedium, tr("portfolio_color"));
            static constexpr std::uint32_t kSwatches[] = {0, 0xFFFF9D4F, 0xFF50C878, 0xFF3CB4F5, 0xFF5A5AF0, 0xFFD070C0, 0xFF40D0D0};
            for (std::size_t i = 0; i < std::size(kSwatches); ++i) {
                ImGui::PushID(static_cast<int>(i));
                const ImVec2 at = ImGui::GetCursorScreenPos();
                const float size = 20 * d;
                if (ImGui::InvisibleButton("##sw", ImVec2(size, size))) edit.color = kSwatches[i];
                ImDrawList* dl = ImGui::GetWindowDrawList();
                const ImVec2 c(at.x + size * 0.5f, at.y + size * 0.5f);
                if (kSwatches[i] == 0) {
                    dl->AddCircle(c, size * 0.4f, palette.onSurfaceMedium, 0, 1.5f * d);
                } else {
                    dl->AddCircleFilled(c, size * 0.4f, kSwatches[i]);
                }
                if (edit.color == kSwatches[i]) dl->AddCircle(c, size * 0.5f, palette.onSurface, 0, 1.5f * d);
                ImGui::SameLine();
                ImGui::PopID();
            }
            // Any other colour through the picker; opaque, each channel rounded.
            static float customColor[3] = {0.31f, 0.616f, 1.0f};
            if (ImGui::SmallButton("+##pfCustom")) {
                const ImVec4 start = ImGui::ColorConvertU32ToFloat4(edit.color != 0 ? edit.color : 0xFFFF9D4Fu);
                customColor[0] = start.x;
                customColor[1] = start.y;
                customColor[2] = start.z;
                ImGui::OpenPopup("##pfCustomColor");
            }
            if (ImGui::IsItemHovered()) ThemedTooltip("%s", tr("portfolio_custom_color"));
            if (ImGui::BeginPopup("##pfCustomColor")) {
                ImGui::ColorPicker3("##pfpick", customColor, ImGuiColorEditFlags_NoAlpha | ImGuiColorEditFlags_NoLabel |
                                                            ImGuiColorEditFlags_NoSidePreview);
                const auto channel = [](float value) { return static_cast<ImU32>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)); };
                edit.color = IM_COL32(channel(customColor[0]), channel(customColor[1]), channel(customColor[2]), 255);
                ImGui::EndPopup();
            }
            Typography::instance().textColored(TypeStyle::Caption, palette.onSurfaceMedium, tr("portfolio_outline_opacity"));
            ImGui::BeginDisabled(edit.color == 0);
            ImGui::SetNextItemWidth(-1);
            ImGui::SliderInt("##pfOutlineOpacity", &edit.outline, 0, 100, "%d%%");
            edit.outline = std::clamp(edit.outline, 0, 100);
            ImGui::EndDisabled();

            // Addresses: filters, then the picker.
            char picked[64];
            std::snprintf(picked, sizeof picked, tr("portfolio_addresses_sel"), static_cast<int>(edit.addresses.size()));
            Typography::instance().textColored(TypeStyle::Caption, palette.onSurfaceMedium, picked);
            ImGui::SetNextItemWidth(-1);
            ImGui::InputTextWithHint("##pfSearch", tr("portfolio_search"), edit.addressSearch, sizeof edit.addressSearch);
            const char* types[] = {tr("portfolio_select_all"), tr("shielded"), tr("transparent")};
            const int type = SegmentedControl(ImGui::GetWindowDrawList(), ImGui::GetCursorScreenPos(), 260 * d, 26 * d, types, 3,
                                              edit.typeFilter, PageStyleFont(TypeStyle::Caption), "##pftf", 0);
            if (type >= 0) edit.typeFilter = type;
            ImGui::Dummy(ImVec2(260 * d, 26 * d));
            ImGui::SameLine();
            const bool selectShown = ImGui::Button(tr("portfolio_select_shown"));
            ImGui::SameLine();
            if (ImGui::Button(tr("portfolio_clear_sel"))) edit.addresses.clear();
            ImGui::SameLine();
            ImGui::Checkbox(tr("portfolio_funded"), &edit.fundedOnly);

            std::vector<const AddressInfo*> shown;
            for (const AddressInfo& row : host.state().addresses) {
                if (edit.typeFilter == 1 && row.type != "shielded") continue;
                if (edit.typeFilter == 2 && row.type != "transparent") continue;
                if (edit.fundedOnly && !(row.balance > 1e-9)) continue;
                if (edit.addressSearch[0] &&
                    !util::containsIgnoreCase(row.address + " " + host.addressLabel(row.address), edit.addressSearch)) {
                    continue;
                }
                shown.push_back(&row);
            }
            const auto isPicked = [&](const std::string& address) {
                return std::find(edit.addresses.begin(), edit.addresses.end(), address) != edit.addresses.end();
            };
            std::stable_sort(shown.begin(), shown.end(), [&](const AddressInfo* a, const AddressInfo* b) {
                const bool pa = isPicked(a->address);
                const bool pb = isPicked(b->address);
                if (pa != pb) return pa;
                return a->balance > b->balance;
            });
            if (selectShown) {
                for (const AddressInfo* row : shown) {
                    if (!isPicked(row->address)) edit.addresses.push_back(row->address);
                }
            }
            ImGui::BeginChild("##pfAddrList", ImVec2(0, 0), false);
            if (shown.empty()) ImGui::TextDisabled("%s", tr("portfolio_no_addr_match"));
            for (const AddressInfo* row : shown) {
                ImGui::PushID(row->address.c_str());
                const bool on = isPicked(row->address);
                const std::string label = host.addressLabel(row->address);
                char line[256];
                std::snprintf(line, sizeof line, "%s  %s", row->type == "shielded" ? "Z" : "T",
                              (label.empty() ? util::truncateMiddle(row->address, 22) : label).c_str());
                bool check = on;
                if (ImGui::Checkbox(line, &check)) {
                    if (on) {
                        std::erase(edit.addresses, row->address);
                    } else {
                        edit.addresses.push_back(row->address);
                    }
                }
                char balance[32];
                std::snprintf(balance, sizeof balance, "%.4f", row->balance);
                ImGui::SameLine(std::max(0.0f, ImGui::GetContentRegionAvail().x + ImGui::GetCursorPosX() -
                                                   ImGui::CalcTextSize(balance).x - ImGui::GetCursorPosX() * 0));
                ImGui::TextDisabled("%s", balance);
                ImGui::PopID();
            }
            ImGui::EndChild();
        }
        ImGui::EndChild();

        // Footer.
        const std::string refusal = edit.selected >= 0 ? PortfolioEditRefusal(edit) : std::string("portfolio_save_need_name");
        const bool dirty = edit.selected >= 0 && static_cast<std::size_t>(edit.selected) < settings->portfolio_entries.size() &&
                           !PortfolioEditMatches(edit, settings->portfolio_entries[static_cast<std::size_t>(edit.selected)]);
        ImGui::BeginDisabled(!dirty);
        if (ImGui::Button(tr("portfolio_revert"))) LoadPortfolioEdit(edit, *settings, edit.selected);
        ImGui::EndDisabled();
        ImGui::SameLine();
        ImGui::BeginDisabled(!refusal.empty() || !dirty);
        if (ImGui::Button(tr("portfolio_save"))) CommitPortfolioEdit(edit, *settings, hash);
        ImGui::EndDisabled();
        if (!refusal.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ThemedTooltip("%s", tr(refusal.c_str()));
        ImGui::SameLine(0, md);
        if (ImGui::Button(tr("portfolio_close"))) open = false;
        if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape)) && !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopup)) open = false;
        EndOverlayDialog();
    }
    if (!open) {
        CommitPortfolioEdit(edit, *settings, hash);
        edit.open = false;
    }
}

}  // namespace zentara::ui
