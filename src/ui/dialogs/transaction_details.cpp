/*
 * Draws the details of one transaction and holds the text helpers that turn its type,
 * confirmations, amount and price into coloured words. The dialog's show stores a copy of the row
 * in the page's state, and render draws from that copy on each frame until open is cleared. The
 * row's figures therefore stay as they were when it was shown, while the price and the explorer
 * link are taken from the host anew each frame. Sizes come from the schema section, with a
 * built-in number wherever the schema gives none.
 */
#include "ui/dialogs/transaction_details.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "data/settings.h"
#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "model/wallet_rows.h"
#include "services/this_computer.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/schema/ui_schema.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/page_states.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "util/file_ops.h"

namespace zentara::ui {

namespace {

constexpr const char* kSection = "dialogs.transaction-details";
const ImVec4 kGreen(0.3f, 0.8f, 0.3f, 1);
const ImVec4 kRed(0.8f, 0.3f, 0.3f, 1);
const ImVec4 kYellow(0.8f, 0.8f, 0.3f, 1);

// Kept with the page's states, so show, hide, isOpen and render reach the same dialog without an
// object being passed around.
struct State {
    bool open = false;
    TransactionInfo row;
};

State& state() { return CurrentPageStates().get<State>(); }

template <std::size_t N>
std::array<char, N> bufferOf(const std::string& text) {
    std::array<char, N> buffer{};
    // Text longer than N - 1 is cut, and the zeroed array keeps its last byte as the terminator.
    // The copy buttons take the row's own strings, so a cut field still copies whole.
    std::memcpy(buffer.data(), text.data(), std::min(text.size(), N - 1));
    return buffer;
}

bool copyButton(const char* id, const ButtonStyle& style) {
    // ImGui hashes the whole label, the part after ## included. That keeps the three Copy buttons
    // apart although they show the same word, and apart from the fields whose ids they borrow.
    const std::string label = std::string(tr("grpb_copy")) + id;
    return TactileButton(label.c_str(), ImVec2(style.width > 0 ? style.width : 70, 0),
                         UISchema::instance().fontByName(style.font));
}

}  // namespace

// The tests run in this order and the first match wins, so a type accepted by two of them takes
// the earlier wording. Anything unmatched is shown as it came, untranslated.
ColoredText TransactionKindText(const std::string& type) {
    if (isSelfTx(type)) return {tr("self_type"), ImVec4(0.7f, 0.7f, 0.7f, 1)};
    if (isReceiveTx(type)) return {tr("tx_received"), kGreen};
    if (isSendTx(type)) return {tr("tx_sent"), kRed};
    if (isImmatureTx(type)) return {tr("tx_immature"), kYellow};
    if (isMinedTx(type)) return {tr("tx_mined"), ImVec4(0.3f, 0.6f, 0.9f, 1)};
    return {type, ImVec4(0.7f, 0.7f, 0.7f, 1)};
}

const char* AddressLabelKey(const std::string& type) {
    if (isSendTx(type) || isSelfTx(type)) return "tx_to_address";
    if (isReceiveTx(type) || isMinedTx(type)) return "tx_receiving_address";
    return "tx_from_address";
}

ColoredText ConfirmationsText(int confirmations) {
    if (confirmations == 0) return {tr("pending"), ImVec4(0.8f, 0.6f, 0.0f, 1)};
    // The count goes in twice: translatePlural needs it to choose the plural form, formatText to
    // fill in the number. 9 is still yellow, 10 is green.
    return {formatText(I18n::instance().translatePlural("tx_confirmations", confirmations), confirmations), confirmations >= 10 ? kGreen : kYellow};
}

ColoredText AmountText(double amount) {
    // A zero is no gain: "+0", never "+-0".
    return AmountText(amount, amount < 0 ? TxFlow::Out : TxFlow::In);
}

ColoredText AmountText(double amount, TxFlow flow) {
    char text[64];
    // The sign comes from the flow alone and the digits from the absolute value, so a negative
    // amount can't show two signs.
    std::snprintf(text, sizeof text, "%s%.8f ZNTA", txFlowSign(flow), std::fabs(amount));
    return {text, flow == TxFlow::In ? kGreen : kRed};
}

std::optional<std::string> UsdText(double amount, double price) {
    // Written as a negated test so that a price that is not a number is turned away along with
    // zero and negative ones. An amount of -2.5 at a price of 0.4 gives "(~$1.00 USD)".
    if (!(price > 0)) return std::nullopt;
    char text[64];
    std::snprintf(text, sizeof text, "(~$%.2f USD)", std::fabs(amount) * price);
    return std::string(text);
}

void TransactionDetailsDialog::show(const TransactionInfo& row) {
    state().open = true;
    state().row = row;
}

bool TransactionDetailsDialog::isOpen() { return state().open; }

void TransactionDetailsDialog::hide() { state().open = false; }

void TransactionDetailsDialog::render(DialogHost& host) {
    State& s = state();
    if (!s.open) return;
    UISchema& schema = UISchema::instance();
    const float scale = DialogScale();
    const WindowStyle window = schema.window(kSection, "window");
    const float labelX = schema.label(kSection, "label").position > 0 ? schema.label(kSection, "label").position : 120;
    const float confirmationsX = schema.label(kSection, "confirmations-label").position > 0
                                     ? schema.label(kSection, "confirmations-label").position
                                     : 150;
    const InputStyle txidInput = schema.input(kSection, "txid-input");
    const InputStyle addressInput = schema.input(kSection, "address-input");
    const ButtonStyle copy = schema.button(kSection, "copy-button");
    const ButtonStyle bottom = schema.button(kSection, "bottom-button");
    // A field beside a copy button leaves the button its room whatever the schema says.
    const float copyRoom = -((copy.width > 0 ? copy.width : 70) + ImGui::GetStyle().ItemSpacing.x);
    // Taking the smaller of two negative widths leaves the larger gap. With room of -78, a schema
    // width of -60 becomes -78, -100 stays, 0 counts as -80, and a positive width passes through
    // unchanged.
    auto besideCopy = [&](float width) { return width < 0 || width == 0 ? std::min(width == 0 ? -80.0f : width, copyRoom) : width; };

    const OverlayDialogOptions options = StandardOverlay(tr("tx_details_title"), &s.open, window.width > 0 ? window.width : 550, nullptr, 0.94f);
    if (!BeginOverlayDialog(options)) return;

    const TransactionInfo& row = s.row;
    const ColoredText kind = TransactionKindText(row.type);
    ImGui::TextColored(kind.color, "%s", kind.text.c_str());
    ImGui::SameLine(ImGui::GetWindowWidth() - confirmationsX);
    const ColoredText confirmations = ConfirmationsText(row.confirmations);
    ImGui::TextColored(confirmations.color, "%s", confirmations.text.c_str());

    ImGui::Spacing();
    ImGui::Separator();
    ImGui::Spacing();
    ImGui::TextUnformatted(tr("amount_label"));
    ImGui::SameLine(labelX);
    // Coins moved to an own address are shown as moved, without a sign.
    ColoredText amount = AmountText(row.amount, txFlow(row));
    // This replaces the amount chosen above by flow. A move whose amount is zero or less gets a
    // fixed mark rather than a figure, since 0.00000000 would read as a real amount.
    if (isSelfTx(row.type)) {
        char moved[64];
        std::snprintf(moved, sizeof moved, "%.8f ZNTA", row.amount);
        amount = {row.amount > 0 ? moved : "\xE2\x80\x94", ImVec4(0.85f, 0.85f, 0.85f, 1)};
    }
    ImGui::TextColored(amount.color, "%s", amount.text.c_str());
    if (const auto usd = UsdText(row.amount, host.state().market.priceUsd)) {
        ImGui::SameLine();
        ImGui::TextDisabled("%s", usd->c_str());
    }
    if (row.fee > 0) {
        ImGui::Spacing();
        ImGui::TextUnformatted(tr("fee_label"));
        ImGui::SameLine(labelX);
        ImGui::Text("%.8f ZNTA", row.fee);
    }
    ImGui::Spacing();
    ImGui::TextUnformatted(tr("date_label"));
    ImGui::SameLine(labelX);
    ImGui::TextUnformatted(formatTxTime(row).c_str());

    ImGui::Spacing();
    ImGui::Separator();
    ImGui::Spacing();
    ImGui::TextUnformatted(tr("tx_id_label"));
    auto txid = bufferOf<128>(row.txid);
    ImGui::SetNextItemWidth(besideCopy(txidInput.width));
    ImGui::InputText("##TxID", txid.data(), txid.size(), ImGuiInputTextFlags_ReadOnly);
    ImGui::SameLine();
    if (copyButton("##TxID", copy)) ImGui::SetClipboardText(row.txid.c_str());

    ImGui::Spacing();
    // Tested before the address, so a send still waiting for its recipient shows the notice even
    // if the row holds an address. A row with neither draws no address block.
    if (row.recipientPending) {
        ImGui::TextUnformatted(tr(AddressLabelKey(row.type)));
        ImGui::TextDisabled("%s", tr("tx_recipient_not_known"));
    } else if (!row.address.empty()) {
        ImGui::TextUnformatted(tr(AddressLabelKey(row.type)));
        const float width = besideCopy(addressInput.width);
        // Addresses over 50 characters get a multi-line field with a larger buffer; up to 50 they
        // fit the 128 byte one with room to spare.
        if (row.address.size() > 50) {
            auto address = bufferOf<512>(row.address);
            const float height = (addressInput.height > 0 ? addressInput.height : 50) * scale;
            ImGui::InputTextMultiline("##Address", address.data(), address.size(), ImVec2(width, height),
                                      ImGuiInputTextFlags_ReadOnly);
        } else {
            auto address = bufferOf<128>(row.address);
            ImGui::SetNextItemWidth(width);
            ImGui::InputText("##Address", address.data(), address.size(), ImGuiInputTextFlags_ReadOnly);
        }
        ImGui::SameLine();
        if (copyButton("##Addr", copy)) ImGui::SetClipboardText(row.address.c_str());
    }

    ImGui::Spacing();
    if (!row.memo.empty()) {
        ImGui::Separator();
        ImGui::Spacing();
        ImGui::TextUnformatted(tr("memo_label"));
        ImGui::SameLine();
        if (copyButton("##Memo", copy)) ImGui::SetClipboardText(row.memo.c_str());
        // All of it, wrapped inside a word too long for a line: a field of fixed size cuts a
        // memo of 512 bytes, and one without spaces runs past its edge.
        TextInLines(row.memo, std::max(1.0f, ImGui::GetContentRegionAvail().x));
    }

    ImGui::Spacing();
    ImGui::Separator();
    ImGui::Spacing();
    ImFont* font = Typography::instance().font(TypeStyle::Button);
    // The inner call's result is the outer call's starting width, so one width comes out for both
    // buttons and the pair can be centred as 2 * w plus one gap.
    const float w = ButtonWidthFor(tr("tx_view_explorer"), font,
                                   ButtonWidthFor(tr("close"), font, bottom.width > 0 ? bottom.width : 130 * scale));
    const float indent = (ImGui::GetContentRegionAvail().x - (2 * w + ImGui::GetStyle().ItemSpacing.x)) * 0.5f;
    // When the pair is wider than the dialog the indent is negative and is skipped, which leaves
    // the buttons starting at the left edge.
    if (indent > 0) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + indent);
    const Settings* settings = host.settings();
    // The row's own Explorer button follows the same rule.
    const services::ExplorerLink explorer = services::ExplorerLinkFor(
        settings, host.lightMode(), settings ? settings->tx_explorer_url : std::string(), row.txid);
    ImGui::BeginDisabled(explorer.unavailableKey != nullptr);
    const bool explore = TactileButton(tr("tx_view_explorer"), ImVec2(w, 0), font);
    ImGui::EndDisabled();
    // ImGui reports no hover for a disabled item unless this flag is given, and the reason is
    // wanted just when the button is disabled. It must directly follow the button, because it asks
    // about the last item drawn.
    if (explorer.unavailableKey && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        ThemedTooltip("%s", tr(explorer.unavailableKey));
    }
    ImGui::SameLine();
    if (TactileButton(tr("close"), ImVec2(w, 0), font)) s.open = false;
    if (explore && !explorer.unavailableKey) util::openUrl(explorer.url);
    EndOverlayDialog();
}

}  // namespace zentara::ui
