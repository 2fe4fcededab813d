/*
 * Draws the transaction history tab anew each frame and holds the paging, status and
 * amount-formatting rules behind it. RenderTransactionsTab takes the wallet state, rebuilds the
 * cached summary and sorted rows when their keys change, filters the rows by type and search text,
 * cuts out one page and hands each row on it to drawRow. Filter, sort, search text, page number
 * and the expanded row live in the shared TransactionsPageState, so a click handled in a card, row
 * or pager button changes what later code reads. PageTransactions has to run after filtering,
 * because it needs the number of matches and may send the view back to the first page.
 */
#include "ui/pages/transactions_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "data/settings.h"
#include "i18n/i18n.h"
#include "i18n/relative_time.h"
#include "i18n/text_format.h"
#include "ui/pages/balance_draw.h"
#include "ui/pages/explorer_link.h"
#include "ui/render/imgui_acrylic.h"
#include "ui/render/scroll_fade.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/glass_panel.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/page_states.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/widget_colors.h"
#include "util/file_ops.h"
#include "util/format/text_format.h"
#include "util/format/time_format.h"

namespace zentara::ui {

using namespace balance;

namespace {

constexpr const char* kSection = "tabs.transactions";
constexpr const char* kHourglass = "\xEE\xA2\x8B";   // U+E88B
constexpr const char* kCloudOff = "\xEE\x8B\x81";    // U+E2C1
constexpr const char* kReceipt = "\xEE\xBD\xAE";     // U+EF6E
constexpr const char* kSearchOff = "\xEE\xA9\xB6";   // U+EA76

// Falls back to the Body2 font when no icon font is loaded, because callers read FontSize from the
// result without a null test.
ImFont* iconFont() {
    ImFont* font = Typography::instance().iconFont(0);
    return font ? font : Font(TypeStyle::Body2);
}

// Outgoing is tested before receiving, and a type that is neither, such as a mined one, gets the
// last glyph.
const char* glyphFor(const std::string& type) {
    if (isOutgoingTx(type)) return "\xEE\x82\xB2";  // U+E0B2
    if (isReceiveTx(type)) return "\xEE\x82\xB5";  // U+E0B5
    return "\xEE\xA8\xBC";                                          // U+EA3C
}

// Measures the glyph first and shifts it by half its size, so that centre is the middle of the
// icon and not its top left corner.
void drawTypeIcon(ImDrawList* draw, const std::string& type, ImVec2 centre, PackedColor color) {
    ImFont* font = iconFont();
    const char* glyph = glyphFor(type);
    const ImVec2 size = font->CalcTextSizeA(font->FontSize, 1000.0f, 0.0f, glyph);
    Text(draw, font, font->FontSize, ImVec2(centre.x - size.x / 2, centre.y - size.y / 2), color, glyph);
}

// The self test comes first so that a transfer within the wallet gets the neutral colour even if a
// later test would accept its type too.
PackedColor kindColor(const std::string& type) {
    const ColorPalette& p = GetColorPalette();
    // Coins moved within the wallet neither left nor came.
    if (isSelfTx(type)) return p.onSurfaceMedium;
    if (isOutgoingTx(type)) return p.error;
    if (isReceiveTx(type)) return p.success;
    return p.warning;
}

// Returns a translation key, not display text, so the caller passes it through tr(). Immature is
// tested before the final return because whatever is left over counts as mined.
const char* kindLabel(const std::string& type) {
    if (isSelfTx(type)) return "self_type";
    if (isOutgoingTx(type)) return "sent_type";
    if (isReceiveTx(type)) return "recv_type";
    if (isImmatureTx(type)) return "immature_type";
    return "mined_type";
}

// A time of zero or less means there is no date to show yet, and the word for pending takes its
// place.
std::string dateLabel(const TransactionRow& row) {
    return row.time > 0 ? util::formatDateTime(row.time, false) : std::string(tr("pending"));
}

// Cycles through zero to three dots, one step each third of a second: at 1.0 s the product is 3
// and gives three dots, at 1.5 s it is cut to 4 and 4 % 4 gives none.
std::string loadingDots() { return std::string(static_cast<std::size_t>(static_cast<int>(ImGui::GetTime() * 3) % 4), '.'); }

// Settings may be null here; the explorer address is then passed as empty text. A non-null
// unavailableKey in the result means the link can't be opened, and callers show that key's text as
// the reason.
ExplorerLink transactionExplorer(const WalletPagesHost& app, const std::string& txid) {
    return ExplorerLinkFor(app.settings(), app.lightMode(), app.settings() ? app.settings()->tx_explorer_url : "", txid);
}

// detailIndex points into the wallet's transaction list rather than into the page's rows. A
// negative index, one past the end or a missing dialog makes the call do nothing.
void showDetails(WalletPagesHost& app, const TransactionRow& row) {
    const std::vector<TransactionInfo>& txs = app.state().transactions;
    if (row.detailIndex >= 0 && row.detailIndex < static_cast<int32_t>(txs.size()) && app.hasTransactionDetailsDialog()) {
        app.showTransactionDetailsDialog(txs[static_cast<std::size_t>(row.detailIndex)]);
    }
}

// Paints straight into the draw list and tests the mouse against the rectangle, so no ImGui item
// is created and the layout cursor stays put. The caller has to reserve the space itself. The kind
// argument picks the glyph, while filter is the value a click stores in the page state.
void summaryCard(ImDrawList* draw, ImVec2 at, float w, float h, float pad, float iconSize, float rounding,
                 const char* kind, PackedColor color, const char* labelKey, int count, double total, const char* sign,
                 int filter, TransactionsPageState& page) {
    const float L = LayoutScale();
    const ImVec2 max(at.x + w, at.y + h);
    Card(draw, at, max, rounding);
    drawTypeIcon(draw, kind, ImVec2(at.x + pad + iconSize, at.y + Token('m') * L + 1.33f * iconSize), color);
    ImFont* overline = Font(TypeStyle::Overline);
    ImFont* caption = Font(TypeStyle::Caption);
    ImFont* body2 = Font(TypeStyle::Body2);
    const ColorPalette& palette = GetColorPalette();
    Text(draw, overline, overline->FontSize, ImVec2(at.x + pad + 3 * iconSize, at.y + Token('m') * L),
         palette.onSurfaceMedium, tr(labelKey));
    const float countY = at.y + Token('m') * L + Token('s') * L + overline->FontSize;
    Text(draw, caption, caption->FontSize, ImVec2(at.x + pad, countY), palette.onSurfaceDisabled,
         formatText(I18n::instance().translatePlural("txs_count", count), count));
    const std::string amount = FormatSummaryTotal(sign, total);
    Text(draw, body2, body2->FontSize, ImVec2(at.x + pad, countY + Token('x') * L + caption->FontSize), color, amount);
    if (IsRectHoveredOutsideOverlay(at, max, true)) {
        draw->AddRect(at, max, ContrastTintColor(40), rounding, 0, 1.5f);
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        // A second click on the active card goes back to showing all types, so the card works as a
        // toggle.
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) page.typeFilter = page.typeFilter == filter ? FilterAll : filter;
    }
}

// Pixel sizes worked out once per frame in RenderTransactionsTab and shared by the rows, so that
// hit areas, text and detail panels line up.
struct ListMetrics {
    float width = 0;
    float rowHeight = 0;
    float pad = 0;
    float iconSize = 0;
    int addressChars = 20;
};

// Runs right after the row's invisible button, which is the item the menu belongs to. The popup
// name is the same for all rows; the PushID in drawRow keeps their menus apart.
void rowMenu(WalletPagesHost& app, const TransactionRow& row) {
    if (!ImGuiAcrylic::BeginAcrylicPopupContextItem("TxContext", 0, GetThemeColors().popup())) return;
    if (ImGui::MenuItem(tr("copy_address"), nullptr, false, !row.address.empty())) {
        ImGui::SetClipboardText(row.address.c_str());
    }
    if (ImGui::MenuItem(tr("copy_txid"))) ImGui::SetClipboardText(row.txid.c_str());
    ImGui::Separator();
    const ExplorerLink explorer = transactionExplorer(app, row.txid);
    if (ImGui::MenuItem(tr("view_on_explorer"), nullptr, false, !explorer.unavailableKey)) util::openUrl(explorer.url);
    // ImGui reports no hover for a disabled item by default, so without this flag the reason for
    // the greyed entry would not appear.
    if (explorer.unavailableKey && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        ImGui::SetTooltip("%s", tr(explorer.unavailableKey));
    }
    if (ImGui::MenuItem(tr("view_details"), nullptr, false, app.hasTransactionDetailsDialog())) showDetails(app, row);
    ImGuiAcrylic::EndAcrylicPopup();
}

// Draws the open part below an expanded row. The text decides how tall the block gets, so it is
// laid out first in channel 1, and the background panel is added afterwards in channel 0, which
// ends up underneath once the channels are merged.
void detailBlock(WalletPagesHost& app, const TransactionRow& row, const ListMetrics& m, float rounding) {
    const float L = LayoutScale();
    const ColorPalette& palette = GetColorPalette();
    const Typography& typography = Typography::instance();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 o = ImGui::GetCursorScreenPos();
    draw->ChannelsSplit(2);
    draw->ChannelsSetCurrent(1);
    ImGui::Dummy(ImVec2(0, Token('s') * L));
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + Token('l') * L);
    ImGui::BeginGroup();
    // The cursor is already indented by one large token, so subtracting two from the width leaves
    // the same margin on the right as on the left.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + m.width - 2 * Token('l') * L);
    // Draws a heading with its value below and returns whether the value is hovered. Hover is read
    // before the spacing Dummy, because that Dummy then becomes the last item.
    const auto field = [&](const char* header, const std::string& value) {
        typography.textColored(TypeStyle::Overline, palette.onSurfaceMedium, tr(header));
        ui::TextWrappedWhole(value);
        const bool hovered = ImGui::IsItemHovered();
        ImGui::Dummy(ImVec2(0, Token('s') * L));
        return hovered;
    };
    if (!row.fromAddress.empty()) field("from_upper", row.fromAddress);
    // The heading follows the type: a send or self transfer names a recipient, a shielding names
    // the shielded target, and the rest show a plain address.
    field(isSendTx(row.type) || isSelfTx(row.type) ? "to_upper" : isShieldTx(row.type) ? "shielded_to" : "address_upper",
          TransactionCounterpartText(row.address, row.recipientPending, 0));
    if (field("transaction_id", row.txid)) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) ImGui::SetClipboardText(row.txid.c_str());
    }
    if (!row.memo.empty()) {
        // A memo may hold one word longer than the line (no spaces at all): cut between its
        // characters, never at the card's edge.
        typography.textColored(TypeStyle::Overline, palette.onSurfaceMedium, tr("memo_upper"));
        TextInLines(row.memo, m.width - 2 * Token('l') * L);
        ImGui::Dummy(ImVec2(0, Token('s') * L));
    }
    if (row.fee > 0) field("send_network_fee", FormatTransactionFee(row.fee));
    // The note is null for a send with no special outcome, so most of the time no line and no
    // extra gap are added.
    if (const char* fate = TransactionFateNote(row)) {
        typography.textColored(TypeStyle::Caption, palette.warning, tr(fate));
        ImGui::Dummy(ImVec2(0, Token('s') * L));
    }
    typography.textColored(TypeStyle::Caption, palette.onSurfaceDisabled,
                           formatText(I18n::instance().translatePlural("confirmations_display", row.confirmations),
                                      row.confirmations, dateLabel(row)));
    ImGui::Dummy(ImVec2(0, Token('s') * L));
    // One style variable and two colours are pushed here and popped below by the same counts; a
    // button added in between must leave the stacks balanced.
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, Size(kSection, "detail-btn-rounding"));
    ImGui::PushStyleColor(ImGuiCol_Button, ImGui::ColorConvertU32ToFloat4(ContrastTintColor(15)));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImGui::ColorConvertU32ToFloat4(ContrastTintColor(30)));
    ImFont* buttonFont = UISchema::instance().fontByName("button");
    // The extra id part sets these buttons apart from other controls that carry the same
    // translated label.
    if (TactileSmallButton(LabelWithId("copy_txid", "detail").c_str(), buttonFont)) ImGui::SetClipboardText(row.txid.c_str());
    if (!row.address.empty()) {
        ImGui::SameLine();
        if (TactileSmallButton(LabelWithId("copy_address", "detail").c_str(), buttonFont)) {
            ImGui::SetClipboardText(row.address.c_str());
        }
    }
    ImGui::SameLine();
    const ExplorerLink explorer = transactionExplorer(app, row.txid);
    // BeginDisabled also runs with false when the link works, which lets EndDisabled follow
    // without a condition.
    ImGui::BeginDisabled(explorer.unavailableKey != nullptr);
    if (TactileSmallButton(LabelWithId("explorer", "detail").c_str(), buttonFont)) util::openUrl(explorer.url);
    ImGui::EndDisabled();
    if (explorer.unavailableKey && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        ImGui::SetTooltip("%s", tr(explorer.unavailableKey));
    }
    if (app.hasTransactionDetailsDialog()) {
        ImGui::SameLine();
        if (TactileSmallButton(LabelWithId("full_details", "detail").c_str(), buttonFont)) showDetails(app, row);
    }
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar();
    ImGui::PopTextWrapPos();
    ImGui::EndGroup();
    draw->ChannelsSetCurrent(0);
    const float inset = Token('s') * L + Token('x') * L;
    // The cursor now stands below the last button, so its y plus a margin gives the panel's bottom
    // edge. This line has to stay after EndGroup and before the merge.
    DrawGlassPanel(draw, ImVec2(o.x + inset, o.y), ImVec2(o.x + m.width - inset, ImGui::GetCursorScreenPos().y + Token('m') * L),
                   GlassPanelSpec{0.75f * rounding, 25, 30, 1.0f});
    draw->ChannelsMerge();
    // Moves the cursor down by the margin the panel was extended by, or the next row would begin
    // on top of the panel.
    ImGui::Dummy(ImVec2(0, Token('m') * L));
}

