/*
 * Draws the explorer tab from top to bottom: chain and network cards, the search row with its
 * pager, the block list, and the block detail dialog on top. The parts communicate through the
 * shared ExplorerState(), not through return values. The search row sets the query, target height
 * and page index, which the block list turns into rows in the same frame; the list writes back the
 * last page index, which the pager uses in the next frame. Clicks start fetches through the host,
 * and later frames draw whatever the state then holds. It is immediate-mode code, so pushes, pops,
 * item queries and cursor moves depend on their order.
 */
#include "ui/pages/explorer_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>

#include "i18n/i18n.h"
#include "ui/pages/balance_rules.h"
#include "ui/pages/explorer_requests.h"
#include "ui/pages/page_text.h"
#include "ui/render/scroll_fade.h"
#include "ui/render/scroll_fade.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/glass_panel.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/widget_colors.h"
#include "util/format/text_format.h"
#include "util/format/time_format.h"

namespace zentara::ui {

namespace {

// The schema section that metric() and the detail dialog's label column read from.
constexpr const char* kSection = "tabs.explorer";
constexpr const char* kCopyGlyph = "\xEE\x85\x8D";      // U+E14D
constexpr const char* kSearchGlyph = "\xEE\xA2\xB6";    // U+E8B6
constexpr const char* kPrevGlyph = "\xEE\x97\x8B";      // U+E5CB
constexpr const char* kNextGlyph = "\xEE\x97\x8C";      // U+E5CC
constexpr const char* kExpandedGlyph = "\xEE\x97\x8E";  // U+E5CE
constexpr const char* kCollapsedGlyph = "\xEE\x97\x8F";  // U+E5CF

// Takes the fallback when the schema gives no positive size. The result is unscaled: callers that
// want it to follow the layout multiply by LayoutScale() themselves, as the row height does.
float metric(const char* key, float fallback) {
    const float size = UISchema::instance().element(kSection, key).size;
    return size > 0 ? size : fallback;
}

// Without an icon font the glyph is measured and drawn in the given text style, so layout code can
// use the result the same way in both cases.
ImFont* iconFont(int column, int fallbackStyle) {
    ImFont* font = Typography::instance().iconFont(column);
    return font ? font : PageStyleFont(fallbackStyle);
}

void copyToClipboard(const std::string& text) {
    ImGui::SetClipboardText(text.c_str());
    const float duration = Notifications::durationFor("duration-success", 2.5f);
    Notifications::instance().push(tr("copied_to_clipboard"), NotificationLevel::Success, duration);
}

}  // namespace

// Shortens text from the middle until it fits, keeping both ends readable, which suits hashes and
// addresses. Candidates go from long to short and the first that fits wins. The last resort keeps
// 6 and 4 characters without measuring, so in a very narrow space the result can still be wider
// than maxWidth.
std::string FitTextToWidth(const std::string& text, ImFont* font, float maxWidth) {
    if (!font) font = ImGui::GetFont();
    const auto width = [font](const std::string& candidate) {
        // The huge width limit and the zero wrap width make this the length of the text on a
        // single line.
        return font->CalcTextSizeA(font->FontSize, 1e9f, 0.0f, candidate.c_str()).x;
    };
    if (width(text) <= maxWidth) return text;
    const int length = static_cast<int>(text.size());
    if (length < 8) return util::truncateKeepEnds(text, 6, 4);
    // For a 64-character hash the splits tried are 32 + 30, 30 + 28 and so on down to 6 + 4. The
    // tail stays two characters shorter than the head. Lengths 8 to 11 start with a head below 6,
    // so the loop does not run and the last resort applies.
    for (int head = length / 2; head - 2 >= 4; head -= 2) {
        const int tail = std::max(head - 2, 4);
        const std::string candidate = util::truncateKeepEnds(text, head, tail);
        if (width(candidate) <= maxWidth) return candidate;
    }
    return util::truncateKeepEnds(text, 6, 4);
}

// Draws a copy glyph at a screen position and copies `text` when clicked. It moves the ImGui
// cursor and does not put it back, so a caller that goes on laying out items must restore the
// cursor itself. The id must differ between buttons in the same window, because the inner "##copy"
// is shared.
void RenderCopyIconButton(const char* id, const std::string& text, float x, float y) {
    ImGui::PushID(id);
    ImFont* font = iconFont(0, TypeStyle::Body2);
    const ImVec2 glyph = font->CalcTextSizeA(font->FontSize, 1e9f, 0.0f, kCopyGlyph);
    const ImVec2 margin = ImGui::GetStyle().ItemSpacing;
    ImGui::SetCursorScreenPos(ImVec2(x, y));
    // The clickable area exceeds the glyph by one item spacing to the right and below. The glyph
    // is painted afterwards, so its colour can follow this frame's hover state.
    const bool clicked = ImGui::InvisibleButton("##copy", ImVec2(glyph.x + margin.x, glyph.y + margin.y));
    const bool hovered = ImGui::IsItemHovered();
    const ColorPalette& palette = GetColorPalette();
    ImGui::GetWindowDrawList()->AddText(font, font->FontSize, ImVec2(x, y),
                                        hovered ? palette.primary : palette.onSurfaceMedium, kCopyGlyph);
    if (hovered) ThemedTooltip("%s", tr("click_to_copy"));
    if (clicked) copyToClipboard(text);
    ImGui::PopID();
}

// ---- drawing -------------------------------------------------------------------------------

void RenderExplorerTab(ExplorerPageHost& host) {
    // The outer area neither shows a scrollbar nor reacts to the wheel; the block rows scroll in a
    // child of their own.
    ImGui::BeginChild("##ExplorerScroll", ImGui::GetContentRegionAvail(), false,
                      ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    const float width = ImGui::GetContentRegionAvail().x;
    RenderExplorerChainStats(host, width);
    // Must run before the block list, which reads the query, target height and page index that
    // this call may change. Swapped, the list would lag the input by a frame.
    RenderExplorerSearchBar(host, width);
    RenderRecentBlocks(host, width);
    ImGui::EndChild();
    // Called after EndChild so that the dialog belongs to the surrounding window and not to the
    // clipped child.
    RenderBlockDetailModal(host);
}

// Draws the chain card and the network card at positions computed from one origin, then reserves
// their space in the layout at the end. Nothing here changes the page state; it shows what the
// wallet state and the mempool fields currently hold.
void RenderExplorerChainStats(ExplorerPageHost& host, float width) {
    const WalletState& state = host.state();
    const ExplorerPageState& page = ExplorerState();
    const ColorPalette& palette = GetColorPalette();
    const float s = LayoutScale();
    const float m = 16.0f * s;
    const float g = 12.0f * s;
    const float rounding = 12.0f * s;
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();

    // Adds up the same line heights and gaps that the drawing below steps through with y. The two
    // must be changed together, or the last line of the chain card runs past the panel.
    const float contentHeight = m * 0.5f + PageTextSize(TypeStyle::Overline, "X").y + 6 * s + PageTextSize(TypeStyle::Caption, "X").y +
                                PageTextSize(TypeStyle::H2, "0").y + 10 * s + PageTextSize(TypeStyle::Caption, "X").y +
                                PageTextSize(TypeStyle::Subtitle1, "X").y + 10 * s + m * 0.5f;
    const float height = std::max(contentHeight, 148.0f * s);
    const bool sideBySide = width >= 760.0f * s;
    // At scale 1 and width 1000 the chain card gets 0.6 * 988 = 592.8 and the network card the
    // remaining 395.2 after the 12 gap. Below 760 the cards stack, both at full width.
    const float chainWidth = sideBySide ? 0.6f * (width - g) : width;
    const ImVec2 netOrigin = sideBySide ? ImVec2(origin.x + chainWidth + g, origin.y) : ImVec2(origin.x, origin.y + height + g);
    const float netWidth = sideBySide ? width - chainWidth - g : width;
    GlassPanelSpec look;
    look.rounding = rounding;
    DrawGlassPanel(list, origin, ImVec2(origin.x + chainWidth, origin.y + height), look);
    DrawGlassPanel(list, netOrigin, ImVec2(netOrigin.x + netWidth, netOrigin.y + height), look);

    // Chain card.
    float y = origin.y + m * 0.5f;
    DrawPageText(list, TypeStyle::Overline, ImVec2(origin.x + m, y), palette.primary, tr("explorer_chain_stats"));
    std::string pill;
    PackedColor pillColor;
    char buffer[128];
    // Sync progress is shown once headers are known; until then a syncing wallet reads as
    // connected. verificationProgress is a fraction, so 0.25 prints as 25.0%.
    if (ExplorerConnected(host) && state.syncing && state.headers > 0) {
        std::snprintf(buffer, sizeof buffer, "%s %.1f%%", tr("syncing"), 100.0 * state.verificationProgress);
        pill = buffer;
        pillColor = palette.warning;
    } else if (ExplorerConnected(host)) {
        pill = tr("connected");
        pillColor = palette.success;
    } else {
        pill = tr("not_connected");
        pillColor = palette.error;
    }
    // The pill shares its line with the card title, so a long translation is cut to 34% of the
    // card instead of running over it.
    pill = FitTextToWidth(pill, PageStyleFont(TypeStyle::Caption), 0.34f * chainWidth);
    const ImVec2 pillText = PageTextSize(TypeStyle::Caption, pill);
    const ImVec2 pad = ImGui::GetStyle().FramePadding;
    const ImVec2 pillMax(origin.x + chainWidth - m, y + pillText.y + 2 * pad.y);
    // Built leftwards from the right margin: the text width plus padding on both sides decides
    // where the pill begins.
    const ImVec2 pillMin(pillMax.x - pillText.x - 2 * pad.x, y);
    const float pillRound = (pillMax.y - pillMin.y) * 0.5f;
    list->AddRectFilled(pillMin, pillMax, WithAlpha(pillColor, 32), pillRound);
    list->AddRect(pillMin, pillMax, WithAlpha(pillColor, 110), pillRound, 0, s);
    DrawPageText(list, TypeStyle::Caption, ImVec2(pillMin.x + pad.x, pillMin.y + pad.y), pillColor, pill);
    y += PageTextSize(TypeStyle::Overline, "X").y + 6 * s;
    DrawPageText(list, TypeStyle::Caption, ImVec2(origin.x + m, y), palette.onSurfaceMedium, tr("explorer_block_height"));
    y += PageTextSize(TypeStyle::Caption, "X").y;
    std::snprintf(buffer, sizeof buffer, "%d", state.blocks);
    DrawPageText(list, TypeStyle::H2, ImVec2(origin.x + m, y), palette.onSurface, buffer);
    y += PageTextSize(TypeStyle::H2, "0").y + 4 * s;
    if (state.syncing && state.headers > 0) {
        const float barHeight = std::max(3.0f, 3.0f * s);
        const float inner = chainWidth - 2 * m;
        // Clamped because a fraction outside 0 to 1 would draw the bar past its track or
        // backwards.
        const float fill = inner * static_cast<float>(std::clamp(state.verificationProgress, 0.0, 1.0));
        list->AddRectFilled(ImVec2(origin.x + m, y), ImVec2(origin.x + m + inner, y + barHeight),
                            WithAlpha(palette.onSurface, 18), barHeight * 0.5f);
        if (fill > 0) {
            list->AddRectFilled(ImVec2(origin.x + m, y), ImVec2(origin.x + m + fill, y + barHeight),
                                WithAlpha(palette.warning, 180), barHeight * 0.5f);
        }
    }
    // This gap is added whether or not the bar was drawn, so the lines below do not jump when
    // syncing starts or ends.
    y += 6 * s;
    DrawPageText(list, TypeStyle::Caption, ImVec2(origin.x + m, y), palette.onSurfaceMedium, tr("peers_best_block"));
    y += PageTextSize(TypeStyle::Caption, "X").y;
    // Width set aside for the copy button, measured from text so that it grows with the font. The
    // hash is shortened by this amount to keep clear of the button.
    const float copyWidth = PageTextSize(TypeStyle::Body2, "MM").x;
    const std::string best = state.bestBlockHash.empty()
                                 ? std::string("--")
                                 : FitTextToWidth(state.bestBlockHash, PageStyleFont(TypeStyle::Subtitle1), chainWidth - 2 * m - copyWidth);
    DrawPageText(list, TypeStyle::Subtitle1, ImVec2(origin.x + m, y), palette.onSurface, best);
    if (!state.bestBlockHash.empty()) {
        RenderCopyIconButton("ChainTipBestHash", state.bestBlockHash, origin.x + chainWidth - m - copyWidth * 0.6f, y);
    }

    // Network card: a 2 x 2 grid.
    const float innerW = netWidth - 2 * m;
    const float innerH = height - m;
    const ImVec2 inner(netOrigin.x + m, netOrigin.y + m * 0.5f);
    list->AddLine(ImVec2(inner.x + innerW * 0.5f, inner.y), ImVec2(inner.x + innerW * 0.5f, inner.y + innerH),
                  WithAlpha(palette.onSurface, 22), s);
    list->AddLine(ImVec2(inner.x, inner.y + innerH * 0.5f), ImVec2(inner.x + innerW, inner.y + innerH * 0.5f),
                  WithAlpha(palette.onSurface, 22), s);
    char difficulty[48];
    std::snprintf(difficulty, sizeof difficulty, "%.4f", state.difficulty);
    char notarized[32];
    std::snprintf(notarized, sizeof notarized, "%d", state.notarized);
    char mempool[32];
    std::snprintf(mempool, sizeof mempool, "%d", page.mempoolSize);
    // The four cells in reading order. While the mempool is loading its value is "..." and the
    // size line is empty, which the loop skips. The byte count is capped at INT32_MAX before
    // narrowing, because FormatBlockSize takes an int and a larger value would not survive the
    // cast.
    const ExplorerStatRow cells[4] = {
        {"\xEE\xA7\xA4", tr("difficulty"), difficulty, "", palette.warning},
        {"\xEE\x9B\xA1", tr("peers_hashrate"), FormatHashrate(state.networkHashrate), "", palette.success},
        {"\xEE\x98\xB8", tr("peers_notarized"), notarized, "", palette.primary},
        {"\xEE\x87\x9B", tr("explorer_mempool"), page.mempoolLoading ? std::string("...") : std::string(mempool),
         page.mempoolLoading ? std::string() : FormatBlockSize(static_cast<int>(std::min<int64_t>(page.mempoolBytes, INT32_MAX))),
         palette.secondary},
    };
    const float cellW = innerW * 0.5f;
    const float cellH = innerH * 0.5f;
    const float c = 8.0f * s;
    ImFont* icons = iconFont(0, TypeStyle::Body2);
    for (int j = 0; j < 4; ++j) {
        const ExplorerStatRow& cell = cells[j];
        // Index to grid: the remainder picks the column and the integer quotient the row, so cell
        // 2 is at the left of the second row and cell 3 to its right.
        const ImVec2 at(inner.x + (j % 2) * cellW, inner.y + static_cast<float>(j / 2) * cellH);
        const ImVec2 glyph = icons->CalcTextSizeA(icons->FontSize, 1e9f, 0.0f, cell.icon);
        list->AddText(icons, icons->FontSize, ImVec2(at.x + cellW - c - glyph.x, at.y + c), WithAlpha(cell.color, 180), cell.icon);
        float cy = at.y + c;
        DrawPageText(list, TypeStyle::Caption, ImVec2(at.x + c, cy), palette.onSurfaceMedium, cell.label);
        cy += PageTextSize(TypeStyle::Caption, "X").y;
        DrawPageText(list, TypeStyle::Subtitle1, ImVec2(at.x + c, cy), palette.onSurface,
                 FitTextToWidth(cell.value, PageStyleFont(TypeStyle::Subtitle1), cellW - 2 * c));
        cy += PageTextSize(TypeStyle::Subtitle1, "X").y;
        if (!cell.sub.empty()) {
            DrawPageText(list, TypeStyle::Caption, ImVec2(at.x + c, cy), palette.onSurfaceDisabled,
                     FitTextToWidth(cell.sub, PageStyleFont(TypeStyle::Caption), cellW - 2 * c));
        }
    }
    // The copy button moved the cursor: the cards' space is counted from their origin.
    ImGui::SetCursorScreenPos(origin);
    // Drawing through the draw list reserves no layout space, so this Dummy does. It covers one
    // card height or two with the gap between them, plus a gap before the search row.
    ImGui::Dummy(ImVec2(width, (sideBySide ? height : 2 * height + g) + g));
}

// Lays out the search field, button and pager, then interprets the input. The layout comes first
// because the handling needs this frame's Enter, edit and click results.
void RenderExplorerSearchBar(ExplorerPageHost& host, float width) {
    ExplorerPageState& page = ExplorerState();
    const ColorPalette& palette = GetColorPalette();
    const float s = LayoutScale();
    const float m = 16.0f * s;
    const float h = std::max(ImGui::GetFrameHeight(), s * std::max(metric("search-bar-height", 36.0f), 36.0f));
    const float b = std::max(PageStyleFont(TypeStyle::Caption)->FontSize + 8 * s, 24 * s);
    // lastPageIndex comes from the block list's previous pass, so the index is brought back into
    // range here before the label is built. The label is also measured for the pager width, which
    // is why it is made before the buttons are handled.
    page.search.pageIndex = std::clamp(page.search.pageIndex, 0, page.lastPageIndex);
    char label[48];
    std::snprintf(label, sizeof label, "%d / %d", page.search.pageIndex + 1, page.lastPageIndex + 1);
    const float pagerWidth = 2 * b + PageTextSize(TypeStyle::Caption, label).x + 2 * ImGui::GetStyle().ItemSpacing.x;
    const float buttonWidth = s * metric("search-button-width", 110.0f);
    ImFont* searchIcon = iconFont(1, TypeStyle::Body1);
    const float iconWidth = searchIcon->CalcTextSizeA(searchIcon->FontSize, 1e9f, 0.0f, kSearchGlyph).x;
    // The field takes the smallest of the room left over, 65% of the row and the schema width, but
    // at least 80 pixels. At scale 1, a 500-wide row caps it at 325 even if the schema says 420.
    const float inputWidth = std::max(80.0f, std::min(width - buttonWidth - pagerWidth - 4 * m - iconWidth,
                                                      std::min(0.65f * width, s * metric("search-input-width", 420.0f))));

    const ImVec2 row = ImGui::GetCursorScreenPos();
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddText(searchIcon, searchIcon->FontSize, ImVec2(row.x, row.y + (h - searchIcon->FontSize) * 0.5f),
                  palette.onSurfaceMedium, kSearchGlyph);
    ImGui::SetCursorScreenPos(ImVec2(row.x + iconWidth + 8 * s, row.y));
    ImGui::SetNextItemWidth(inputWidth);
    // Vertical padding is what makes an ImGui input taller, so half the difference to the font
    // size goes above and below the text. It is popped right after the field so the button keeps
    // its own padding.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                        ImVec2(ImGui::GetStyle().FramePadding.x, std::max(0.0f, (h - ImGui::GetFontSize()) * 0.5f)));
    // With this flag the return value reports Enter, not typing. Typing is read through
    // IsItemEdited, which refers to the last item and so must be asked before another widget is
    // submitted.
    const bool entered = ImGui::InputText("##ExplorerSearch", page.searchBuffer, sizeof page.searchBuffer,
                                          ImGuiInputTextFlags_EnterReturnsTrue);
    const bool edited = ImGui::IsItemEdited();
    ImGui::PopStyleVar();
    ImGui::SameLine();
    const bool clicked = ImGui::Button(tr("explorer_search"), ImVec2(buttonWidth, h));
    DrawTactileOverlay(list, ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), ImGui::GetStyle().FrameRounding,
                       ImGui::IsItemActive(), ImGui::IsItemHovered());
    if (page.searchBusy) {
        ImGui::SameLine();
        ImGui::TextDisabled("%s", tr("loading"));
    }

    // Pager at the right end.
    const float pagerX = row.x + width - pagerWidth;
    ImGui::SetCursorScreenPos(ImVec2(pagerX, row.y + (h - b) * 0.5f));
    // Disabling the button at the first page is what keeps the decrement from going below 0. The
    // next button is guarded the same way at the last page.
    ImGui::BeginDisabled(page.search.pageIndex < 1);
    // The text after "##" is not displayed; it gives the two glyph buttons stable and distinct
    // ids.
    if (TactileButton((std::string(kPrevGlyph) + "##RecentBlocksSearchPrev").c_str(), ImVec2(b, b), iconFont(0, TypeStyle::Body2))) {
        --page.search.pageIndex;
    }
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, row.y + (h - PageTextSize(TypeStyle::Caption, label).y) * 0.5f));
    Typography::instance().textColored(TypeStyle::Caption, palette.onSurfaceMedium, label);
    ImGui::SameLine();
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, row.y + (h - b) * 0.5f));
    ImGui::BeginDisabled(page.search.pageIndex >= page.lastPageIndex);
    if (TactileButton((std::string(kNextGlyph) + "##RecentBlocksSearchNext").c_str(), ImVec2(b, b), iconFont(0, TypeStyle::Body2))) {
        ++page.search.pageIndex;
    }
    ImGui::EndDisabled();
    ImGui::SetCursorScreenPos(ImVec2(row.x, row.y + h + 6 * s));

    // Input handling.
    page.query = TrimExplorerQuery(page.searchBuffer);
    const int chainHeight = host.state().blocks;
    // Shared by Enter, the button and the timed commit. Heights and errors are settled inside
    // CommitExplorerQuery; a hash needs a lookup, which starts only when the node has a worker.
    // Without one, searchBusy stays as it was and no loading text is started.
    const auto commit = [&] {
        if (CommitExplorerQuery(page.search, page.query, chainHeight, ExplorerConnected(host)) == ExplorerCommit::LookUpHash &&
            host.explorerNode().hasWorker()) {
            page.searchBusy = true;
            navigateToHash(host, page.query);
        }
    };
    // An edit restarts the auto-commit delay and drops the previous error and mempool result,
    // which belonged to the old text.
    if (edited) {
        page.search.editTime = ImGui::GetTime();
        page.search.status.clear();
        page.mempoolTx = nullptr;
        // Emptying the field returns the list to the chain tip: a target of -1 is out of range for
        // ComputeExplorerPage, which then starts from the tip. The edit time is cleared so no
        // timed commit is waiting, and the forgotten query can commit again when retyped.
        if (page.query.empty()) {
            page.search.committedQuery.clear();
            page.search.targetHeight = -1;
            page.search.editTime = -1;
        } else if (entered || clicked) {
            commit();
        }
    } else if ((entered || clicked) && !page.query.empty()) {
        commit();
    }
    // Polled every frame. It cannot follow a commit made just above, since that cleared editTime,
    // nor fire in the frame of an edit, when no time has passed yet.
    if (ExplorerAutoCommitDue(page.search, page.query, ImGui::GetTime())) commit();

    if (!page.search.status.empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.4f, 0.4f, 1.0f));
        ui::TextWrappedWhole(tr(page.search.status.c_str()));
        ImGui::PopStyleColor();
    }
    // A transaction result is listed under the search row when the state holds a JSON object;
    // null, as set by an edit, shows nothing. An output without addresses is labelled as shielded.
    if (page.mempoolTx.is_object()) {
        const std::string txid = page.mempoolTx.value("txid", std::string());
        char line[160];
        std::snprintf(line, sizeof line, "%s %s", tr("explorer_txid"), txid.c_str());
        Typography::instance().textColored(TypeStyle::Caption, palette.onSurfaceMedium, tr("explorer_mempool"));
        ui::TextWrappedWhole(line);
        for (const services::ExplorerTxOutput& out : services::ParseTxOutputs(page.mempoolTx)) {
            ImGui::Text("[%d] %s  %.8f ZNTA", out.n, out.addresses.empty() ? tr("shielded") : out.addresses.front().c_str(),
                        out.value);
        }
    }
    ImGui::Dummy(ImVec2(0, 4 * s));
}

