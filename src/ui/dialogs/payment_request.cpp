/*
 * Draws the payment request form and turns its fields into a payment URI and a QR code. The
 * setters and the widgets in render change the page's State and mark it dirty, and
 * rebuildWhenDirty, called once per frame after the fields are drawn, builds the URI and the
 * texture from it. An edit therefore shows in the same frame, and an unchanged form costs no new
 * texture. The texture lives from a rebuild until the next show, hide or close, while the other
 * fields outlast a close and are reset by show.
 */
#include "ui/dialogs/payment_request.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "address/payment_uri.h"
#include "i18n/i18n.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/dialogs/qr_texture.h"
#include "ui/schema/ui_schema.h"
#include "ui/widgets/amount_input.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/memo_input.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/page_states.h"
#include "ui/widgets/text_widgets.h"
#include "util/format/text_format.h"

namespace zentara::ui {

namespace {

// The requested amount's typed text.
struct RequestAmountField {
    AmountField field;
};

constexpr const char* kSection = "dialogs.request-payment";

struct State {
    bool open = false;
    std::array<char, 512> address{};
    double amount = 0;
    std::array<char, 128> label{};
    MemoText memo{};
    bool memoCut = false;
    // True while address, amount, label or memo may differ from what uri and qr were built from.
    // Code that changes one of them must set it, or the old QR code stays on screen.
    bool qrDirty = true;
    std::string uri;
    QrTextureSlot qr;
};

State& state() { return CurrentPageStates().get<State>(); }

struct ShortenRule {
    int threshold;
    int front;
    int back;
};

// A schema value of zero or less counts as unset and gives the fallback.
int truncateOf(const char* name, int fallback) {
    const int value = UISchema::instance().label(kSection, name).truncate;
    return value > 0 ? value : fallback;
}

// With the fallbacks, a 78-character address becomes 20 + 3 + 20 = 43 characters.
ShortenRule shieldedRule() {
    return {truncateOf("z-addr-label", 50), truncateOf("z-addr-front-label", 20), truncateOf("z-addr-back-label", 20)};
}

// With the fallbacks, a 35-character address is under the threshold of 40 and stays whole.
ShortenRule transparentRule() {
    return {truncateOf("t-addr-label", 40), truncateOf("t-addr-front-label", 17), truncateOf("t-addr-back-label", 17)};
}

std::string shorten(const std::string& address, const ShortenRule& rule) {
    return ShortenAddress(address, rule.threshold, rule.front, rule.back);
}

// Without an address it returns with the flag still set, so the build happens in the first frame
// that has one. The flag is cleared even when no texture results, so a text that can't be encoded
// is not tried again each frame; the URI is still shown.
void rebuildWhenDirty() {
    State& s = state();
    if (!s.qrDirty || s.address[0] == '\0') return;
    s.uri = address::buildPaymentUri(s.address.data(), s.amount, s.label.data(), s.memo);
    s.qr.set(s.uri.c_str());
    s.qrDirty = false;
}

void addressRows(const std::vector<AddressInfo>& rows, const char* heading, const ShortenRule& rule) {
    if (rows.empty()) return;
    State& s = state();
    ImGui::TextDisabled("%s", heading);
    for (const AddressInfo& row : rows) {
        // The whole address is the ID, because two rows can shorten to the same label and ImGui
        // would then take them for one widget.
        ImGui::PushID(row.address.c_str());
        if (ImGui::Selectable(shorten(row.address, rule).c_str(), row.address == s.address.data())) {
            RequestPaymentDialog::chooseAddress(row.address);
        }
        ImGui::PopID();
    }
}

// The style's width is a minimum, and the label is measured in the button's own font, which may
// differ from the current one. A label of 80 with padding 4 needs 80 + 8 + 12 = 100, so a style
// width of 90 gives 100.
float buttonWidth(float styleWidth, ImFont* font, const char* label) {
    const float padding = ImGui::GetStyle().FramePadding.x;
    return std::max(styleWidth, font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, label).x + 2 * padding + 12);
}

}  // namespace