// Paints the row first and lays an invisible button over the same rectangle afterwards. The
// position argument is the row's index in page.rows and serves as its ImGui id, chat chooses the
// badge, and last drops the divider line.
void drawRow(WalletPagesHost& app, TransactionsPageState& page, const TransactionRow& row, int position, bool chat,
             bool last, const ListMetrics& m, float rounding) {
    const float L = LayoutScale();
    const ColorPalette& palette = GetColorPalette();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    ImFont* body2 = Font(TypeStyle::Body2);
    ImFont* caption = Font(TypeStyle::Caption);
    const float cs = caption->FontSize;
    ImGui::PushID(position);
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const ImVec2 rowMax(p.x + m.width, p.y + m.rowHeight);
    const float ty = p.y + Token('m') * L;
    const float tx = p.x + m.pad + 2 * m.iconSize + Token('s') * L;
    // Expansion is remembered by content and not by index, so the same row stays open after
    // sorting or filtering moves it.
    const std::string key = TransactionRowKey(row);
    // Read once before the button is handled: a click changes expandedKey, but this frame still
    // finishes with the old look and the detail block follows in the next one.
    const bool expanded = page.expandedKey == key;
    const float hoverRounding = Size(kSection, "row-hover-rounding");
    if (expanded) {
        draw->AddRectFilled(p, rowMax, ContrastTintColor(20), hoverRounding);
        draw->AddRectFilled(p, ImVec2(p.x + Size(kSection, "row-accent-width"), rowMax.y), palette.primary,
                            Size(kSection, "accent-bar-rounding"));
    } else if (IsRectHoveredOutsideOverlay(p, rowMax, true)) {
        draw->AddRectFilled(p, rowMax, ContrastTintColor(15), hoverRounding);
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    }
    const PackedColor kind = kindColor(row.type);
    // Shielding borrows the send glyph here, while its colour still comes from the real type.
    drawTypeIcon(draw, isShieldTx(row.type) ? kTxSend : row.type, ImVec2(p.x + m.pad + m.iconSize, ty + body2->FontSize / 2), kind);
    const char* label = tr(kindLabel(row.type));
    Text(draw, caption, cs, ImVec2(tx, ty), kind, label);
    Text(draw, caption, cs, ImVec2(tx + TextSize(caption, cs, label).x + Token('l') * L, ty), palette.onSurfaceDisabled,
         formatRelativeTime(row.time));
    const float secondY = ty + body2->FontSize + Token('x') * L;
    Text(draw, caption, cs, ImVec2(tx, secondY), palette.onSurfaceMedium,
         TransactionCounterpartText(row.address, row.recipientPending, m.addressChars));

    // The flow picks both the sign in the text and the colour below, which keeps the two from
    // disagreeing.
    const TxFlow flow = txFlow(row.type, row.amount);
    const std::string amount = FormatTransactionAmount(row.amount, flow);
    // Right-aligns the amount by its measured width. The status column is placed from this x, so a
    // longer amount pushes that column left.
    const float xa = p.x + m.width - TextSize(body2, body2->FontSize, amount).x - Token('l') * L;
    // A dark copy shifted by one pixel gives the amount a shadow over a backdrop; it has to be
    // drawn before the coloured text to lie beneath it.
    if (IsBackdropActive()) Text(draw, body2, body2->FontSize, ImVec2(xa + 1, ty + 1), packColor(0, 0, 0, 120), amount);
    // An expired send took nothing: its amount is struck through, its coins back in the balance.
    const bool expired = row.sendState == TxSendState::Expired;
    // Expiry is tested before the flow, since the amount of an expired send would otherwise be
    // coloured as money that left.
    const PackedColor amountColor = expired                ? palette.onSurfaceDisabled
                                    : flow == TxFlow::Moved ? palette.onSurface
                                    : flow == TxFlow::In    ? palette.success
                                                            : palette.error;
    Text(draw, body2, body2->FontSize, ImVec2(xa, ty), amountColor, amount);
    if (expired) {
        const float midY = ty + body2->FontSize * 0.55f;
        draw->AddLine(ImVec2(xa, midY), ImVec2(xa + TextSize(body2, body2->FontSize, amount).x, midY), amountColor, 1.0f);
    }
    const std::string fiat = FormatTransactionFiat(row.amount, app.state().market.priceUsd);
    if (!fiat.empty()) {
        Text(draw, caption, cs, ImVec2(p.x + m.width - TextSize(caption, cs, fiat).x - Token('l') * L, secondY),
             palette.onSurfaceDisabled, fiat);
    }

    const TransactionStatus status = TransactionStatusOf(row);
    const float ws = TextSize(caption, cs, status.text).x;
    const char* badge = chat ? tr("tx_chat_badge") : isShieldTx(row.type) ? tr("shielded_type") : nullptr;
    const float wb = badge ? TextSize(caption, cs, badge).x : 0;
    // The column is as wide as the status text or the padded badge, whichever is larger: with a
    // status of 60, a badge of 50 and a padding of 8 it is max(60, 66) = 66.
    const float cw = badge ? std::max(ws, wb + 2 * Token('s') * L) : ws;
    // The column sits left of the amount but no nearer to the left edge than a quarter of the row
    // plus the padding. For a row at x 0 with width 800, padding 16, amount at 640, column 66 and
    // gap 24, it starts at max(216, 550) = 550.
    const float cx = std::max(p.x + m.pad + 0.25f * m.width, xa - cw - Token('X') * L);
    const float pillRounding = Size(kSection, "status-pill-rounding");
    // Takes the position of the text, not of the box; the box reaches one small token further on
    // both sides, so callers centre by text width alone.
    const auto pill = [&](float textX, float top, float textWidth, float textY, PackedColor color, const char* text) {
        const ImVec2 min(textX - Token('s') * L, top);
        const ImVec2 max(textX + textWidth + Token('s') * L, top + cs + Token('x') * L);
        draw->AddRectFilled(min, max, Alpha(color, 0x30), pillRounding);
        draw->AddRect(min, max, Alpha(color, 0x5A), pillRounding, 0, 1.0f);
        Text(draw, caption, cs, ImVec2(textX, textY), color, text);
    };
    // The fee goes left of the status column, on the counterpart's line.
    if (row.fee > 0) {
        const std::string fee = std::string(tr("fee")) + " " + FormatTransactionFee(row.fee);
        // A long fee would start left of the counterpart text, so its x is held at the start of
        // that text.
        const float feeX = cx - Token('l') * L - TextSize(caption, cs, fee).x;
        Text(draw, caption, cs, ImVec2(std::max(feeX, tx), secondY), palette.onSurfaceDisabled, fee);
    }
    if (badge) pill(cx + (cw - wb) / 2, ty - 1, wb, ty, chat ? palette.secondary : palette.primary, badge);
    pill(cx + (cw - ws) / 2, ty + body2->FontSize + 1, ws, secondY, status.settled ? palette.success : palette.warning,
         status.text.c_str());

    // Puts the layout cursor back at the row's corner, so the button covers exactly the painted
    // rectangle and then moves the cursor down by one row height.
    ImGui::SetCursorScreenPos(p);
    // A single key is stored, so opening one row closes the one open before, and clicking the open
    // row clears the key.
    if (ImGui::InvisibleButton("##txRow", ImVec2(m.width, m.rowHeight))) page.expandedKey = expanded ? std::string() : key;
    if (ImGui::IsItemHovered()) {
        const char* fate = TransactionFateNote(row);
        // The line break before the note is itself an argument, so a row without a note doesn't
        // end in an empty line.
        ThemedTooltip("%s\n%s\n%s%s%s", TransactionCounterpartText(row.address, row.recipientPending, 0).c_str(),
                      row.txid.c_str(), dateLabel(row).c_str(), fate ? "\n" : "", fate ? tr(fate) : "");
    }
    rowMenu(app, row);
    if (expanded) {
        // An expanded row has its panel as the border to the next one, so the thin divider is
        // drawn just for closed rows that are not the last on the page.
        detailBlock(app, row, m, rounding);
    } else if (!last) {
        const ImVec2 q = ImGui::GetCursorScreenPos();
        draw->AddLine(ImVec2(q.x + m.pad + 2 * m.iconSize, q.y), ImVec2(q.x + m.width - Token('l') * L, q.y),
                      ContrastTintColor(15), 1.0f);
    }
    ImGui::PopID();
}

}  // namespace

