#pragma once

#include <string>

namespace zentara::ui {

// The encrypt-wallet dialog (form, progress, PIN step) and the change-passphrase dialog.
struct EncryptDialogsState {
    bool showEncrypt = false;
    int phase = 0;  // 0 form, 1 encrypting, 2 PIN step
    char passphrase[256] = {};
    char confirm[256] = {};
    char pin[16] = {};
    char pinConfirm[16] = {};
    std::string pinError;
    bool pinBusy = false;
    bool hasKeptPassphrase = false;  // the PIN step has the passphrase of the encrypt click

    bool showChange = false;
    char changeCurrent[256] = {};
    char changeNew[256] = {};
    char changeConfirm[256] = {};
};

// What the flows show: the busy flag and status line of the encryption and passphrase change.
struct EncryptDialogsView {
    bool busy = false;
    const std::string* status = nullptr;
    float uiScale = 1.0f;
};

enum class EncryptDialogAction { None, Encrypt, SetPin, SkipPin, ChangePassphrase };

EncryptDialogAction RenderEncryptDialogs(EncryptDialogsState& state, const EncryptDialogsView& view);

bool CanEncrypt(const EncryptDialogsState& state, bool busy);
bool CanSetStepPin(const EncryptDialogsState& state);
bool CanChangePassphrase(const EncryptDialogsState& state, bool busy);

}  // namespace zentara::ui