// Chooses this frame's entries, either cache matches for a text query or a page of heights, draws
// them as rows in a scrolling child and fades the edges. Heights without a cached block still get
// a row, so the list keeps its shape while blocks arrive.
void RenderRecentBlocks(ExplorerPageHost& host, float width) {
    ExplorerPageState& page = ExplorerState();
    const WalletState& state = host.state();
    // Comes before the cache reads below, so that the rows are taken from the cache as this check
    // leaves it.
    validateRecentBlockCache(host, state);

    const ColorPalette& palette = GetColorPalette();
    const float s = LayoutScale();
    const float m = 16.0f * s;
    const float r = s * metric("row-height", 40.0f);
    const float rowRounding = s * metric("row-rounding", 8.0f);
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float titleH = PageTextSize(TypeStyle::Overline, "X").y;
    const float headerH = PageTextSize(TypeStyle::Caption, "X").y;
    const float gap = 6 * s;
    const float minHeight = m * 0.5f + titleH + gap + headerH + gap + 10 * r + m * 0.5f;
    // The panel fills the height that is left, but keeps room for ten rows even when the window is
    // too short for them.
    const float height = std::max(minHeight, ImGui::GetContentRegionAvail().y - m * 0.5f);
    GlassPanelSpec look;
    look.rounding = 12.0f * s;
    DrawGlassPanel(list, origin, ImVec2(origin.x + width, origin.y + height), look);
    DrawPageText(list, TypeStyle::Overline, ImVec2(origin.x + m, origin.y + m * 0.5f), palette.primary, tr("explorer_recent_blocks"));
    const float headerY = origin.y + m * 0.5f + titleH + gap;
    const float w = width - 2 * m;
    // Column starts as fractions of the inner width, shared by the headers and the cells so they
    // stay aligned. At width 1000 the hash column runs from 560 to 820, and its text is fitted to
    // that span less a small gap.
    static constexpr float kColumns[] = {0.0f, 0.14f, 0.24f, 0.38f, 0.56f, 0.82f};
    static constexpr const char* kHeaders[] = {"explorer_block_height", "explorer_block_txs", "explorer_block_size",
                                               "difficulty", "explorer_block_hash", "explorer_block_time"};
    for (int i = 0; i < 6; ++i) {
        DrawPageText(list, TypeStyle::Caption, ImVec2(origin.x + m + kColumns[i] * w, headerY), palette.onSurfaceMedium, tr(kHeaders[i]));
    }
    const float rowsTop = headerY + headerH + gap;
    const float space = origin.y + height - rowsTop - m * 0.5f;
    const int rowsPerPage = ExplorerRowsPerPage(space, r);

    // The entries of this frame.
    struct Entry {
        int height;
        // Borrowed from `cached` or from page.cacheSearchResults, so neither may be changed while
        // the rows are being drawn. Null marks a height that is not in the cache.
        const ExplorerBlockCache::Block* block;
    };
    std::vector<Entry> entries;
    // Declared outside the branch that fills it, because the entries keep pointers into it until
    // the last row is drawn.
    std::map<int, ExplorerBlockCache::Block> cached;
    const bool cacheSearch =
        !page.query.empty() && ClassifyExplorerQuery(page.query) == ExplorerQueryKind::Text;
    if (cacheSearch) {
        // The cache is searched once per changed query, not once per frame; the results are kept
        // in the page state. Blocks cached later therefore do not show up until the query changes.
        if (page.query != page.cacheSearchQuery) {
            page.cacheSearchResults = page.cache.search(page.query, 100);
            page.cacheSearchQuery = page.query;
        }
        // Matches form a single scrolling page, which also disables both pager buttons from the
        // next frame on.
        page.lastPageIndex = 0;
        for (const auto& block : page.cacheSearchResults) entries.push_back({block.height, &block});
    } else {
        const ExplorerPage heights =
            ComputeExplorerPage(state.blocks, page.search.targetHeight, page.search.pageIndex, rowsPerPage);
        page.lastPageIndex = heights.lastPage;
        // The clamped index is written back. When a new target or a taller window leaves fewer
        // pages, the pager then shows the page that is really listed.
        page.search.pageIndex = heights.pageIndex;
        // Heights run from newest to oldest, so back() is the low end of the range and front() the
        // high end. On an empty list neither may be called.
        if (!heights.heights.empty()) cached = page.cache.getRange(heights.heights.back(), heights.heights.front());
        for (int h : heights.heights) {
            const auto it = cached.find(h);
            entries.push_back({h, it == cached.end() ? nullptr : &it->second});
        }
        // Runs on every frame that lists heights, with the next older page included in `heights`
        // as prefetch. It is skipped while the chain height is unknown or zero.
        if (state.blocks > 0) FetchMissingBlocks(host, heights);
    }

    ImGui::SetCursorScreenPos(ImVec2(origin.x + m, rowsTop));
    ImGui::BeginChild("##BlockRows", ImVec2(w, std::max(r, origin.y + height - rowsTop - m * 0.5f)), false,
                      ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollWithMouse);
    ApplySmoothScroll(12.0f);
    ImDrawList* rows = ImGui::GetWindowDrawList();
    // Remembers where this child's row vertices begin, so the fade below changes them and nothing
    // drawn earlier in the list.
    const int firstVertex = rows->VtxBuffer.Size;
    if (entries.empty()) {
        ImGui::TextDisabled("%s", tr(cacheSearch ? "explorer_no_results" : "loading"));
    }
    const float childWidth = ImGui::GetContentRegionAvail().x;
    // Read once, so that the ages in all rows refer to the same moment.
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        ImGui::PushID(static_cast<int>(i));
        const ImVec2 rowMin(ImGui::GetCursorScreenPos().x + 2 * s, ImGui::GetCursorScreenPos().y);
        ImGui::SetCursorScreenPos(rowMin);
        // InvisibleButton does not accept a zero size, hence the floor of 1 for a very narrow
        // child. Being a real item, it also advances the layout by one row.
        const bool clicked = ImGui::InvisibleButton("##blkRow", ImVec2(std::max(1.0f, childWidth - 4 * s), r));
        // A row still waiting for its block gets no highlight and no hand cursor, since a click on
        // it does nothing.
        const bool hovered = ImGui::IsItemHovered() && entry.block;
        const ImVec2 rowMax = ImGui::GetItemRectMax();
        if (i % 2 == 0) rows->AddRectFilled(rowMin, rowMax, WithAlpha(palette.onSurface, 6), rowRounding);
        if (hovered) {
            rows->AddRectFilled(rowMin, rowMax, WithAlpha(palette.primary, 20), rowRounding);
            rows->AddRect(rowMin, rowMax, WithAlpha(palette.primary, 40), rowRounding);
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        }
        if (entry.block && page.detailOpen && entry.height == page.detail.height) {
            rows->AddRectFilled(rowMin, rowMax, WithAlpha(palette.primary, 25), rowRounding);
        }
        // Undoes the inset of the highlight, so that the text lines up with the column headers.
        const float x0 = rowMin.x - 2 * s;
        const auto cellY = [&](int style) { return rowMin.y + (r - PageTextSize(style, "X").y) * 0.5f; };
        char text[96];
        std::snprintf(text, sizeof text, "#%d", entry.height);
        DrawPageText(rows, TypeStyle::Subtitle1, ImVec2(x0, cellY(TypeStyle::Subtitle1)),
                 hovered ? palette.primary : UISchema::instance().resolveColor("var(--primary-light)", palette.primaryLight), text);
        const auto cell = [&](int column, int style, PackedColor color, const std::string& value) {
            DrawPageText(rows, style, ImVec2(x0 + kColumns[column] * w, cellY(style)), color, value);
        };
        if (!entry.block) {
            for (int column = 1; column < 6; ++column) cell(column, TypeStyle::Body2, palette.onSurfaceMedium, "...");
        } else {
            const ExplorerBlockCache::Block& block = *entry.block;
            std::snprintf(text, sizeof text, "%d tx", block.tx_count);
            cell(1, TypeStyle::Body2, palette.onSurface, text);
            cell(2, TypeStyle::Body2, palette.onSurface, FormatBlockSize(block.size));
            std::snprintf(text, sizeof text, "%.2f", block.difficulty);
            cell(3, TypeStyle::Body2, palette.onSurface, text);
            cell(4, TypeStyle::Body2, palette.onSurfaceMedium,
                 FitTextToWidth(block.hash, PageStyleFont(TypeStyle::Body2), (kColumns[5] - kColumns[4]) * w - 8 * s));
            const TimeAgo ago = ExplorerTimeAgo(now, block.time);
            // The plural form is chosen by the same number that is printed: an age of 125 seconds
            // asks for the minutes key with amount 2.
            const std::string when = formatText(I18n::instance().translatePlural(ago.key, ago.amount), ago.amount);
            cell(5, TypeStyle::Body2, palette.onSurfaceMedium, when);
            // Needs a loaded block, by the branch it is in, and a connection, as the details are
            // fetched again and not taken from the cached row.
            if (clicked && ExplorerConnected(host)) fetchBlockDetail(host, block.height);
        }
        ImGui::PopID();
    }
    // The rows fade out towards an edge that more rows lie beyond.
    const float zone = s * metric("scroll-fade-zone", 24.0f);
    // Scroll position and window edges belong to the current window, so they must be read before
    // EndChild. After it these calls would describe the outer area.
    const float scrollY = ImGui::GetScrollY();
    const float maxScroll = ImGui::GetScrollMaxY();
    const float listTop = ImGui::GetWindowPos().y;
    const float listBottom = listTop + ImGui::GetWindowHeight();
    // An edge fades only if rows are hidden beyond it. The tolerance of one pixel keeps a
    // fractional scroll offset at either end from dimming the first or last row.
    const float zoneTop = scrollY > 1.0f ? zone : 0.0f;
    const float zoneBottom = maxScroll - scrollY > 1.0f ? zone : 0.0f;
    if (zoneTop > 0 || zoneBottom > 0) {
        for (int i = firstVertex; i < rows->VtxBuffer.Size; ++i) {
            ImDrawVert& vertex = rows->VtxBuffer[i];
            const float factor = ScrollFadeFactor(vertex.pos.y, listTop, listBottom, zoneTop, zoneBottom);
            // Scales the alpha byte and leaves the colour bits alone: alpha 200 with factor 0.5
            // becomes 100. Working per vertex lets text and row backgrounds fade together, with a
            // smooth change inside a shape that crosses the zone.
            const auto alpha = static_cast<ImU32>(static_cast<float>((vertex.col >> IM_COL32_A_SHIFT) & 0xFF) * factor);
            vertex.col = (vertex.col & ~IM_COL32_A_MASK) | (alpha << IM_COL32_A_SHIFT);
        }
    }
    ImGui::EndChild();
    // The panel was placed by hand, so the cursor is set to its lower edge before the closing gap
    // is added.
    ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + height));
    ImGui::Dummy(ImVec2(width, m * 0.5f));
}