// The state outlives the frame, which is what keeps the filter, page number and cached rows from
// one draw to the next.
TransactionsPageState& SharedTransactionsPage() { return CurrentPageStates().get<TransactionsPageState>(); }

// The id alone is not enough, because one transaction can yield several rows: a send to two
// addresses gives two keys with the same id. The line break keeps the parts from running into each
// other.
std::string TransactionRowKey(const TransactionRow& row) { return row.txid + '\n' + row.type + '\n' + row.address; }

// A negative value means the schema sets none and gives 50. Anything else is cut to a whole number
// and raised to at least 10, so 0 gives 10 and 25.7 gives 25; the result can safely be used as a
// divisor.
int TransactionRowsPerPage(float schemaValue) {
    if (schemaValue < 0) return 50;
    return std::max(static_cast<int>(schemaValue), 10);
}

// Needs rowsPerPage above zero. Pages are rounded up: 101 matches at 50 per page make 3 pages with
// lastPage 2, and on that page first is 100 and end 101. With no matches pages is 0, lastPage
// stays 0 and the range is empty.
TransactionPaging PageTransactions(TransactionsPageState& page, int matching, int rowsPerPage, int searchLength) {
    TransactionPaging paging;
    paging.pages = (matching + rowsPerPage - 1) / rowsPerPage;
    paging.lastPage = std::max(paging.pages, 1) - 1;
    // Folds filter, sort, match count and search length into one number, in unsigned arithmetic
    // because there an overflow wraps in a defined way. Filter 1, sort 0, 120 matches and no
    // search text give 1000003 + 3720 = 1003723.
    const auto key = static_cast<int32_t>(static_cast<uint32_t>(page.typeFilter) * 1000003u +
                                          static_cast<uint32_t>(page.sortMode) * 7919u +
                                          static_cast<uint32_t>(matching) * 31u + static_cast<uint32_t>(searchLength));
    if (key != page.pageKey) {
        page.currentPage = 0;
        page.pageKey = key;
    } else {
        // With the key unchanged the page number is kept, but a larger rowsPerPage can still leave
        // fewer pages than before, hence the clamp.
        page.currentPage = std::clamp(page.currentPage, 0, paging.lastPage);
    }
    paging.first = page.currentPage * rowsPerPage;
    paging.end = std::min(paging.first + rowsPerPage, matching);
    return paging;
}

