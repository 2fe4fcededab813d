#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The first-run wizard's rules apart from its drawing: the phases, which step each phase
// shows, and the encryption step's checks.
namespace zentara::ui::wizard {

// Held as an int by the App; a run starts in Appearance.
enum WizardPhase : int {
    None = 0,
    Bootstrap = 1,
    BootstrapRunning = 2,
    BootstrapFailed = 3,
    Appearance = 4,
    Encryption = 5,
    EncryptionRunning = 6,
    PinSetup = 7,
    Finished = 8,
};

enum class CardStyle : int { Pending = 0, Active = 1, Completed = 2 };

// The wizard draws (instead of the main window) in every phase but None and Finished.
bool WizardShown(int phase);
// 2 in phases 1-3, 3 in phases 5-7, 1 otherwise.
int ActiveStep(int phase);
// Steps before the active one are completed, later ones pending; step 3 never completes.
CardStyle StepStyle(int step, int phase);

// Passphrase strength by length in bytes.
enum class Strength : int { Weak, Fair, Good, Strong };
Strength RatePassphrase(std::size_t length);
const char* StrengthKey(Strength strength);
// Share of the bar the level fills (0 for an empty passphrase, which draws none).
float StrengthFill(std::size_t length);

struct EncryptionCheck {
    std::string passphraseError;  // too short, or mismatch (translated)
    std::string pinError;         // invalid or mismatch (translated)
    bool spaces = false;          // leading or trailing space or tab
    bool canEncrypt = false;
};
EncryptionCheck CheckEncryptionForm(std::string_view passphrase, std::string_view confirm, std::string_view pin,
                                    std::string_view pinConfirm, bool encryptionInProgress);

// 4 to 8 characters, digits only.
bool IsValidPin(std::string_view pin);

}  // namespace zentara::ui::wizard
