#pragma once

#include <string>

#include <imgui.h>

namespace zentara::ui {

// The lock screen's own fields (the App keeps them; secrets are zeroed by whoever takes them).
struct LockScreenState {
    bool usePin = false;
    bool inputFocused = false;
    char pin[16] = {};
    char passphrase[256] = {};
};

// What the lock screen reads and counts down.
struct LockScreenView {
    bool hasVault = false;
    bool busy = false;
    float* lockoutRemaining = nullptr;
    std::string* error = nullptr;
    float* errorTimer = nullptr;
    ImTextureID logo = nullptr;
    int logoWidth = 0;
    int logoHeight = 0;
    float uiScale = 1.0f;
};

enum class LockScreenSubmit { None, Pin, Passphrase };

// Covers the window while the wallet is locked. Returns what the user submitted this frame;
// the submitted text stays in its field for the caller to take and zero.
LockScreenSubmit RenderLockScreen(LockScreenState& state, const LockScreenView& view);

}  // namespace zentara::ui
