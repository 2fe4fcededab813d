/*
 * Draws the three PIN forms and reports a pressed action button as a return value; the change
 * itself is left to the caller. On each frame the render function goes through the three show
 * flags, builds every open form from the shared helpers, and asks the matching predicate whether
 * its button is enabled. The forms share one state struct, PIN buffers included, so a form wipes
 * the buffers it uses on the frame it turns out to be closed.
 */
#include "ui/dialogs/security_pin_dialogs.h"

#include <sodium.h>

#include <cstring>

#include <imgui.h>

#include "i18n/i18n.h"
#include "security/secure_vault.h"
#include "ui/dialogs/security_dialog_parts.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/secret_input.h"
#include "ui/widgets/text_widgets.h"

namespace zentara::ui {

namespace {

// Taking the array by reference keeps its length in the type, so sizeof yields 16 and not a
// pointer's size: 15 characters and the terminator. ImGui's decimal filter also admits . + - * /,
// so whether a new PIN is acceptable rests on isValidPin, not on this filter.
void pinField(const char* labelKey, const char* id, char (&buffer)[16]) {
    ImGui::TextUnformatted(tr(labelKey));
    ImGui::SetNextItemWidth(-1);
    InputSecret(id, buffer, sizeof buffer, ImGuiInputTextFlags_Password | ImGuiInputTextFlags_CharsDecimal);
}

void statusLine(const PinDialogsState& state) {
    if (!state.status.empty()) ImGui::TextColored(ImVec4(1.0f, 0.7f, 0.0f, 1.0f), "%s", state.status.c_str());
    ImGui::Spacing();
}

// The dialog's action and Cancel, which closes it as Escape does.
bool actionRow(const char* labelKey, bool enabled, bool& show) {
    bool cancel = false;
    const bool pressed = SecurityButtonRow(tr(labelKey), enabled, tr("cancel"), &cancel);
    // Clearing the flag here lets the caller's check after EndOverlayDialog wipe the fields in the
    // same frame. Cancel also beats a simultaneous press, so no action is returned for fields that
    // were just zeroed.
    if (cancel) show = false;
    return pressed && !cancel;
}

bool beginDialog(const char* titleKey, bool* open, float width, const char* id) {
    OverlayDialogOptions options;
    options.title = tr(titleKey);
    options.open = open;
    options.kind = 1;
    options.width = width;
    options.idSuffix = id;
    return BeginOverlayDialog(options);
}

}  // namespace

bool CanSetPin(const PinDialogsState& state) {
    return state.passphrase[0] != '\0' && security::SecureVault::isValidPin(state.newPin) &&
           std::strcmp(state.newPin, state.confirmPin) == 0 && !state.busy;
}

// The current PIN is checked for length alone: "123" keeps the button disabled, "1234" does not.
// Whether it is the right PIN is not decided here.
bool CanChangePin(const PinDialogsState& state) {
    return std::strlen(state.currentPin) >= 4 && security::SecureVault::isValidPin(state.newPin) &&
           std::strcmp(state.newPin, state.confirmPin) == 0 && !state.busy;
}

bool CanRemovePin(const PinDialogsState& state) { return std::strlen(state.currentPin) >= 4 && !state.busy; }

PinDialogAction RenderPinDialogs(PinDialogsState& state) {
    PinDialogAction action = PinDialogAction::None;
    if (state.showSet) {
        if (beginDialog("settings_set_pin", &state.showSet, 420, "pinsetup")) {
            ui::TextWrappedWhole(tr("pin_setup_desc"));
            ImGui::Spacing();
            ImGui::TextUnformatted(tr("pin_wallet_passphrase"));
            ImGui::SetNextItemWidth(-1);
            InputSecret("##pin_passphrase", state.passphrase, sizeof state.passphrase, ImGuiInputTextFlags_Password);
            pinField("pin_new_label", "##pin_new", state.newPin);
            pinField("wiz_pin_confirm", "##pin_confirm", state.confirmPin);
            ShortPinWarning(state.newPin);
            statusLine(state);
            if (actionRow("settings_set_pin", CanSetPin(state), state.showSet)) action = PinDialogAction::Set;
            EndOverlayDialog();
        }
        // This sits outside the begin check so that it also runs when the overlay was closed and
        // drew nothing. It stays inside the outer showSet test because the PIN buffers are shared:
        // wiping on every frame with showSet false would erase what is being typed into another
        // form.
        if (!state.showSet) {
            sodium_memzero(state.passphrase, sizeof state.passphrase);
            sodium_memzero(state.newPin, sizeof state.newPin);
            sodium_memzero(state.confirmPin, sizeof state.confirmPin);
        }
    }
    if (state.showChange) {
        if (beginDialog("settings_change_pin", &state.showChange, 420, "pinchange")) {
            ui::TextWrappedWhole(tr("pin_change_desc"));
            ImGui::Spacing();
            pinField("pin_current_label", "##pin_old", state.currentPin);
            pinField("pin_new_label", "##pin_change_new", state.newPin);
            pinField("pin_confirm_new_label", "##pin_change_confirm", state.confirmPin);
            ShortPinWarning(state.newPin);
            statusLine(state);
            if (actionRow("settings_change_pin", CanChangePin(state), state.showChange)) action = PinDialogAction::Change;
            EndOverlayDialog();
        }
        if (!state.showChange) {
            sodium_memzero(state.currentPin, sizeof state.currentPin);
            sodium_memzero(state.newPin, sizeof state.newPin);
            sodium_memzero(state.confirmPin, sizeof state.confirmPin);
        }
    }
    if (state.showRemove) {
        if (beginDialog("settings_remove_pin", &state.showRemove, 400, "pinremove")) {
            ui::TextWrappedWhole(tr("pin_remove_desc"));
            ImGui::Spacing();
            pinField("pin_current_label", "##pin_remove", state.currentPin);
            statusLine(state);
            if (actionRow("settings_remove_pin", CanRemovePin(state), state.showRemove)) action = PinDialogAction::Remove;
            EndOverlayDialog();
        }
        if (!state.showRemove) sodium_memzero(state.currentPin, sizeof state.currentPin);
    }
    return action;
}

}  // namespace zentara::ui
