// The mining page's middle band: the statistics card with the pool list, and the hash-rate
// chart or the miner's log.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/settings.h"
#include "ui/pages/balance_rules.h"
#include "ui/pages/mining_page.h"
#include "ui/pages/mining_widgets.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/glass_panel.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/widget_colors.h"

namespace zentara::ui {

using namespace network_pages;

namespace {

constexpr unsigned kRefreshGlyph = 0xE5D5;
constexpr unsigned kChartGlyph = 0xE6E1;
constexpr unsigned kArticleGlyph = 0xEF42;


void renderLogText(const ImVec2& pos, float width, float height, const std::vector<std::string>& lines) {
    static std::string joined;
    joined.clear();
    for (const auto& line : lines) {
        if (line.empty()) continue;
        joined += line;
        joined += '\n';
    }
    ImGui::SetCursorScreenPos(pos);
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(GetColorPalette().onSurface));
    ImGui::PushStyleColor(ImGuiCol_FrameBg, ImVec4(0, 0, 0, 0));
    ImGui::PushFont(styleFont(TypeStyle::Body2));
    ImGui::InputTextMultiline("##PoolLogText", joined.data(), joined.size() + 1, ImVec2(width, height),
                              ImGuiInputTextFlags_ReadOnly);
    ImGui::PopFont();
    ImGui::PopStyleColor(2);
}

void statRow(ImDrawList* draw, float left, float right, float top, const char* key, const std::string& value,
             PackedColor color, float rowHeight) {
    const ColorPalette& palette = GetColorPalette();
    ImFont* overline = styleFont(TypeStyle::Overline);
    ImFont* subtitle = styleFont(TypeStyle::Subtitle1);
    text(draw, overline, ImVec2(left, top + (rowHeight - overline->FontSize) * 0.5f), palette.onSurfaceMedium, tr(key));
    const ImVec2 size = measure(subtitle, value);
    text(draw, subtitle, ImVec2(right - size.x, top + (rowHeight - subtitle->FontSize) * 0.5f), color, value);
}

void renderPoolStatsCard(const MiningFrame& frame, const ImVec2& min, const ImVec2& max) {
    MiningPageHost& host = *frame.host;
    Settings& settings = *host.settings();
    const WalletState& state = *frame.state;
    const ColorPalette& palette = GetColorPalette();
    const float s = frame.dpi;
    const float p = frame.spacing;
    const float m = frame.margin;
    ImDrawList* draw = frame.draw;
    ImFont* caption = styleFont(TypeStyle::Caption);
    ImFont* subtitle = styleFont(TypeStyle::Subtitle1);
    ImFont* overline = styleFont(TypeStyle::Overline);
    const float left = min.x + p;
    const float right = max.x - p;
    const float width = right - left;

    const bool autoBalance = settings.pool_select_mode == 1;
    const ImVec2 selMin(left, min.y + 0.75f * p);
    const float selHeight = 10 * s + subtitle->FontSize;
    const ImVec2 selMax(right, selMin.y + selHeight);
    draw->AddRectFilled(selMin, selMax, WithAlpha(palette.onSurface, 15), 4 * s);
    draw->AddRect(selMin, selMax, WithAlpha(palette.onSurface, 40), 4 * s);
    const char* halves[2] = {"mining_select_manual", "mining_select_auto"};
    const char* ids[2] = {"##CardSelManual", "##CardSelAuto"};
    const char* tips[2] = {"mining_manual_desc", "mining_auto_balance_desc"};
    // Auto-balance and the refresh read the pools' services: greyed out for a wallet that stays
    // on this computer (a choice of auto-balance made before can still be left).
    const bool local = host.staysOnThisComputer();
    for (int i = 0; i < 2; ++i) {
        const ImVec2 hMin(selMin.x + i * width * 0.5f, selMin.y);
        const ImVec2 hMax(hMin.x + width * 0.5f, selMax.y);
        const bool selected = (i == 1) == autoBalance;
        const bool greyed = local && i == 1 && !selected;
        const bool isHovered = hovered(hMin, hMax);
        if (selected) {
            draw->AddRectFilled(hMin, hMax, WithAlpha(palette.primary, 180), 4 * s);
        } else if (isHovered && !greyed) {
            draw->AddRectFilled(hMin, hMax, WithAlpha(palette.onSurface, 20), 4 * s);
        }
        const std::string label = tr(halves[i]);
        const ImVec2 size = measure(caption, label);
        PackedColor labelColor = selected ? IM_COL32(255, 255, 255, 230) : palette.onSurfaceMedium;
        if (greyed) labelColor = palette.onSurfaceDisabled;
        text(draw, caption, ImVec2(hMin.x + (width * 0.5f - size.x) * 0.5f, hMin.y + (selHeight - size.y) * 0.5f),
             labelColor, label);
        ImGui::SetCursorScreenPos(hMin);
        if (ImGui::InvisibleButton(ids[i], ImVec2(std::max(1.0f, width * 0.5f), selHeight)) && !greyed) {
            SelectPoolSelectMode(host, i == 1);
        }
        if (isHovered && greyed) {
            ThemedTooltip("%s", tr("mining_local_no_pool_stats"));
        } else if (isHovered) {
            handTooltip(tr(tips[i]));
        }
    }

    const float rowHeight = 7 * s + subtitle->FontSize;
    float y = selMax.y + m;
    statRow(draw, left, right, y, "mining_local_hashrate", FormatHashrate(state.minerHashrate10s),
            state.poolMining ? palette.success : palette.onSurfaceDisabled, rowHeight);
    y += rowHeight;
    statRow(draw, left, right, y, "mining_pool_hashrate", FormatHashrate(state.minerExtra),
            state.minerExtra > 0 ? palette.onSurface : palette.onSurfaceDisabled, rowHeight);
    y += rowHeight;
    statRow(draw, left, right, y, "mining_shares",
            format("%lld / %lld", static_cast<long long>(state.minerAccepted),
                   static_cast<long long>(state.minerRejected)),
            palette.onSurface, rowHeight);
    y += rowHeight;
    statRow(draw, left, right, y, "mining_uptime", FormatUptime(state.minerUptime), palette.onSurface, rowHeight);
    y += rowHeight + 0.5f * m;

    const std::vector<util::KnownPool> pools = util::poolsWithCustom(settings.pool_url, settings.saved_pool_urls);
    const std::string header = format("%s (%d)", tr("mining_pools_header"), static_cast<int>(pools.size()));
    text(draw, overline, ImVec2(left, y), palette.onSurfaceMedium, header);
    const float side = overline->FontSize + 6 * s;
    const ImVec2 refreshMin(right - side, y - 3 * s);
    const ImVec2 refreshMax(right, refreshMin.y + side);
    ImGui::SetCursorScreenPos(refreshMin);
    const bool refreshClicked = ImGui::InvisibleButton("##PoolRefresh", ImVec2(side, side));
    if (hovered(refreshMin, refreshMax) && local) {
        ThemedTooltip("%s", tr("mining_local_no_pool_stats"));
    } else if (hovered(refreshMin, refreshMax)) {
        draw->AddRectFilled(refreshMin, refreshMax, palette.divider, 3 * s);
        handTooltip(tr("mining_refresh"));
    }
    ImFont* icons = iconFont(0, TypeStyle::Body2);
    const std::string refreshIcon = glyph(kRefreshGlyph);
    const ImVec2 iconSize = measure(icons, refreshIcon);
    text(draw, icons, ImVec2(refreshMin.x + (side - iconSize.x) * 0.5f, refreshMin.y + (side - iconSize.y) * 0.5f),
         local ? palette.onSurfaceDisabled : palette.onSurfaceMedium, refreshIcon);
    if (refreshClicked) RefreshPoolStats(host);

    const float listTop = y + overline->FontSize + 4 * s;
    const float rowH = 10 * s + caption->FontSize;
    const float listHeight = std::max(rowH, max.y - 0.75f * p - listTop);
    ImGui::SetCursorScreenPos(ImVec2(left, listTop));
    ImGui::BeginChild("##PoolList", ImVec2(width, listHeight), false, ImGuiWindowFlags_NoBackground);
    ImDrawList* listDraw = ImGui::GetWindowDrawList();
    const services::PoolStatsSnapshot snapshot = host.poolStatsSnapshot();
    const util::KnownPool* current = util::findPoolInList(pools, settings.pool_url);
    for (const auto& pool : pools) {
        ImGui::PushID(pool.id.c_str());
        const ImVec2 rowMin = ImGui::GetCursorScreenPos();
        const float rowWidth = ImGui::GetContentRegionAvail().x;
        const ImVec2 rowMax(rowMin.x + rowWidth, rowMin.y + rowH);
        bool clicked = false;
        if (autoBalance) {
            ImGui::Dummy(ImVec2(rowWidth, rowH));
        } else {
            clicked = ImGui::InvisibleButton("##prow", ImVec2(std::max(1.0f, rowWidth), rowH));
        }
        const bool isCurrent = current && current->id == pool.id;
        const bool isHovered = !autoBalance && hovered(rowMin, rowMax);
        if (isCurrent) {
            listDraw->AddRectFilled(rowMin, rowMax, WithAlpha(palette.primary, 30), 3 * s);
        } else if (isHovered) {
            listDraw->AddRectFilled(rowMin, rowMax, palette.divider, 3 * s);
        }
        listDraw->AddCircleFilled(ImVec2(rowMin.x + 6 * s, rowMin.y + rowH * 0.5f), 3 * s,
                                  isCurrent ? palette.success : palette.onSurfaceDisabled);
        const auto found = snapshot.stats.find(pool.id);
        const std::string figures = PoolRowStatsText(pool, found == snapshot.stats.end() ? nullptr : &found->second);
        const ImVec2 figuresSize = measure(caption, figures);
        const float figuresX = rowMax.x - 6 * s - figuresSize.x;
        text(listDraw, caption, ImVec2(figuresX, rowMin.y + (rowH - figuresSize.y) * 0.5f), palette.onSurfaceMedium,
             figures);
        const std::string name =
            TruncateToWidth(pool.name, caption, caption->FontSize, std::max(0.0f, figuresX - rowMin.x - 22 * s));
        text(listDraw, caption, ImVec2(rowMin.x + 16 * s, rowMin.y + (rowH - caption->FontSize) * 0.5f),
             isCurrent ? palette.primary : palette.onSurface, name);
        if (isHovered) handTooltip(pool.url);
        if (clicked) {
            copyInto(frame.page->poolUrl, pool.url);
            frame.page->settingsDirty = true;
        }
        ImGui::PopID();
    }
    ImGui::EndChild();
}

}  // namespace