// The send state is looked at before the confirmations, because an expired or unknown send with 0
// of them would otherwise read as pending. The second value, settled, chooses the pill colour and
// is true from 10 confirmations on.
TransactionStatus TransactionStatusOf(const TransactionRow& row) {
    if (row.sendState == TxSendState::Expired) return {tr("tx_status_expired"), false};
    if (row.sendState == TxSendState::StatusUnknown) return {tr("tx_status_unknown"), false};
    const int c = row.confirmations;
    if (c == 0) return {tr("pending"), false};
    if (c < 10) return {formatText(tr("conf_count"), c), false};
    // A mined row counts as confirmed from 10 to 99 and as mature from 100, unless its type still
    // says immature.
    if (c >= 100 && isMinedTx(row.type) && !isImmatureTx(row.type)) return {tr("mature"), true};
    return {tr("confirmed"), true};
}

// Returns a translation key for the two unusual send states and null otherwise; callers test for
// null before translating.
const char* TransactionFateNote(const TransactionRow& row) {
    if (row.sendState == TxSendState::Expired) return "tx_expired_coins_back";
    if (row.sendState == TxSendState::StatusUnknown) return "tx_status_unknown_note";
    return nullptr;
}

std::string FormatTransactionAmount(double amount) {
    // A zero is no gain: "+0", never "+-0".
    return FormatTransactionAmount(amount, amount < 0 ? TxFlow::Out : TxFlow::In);
}

