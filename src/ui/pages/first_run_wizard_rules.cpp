/*
 * Turns the wizard's phase number into the step and card style to draw, and judges the text typed
 * into the encryption form. The functions keep no state of their own; only the messages come from
 * elsewhere, the shared I18n instance. StepStyle builds on ActiveStep, StrengthFill on
 * RatePassphrase and CheckEncryptionForm on IsValidPin, so a changed range or limit carries
 * through to the dependent result.
 */
#include "ui/pages/first_run_wizard_rules.h"

#include <algorithm>

#include "i18n/i18n.h"
#include "i18n/text_format.h"

namespace zentara::ui::wizard {

bool WizardShown(int phase) { return phase != None && phase != Finished; }

// Phase numbers do not follow step order: Appearance is phase 4 yet belongs to step 1, so phases
// must not be compared directly to tell which step comes first.
int ActiveStep(int phase) {
    if (phase >= Bootstrap && phase <= BootstrapFailed) return 2;
    if (phase >= Encryption && phase <= PinSetup) return 3;
    return 1;
}

CardStyle StepStyle(int step, int phase) {
    const int active = ActiveStep(phase);
    if (step == active) return CardStyle::Active;
    if (step < active && step != 3) return CardStyle::Completed;
    return CardStyle::Pending;
}

Strength RatePassphrase(std::size_t length) {
    if (length >= 16) return Strength::Strong;
    if (length >= 12) return Strength::Good;
    if (length >= 8) return Strength::Fair;
    return Strength::Weak;
}

const char* StrengthKey(Strength strength) {
    switch (strength) {
        case Strength::Strong:
            return "wiz_strength_strong";
        case Strength::Good:
            return "wiz_strength_good";
        case Strength::Fair:
            return "wiz_strength_fair";
        case Strength::Weak:
            break;
    }
    return "wiz_strength_weak";
}

float StrengthFill(std::size_t length) {
    if (length == 0) return 0.0f;
    switch (RatePassphrase(length)) {
        case Strength::Strong:
            return 1.0f;
        case Strength::Good:
            return 0.75f;
        case Strength::Fair:
            return 0.5f;
        case Strength::Weak:
            break;
    }
    return 0.25f;
}

bool IsValidPin(std::string_view pin) {
    return pin.size() >= 4 && pin.size() <= 8 &&
           std::all_of(pin.begin(), pin.end(), [](char c) { return c >= '0' && c <= '9'; });
}

EncryptionCheck CheckEncryptionForm(std::string_view passphrase, std::string_view confirm, std::string_view pin,
                                    std::string_view pinConfirm, bool encryptionInProgress) {
    I18n& i18n = I18n::instance();
    EncryptionCheck check;
    const std::size_t length = passphrase.size();
    // An empty passphrase gets no message although it still blocks canEncrypt, so an untouched
    // form shows no error. A mismatch is reported once the confirm field has text.
    if (length >= 1 && length <= 7) {
        check.passphraseError = formatText(i18n.translate("wiz_pass_too_short"), length);
    } else if (length >= 8 && !confirm.empty() && confirm != passphrase) {
        check.passphraseError = i18n.translate("wiz_pass_mismatch");
    }
    if (!pin.empty() && !IsValidPin(pin)) {
        check.pinError = i18n.translate("wiz_pin_invalid");
    } else if (!pinConfirm.empty() && pinConfirm != pin) {
        check.pinError = i18n.translate("wiz_pin_mismatch");
    }
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    // The emptiness test must come first, as front() and back() are undefined on an empty view.
    check.spaces = !passphrase.empty() && (blank(passphrase.front()) || blank(passphrase.back()));
    // The PIN is optional: an empty one passes, "12" fails on length, and "1234" needs the same
    // text in pinConfirm.
    const bool pinOk = pin.empty() || (IsValidPin(pin) && pin == pinConfirm);
    check.canEncrypt = length >= 8 && !check.spaces && passphrase == confirm && pinOk && !encryptionInProgress;
    return check;
}

}  // namespace zentara::ui::wizard
