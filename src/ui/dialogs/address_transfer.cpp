/*
 * Draws the form for a transfer between two addresses, sends it through the dialog host and shows
 * the outcome. show() converts the balances to whole mottis and fills in the largest possible
 * amount. From then on render() parses the amount text afresh in each frame and takes the preview,
 * the warnings and the state of the Confirm button from it. confirm() repeats that check, hands
 * the payment to the host and leaves a callback that stores the answer, after which render() draws
 * the result in place of the form. They share one State from the current page states, and until
 * show() has set its host, render() and confirm() do nothing.
 */
#include "ui/dialogs/address_transfer.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "i18n/text_format.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/dialogs/header_dialog_draw.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/amount_input.h"
#include "ui/widgets/glass_panel.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/page_states.h"
#include "ui/widgets/text_widgets.h"
#include "util/format/amount_text.h"
#include "util/format/text_format.h"

namespace zentara::ui {

using namespace header;

namespace {

// The amount is kept as the typed text and not as a number, so the preview and the send both start
// from what the field holds.
struct State {
    bool open = false;
    DialogHost* host = nullptr;
    TransferEndpoints endpoints;
    TransferSums sums;
    // ImGui::InputText edits this buffer in place; it has room for 63 bytes and the terminating
    // zero.
    std::array<char, 64> amount{};
    bool sending = false;
    // Also chooses the view: while it is empty render() draws the form, otherwise the result. It
    // holds the transaction id after a success and the host's text after a failure.
    std::string result;
    bool success = false;
    uint64_t opening = 0;  // one more at every show
};

State& state() { return CurrentPageStates().get<State>(); }

}  // namespace

std::string FormatMottis(int64_t mottis) { return util::formatMottis(mottis); }

// Refused text gives nothing rather than 0, so confirm() can stop on it, while PreviewTransfer()
// counts it as 0.
std::optional<int64_t> ParseAmountMottis(std::string_view text) {
    const util::DecimalText parsed = util::parseAmountText(text);
    if (!parsed.ok()) return std::nullopt;
    return parsed.units;
}

// Whole mottis leave no rounding error: a source of 150000000 with a fee of 10000 gives 149990000,
// written "1.49990000", which PreviewTransfer() accepts to the last motti. A source below the fee
// gives zero, which is not a valid amount.
std::string MaxTransferText(const TransferSums& sums) { return FormatMottis(std::max<int64_t>(sums.source - sums.fee, 0)); }

// Text that cannot be read counts as 0, and 0 is neither valid nor insufficient, so the form
// disables Confirm without claiming a shortage. With a source of 150000000 and a fee of 10000, the
// amount 149990000 leaves 0 and sets fullBalance; one motti more is insufficient, and both
// balances are then reported unchanged.
TransferPreview PreviewTransfer(const TransferSums& sums, std::string_view amountText) {
    const int64_t amount = ParseAmountMottis(amountText).value_or(0);
    TransferPreview preview;
    preview.valid = amount > 0 && sums.source >= sums.fee + amount;
    if (preview.valid) {
        preview.senderAfter = sums.source - (sums.fee + amount);
        // The sender alone bears the fee; the recipient gains the full amount.
        preview.recipientAfter = sums.destination + amount;
        preview.fullBalance = preview.senderAfter == 0;
    } else {
        preview.senderAfter = sums.source;
        preview.recipientAfter = sums.destination;
        preview.insufficient = amount > 0;
    }
    return preview;
}

// When the preview is not valid both figures are equal, because senderAfter is then the source
// itself. The line is held to 127 bytes.
std::string SenderPreviewLine(const TransferSums& sums, const TransferPreview& preview) {
    return formatText(tr("sender_balance"), util::mottisToCoins(sums.source), util::mottisToCoins(preview.senderAfter)).substr(0, 127);
}

std::string RecipientPreviewLine(const TransferSums& sums, const TransferPreview& preview) {
    return formatText(tr("recipient_balance"), util::mottisToCoins(sums.destination), util::mottisToCoins(preview.recipientAfter)).substr(0, 127);
}

// Only a crossing between the two kinds of address earns a notice; two shielded or two unshielded
// ends give None.
TransferNotice TransferNoticeFor(bool fromShielded, bool toShielded) {
    if (fromShielded && !toShielded) return TransferNotice::Deshielding;
    if (!fromShielded && toShielded) return TransferNotice::Shielding;
    return TransferNotice::None;
}

// An id of 40 characters stays whole, while one of 64 shrinks to 33: 20, three dots and 10.
std::string ShortOperationId(const std::string& id) {
    if (id.size() <= 40) return id;
    return util::joinEnds(id, 20, 10);
}

void AddressTransferDialog::show(DialogHost& host, const TransferEndpoints& endpoints) {
    State& s = state();
    s.open = true;
    s.host = &host;
    s.endpoints = endpoints;
    // A snapshot: balances that change while the form is open do not reach it until the next
    // show().
    s.sums = {util::coinsToMottis(endpoints.fromBalance), util::coinsToMottis(endpoints.toBalance), util::kNetworkFeeMottis};
    s.sending = false;
    s.result.clear();
    s.success = false;
    // A send from an earlier opening is not stopped here. The new number only cuts its answer off
    // from this form.
    ++s.opening;
    // Has to follow the sums, from which the largest amount is worked out.
    CopyToBuffer(s.amount, MaxTransferText(s.sums));
}

// Clears the flag and nothing else. A send under way goes on, and its answer still lands in this
// state because the opening number has not moved.
void AddressTransferDialog::hide() { state().open = false; }
bool AddressTransferDialog::isOpen() { return state().open; }
void AddressTransferDialog::setAmountText(std::string_view text) { CopyToBuffer(state().amount, text); }
std::string AddressTransferDialog::amountText() { return state().amount.data(); }
void AddressTransferDialog::pressMax() { CopyToBuffer(state().amount, MaxTransferText(state().sums)); }
bool AddressTransferDialog::sending() { return state().sending; }
const std::string& AddressTransferDialog::resultText() { return state().result; }
bool AddressTransferDialog::succeeded() { return state().success; }

// Returns silently without a host, during a running send or on an amount that is not valid, so a
// direct call is held to the same conditions as the button.
void AddressTransferDialog::confirm() {
    State& s = state();
    if (!s.host || s.sending) return;
    const std::optional<int64_t> amount = ParseAmountMottis(s.amount.data());
    if (!amount || !PreviewTransfer(s.sums, s.amount.data()).valid) return;
    // Set before the call, so that an answer given from inside sendTransaction() clears it and is
    // not overwritten afterwards.
    s.sending = true;
    const uint64_t opening = s.opening;
    s.host->sendTransaction(
        s.endpoints.fromAddress, s.endpoints.toAddress, util::mottisToCoins(*amount),
        util::mottisToCoins(s.sums.fee), "", [opening](const SendOutcome& outcome) {
            // Looked up again when the answer comes; the callback captures the opening number
            // alone and no reference to the state of the earlier call.
            State& now = state();
            const bool ok = outcome.sent();
            const std::string& text = ok ? outcome.txid : outcome.text;
            // An answer to an earlier opening only raises its toast; the form shown now is not its.
            if (opening == now.opening) {
                now.sending = false;
                now.success = ok;
                now.result = text;
            }
            if (ok) {
                Notifications::instance().success(tr("transfer_sent_desc"));
            } else if (outcome.fate == SendFate::Unknown) {
                Notifications::instance().warning(text);
            } else {
                // A failure without a text falls back to the general message, so that the toast
                // still says something.
                Notifications::instance().error(text.empty() ? std::string(tr("transfer_failed")) : text);
            }
        });
}

// Everything goes straight to the draw list, which does not move the layout cursor; the Dummy at
// the end claims the row's 40 scaled units so that the next widget starts below the card.
void AddressTransferDialog::renderAddressCard(const std::string& address, double balance, bool shielded, float dp) {
    const ColorPalette& palette = GetColorPalette();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    const ImVec2 max(min.x + width, min.y + 40 * dp);
    GlassPanelSpec panel;
    panel.rounding = 8 * dp;
    panel.fillAlpha = 18;
    panel.borderAlpha = 30;
    panel.borderWidth = 1;
    DrawGlassPanel(draw, min, max, panel);
    ImFont* icon = IconFont(0);
    const float iconSize = FontSize(icon);
    const float midY = (min.y + max.y) * 0.5f;
    draw->AddText(icon, iconSize, ImVec2(min.x + 12 * dp, midY - iconSize * 0.5f),
                  shielded ? palette.success : palette.warning, shielded ? "\xEE\xA7\xA0" : "\xEE\xBD\x8A");
    char text[64];
    std::snprintf(text, sizeof text, "%.8f ZNTA", balance);
    ImFont* body2 = StyleFont(TypeStyle::Body2);
    // The balance is measured first because its left edge decides where the address has to stop.
    const float balanceWidth = body2 ? body2->CalcTextSizeA(body2->FontSize, FLT_MAX, 0, text).x : 0;
    const float balanceX = max.x - 12 * dp - balanceWidth;
    draw->AddText(body2, FontSize(body2), ImVec2(balanceX, midY - FontSize(body2) * 0.5f),
                  balance > 0 ? palette.onSurface : palette.onSurfaceDisabled, text);
    ImFont* caption = StyleFont(TypeStyle::Caption);
    const float addressX = min.x + 12 * dp + iconSize + 8 * dp;
    // A long address is cut off 8 scaled units before the balance instead of running into it.
    const ImVec4 clip(addressX, min.y, balanceX - 8 * dp, max.y);
    draw->AddText(caption, FontSize(caption), ImVec2(addressX, midY - FontSize(caption)), palette.onSurfaceMedium,
                  address.c_str(), nullptr, 0.0f, &clip);
    ImGui::Dummy(ImVec2(width, 40 * dp));
}

// Draws inside the overlay that render() has already begun, and leaves ending it to render().
void AddressTransferDialog::renderResult() {
    State& s = state();
    const ColorPalette& palette = GetColorPalette();
    const float dp = DialogScale();
    ImGui::Spacing();
    if (s.success) {
        StyledText(TypeStyle::H6, palette.onSurface, tr("transfer_sent"));
        ImGui::Spacing();
        StyledText(TypeStyle::Caption, palette.onSurfaceMedium, tr("transfer_sent_desc"));
        ImGui::Spacing();
        const std::string line = formatText(tr("shield_operation_id"), ShortOperationId(s.result));
        StyledText(TypeStyle::Caption, palette.onSurfaceDisabled, line.substr(0, 127).c_str());
    } else {
        StyledText(TypeStyle::H6, palette.error, tr("transfer_failed"));
        ImGui::Spacing();
        ui::TextWrappedWhole(s.result);
    }
    ImGui::Spacing();
    ImGui::Spacing();
    // SetCursorPosX counts from the window's edge, so the padding is added to the centred offset:
    // 600 available and a padding of 16 at scale 1 give 240 + 16 = 256.
    ImGui::SetCursorPosX((ImGui::GetContentRegionAvail().x - 120 * dp) * 0.5f + ImGui::GetStyle().WindowPadding.x);
    if (DialogButton(tr("close"), ImVec2(120 * dp, 0))) s.open = false;
}

void AddressTransferDialog::render() {
    State& s = state();
    if (!s.open || !s.host) return;
    const float dp = DialogScale();
    const ColorPalette& palette = GetColorPalette();
    if (!BeginOverlayDialog(StandardOverlay(tr("transfer_funds"), &s.open, 620.0f, "addrtransfer"))) return;
    // This path leaves early and so has to end the overlay itself, as each successful begin needs
    // its end.
    if (!s.result.empty()) {
        renderResult();
        EndOverlayDialog();
        return;
    }
    switch (TransferNoticeFor(s.endpoints.fromShielded, s.endpoints.toShielded)) {
    case TransferNotice::Deshielding:
        IconLabel(tr("deshielding_warning"), ImGui::ColorConvertU32ToFloat4(palette.warning));
        ImGui::Spacing();
        break;
    case TransferNotice::Shielding:
        StyledTextWrapped(TypeStyle::Body2, palette.success, tr("shielding_notice"));
        ImGui::Spacing();
        break;
    case TransferNotice::None: break;
    }
    Typography::instance().text(TypeStyle::Overline, tr("from"));
    renderAddressCard(s.endpoints.fromAddress, s.endpoints.fromBalance, s.endpoints.fromShielded, dp);
    ImGui::Spacing();
    {
        ImFont* icon = IconFont(1);
        const float size = FontSize(icon);
        const ImVec2 pos(ImGui::GetWindowPos().x + ImGui::GetContentRegionAvail().x * 0.5f - 8 * dp, ImGui::GetCursorScreenPos().y);
        ImGui::GetWindowDrawList()->AddText(icon, size, pos, palette.onSurfaceMedium, "\xEE\x97\x9B");
        ImGui::Dummy(ImVec2(size, size));
    }
    ImGui::Spacing();
    Typography::instance().text(TypeStyle::Overline, tr("to"));
    renderAddressCard(s.endpoints.toAddress, s.endpoints.toBalance, s.endpoints.toShielded, dp);

    ImGui::Spacing();
    ImGui::Spacing();
    StyledText(TypeStyle::Subtitle2, palette.onSurface, tr("amount"));
    const ImGuiStyle& style = ImGui::GetStyle();
    ImFont* button = StyleFont(TypeStyle::Button);
    const char* maxLabel = tr("max");
    // The Max button is measured before it is drawn so that the field can take the rest of the
    // row: 572 available, a label of 30, paddings of 8 and a spacing of 8 leave 572 - 46 - 8 =
    // 518.
    const float maxWidth = (button ? button->CalcTextSizeA(button->FontSize, FLT_MAX, 0, maxLabel).x : 0) + 2 * style.FramePadding.x;
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - maxWidth - style.ItemSpacing.x);
    ImGui::InputText("##TransferAmt", s.amount.data(), s.amount.size());
    ImGui::SameLine();
    // The field above is already drawn with the old text and shows the new one in the next frame;
    // the checks below use it at once.
    if (TactileSmallButton(maxLabel, button)) pressMax();
    if (const std::string refused = AmountTextMessage(s.amount.data()); !refused.empty()) {
        StyledText(TypeStyle::Caption, palette.error, refused.c_str());
    }
    ImGui::Spacing();
    char feeLine[64];
    std::snprintf(feeLine, sizeof feeLine, "%s: %.4f ZNTA", tr("fee"), util::mottisToCoins(s.sums.fee));
    StyledText(TypeStyle::Caption, palette.onSurfaceDisabled, feeLine);
    ImGui::Spacing();