void RenderHashrateChart(ImDrawList* draw, const ImVec2& min, const ImVec2& max, const std::vector<double>& samples,
                         float dpi) {
    const std::size_t n = samples.size();
    if (n < 2) return;
    const ColorPalette& palette = GetColorPalette();
    ImFont* caption = styleFont(TypeStyle::Caption);
    const float c = caption->FontSize;
    const ChartRange range = HashrateChartRange(samples);
    const double axisMin = range.min;
    const double axisMax = range.max;
    const float top = min.y + c + 4 * dpi;
    const float bottom = max.y - 2 * c - 16 * dpi;
    const float height = std::max(bottom - top, 1.0f);
    auto point = [&](std::size_t i) {
        const float x = min.x + static_cast<float>(i) * (max.x - min.x) / static_cast<float>(n - 1);
        const float y = bottom - static_cast<float>((samples[i] - axisMin) / (axisMax - axisMin)) * height;
        return ImVec2(x, y);
    };
    std::vector<ImVec2> curve;
    if (n == 2) {
        curve = {point(0), point(1)};
    } else {
        for (std::size_t m = 0; m + 1 < n; ++m) {
            const ImVec2 p0 = point(m == 0 ? 0 : m - 1);
            const ImVec2 p1 = point(m);
            const ImVec2 p2 = point(m + 1);
            const ImVec2 p3 = point(std::min(m + 2, n - 1));
            const float distance = std::hypot(p2.x - p1.x, p2.y - p1.y);
            const int k = std::clamp(static_cast<int>(distance / 3), 1, 16);
            for (int i = 0; i < k; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(k);
                const float t2 = t * t;
                const float t3 = t2 * t;
                auto spline = [&](float a0, float a1, float a2, float a3) {
                    return 0.5f * ((2 * t2 - t3 - t) * a0 + (3 * t3 - 5 * t2 + 2) * a1 + (t + 4 * t2 - 3 * t3) * a2 +
                                   (t3 - t2) * a3);
                };
                curve.emplace_back(spline(p0.x, p1.x, p2.x, p3.x),
                                   std::clamp(spline(p0.y, p1.y, p2.y, p3.y), top, bottom));
            }
        }
        curve.push_back(point(n - 1));
    }
    // The area under the curve, as vertical strips: the curve is not convex.
    for (std::size_t i = 0; i + 1 < curve.size(); ++i) {
        draw->AddQuadFilled(curve[i], curve[i + 1], ImVec2(curve[i + 1].x, bottom), ImVec2(curve[i].x, bottom),
                            WithAlpha(palette.success, 25));
    }
    float thickness = UISchema::instance().element("tabs.mining", "chart-line-thickness").size;
    if (thickness <= 0) thickness = 1.5f;
    draw->AddPolyline(curve.data(), static_cast<int>(curve.size()), WithAlpha(palette.success, 200), 0,
                      thickness * dpi);
    text(draw, caption, ImVec2(min.x + 2 * dpi, top - c - 2 * dpi), palette.onSurfaceDisabled, FormatHashrate(axisMax));
    text(draw, caption, ImVec2(min.x + 2 * dpi, bottom + 4 * dpi), palette.onSurfaceDisabled, FormatHashrate(axisMin));
    const char* span = n >= 300 ? "mining_chart_5m_ago" : n >= 60 ? "mining_chart_1m_ago" : "mining_chart_start";
    text(draw, caption, ImVec2(min.x, max.y - c - 2 * dpi), palette.onSurfaceDisabled, tr(span));
    const std::string now = tr("mining_chart_now");
    text(draw, caption, ImVec2(max.x - measure(caption, now).x, max.y - c - 2 * dpi), palette.onSurfaceDisabled, now);
}