std::string ShortenAddress(const std::string& address, int threshold, int front, int back) {
    if (static_cast<int>(address.size()) <= threshold) return address;
    // Negative counts are raised to 0 first, since the cast to size_t would turn them into huge
    // ones.
    return util::joinEnds(address, static_cast<std::size_t>(std::max(front, 0)), static_cast<std::size_t>(std::max(back, 0)));
}

void RequestPaymentDialog::show(const std::string& address) {
    State& s = state();
    s.open = true;
    s.amount = 0;
    std::fill(std::begin(s.memo), std::end(s.memo), '\0');
    s.memoCut = false;
    s.label.fill(0);
    // Clearing the URI and releasing the texture matters when the new address is empty:
    // rebuildWhenDirty then does nothing, and the previous request would remain visible.
    s.uri.clear();
    s.qrDirty = true;
    CopyToBuffer(s.address, address);
    s.qr.release();
}

// Frees the texture at once instead of waiting for a render, which returns early when the dialog
// is closed.
void RequestPaymentDialog::hide() {
    state().open = false;
    state().qr.release();
}

bool RequestPaymentDialog::isOpen() { return state().open; }
const std::string& RequestPaymentDialog::uri() { return state().uri; }
bool RequestPaymentDialog::hasTexture() { return state().qr.texture() != nullptr; }

void RequestPaymentDialog::chooseAddress(const std::string& address) {
    CopyToBuffer(state().address, address);
    state().qrDirty = true;
}

void RequestPaymentDialog::setAmount(double amount) {
    state().amount = amount;
    state().qrDirty = true;
}

void RequestPaymentDialog::setLabel(const std::string& label) {
    CopyToBuffer(state().label, label);
    state().qrDirty = true;
}

void RequestPaymentDialog::setMemo(const std::string& memo) {
    // The result is kept because render hands it to the notice under the memo field.
    state().memoCut = CopyMemoText(state().memo, memo);
    state().qrDirty = true;
}

