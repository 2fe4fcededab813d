// The mining page's lower block: the earnings and details card and the recent payouts.
#include <algorithm>
#include <cmath>
#include <ctime>

#include "data/settings.h"
#include "i18n/text_format.h"
#include "ui/pages/mining_page.h"
#include "ui/pages/mining_widgets.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/glass_panel.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/widget_colors.h"
#include "util/file_ops.h"
#include "util/format/text_format.h"
#include "util/process.h"

namespace zentara::ui {

using namespace network_pages;

namespace {

constexpr unsigned kAllGlyph = 0xE24A;
constexpr unsigned kPoolGlyph = 0xE2BD;
constexpr unsigned kEmptyGlyph = 0xE88B;
constexpr unsigned kPayoutGlyph = 0xEA3C;

// A size of zero or less counts as unset and gives the fallback, so the schema cannot ask for 0
// here. The value comes back without any dpi factor; callers that need one multiply it in
// themselves.
float miningSize(const char* key, float fallback) {
    const float size = UISchema::instance().element("tabs.mining", key).size;
    return size > 0 ? size : fallback;
}

// Caption and a click-to-copy value in one third of the card.
void detailColumn(const MiningFrame& frame, float x, float y, float valueOffset, const char* captionKey,
                  const std::string& shown, const std::string& copied, const char* id, const char* tipKey,
                  const char* toastKey) {
    const ColorPalette& palette = GetColorPalette();
    ImFont* caption = styleFont(TypeStyle::Caption);
    text(frame.draw, caption, ImVec2(x, y), palette.onSurfaceMedium, tr(captionKey));
    // With no value to show, only the caption stays: no button is submitted, so there is nothing
    // to hover or copy.
    if (shown.empty()) return;
    // The offset is counted from the column's left edge rather than from the end of the caption,
    // so the length of a translated caption does not move the value.
    const ImVec2 at(x + valueOffset, y);
    const ImVec2 size = measure(caption, shown);
    text(frame.draw, caption, at, palette.onSurface, shown);
    // Drawing into the draw list does not move the ImGui cursor, so it has to be set on the text
    // before the button is submitted there.
    ImGui::SetCursorScreenPos(at);
    const bool clicked = ImGui::InvisibleButton(id, ImVec2(size.x + 4, size.y + 2));
    // This rectangle repeats the button's extents, 4 wider and 2 taller than the text. Change both
    // together, or the underline and tooltip will no longer match the clickable area.
    if (hovered(at, ImVec2(at.x + size.x + 4, at.y + size.y + 2))) {
        handTooltip(tr(tipKey));
        frame.draw->AddLine(ImVec2(at.x, at.y + size.y + 1), ImVec2(at.x + size.x, at.y + size.y + 1),
                            WithAlpha(palette.onSurface, 60));
    }
    if (clicked) {
        // The full value goes to the clipboard, not the drawn one: the mining address is shown
        // shortened in the middle but copied whole.
        ImGui::SetClipboardText(copied.c_str());
        Notifications::instance().info(tr(toastKey));
    }
}

// Takes megabytes and switches unit at 1024: 1023 is formatted as MB, while 1536 is passed to the
// GB text as 1.5.
std::string memoryText(double mb) {
    return mb >= 1024 ? formatText(tr("ram_bar_gb"), mb / 1024) : formatText(tr("ram_bar_mb"), mb);
}

// Draws three layers over the same rectangle: a faint track, the system's used memory, then the
// program's share on top. The height is the caption font plus twice sp.md, and RenderEarningsPanel
// adds the same sum when it sizes the card, so the two must change together.
void memoryBar(const MiningFrame& frame, float left, float width, float top) {
    const ColorPalette& palette = GetColorPalette();
    ImFont* caption = styleFont(TypeStyle::Caption);
    const Spacing sp = scaledSpacing();
    const float height = caption->FontSize + 2 * sp.md;
    const double total = util::getTotalMemoryMB();
    const double used = util::getUsedMemoryMB();
    const double wallet = util::getProcessMemoryMB();
    const double daemon = frame.host->daemonMemoryUsage();
    // The miner's memory arrives in bytes and is brought to megabytes before it joins the other
    // two: 536870912 bytes add 512.
    const double program = wallet + daemon + static_cast<double>(frame.state->minerMemory) / (1024.0 * 1024.0);
    const ImVec2 min(left, top);
    const ImVec2 max(left + width, top + height);
    const float radius = height * 0.5f;
    ImDrawList* draw = frame.draw;
    draw->AddRectFilled(min, max, WithAlpha(palette.onSurface, 20), radius);
    const bool dark = IsDarkPalette();
    float systemWidth = 0;
    // Without a total there is nothing to divide by, and without a used figure the program's share
    // has no outer limit, so both fills are skipped and only the track remains.
    if (used > 0 && total > 0) {
        // The clamp keeps the fill inside the track even if used exceeds total.
        systemWidth = width * static_cast<float>(std::clamp(used / total, 0.0, 1.0));
        if (systemWidth > 1) {
            // The full-width rounded bar is drawn each time and clipped to the filled part. The
            // left end thus keeps the track's curve and the right edge is straight; a narrower
            // rounded rectangle would change shape as it shrank.
            draw->PushClipRect(min, ImVec2(min.x + systemWidth, max.y), true);
            draw->AddRectFilled(min, max,
                                UISchema::instance().resolveColor("var(--ram-bar-system)",
                                                                  dark ? IM_COL32(255, 255, 255, 46)
                                                                       : IM_COL32(0, 0, 0, 46)),
                                radius);
            draw->PopClipRect();
        }
        // The program's fill is capped at the system's, so it cannot stick out past it. On a 400
        // wide bar with 16384 MB in total, 8192 used gives 200 and a program share of 4096 gives
        // 100.
        if (program > 0) {
            const float programWidth =
                std::min(systemWidth, width * static_cast<float>(std::clamp(program / total, 0.0, 1.0)));
            if (programWidth > 1) {
                draw->PushClipRect(min, ImVec2(min.x + programWidth, max.y), true);
                draw->AddRectFilled(min, max,
                                    UISchema::instance().resolveColor(
                                        "var(--ram-bar-app)", ImGui::GetColorU32(ImGuiCol_ButtonActive)),
                                    radius);
                draw->PopClipRect();
            }
        }
    }
    const PackedColor labelColor = dark ? IM_COL32(255, 255, 255, 230) : IM_COL32(30, 30, 30, 230);
    const float pad = frame.margin;
    const float labelY = top + (height - caption->FontSize) * 0.5f;
    if (program > 0) text(draw, caption, ImVec2(left + pad, labelY), labelColor, memoryText(program));
    // Three cases for the right label: used and total when both are known, the total alone when
    // used is not above zero, and the not-available text when there is no total.
    std::string right = tr("grpc_na");
    if (total > 0) right = used > 0 ? formatText(tr("ram_bar_used_total_gb"), used / 1024, total / 1024)
                                    : formatText(tr("ram_bar_total_gb"), total / 1024);
    text(draw, caption, ImVec2(max.x - pad - measure(caption, right).x, labelY), labelColor, right);
    ImGui::SetCursorScreenPos(min);
    // ImGui asserts on an invisible button of zero width, hence the floor of 1 for a very narrow
    // card.
    ImGui::InvisibleButton("##rambar", ImVec2(std::max(1.0f, width), height));
    if (ImGui::IsItemHovered()) {
        const std::string source = frame.host->daemonMemorySource();
        std::string tip = wallet >= 1024 ? formatText(tr("ram_wallet_gb"), wallet / 1024)
                                         : formatText(tr("ram_wallet_mb"), wallet);
        tip += "\n";
        tip += daemon >= 1024 ? formatText(tr("ram_daemon_gb"), daemon / 1024, source)
                              : formatText(tr("ram_daemon_mb"), daemon, source);
        tip += "\n";
        tip += formatText(tr("ram_system_gb"), used / 1024, total / 1024);
        // The text goes in as an argument, not as the format, so a percent sign in a translation
        // or in the daemon source is printed as it is.
        ThemedTooltip("%s", tip.c_str());
    }
}

}  // namespace

// Lays out and draws the card from the top down, then the recent list, moving the ImGui cursor by
// hand for each button. The summary is built once per call and feeds both the sums and the list.
void RenderEarningsPanel(const MiningFrame& frame) {
    MiningPageHost& host = *frame.host;
    MiningPageState& page = *frame.page;
    const WalletState& state = *frame.state;
    const Settings* settings = host.settings();
    if (!settings) return;
    const ColorPalette& palette = GetColorPalette();
    const float dp = frame.dpi;
    const float pad = frame.margin;
    const float width = ImGui::GetContentRegionAvail().x;
    ImFont* caption = styleFont(TypeStyle::Caption);
    ImFont* subtitle = styleFont(TypeStyle::Subtitle1);
    ImFont* overline = styleFont(TypeStyle::Overline);

    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    // The start of the local day is the boundary handed over for the today and yesterday sums.
    // This runs before the filter pill handles its click, so a changed filter shows in the sums on
    // the next frame.
    const EarningsSummary summary =
        SummarizeEarnings(state.transactions, page.earningsFilter, page.poolModeActive, LocalStartOfDay(now));
    // Pool mode and solo mining report their rate in different fields; the estimate has to use the
    // one for the active mode.
    const double rate = page.poolModeActive ? state.minerHashrate10s : state.localHashrate;
    const double hours = EstimateHoursPerBlock(rate, state.networkHashrate);
    const float reward = UISchema::instance().element("business", "block-reward").size;
    // Blocks per day times the block reward: 48 hours per block and a reward of 3 give 24 / 48 * 3
    // = 1.5. An unknown time or reward makes the estimate 0, which the column shows as not
    // available.
    const double estimate = (hours > 0 ? 24 / hours : 0) * (reward > 0 ? reward : 0);
    const bool showEstimate = frame.miningActive && estimate > 0;

    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float sumHeight = overline->FontSize + subtitle->FontSize + 3 * pad;
    const float detailsTop = origin.y + sumHeight + pad;
    const float barTop = detailsTop + caption->FontSize + 2 * pad;
    const Spacing sp = scaledSpacing();
    // All heights are worked out before anything is drawn, because the glass panel must enter the
    // draw list ahead of the content that lies on it.
    const float contentHeight = barTop - origin.y + caption->FontSize + 2 * sp.md + pad;
    const float cardHeight = std::max(contentHeight, sumHeight + miningSize("details-card-min-height", 50));
    DrawGlassPanel(frame.draw, origin, ImVec2(origin.x + width, origin.y + cardHeight), frame.glass);

    // Filter pill.
    ImFont* icons = iconFont(0, TypeStyle::Body2);
    const std::string pillIcon = glyph(page.earningsFilter == 1 ? kPoolGlyph : kAllGlyph);
    const std::string pillLabel = tr(page.earningsFilter == 1 ? "mining_pool" : "mining_filter_all");
    const float pillHeight = std::max(icons->FontSize, overline->FontSize) + 4 * dp;
    // The 16 dp are 6 before the icon, 4 between icon and label and 6 after the label; the text
    // positions below rely on this split.
    const float pillWidth = measure(icons, pillIcon).x + measure(overline, pillLabel).x + 16 * dp;
    const ImVec2 pillMin(origin.x + width - pad - pillWidth, origin.y + pad);
    const ImVec2 pillMax(pillMin.x + pillWidth, pillMin.y + pillHeight);
    // Tested by rectangle because the colours are needed now, while the button is submitted only
    // after the pill is drawn.
    const bool pillHovered = hovered(pillMin, pillMax);
    PackedColor pillFill = WithAlpha(palette.onSurface, pillHovered ? 25 : 12);
    if (page.earningsFilter == 1) pillFill = WithAlpha(palette.primary, 60);
    frame.draw->AddRectFilled(pillMin, pillMax, pillFill, pillHeight * 0.5f);
    // Read before the click can change the filter, so colours and tooltip agree with the label
    // drawn in this frame.
    const bool pool = page.earningsFilter == 1;
    text(frame.draw, icons, ImVec2(pillMin.x + 6 * dp, pillMin.y + (pillHeight - icons->FontSize) * 0.5f),
         pool ? palette.primary : pillHovered ? palette.onSurface : palette.onSurfaceDisabled, pillIcon);
    text(frame.draw, overline,
         ImVec2(pillMin.x + 10 * dp + measure(icons, pillIcon).x, pillMin.y + (pillHeight - overline->FontSize) * 0.5f),
         pool ? palette.primary : pillHovered ? palette.onSurface : palette.onSurfaceMedium, pillLabel);
    ImGui::SetCursorScreenPos(pillMin);
    if (ImGui::InvisibleButton("##EarningsFilter", ImVec2(pillWidth, pillHeight))) {
        // Flips between 0, all earnings, and 1, pool only.
        page.earningsFilter = (page.earningsFilter + 1) % 2;
    }
    if (pillHovered) handTooltip(tr(pool ? "mining_filter_tip_pool" : "mining_filter_tip_all"));

    // Sums.
    struct Column {
        const char* key;
        std::string value;
        std::string count;
        PackedColor color;
    };
    // The second text is the small one beside the value. The first three columns put their count
    // there; the estimate uses it for a pool note, or leaves it empty.
    const Column columns[4] = {
        {"mining_today", format("+%.4f", summary.todaySum), FormatEarningsCount(summary.todayCount), palette.success},
        {"mining_yesterday", format("+%.4f", summary.yesterdaySum), FormatEarningsCount(summary.yesterdayCount),
         palette.onSurface},
        {"mining_all_time", format("+%.4f", summary.allSum), FormatEarningsCount(summary.allCount), palette.onSurface},
        {"mining_est_daily", showEstimate ? format("~%.4f", estimate) : std::string(tr("grpc_na")),
         showEstimate && page.poolModeActive ? std::string(tr("mining_est_daily_pool_sub")) : std::string(),
         showEstimate ? palette.success : palette.onSurfaceDisabled},
    };
    const float inner = width - 2 * pad;
    const float columnWidth = inner / 4;
    const float captionY = origin.y + pad + pillHeight * 0.2f;
    for (int i = 0; i < 4; ++i) {
        const Column& column = columns[i];
        // Centre of column i: with an inner width of 800 the columns are 200 wide and the first is
        // centred 100 from the padding.
        const float cx = origin.x + pad + columnWidth * (static_cast<float>(i) + 0.5f);
        const std::string label = tr(column.key);
        text(frame.draw, overline, ImVec2(cx - measure(overline, label).x * 0.5f, captionY), palette.onSurfaceMedium,
             label);
        const ImVec2 valueSize = measure(subtitle, column.value);
        const ImVec2 countSize = column.count.empty() ? ImVec2(0, 0) : measure(caption, column.count);
        // Value and small text are centred as one pair, so the gap of 4 dp counts only when the
        // small text exists.
        const float pairWidth = valueSize.x + (column.count.empty() ? 0 : 4 * dp + countSize.x);
        const float vx = cx - pairWidth * 0.5f;
        const float vy = captionY + overline->FontSize + pad * 0.5f;
        text(frame.draw, subtitle, ImVec2(vx, vy), column.color, column.value);
        if (!column.count.empty()) {
            text(frame.draw, caption, ImVec2(vx + valueSize.x + 4 * dp, vy + (valueSize.y - countSize.y) * 0.5f),
                 palette.onSurfaceDisabled, column.count);
        }
    }
    // The dividers stop half a corner radius short of each side to stay clear of the card's
    // rounded corners.
    const float inset = frame.glass.rounding * 0.5f;
    frame.draw->AddLine(ImVec2(origin.x + inset, detailsTop - pad * 0.5f),
                        ImVec2(origin.x + width - inset, detailsTop - pad * 0.5f), WithAlpha(palette.onSurface, 15),
                        dp);

    // Details: difficulty, block, mining address.
    const float third = width / 3;
    // The ratio is of one column: the carried schema's 0.5 puts the value mid-column.
    const float valueOffset = third * miningSize("stats-col1-value-x-ratio", 0.36f);
    // A difficulty of zero means not known yet and becomes an empty string, which leaves
    // detailColumn with the caption alone. The block number below works the same way.
    const std::string difficulty = state.difficulty > 0 ? format("%.4f", state.difficulty) : std::string();
    detailColumn(frame, origin.x + pad, detailsTop, valueOffset, "difficulty", difficulty, difficulty, "##DiffCopy",
                 "mining_click_copy_difficulty", "mining_difficulty_copied");
    const std::string block = state.miningBlocks > 0 ? format("%d", state.miningBlocks) : std::string();
    detailColumn(frame, origin.x + third + pad, detailsTop, valueOffset, "block", block, block, "##BlockCopy",
                 "mining_click_copy_block", "mining_block_copied");
    const std::string miningAddress = ShownMiningAddress(settings->pool_worker, state.addresses);
    const float mWidth = std::max(1.0f, measure(caption, "M").x);
    // The width of a capital M serves as a generous estimate per character, so the shortened
    // address should fit its column. With a third of 300, padding 12, offset 108 and an M of 10,
    // 18 characters are allowed; the floor of 8 holds in narrow windows.
    const int maxChars = std::max(8, static_cast<int>((third - pad - valueOffset) / mWidth));
    detailColumn(frame, origin.x + 2 * third + pad, detailsTop, valueOffset, "mining_mining_addr",
                 util::truncateMiddle(miningAddress, maxChars), miningAddress, "##MiningAddrCopy",
                 "mining_click_copy_address", "mining_address_copied");
    frame.draw->AddLine(ImVec2(origin.x + inset, barTop - pad * 0.5f),
                        ImVec2(origin.x + width - inset, barTop - pad * 0.5f), WithAlpha(palette.onSurface, 15), dp);
    memoryBar(frame, origin.x + pad, inner, barTop);

    // The buttons above left the cursor inside the card. It is moved to the card's bottom edge,
    // and the dummy item then claims the gap before the next block.
    ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + cardHeight));
    ImGui::Dummy(ImVec2(width, frame.spacing));

    // Recent payouts or blocks.
    if (summary.recent.empty() && !page.poolModeActive) return;
    // An empty list gets this far only in pool mode, where it shows the no-payouts message; in
    // solo mode the function has already returned.
    Typography::instance().textColored(TypeStyle::Overline, palette.onSurfaceMedium,
                                       tr(page.poolModeActive ? "mining_recent_payouts" : "mining_recent_blocks"));
    ImGui::Spacing();
    // Rows shrink with the vertical scale down to a floor: at dp 1 and the fallback sizes, a scale
    // of 0.5 gives 12, so 18 is used.
    const float rowHeight = std::max(frame.vScale * miningSize("recent-row-height", 24) * dp,
                                     miningSize("recent-row-min-height", 18) * dp);
    // An empty list is sized as if it had two rows, to leave space for the icon and message.
    const int rows = summary.recent.empty() ? 2 : static_cast<int>(summary.recent.size());
    const float content = 2.5f * pad + rows * rowHeight;
    float minimum = 30 * dp;
    if (summary.recent.empty()) {
        minimum = std::max(minimum, pad + iconFont(1, TypeStyle::Body1)->FontSize + sp.sm + caption->FontSize);
    }
    // The status line below keeps its row.
    const float reserved = caption->FontSize + 4 * dp;
    const float room = ImGui::GetContentRegionAvail().y - reserved;
    // The box takes the room left, but no more than its rows need and no less than the minimum.
    // Content of 300 with room for 200 gives 200 and the rest scrolls; content below the minimum
    // gets the minimum.
    const float boxHeight = content < minimum ? minimum : std::min(std::max(room, minimum), content);
    const ImVec2 boxMin = ImGui::GetCursorScreenPos();
    DrawGlassPanel(frame.draw, boxMin, ImVec2(boxMin.x + width, boxMin.y + boxHeight), frame.glass);
    // Without a scrollbar the list can still be scrolled by mouse wheel, and without a background
    // the glass panel drawn beneath stays visible.
    ImGui::BeginChild("##RecentBlocks", ImVec2(width, boxHeight), false,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoBackground);
    ImDrawList* list = ImGui::GetWindowDrawList();
    // Marks where the list's own vertices begin, so the fade at the end can be limited to what is
    // drawn from here on.
    const int vertexStart = list->VtxBuffer.Size;
    // Both scroll values must be read inside the child; after EndChild these calls would answer
    // for the parent window.
    const float scroll = ImGui::GetScrollY();
    const float scrollMax = ImGui::GetScrollMaxY();
    if (summary.recent.empty()) {
        ImFont* mid = iconFont(1, TypeStyle::Body1);
        const std::string icon = glyph(kEmptyGlyph);
        const std::string message = tr("mining_no_payouts_yet");
        const ImVec2 iconSize = measure(mid, icon);
        const ImVec2 messageSize = measure(caption, message);
        const float top = boxMin.y + (boxHeight - iconSize.y - messageSize.y - 4 * dp) * 0.5f;
        text(list, mid, ImVec2(boxMin.x + (width - iconSize.x) * 0.5f, top), palette.onSurfaceDisabled, icon);
        text(list, caption, ImVec2(boxMin.x + (width - messageSize.x) * 0.5f, top + iconSize.y + 4 * dp),
             palette.onSurfaceDisabled, message);
    }
    ImGui::SetCursorPosY(pad);
    for (std::size_t i = 0; i < summary.recent.size(); ++i) {
        const RecentEarning& earning = summary.recent[i];
        // The y follows the child's cursor and so moves with scrolling, while x is fixed to the
        // box.
        const ImVec2 rowMin(boxMin.x + pad, ImGui::GetCursorScreenPos().y);
        const ImVec2 rowMax(boxMin.x + width - pad, rowMin.y + rowHeight);
        const bool rowHovered = hovered(rowMin, rowMax);
        const services::ExplorerLink explorer =
            earning.txid.empty() ? services::ExplorerLink{} : host.transactionExplorer(earning.txid);
        if (rowHovered) {
            list->AddRectFilled(rowMin, rowMax, IM_COL32(255, 255, 255, 8), 3 * dp);
            // A reason why the explorer cannot be used takes precedence over the hint to click; a
            // row without a transaction id shows neither.
            if (explorer.unavailableKey) {
                ThemedTooltip("%s", tr(explorer.unavailableKey));
            } else if (!earning.txid.empty()) {
                handTooltip(tr("mining_open_in_explorer"));
            }
        }
        const float y = rowMin.y + (rowHeight - caption->FontSize) * 0.5f;
        text(list, icons, ImVec2(rowMin.x, rowMin.y + (rowHeight - icons->FontSize) * 0.5f),
             WithAlpha(palette.warning, 200), glyph(kPayoutGlyph));
        text(list, caption, ImVec2(rowMin.x + icons->FontSize + 6 * dp, y), palette.onSurfaceDisabled,
             FormatEarningAge(now - earning.time));
        text(list, caption, ImVec2(rowMin.x + 0.35f * (width - 2 * pad), y), palette.success,
             format("+%.8f %s", earning.amount, "ZNTA"));
        const std::string maturity =
            earning.mature ? std::string(tr("mature")) : formatText(tr("conf_count"), earning.confirmations);
        // Placed at a fixed distance from the right edge instead of right-aligned, so the maturity
        // texts start at the same x in each row.
        text(list, caption, ImVec2(rowMax.x - 3.5f * sp.xl - pad, y),
             earning.mature ? WithAlpha(palette.success, 180) : WithAlpha(palette.warning, 200), maturity);
        // The row index keeps the ids distinct even when two rows look the same.
        const std::string id = format("##RecentBlock%zu", i);
        // The button must stay first in this condition: besides reporting the click it moves the
        // cursor down to the next row, which the text calls do not do. With the tests swapped,
        // rows without a link would be drawn over by the next one.
        if (ImGui::InvisibleButton(id.c_str(), ImVec2(std::max(1.0f, rowMax.x - rowMin.x), rowHeight)) &&
            !explorer.url.empty()) {
            util::openUrl(explorer.url);
        }
    }
    ImGui::EndChild();

    // Rows scrolled towards an edge of the box fade out there.
    fadeListEdges(list, vertexStart, boxMin.y, boxMin.y + boxHeight, std::min(0.18f * boxHeight, 3 * caption->FontSize),
                  scroll > 1, scroll < scrollMax - 1);
}

}  // namespace zentara::ui