// Shows either a small loading dialog or the detail dialog, never both. The first appears while a
// fetch runs and no block is open; once one is open, stepping to a neighbour keeps the current
// block on screen with a loading note beside its title.
void RenderBlockDetailModal(ExplorerPageHost& host) {
    ExplorerPageState& page = ExplorerState();
    const ColorPalette& palette = GetColorPalette();
    const float s = LayoutScale();
    if (page.detailLoading && !page.detailOpen) {
        bool open = true;
        OverlayDialogOptions options;
        options.title = tr("explorer_block_detail");
        options.open = &open;
        options.kind = 1;
        options.width = 320;
        options.idSuffix = "ExplorerLoading";
        if (BeginOverlayDialog(options)) {
            ImGui::TextDisabled("%s", tr("loading"));
            EndOverlayDialog();
        }
        // Closing the loading dialog clears both flags, so the search row's loading text, which a
        // hash lookup had switched on, goes away with it.
        if (!open) {
            page.detailLoading = false;
            page.searchBusy = false;
        }
        return;
    }
    if (!page.detailOpen) return;
    OverlayDialogOptions options;
    options.title = tr("explorer_block_detail");
    // The dialog is handed the page's own flag, so closing it there also removes the row highlight
    // in the block list.
    options.open = &page.detailOpen;
    options.kind = 1;
    options.width = metric("detail-modal-width", 680.0f);
    options.height = metric("detail-max-height", 560.0f);
    options.idSuffix = "ExplorerDetail";
    if (!BeginOverlayDialog(options)) return;
    const services::ExplorerBlockDetail& block = page.detail;
    char text[160];
    std::snprintf(text, sizeof text, "%s #%d", tr("explorer_block_height"), block.height);
    Typography::instance().textColored(TypeStyle::H5, palette.onSurface, text);
    if (page.detailLoading) {
        ImGui::SameLine();
        ImGui::TextDisabled("%s", tr("loading"));
    }
    // The step buttons are disabled during a fetch, so repeated clicks cannot start several
    // requests from the same block.
    ImGui::BeginDisabled(page.detailLoading);
    // Stepping back stops at height 1, the lowest height the list shows. Stepping forward depends
    // on nextHash, which is empty when the block has no known successor.
    if (block.height > 1) {
        ImGui::SameLine();
        if (TactileButton((std::string(kPrevGlyph) + "##DetailPrev").c_str(), ImVec2(0, 0), iconFont(0, TypeStyle::Body2))) {
            fetchBlockDetail(host, block.height - 1);
        }
    }
    if (!block.nextHash.empty()) {
        ImGui::SameLine();
        if (TactileButton((std::string(kNextGlyph) + "##DetailNext").c_str(), ImVec2(0, 0), iconFont(0, TypeStyle::Body2))) {
            fetchBlockDetail(host, block.height + 1);
        }
    }
    ImGui::EndDisabled();

    const auto& labelProperties = UISchema::instance().element(kSection, "label-column").numberProperties;
    const auto labelWidth = labelProperties.find("width");
    // Reads the "width" number of the schema entry instead of its size, so metric() does not serve
    // here. A missing or non-positive width gives 140, and the result is scaled either way.
    const float labelColumn = s * (labelWidth != labelProperties.end() && labelWidth->second > 0 ? labelWidth->second : 140.0f);
    // Draws one label and value line. The value is shortened to the room right of the label
    // column, less 28 scaled pixels if a copy id is given, while the copy button still receives
    // the full value. A null copyId means no button.
    const auto field = [&](const char* key, const std::string& value, const char* copyId) {
        Typography::instance().textColored(TypeStyle::Caption, palette.onSurfaceMedium, tr(key));
        ImGui::SameLine(labelColumn);
        const float room = ImGui::GetContentRegionAvail().x - (copyId ? 28 * s : 0);
        const std::string shown = FitTextToWidth(value, PageStyleFont(TypeStyle::Body2), room);
        const ImVec2 at = ImGui::GetCursorScreenPos();
        Typography::instance().textColored(TypeStyle::Body2, palette.onSurface, shown);
        if (copyId && !value.empty()) {
            // The copy button moves the cursor, so the position after the value is saved and
            // restored. Otherwise the next line would start beside the icon.
            const ImVec2 after = ImGui::GetCursorScreenPos();
            RenderCopyIconButton(copyId, value, at.x + room + 4 * s, at.y);
            ImGui::SetCursorScreenPos(after);
        }
    };
    char number[64];
    field("explorer_block_hash", block.hash, "DetailHash");
    // A time of 0 or less shows an empty value instead of a date from the start of the epoch.
    field("block_timestamp", block.time > 0 ? util::formatDateTime(block.time, true) : std::string(), nullptr);
    std::snprintf(number, sizeof number, "%d", block.confirmations);
    field("confirmations", number, nullptr);
    field("block_size", FormatBlockSize(block.size), nullptr);
    std::snprintf(number, sizeof number, "%.4f", block.difficulty);
    field("difficulty", number, nullptr);
    field("block_bits", block.bits, nullptr);
    field("explorer_block_merkle", block.merkleRoot, "cpMerkle");
    if (!block.previousHash.empty()) field("explorer_prev_block", block.previousHash, nullptr);
    if (!block.nextHash.empty()) field("explorer_next_block", block.nextHash, nullptr);
    ImGui::Spacing();
    std::snprintf(text, sizeof text, "%s (%d)", tr("explorer_block_txs"), static_cast<int>(block.txids.size()));
    Typography::instance().textColored(TypeStyle::Overline, palette.primary, text);

    const float txRow = s * metric("tx-row-height", 40.0f);
    ImFont* small = iconFont(0, TypeStyle::Body2);
    // Bounds the work per frame for blocks with many transactions. The title above still gives the
    // full count, and a note after the loop reports the cut.
    const std::size_t shown = std::min<std::size_t>(block.txids.size(), 100);
    for (std::size_t i = 0; i < shown; ++i) {
        const std::string& txid = block.txids[i];
        // All rows use the id "##txRow"; the pushed index is what tells them apart.
        ImGui::PushID(static_cast<int>(i));
        const ImVec2 rowMin = ImGui::GetCursorScreenPos();
        const float rowWidth = ImGui::GetContentRegionAvail().x;
        const bool clicked = ImGui::InvisibleButton("##txRow", ImVec2(std::max(1.0f, rowWidth), txRow));
        const bool hovered = ImGui::IsItemHovered();
        // The invisible button answers to the left mouse button, so the right click is asked for
        // separately, and while the row is still the last item.
        const bool rightClicked = ImGui::IsItemClicked(ImGuiMouseButton_Right);
        ImDrawList* list = ImGui::GetWindowDrawList();
        // Taken before the click is handled, so the arrow turns in the next frame. The detail
        // block below tests page.expandedRow again and opens at once.
        const bool expanded = page.expandedRow == static_cast<int>(i);
        if (hovered) {
            list->AddRectFilled(rowMin, ImGui::GetItemRectMax(), WithAlpha(palette.onSurface, 10), s * metric("row-rounding", 8.0f));
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            ThemedTooltip("%s", txid.c_str());
        }
        const char* glyph = expanded ? kExpandedGlyph : kCollapsedGlyph;
        const float glyphW = small->CalcTextSizeA(small->FontSize, 1e9f, 0.0f, glyph).x;
        list->AddText(small, small->FontSize, ImVec2(rowMin.x, rowMin.y + (txRow - small->FontSize) * 0.5f), palette.onSurfaceMedium, glyph);
        const float gapX = 8 * s;
        const std::string id = FitTextToWidth(txid, PageStyleFont(TypeStyle::Body2), rowWidth - glyphW - 3 * gapX);
        DrawPageText(list, TypeStyle::Body2, ImVec2(rowMin.x + glyphW + gapX, rowMin.y + (txRow - PageTextSize(TypeStyle::Body2, "X").y) * 0.5f),
                 UISchema::instance().resolveColor("var(--secondary-light)", palette.secondaryLight), id);
        if (hovered) {
            list->AddText(small, small->FontSize,
                          ImVec2(rowMin.x + rowWidth - small->FontSize - gapX, rowMin.y + (txRow - small->FontSize) * 0.5f),
                          palette.onSurfaceMedium, kCopyGlyph);
        }
        if (clicked) {
            // A single index holds the open row, so opening one closes the other. The fetch
            // happens on opening, and page.txDetail is shared by all rows rather than stored for
            // each.
            if (expanded) {
                page.expandedRow = -1;
            } else {
                page.expandedRow = static_cast<int>(i);
                fetchTxDetail(host, txid);
            }
        }
        if (rightClicked) copyToClipboard(txid);
        // Loading comes first, so an earlier transaction's details are not shown under the new row
        // while its request is marked as running. A null detail leaves the expanded area empty.
        if (page.expandedRow == static_cast<int>(i)) {
            ImGui::Indent(gapX);
            if (page.txLoading) {
                ImGui::TextDisabled("%s", tr("loading"));
            } else if (!page.txDetail.is_null()) {
                Typography::instance().textColored(TypeStyle::Caption, palette.onSurfaceMedium, tr("explorer_txid"));
                ImGui::PushStyleColor(ImGuiCol_Text,
                                      ImGui::ColorConvertU32ToFloat4(UISchema::instance().resolveColor("var(--secondary-light)", palette.secondaryLight)));
                ui::TextWrappedWhole(txid);
                ImGui::PopStyleColor();
                // The JSON comes from the node, and get<int> on a missing or non-numeric field
                // would throw. Checking object, key and type first means a reply without a size
                // just omits this line.
                if (page.txDetail.is_object() && page.txDetail.contains("size") && page.txDetail["size"].is_number_integer()) {
                    std::snprintf(text, sizeof text, "%s: %s", tr("explorer_tx_size"),
                                  FormatBlockSize(page.txDetail["size"].get<int>()).c_str());
                    Typography::instance().textColored(TypeStyle::Caption, palette.onSurfaceMedium, text);
                }
                if (page.txDetail.is_object() && page.txDetail.contains("vout") && page.txDetail["vout"].is_array()) {
                    const auto outputs = services::ParseTxOutputs(page.txDetail);
                    std::snprintf(text, sizeof text, "%s (%d):", tr("explorer_tx_outputs"), static_cast<int>(outputs.size()));
                    Typography::instance().textColored(TypeStyle::Caption, palette.onSurfaceMedium, text);
                    for (const services::ExplorerTxOutput& out : outputs) {
                        // An output without addresses shows the shielded label. The address is
                        // held to half the remaining width so that the amount after it has room on
                        // the same line.
                        const std::string address =
                            FitTextToWidth(out.addresses.empty() ? std::string(tr("shielded")) : out.addresses.front(),
                                           PageStyleFont(TypeStyle::Body2), ImGui::GetContentRegionAvail().x * 0.5f);
                        std::snprintf(text, sizeof text, "[%d] %s  %.8f ZNTA", out.n, address.c_str(), out.value);
                        Typography::instance().textColored(TypeStyle::Body2, palette.onSurface, text);
                    }
                }
            }
            ImGui::Unindent(gapX);
        }
        ImGui::PopID();
    }
    // The same limit of 100 as in the loop above; the two have to change together.
    if (block.txids.size() > 100) {
        char more[96];
        std::snprintf(more, sizeof more, tr("grpa_showing_first_100_of"), static_cast<int>(block.txids.size()));
        ImGui::TextDisabled("%s", more);
    }
    EndOverlayDialog();
}

}  // namespace zentara::ui