// The sign comes from the flow alone and the number is printed without its own, so a negative
// amount can't end up with two signs. A moved amount goes to FormatMovedAmount and gets none.
std::string FormatTransactionAmount(double amount, TxFlow flow) {
    if (flow == TxFlow::Moved) return FormatMovedAmount(amount);
    char text[128];
    std::snprintf(text, sizeof text, "%s%.8f", txFlowSign(flow), std::fabs(amount));
    return text;
}

// A moved amount of zero or less shows a placeholder in place of digits.
std::string FormatMovedAmount(double amount) {
    if (amount <= 0) return "\xE2\x80\x94";
    char text[128];
    std::snprintf(text, sizeof text, "%.8f", amount);
    return text;
}

// Rounds to four decimals, fewer than the eight used for a single row: a total of 12.34567 with a
// plus sign begins with +12.3457.
std::string FormatSummaryTotal(const char* sign, double total) {
    char text[128];
    // Nothing sent yet is 0, not "-0".
    std::snprintf(text, sizeof text, "%s%.4f %s", total > 0 ? sign : "", total, "ZNTA");
    return text;
}

std::string FormatTransactionFee(double fee) {
    char text[64];
    std::snprintf(text, sizeof text, "%.8f %s", fee, "ZNTA");
    return text;
}

// Small values get more decimals so they don't round to zero: at a price of 0.02, amounts of 100,
// 10 and 0.1 show as $2.00, $0.2000 and $0.002000. Without a positive price the text is empty and
// drawRow leaves the line out.
std::string FormatTransactionFiat(double amount, double priceUsd) {
    if (priceUsd <= 0) return {};
    const double value = std::fabs(amount) * priceUsd;
    char text[128];
    std::snprintf(text, sizeof text, value >= 1 ? "$%.2f" : value >= 0.01 ? "$%.4f" : "$%.6f", value);
    return text;
}

