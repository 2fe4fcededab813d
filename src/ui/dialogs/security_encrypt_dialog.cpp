#include "ui/dialogs/security_encrypt_dialog.h"

#include <sodium.h>

#include <cmath>
#include <cstring>

#include <imgui.h>

#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "security/secure_vault.h"
#include "security/unlock_rules.h"
#include "ui/dialogs/security_dialog_parts.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/secret_input.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"

namespace zentara::ui {

namespace {

const ImVec4 kAmber(1.0f, 0.7f, 0.0f, 1.0f);
const ImVec4 kGreen(0.3f, 0.9f, 0.5f, 1.0f);

void warningRow(const char* textKey) {
    SecurityIconRow("\xEE\x80\x82", ImGui::ColorConvertU32ToFloat4(GetColorPalette().warning), tr(textKey), true);
    ImGui::Spacing();
}

void passwordField(const char* labelKey, const char* id, char* buffer, std::size_t size, ImGuiInputTextFlags extra = 0) {
    ImGui::TextUnformatted(tr(labelKey));
    ImGui::SetNextItemWidth(-1);
    InputSecret(id, buffer, size, ImGuiInputTextFlags_Password | extra);
}

void indeterminateBar(float s) {
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    const float height = 6 * s;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(min, ImVec2(min.x + width, min.y + height), IM_COL32(255, 255, 255, 25), 3);
    const float segment = 0.3f * width;
    const float x = min.x + (std::sin(2.0f * static_cast<float>(ImGui::GetTime())) * 0.5f + 0.5f) * (width - segment);
    draw->AddRectFilled(ImVec2(x, min.y), ImVec2(x + segment, min.y + height), ImGui::GetColorU32(ImGuiCol_ButtonActive), 3);
    ImGui::Dummy(ImVec2(width, height));
}

bool buttonPair(const char* firstKey, bool firstEnabled, const char* secondKey, bool* second) {
    return SecurityButtonRow(tr(firstKey), firstEnabled, tr(secondKey), second);
}

EncryptDialogAction encryptDialog(EncryptDialogsState& state, const EncryptDialogsView& view) {
    OverlayDialogOptions options;
    options.kind = 1;
    options.width = 480;
    options.idSuffix = "encrypt";
    options.title = tr(state.phase == 2 ? "wiz_pin_title" : "settings_encrypt_wallet");
    options.open = state.phase == 1 ? nullptr : &state.showEncrypt;
    if (!BeginOverlayDialog(options)) return EncryptDialogAction::None;
    EncryptDialogAction action = EncryptDialogAction::None;
    const std::string& status = *view.status;
    if (state.phase == 0) {
        warningRow("wiz_encrypt_warning");
        ui::TextWrappedWhole(tr("enc_desc"));
        ImGui::Spacing();
        passwordField("wiz_passphrase", "##enc_pass", state.passphrase, sizeof state.passphrase);
        passwordField("enc_confirm", "##enc_confirm", state.confirm, sizeof state.confirm);
        PassphraseStrengthMeter(state.passphrase, view.uiScale);
        if (!status.empty()) ImGui::TextColored(kAmber, "%s", status.c_str());
        ImGui::Spacing();
        bool cancel = false;
        if (buttonPair("settings_encrypt_wallet", CanEncrypt(state, view.busy), "cancel", &cancel)) {
            action = EncryptDialogAction::Encrypt;
        }
        if (cancel) {
            sodium_memzero(state.passphrase, sizeof state.passphrase);
            sodium_memzero(state.confirm, sizeof state.confirm);
            state.showEncrypt = false;
        }
    } else if (state.phase == 1) {
        ImGui::TextUnformatted(view.busy ? tr("enc_encrypting") : status.c_str());
        ImGui::Spacing();
        indeterminateBar(view.uiScale);
        if (!status.empty()) ImGui::TextColored(ImVec4(1, 1, 1, 0.6f), "%s", status.c_str());
        ImGui::Spacing();
        ImGui::TextColored(ImVec4(1, 1, 1, 0.4f), "%s", tr("enc_wait"));
    } else {
        ImGui::TextColored(kGreen, "\xEE\xA1\xAC %s", tr("enc_success"));
        ImGui::Spacing();
        ui::TextWrappedWhole(tr("enc_pin_desc"));
        ImGui::Spacing();
        passwordField("wiz_pin_label", "##enc_dlg_pin", state.pin, sizeof state.pin, ImGuiInputTextFlags_CharsDecimal);
        passwordField("wiz_pin_confirm", "##enc_dlg_pin_confirm", state.pinConfirm, sizeof state.pinConfirm,
                      ImGuiInputTextFlags_CharsDecimal);
        ShortPinWarning(state.pin);
        if (!state.pinError.empty()) ImGui::TextColored(kAmber, "%s", state.pinError.c_str());
        ImGui::Spacing();
        bool skip = false;
        if (buttonPair("settings_set_pin", CanSetStepPin(state), "wiz_skip", &skip)) action = EncryptDialogAction::SetPin;
        if (skip) action = EncryptDialogAction::SkipPin;
    }
    EndOverlayDialog();
    return action;
}

EncryptDialogAction changeDialog(EncryptDialogsState& state, const EncryptDialogsView& view) {
    OverlayDialogOptions options;
    options.kind = 1;
    options.width = 460;
    options.idSuffix = "changepass";
    options.title = tr("change_pass_title");
    options.open = &state.showChange;
    if (!BeginOverlayDialog(options)) return EncryptDialogAction::None;
    EncryptDialogAction action = EncryptDialogAction::None;
    warningRow("wiz_encrypt_warning");
    passwordField("change_pass_current", "##chg_old", state.changeCurrent, sizeof state.changeCurrent);
    passwordField("change_pass_new", "##chg_new", state.changeNew, sizeof state.changeNew);
    passwordField("change_pass_confirm", "##chg_confirm", state.changeConfirm, sizeof state.changeConfirm);
    PassphraseStrengthMeter(state.changeNew, view.uiScale);
    if (!view.status->empty()) ImGui::TextColored(kAmber, "%s", view.status->c_str());
    ImGui::Spacing();
    bool cancel = false;
    if (buttonPair("change_pass_title", CanChangePassphrase(state, view.busy), "cancel", &cancel)) {
        action = EncryptDialogAction::ChangePassphrase;
    }
    if (cancel) state.showChange = false;
    EndOverlayDialog();
    return action;
}

}  // namespace

bool CanEncrypt(const EncryptDialogsState& state, bool busy) {
    return std::strlen(state.passphrase) >= 8 && std::strcmp(state.passphrase, state.confirm) == 0 && !busy;
}

bool CanSetStepPin(const EncryptDialogsState& state) {
    return security::SecureVault::isValidPin(state.pin) && std::strcmp(state.pin, state.pinConfirm) == 0 &&
           state.hasKeptPassphrase && !state.pinBusy;
}

bool CanChangePassphrase(const EncryptDialogsState& state, bool busy) {
    return state.changeCurrent[0] != '\0' && std::strlen(state.changeNew) >= 8 &&
           std::strcmp(state.changeNew, state.changeConfirm) == 0 && !busy;
}

EncryptDialogAction RenderEncryptDialogs(EncryptDialogsState& state, const EncryptDialogsView& view) {
    EncryptDialogAction action = EncryptDialogAction::None;
    if (state.showEncrypt) action = encryptDialog(state, view);
    if (state.showChange) {
        const EncryptDialogAction change = changeDialog(state, view);
        if (change != EncryptDialogAction::None) action = change;
    }
    // However it was closed, a closed dialog keeps no passphrase.
    if (!state.showChange) {
        sodium_memzero(state.changeCurrent, sizeof state.changeCurrent);
        sodium_memzero(state.changeNew, sizeof state.changeNew);
        sodium_memzero(state.changeConfirm, sizeof state.changeConfirm);
    }
    return action;
}

}  // namespace zentara::ui