    // Computed after the field and Max have had their turn, so the lines, the warnings and the
    // button of this frame agree on one amount.
    const TransferPreview preview = PreviewTransfer(s.sums, s.amount.data());
    ImGui::Separator();
    ImGui::Spacing();
    StyledText(TypeStyle::Subtitle2, palette.onSurface, tr("result_preview"));
    ImGui::Spacing();
    StyledText(TypeStyle::Caption, preview.fullBalance ? palette.warning : palette.onSurfaceMedium,
               SenderPreviewLine(s.sums, preview).c_str());
    StyledText(TypeStyle::Caption, palette.onSurfaceMedium, RecipientPreviewLine(s.sums, preview).c_str());
    if (preview.fullBalance) {
        ImGui::Spacing();
        IconLabel(tr("sends_full_balance_warning"), ImGui::ColorConvertU32ToFloat4(palette.warning));
    } else if (preview.insufficient) {
        ImGui::Spacing();
        StyledTextWrapped(TypeStyle::Body2, palette.error, tr("insufficient_funds"));
    }

    float labelWidth = 0;
    // Both labels are measured, so the button keeps its width when "sending" replaces the confirm
    // label.
    for (const char* key : {"sending", "confirm_transfer"}) {
        labelWidth = std::max(labelWidth, button ? button->CalcTextSizeA(button->FontSize, FLT_MAX, 0, tr(key)).x : 0);
    }
    const float width = std::max(2 * style.FramePadding.x + 24 * dp + labelWidth, 160 * dp);
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // Pushes the buttons down to a fixed height near 85% of the viewport. At scale 1, with a
    // viewport 1000 high at 0, a spacing of 4 and a frame height of 30, the target is 850 - 24 -
    // 42 = 784, so content ending at 700 gets a filler of 84. Longer content just gets the normal
    // gap.
    const float target = viewport->Pos.y + 0.85f * viewport->Size.y - 24 * dp - (3 * style.ItemSpacing.y + ImGui::GetFrameHeight());
    const float cursor = ImGui::GetCursorScreenPos().y;
    if (cursor < target) {
        ImGui::Dummy(ImVec2(0, target - cursor));
    } else {
        ImGui::Spacing();
    }
    bool confirmPressed = false;
    bool cancelPressed = false;
    TactileButtonPair(tr(s.sending ? "sending" : "confirm_transfer"), !s.sending && preview.valid, tr("cancel"),
                      &confirmPressed, &cancelPressed, width);
    // Cancel works during a send too, but it only closes the form and does not recall the payment.
    if (cancelPressed) s.open = false;
    if (confirmPressed) confirm();
    EndOverlayDialog();
}

}  // namespace zentara::ui