void RequestPaymentDialog::render(DialogHost& host) {
    State& s = state();
    if (!s.open) return;
    UISchema& schema = UISchema::instance();
    const float scale = DialogScale();
    const WindowStyle window = schema.window(kSection, "window");
    const InputStyle amountInput = schema.input(kSection, "amount-input");
    const InputStyle memoInput = schema.input(kSection, "memo-input");
    const float qrSize = schema.element(kSection, "qr-code").size;
    const ButtonStyle buttonStyle = schema.button(kSection, "action-button");
    ImFont* buttonFont = schema.fontByName(buttonStyle.font);
    if (!buttonFont) buttonFont = ImGui::GetFont();

    const OverlayDialogOptions options = StandardOverlay(tr("request_title"), &s.open, window.width > 0 ? window.width : 500, "requestpay");
    if (BeginOverlayDialog(options)) {
        ui::TextWrappedWhole(tr("request_description"));
        ImGui::Spacing();
        ImGui::TextUnformatted(tr("request_receive_address"));

        const WalletState& wallet = host.state();
        // The preview uses the shielded rule for both kinds of address, so a transparent one of up
        // to 50 characters shows whole here although its list row may be shortened.
        const std::string preview = shorten(s.address[0] ? std::string(s.address.data()) : tr("request_select_address"),
                                            shieldedRule());
        ImGui::SetNextItemWidth(-1);
        if (ImGui::BeginCombo("##Address", preview.c_str())) {
            addressRows(wallet.shieldedAddresses, tr("request_shielded_addrs"), shieldedRule());
            addressRows(wallet.transparentAddresses, tr("request_transparent_addrs"), transparentRule());
            ImGui::EndCombo();
        }

        ImGui::Spacing();
        ImGui::TextUnformatted(tr("request_amount"));
        ImGui::SetNextItemWidth((amountInput.width > 0 ? amountInput.width : 150) * scale);
        AmountField& amountField = CurrentPageStates().get<RequestAmountField>().field;
        if (AmountInput("##Amount", amountField, s.amount, AmountUnit::Coin)) s.qrDirty = true;
        // The bounds are in coins like s.amount, hence the conversion of the money limit from its
        // smaller unit.
        if (AmountStepButtons("##AmountStep", s.amount, 0.1, 1.0, 0.0, util::mottisToCoins(util::kMaxMoneyMottis))) s.qrDirty = true;
        ImGui::SameLine();
        ImGui::TextDisabled("ZNTA");
        AmountInputMessage(amountField);

        ImGui::Spacing();
        ImGui::TextUnformatted(tr("request_label"));
        ImGui::SetNextItemWidth(-1);
        if (ImGui::InputText("##Label", s.label.data(), s.label.size())) s.qrDirty = true;

        ImGui::Spacing();
        // Only an address starting with 'z' gets a memo. For any other, or none, a leftover memo
        // is wiped so that the URI built below doesn't carry it. The test for a non-empty memo
        // keeps this branch from setting the dirty flag, and so rebuilding the texture, in every
        // frame.
        if (s.address[0] == 'z') {
            ImGui::TextUnformatted(tr("request_memo"));
            const float height = memoInput.height > 0 ? memoInput.height : 60;
            if (InputMemo("##Memo", s.memo, ImVec2(-1, height), s.memoCut)) s.qrDirty = true;
            MemoCutNotice(s.memoCut, ImGui::GetContentRegionAvail().x);
        } else if (s.memo[0] != '\0') {
            std::fill(std::begin(s.memo), std::end(s.memo), '\0');
            s.memoCut = false;
            s.qrDirty = true;
        }

        ImGui::Spacing();
        ImGui::Separator();
        ImGui::Spacing();
        // Has to follow all the fields above and precede the QR code and URI below, or they would
        // lag one frame behind an edit.
        rebuildWhenDirty();
        if (s.qr.texture()) {
            DrawQrTexture(s.qr.texture(), qrSize > 0 ? qrSize : 200);
            ImGui::Spacing();
        }

        if (!s.uri.empty()) {
            ImGui::TextUnformatted(tr("request_payment_uri"));
            // InputText wants a writable buffer even when read-only, so it gets a copy made each
            // frame. The copy button takes s.uri itself and isn't bound by this buffer's size.
            std::array<char, 2048> shown{};
            CopyToBuffer(shown, s.uri);
            ImGui::SetNextItemWidth(-1);
            ImGui::InputText("##URI", shown.data(), shown.size(), ImGuiInputTextFlags_ReadOnly);
            ImGui::Spacing();
            const float w1 = buttonWidth(buttonStyle.width, buttonFont, tr("request_copy_uri"));
            const float w2 = buttonWidth(buttonStyle.width, buttonFont, tr("copy_address"));
            const float row = w1 + w2 + ImGui::GetStyle().ItemSpacing.x;
            // Centers the two buttons: with 460 available and a row of 150 + 150 + 8 = 308, it
            // shifts by 76. A row wider than the space starts at the left edge instead of moving
            // out of it.
            ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (ImGui::GetContentRegionAvail().x - row) * 0.5f));
            if (TactileButton(tr("request_copy_uri"), ImVec2(w1, 0), buttonFont)) {
                ImGui::SetClipboardText(s.uri.c_str());
                Notifications::instance().success(tr("request_uri_copied"));
            }
            ImGui::SameLine();
            if (TactileButton(tr("copy_address"), ImVec2(w2, 0), buttonFont)) {
                ImGui::SetClipboardText(s.address.data());
                Notifications::instance().success(tr("address_copied"));
            }
        }

        ImGui::Spacing();
        const float closeWidth = buttonWidth(buttonStyle.width, buttonFont, tr("close"));
        if (CenteredButton(tr("close"), closeWidth, buttonFont)) s.open = false;
        EndOverlayDialog();
    }
    if (!s.open) s.qr.release();
}

}  // namespace zentara::ui