// Expects a non-null app and runs inside an ImGui window. Controls are drawn before the rows are
// filtered, so a changed filter, sort or search applies in the same frame.
void RenderTransactionsTab(WalletPagesHost* app) {
    TransactionsPageState& page = SharedTransactionsPage();
    const WalletState& state = app->state();
    const ColorPalette& palette = GetColorPalette();
    const Typography& typography = Typography::instance();
    // Without a chat store the set is empty, so no row gets the chat badge.
    const std::unordered_set<std::string> chatTxids =
        app->chatStore() ? CollectChatTxids(*app->chatStore()) : std::unordered_set<std::string>{};

    LayoutFrame frame;
    {
        const ResponsiveLayoutValues& r = ResponsiveLayout;
        frame.avail = ImGui::GetContentRegionAvail();
        frame.s = Scale();
        const auto clampRatio = [](float v, float lo, float hi) { return v < lo ? lo : std::min(v, hi); };
        // Compares the free width with a reference width scaled for the display and limits the
        // ratio: 1200 pixels against a reference of 1000 give 1.2 if the limits allow it. The
        // vertical factor works the same way.
        frame.hf = clampRatio(frame.avail.x / (r.refWidth * DpiScale()), r.minHScale, r.maxHScale) * frame.s;
        frame.vf = clampRatio(frame.avail.y / (r.refHeight * DpiScale()), r.minVScale, r.maxVScale) * frame.s;
        frame.rounding = r.glassRounding * frame.s;
        frame.gap = r.cardGap * frame.s;
    }
    const float P = ResponsiveLayout.cardInnerPadding * frame.s;
    // The outer child doesn't scroll, so the cards, controls and footer stay in place while the
    // inner list moves.
    ImGui::BeginChild("##TxScroll", frame.avail, false,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoBackground);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // The light wallet keeps its own history current: no refresh button, no loading text.
    const bool light = app->lightMode();
    const std::string loading = light ? std::string() : app->transactionLoadingText();
    // The fingerprint stands for the current history; as long as it is unchanged, the totals and
    // sorted rows from earlier frames are reused.
    const uint64_t fingerprint = HistoryFingerprint(state.transactions, state.transactionsUpdatedAt);
    if (!page.summaryValid || page.summary.fingerprint != fingerprint) {
        page.summary = ComputeTransactionSummary(state.transactions);
        // Set after the assignment above, which replaces the whole summary along with its old
        // fingerprint.
        page.summary.fingerprint = fingerprint;
        page.summaryValid = true;
    }
    float L = LayoutScale();

    const float width = ImGui::GetContentRegionAvail().x;
    // Three cards share the width left by two gaps: 932 pixels with a gap of 16 give 300 each.
    const float cardW = (width - 2 * frame.gap) / 3;
    const float cardH = std::max(70 * frame.vf, 28 * frame.s);
    const float iconSize = std::max(Size(kSection, "summary-icon-size") * frame.hf, 4.0f);
    const ImVec2 cards = ImGui::GetCursorScreenPos();
    const struct {
        const char* kind;
        PackedColor color;
        const char* label;
        int count;
        double total;
        const char* sign;
        int filter;
    } slots[3] = {
        {kTxReceive, palette.success, "received_upper", page.summary.receivedCount, page.summary.receivedTotal, "+", FilterReceived},
        {kTxSend, palette.error, "sent_upper", page.summary.sentCount, page.summary.sentTotal, "-", FilterSent},
        {kTxMined, palette.warning, "mined_upper", page.summary.minedCount, page.summary.minedTotal, "+", FilterMined},
    };
    for (int i = 0; i < 3; ++i) {
        const ImVec2 at(cards.x + static_cast<float>(i) * (cardW + frame.gap), cards.y);
        summaryCard(draw, at, cardW, cardH, P, iconSize, frame.rounding, slots[i].kind, slots[i].color, slots[i].label,
                    slots[i].count, slots[i].total, slots[i].sign, slots[i].filter, page);
        // Checked after summaryCard, which may just have changed the filter, so the clicked card
        // gets its bar in the same frame.
        if (page.typeFilter == slots[i].filter) {
            draw->AddRectFilled(ImVec2(at.x, at.y + cardH - 3 * frame.vf), ImVec2(at.x + cardW, at.y + cardH), slots[i].color,
                                2 * frame.hf);
        }
    }
    // Reserves the area the cards were painted on; without it the search field would be laid out
    // over them.
    ImGui::Dummy(ImVec2(width, cardH));
    ImGui::Dummy(ImVec2(0, Token('m') * L));

    UISchema& schema = UISchema::instance();
    const float filterGap = Size(kSection, "filter-gap");
    const float gap = std::max((filterGap > 0 ? filterGap : 20.0f) * frame.hf, 8.0f);
    const InputStyle search = schema.input(kSection, "search-input");
    // A negative schema value means not set and falls back to a share of 0.3 and a limit of 300.
    // At width 1200 and factor 1 that is min(360, 300) = 300.
    ImGui::SetNextItemWidth(std::min((search.widthRatio < 0 ? 0.3f : search.widthRatio) * width,
                                     (search.maxWidth < 0 ? 300.0f : search.maxWidth) * frame.hf));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, Token('s') * L);
    ImGui::InputTextWithHint("##TxSearch", tr("search_placeholder"), page.searchText, sizeof page.searchText);
    ImGui::PopStyleVar();
    const ComboStyle combo = schema.combo(kSection, "filter-combo");
    const float comboWidth = std::max((combo.width > 0 ? combo.width : 120.0f) * frame.hf, 80.0f);
    ImGui::SameLine(0, gap);
    ImGui::SetNextItemWidth(comboWidth);
    // Combo writes the chosen index straight into typeFilter, so the labels must stay in the order
    // of the Filter values that the cards and the row filter use. The sort labels below are tied
    // to sortMode in the same way.
    const char* filters[] = {tr("all_filter"), tr("sent_filter"), tr("received_filter"), tr("mined_filter"), tr("chat_filter")};
    ImGui::Combo("##TxType", &page.typeFilter, filters, 5);
    const char* sorts[] = {tr("sort_date_newest"), tr("sort_date_oldest"), tr("sort_amount_high"), tr("sort_amount_low")};
    float widest = 0;
    for (const char* label : sorts) widest = std::max(widest, ImGui::CalcTextSize(label).x);
    ImGui::SameLine(0, gap);
    // The longest label depends on the language, so the width is measured, with a frame height
    // added for the arrow button and padding on both sides.
    ImGui::SetNextItemWidth(std::max(ImGui::GetFrameHeight() + widest + 2 * ImGui::GetStyle().FramePadding.x, comboWidth));
    ImGui::Combo("##TxSort", &page.sortMode, sorts, 4);
    ImFont* buttonFont = schema.fontByName("button");
    if (!light) {
        ImGui::SameLine(0, gap);
        if (TactileButton(LabelWithId("refresh", "tx").c_str(), ImVec2(0, 0), buttonFont)) app->refreshNow();
    }
    if (app->hasExportTransactionsDialog()) {
        ImGui::SameLine(0, gap);
        if (TactileButton(LabelWithId("export_csv", "tx").c_str(), ImVec2(0, 0), buttonFont)) app->showExportTransactionsDialog();
    }
    if (!loading.empty()) {
        ImGui::SameLine(0, gap);
        const float t = static_cast<float>(ImGui::GetTime());
        ImGui::PushFont(iconFont());
        // The sine moves the opacity between 0.10 and 1.0, about once every two seconds.
        ImGui::TextColored(ImVec4(0.6f, 0.8f, 1.0f, 0.55f + 0.45f * std::sin(3 * t)), "%s", kHourglass);
        ImGui::PopFont();
        ImGui::SameLine(0, Token('x') * L);
        ImGui::TextColored(ImVec4(0.6f, 0.8f, 1.0f, 1.0f), "%s%s", loading.c_str(), loadingDots().c_str());
        AnimationActive = true;
    }
    ImGui::Dummy(ImVec2(0, Token('x') * L + Token('s') * L));

    // The key covers history and sort order alone. Filter and search text are applied to the
    // cached rows each frame, so typing doesn't cause a rebuild.
    const uint64_t rowsKey = TransactionRowsKey(fingerprint, page.sortMode);
    if (!page.rowsValid || page.rowsKey != rowsKey) {
        page.rows = BuildTransactionRows(state.transactions, page.sortMode);
        page.rowsKey = rowsKey;
        page.rowsValid = true;
    }
    // Holds indexes into page.rows in sorted order, which stay valid because the rows are not
    // touched again in this frame.
    std::vector<std::size_t> matching;
    for (std::size_t i = 0; i < page.rows.size(); ++i) {
        if (TransactionRowMatches(page.rows[i], page.typeFilter, page.searchText, chatTxids)) matching.push_back(i);
    }
    const int n = static_cast<int>(matching.size());
    const int perPage = TransactionRowsPerPage(Size(kSection, "rows-per-page"));
    // The row range is fixed here, before the pager buttons are handled, so a page change shows
    // its rows in the next frame.
    const TransactionPaging paging = PageTransactions(page, n, perPage, static_cast<int>(std::strlen(page.searchText)));

    typography.textColored(TypeStyle::Overline, palette.onSurfaceMedium, tr("transactions_upper"));
    if (paging.pages > 1) {
        ImGui::SameLine();
        L = LayoutScale();
        const float b = ImGui::GetFrameHeight();
        const float s2 = Token('s') * L;
        ImFont* caption = Font(TypeStyle::Caption);
        // Reserves room for a wide label, so the buttons don't shift when the page number gains a
        // digit.
        const float bw = TextSize(caption, caption->FontSize, " 999 / 999 ").x + Token('l') * L;
        ImGui::SetCursorPosX(ImGui::GetWindowContentRegionMax().x - (4 * b + bw + 4 * s2));
        ImFont* icons = iconFont();
        // The glyph is the visible label and the part from ## on is the id. Disabling a button at
        // the ends of the range also stops currentPage from leaving it.
        const auto pagerButton = [&](const char* glyph, const char* id, bool enabled) {
            if (!enabled) ImGui::BeginDisabled();
            const bool pressed = TactileButton((std::string(glyph) + id).c_str(), ImVec2(b, b), icons);
            if (!enabled) ImGui::EndDisabled();
            return pressed;
        };
        // Both flags are taken before any button runs, so a click on one doesn't change whether
        // the others are enabled within this frame.
        const bool firstPage = page.currentPage == 0;
        const bool lastPage = page.currentPage >= paging.lastPage;
        if (pagerButton("\xEE\x97\x9C", "##txFirst", !firstPage)) page.currentPage = 0;
        ImGui::SameLine(0, s2);
        if (pagerButton("\xEE\x97\x8B", "##txPrev", !firstPage)) --page.currentPage;
        ImGui::SameLine(0, s2);
        // Takes up the space between the buttons and supplies the rectangle in which the label is
        // centred; its click result is ignored.
        ImGui::InvisibleButton("##pageNum", ImVec2(bw, b));
        char label[32];
        std::snprintf(label, sizeof label, "%d / %d", page.currentPage + 1, std::max(paging.pages, 1));
        const ImVec2 size = TextSize(caption, caption->FontSize, label);
        const ImVec2 min = ImGui::GetItemRectMin();
        Text(draw, caption, caption->FontSize, ImVec2(min.x + (bw - size.x) / 2, min.y + (b - size.y) / 2),
             palette.onSurfaceMedium, label);
        ImGui::SameLine(0, s2);
        if (pagerButton("\xEE\x97\x8C", "##txNext", !lastPage)) ++page.currentPage;
        ImGui::SameLine(0, s2);
        if (pagerButton("\xEE\x97\x9D", "##txLast", !lastPage)) page.currentPage = paging.lastPage;
    }
    ImGui::Dummy(ImVec2(0, Token('x') * LayoutScale()));

    const TableStyle table = schema.table(kSection, "transaction-table");
    const float reserve = table.bottomReserve > 0
                              ? table.bottomReserve
                              : std::max(Size(kSection, "bottom-reserve-base") * frame.vf, Size(kSection, "bottom-reserve-min"));
    // The list takes the remaining height minus the space kept for the footer, but not less than
    // its schema minimum: 600 left and a reserve of 40 give 560 if the minimum is smaller.
    const float listHeight = std::max(std::max(Size(kSection, "list-base-height") * frame.vf, Size(kSection, "list-min-height")),
                                      ImGui::GetContentRegionAvail().y - reserve);
    const ImVec2 listMin = ImGui::GetCursorScreenPos();
    const ImVec2 listMax(listMin.x + width, listMin.y + listHeight);
    DrawGlassPanel(draw, listMin, listMax, GlassPanelSpec{frame.rounding, 18, 30, 1.0f});
    // Taken after the panel is drawn, so the fade at the end starts beyond the panel's vertices
    // and leaves the background whole.
    const int pageStart = draw->VtxBuffer.Size;
    ImGui::BeginChild("##TxList", ImVec2(width, listHeight), false, ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoBackground);
    ApplySmoothScroll(12.0f);
    ImDrawList* listDraw = ImGui::GetWindowDrawList();
    const int listStart = listDraw->VtxBuffer.Size;
    L = LayoutScale();
    ImGui::Dummy(ImVec2(0, Token('s') * L));
    bool drewRows = false;
    ListMetrics metrics;
    // The reasons for an empty list run from broad to narrow: not connected, no history or still
    // loading, nothing matching the filter. Rows are drawn once none of them applies.
    if (!state.connected) {
        RenderEmptyState(kCloudOff, tr("lite_no_wallet"), nullptr);
    } else if (state.transactions.empty()) {
        if (!loading.empty()) {
            char text[128];
            std::snprintf(text, sizeof text, "%s%s", loading.c_str(), loadingDots().c_str());
            RenderEmptyState(kHourglass, text, nullptr);
        } else {
            RenderEmptyState(kReceipt, tr("no_transactions"), nullptr);
        }
    } else if (n == 0) {
        RenderEmptyState(kSearchOff, tr("no_matching"), nullptr);
    } else {
        metrics.width = ImGui::GetContentRegionAvail().x;
        metrics.rowHeight = FontSize(TypeStyle::Body2) + FontSize(TypeStyle::Caption) + (Token('l') + Token('m')) * L;
        metrics.pad = Token('l') * L;
        metrics.iconSize = std::max(Size(kSection, "row-icon-size") * frame.hf, 3.5f);
        const int truncate = schema.label(kSection, "address-label").truncate;
        metrics.addressChars = truncate < 1 ? 20 : truncate;
        // Here i counts matches, while matching[i] is the index in page.rows that drawRow uses as
        // an id. On the second page of 50, i runs from 50 to 99.
        for (int i = paging.first; i < paging.end; ++i) {
            const TransactionRow& row = page.rows[matching[static_cast<std::size_t>(i)]];
            drawRow(*app, page, row, static_cast<int>(matching[static_cast<std::size_t>(i)]), chatTxids.count(row.txid) > 0,
                    i + 1 == paging.end, metrics, frame.rounding);
        }
        drewRows = true;
    }
    ImGui::Dummy(ImVec2(0, Token('s') * L));
    // The scroll position belongs to the current window, so it has to be read before EndChild
    // makes the outer child current again.
    const float scroll = drewRows ? ImGui::GetScrollY() : 0;
    const float maxScroll = drewRows ? ImGui::GetScrollMaxY() : 0;
    ImGui::EndChild();
    if (drewRows) {
        // The fade covers the smaller of 18 percent of the list and 1.2 rows: a list of 500 with
        // rows of 60 gives min(90, 72) = 72.
        const float fade = std::min(0.18f * listHeight, 1.2f * metrics.rowHeight);
        // An edge fades when there is more content beyond it; the one-pixel margin keeps a list
        // resting at either end from being faded there.
        const bool fadeTop = scroll > 1;
        const bool fadeBottom = maxScroll > 0 && scroll < maxScroll - 1;
        FadeVertexEdges(draw, pageStart, listMin.y, listMax.y, fade, fadeTop, fadeBottom);
        FadeVertexEdges(listDraw, listStart, listMin.y, listMax.y, fade, fadeTop, fadeBottom);
    }
    // Page positions count from zero, so one is added for display, except when nothing matches and
    // the range reads 0 to 0. The third number counts rows after filtering, the last one the
    // wallet's whole history.
    typography.textColored(TypeStyle::Caption, palette.onSurfaceDisabled,
                           formatText(tr("showing_transactions"), n > 0 ? paging.first + 1 : 0, paging.end, n,
                                      state.transactions.size()));
    ImGui::EndChild();
}

}  // namespace zentara::ui