void RenderMiningStatsPanel(const MiningFrame& frame) {
    if (!frame.host->settings()) return;
    MiningPageState& page = *frame.page;
    const WalletState& state = *frame.state;
    const ColorPalette& palette = GetColorPalette();
    const float s = frame.dpi;
    const float p = frame.spacing;
    const float m = frame.margin;
    const float available = ImGui::GetContentRegionAvail().x;
    ImFont* caption = styleFont(TypeStyle::Caption);
    ImFont* subtitle = styleFont(TypeStyle::Subtitle1);
    ImFont* overline = styleFont(TypeStyle::Overline);

    const float leftWidth = 210 * s > 0.3f * available ? 210 * s : std::min(440 * s, 0.3f * available);
    const float headerAllowance = 2 * (caption->FontSize + 4 * s);
    const float least = 2.6f * (10 * s + caption->FontSize) + 4 * (7 * s + subtitle->FontSize) +
                        (subtitle->FontSize + 10 * s + 0.75f * p + m) + 0.5f * m + (4 * s + overline->FontSize);
    const float height = std::max(frame.chartHeight + headerAllowance + p, least);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 leftMax(origin.x + leftWidth, origin.y + height);
    const ImVec2 rightMin(leftMax.x + m, origin.y);
    const ImVec2 rightMax(origin.x + available, origin.y + height);
    DrawGlassPanel(frame.draw, origin, leftMax, frame.glass);
    DrawGlassPanel(frame.draw, rightMin, rightMax, frame.glass);
    renderPoolStatsCard(frame, origin, leftMax);

    const std::vector<double>& history = state.minerHashrateHistory;
    const bool showLog = page.showPoolLog && !state.minerOutput.empty();
    if (showLog) {
        renderLogText(ImVec2(rightMin.x + 0.5f * p, rightMin.y + 0.5f * p), rightMax.x - rightMin.x - p,
                      rightMax.y - rightMin.y - p, state.minerOutput);
    } else if (history.size() >= 2) {
        RenderHashrateChart(frame.draw, ImVec2(rightMin.x + p, rightMin.y + headerAllowance * 0.5f),
                            ImVec2(rightMax.x - p, rightMax.y), history, s);
    } else {
        // Nothing mined yet: the panel asks for a start, where the chart's axis names its start.
        const std::string start = tr("mining_chart_start_prompt");
        const ImVec2 size = measure(caption, start);
        text(frame.draw, caption,
             ImVec2((rightMin.x + rightMax.x - size.x) * 0.5f, (rightMin.y + rightMax.y - size.y) * 0.5f),
             palette.onSurfaceDisabled, start);
    }
    if (history.size() >= 2 || !state.minerOutput.empty()) {
        ImFont* icons = iconFont(0, TypeStyle::Body2);
        const std::string icon = glyph(showLog ? kChartGlyph : kArticleGlyph);
        const ImVec2 iconSize = measure(icons, icon);
        const float diameter = 8 * s + iconSize.y;
        const ImVec2 bMin(rightMax.x - p - diameter, rightMin.y + 0.5f * p);
        const ImVec2 bMax(bMin.x + diameter, bMin.y + diameter);
        ImGui::SetCursorScreenPos(bMin);
        const bool clicked = ImGui::InvisibleButton("##ChartLogToggle", ImVec2(diameter, diameter));
        if (hovered(bMin, bMax)) {
            frame.draw->AddCircleFilled(ImVec2(bMin.x + diameter * 0.5f, bMin.y + diameter * 0.5f), diameter * 0.5f,
                                        palette.divider);
            handTooltip(tr(showLog ? "mining_show_chart" : "mining_show_log"));
        }
        text(frame.draw, icons,
             ImVec2(bMin.x + (diameter - iconSize.x) * 0.5f, bMin.y + (diameter - iconSize.y) * 0.5f),
             palette.onSurfaceMedium, icon);
        if (clicked) page.showPoolLog = !page.showPoolLog;
    }
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy(ImVec2(available, height));
    ImGui::Dummy(ImVec2(0, p * 0.5f));
}

}  // namespace zentara::ui
