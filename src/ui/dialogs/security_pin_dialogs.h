#pragma once

#include <string>

namespace zentara::ui {

// The Set, Change and Remove PIN dialogs' fields; they share the status line and busy flag.
struct PinDialogsState {
    bool showSet = false;
    bool showChange = false;
    bool showRemove = false;
    char newPin[16] = {};
    char confirmPin[16] = {};
    char currentPin[16] = {};
    char passphrase[256] = {};
    std::string status;
    bool busy = false;
};

enum class PinDialogAction { None, Set, Change, Remove };

// Draws whichever dialog is open; a pressed action button is returned with its fields still
// filled, for the caller to copy and zero. A dialog that closed has its fields zeroed here.
PinDialogAction RenderPinDialogs(PinDialogsState& state);

// Whether each action button may be pressed.
bool CanSetPin(const PinDialogsState& state);
bool CanChangePin(const PinDialogsState& state);
bool CanRemovePin(const PinDialogsState& state);

}  // namespace zentara::ui
