#pragma once

#include <atomic>
#include <functional>
#include <string>

#include <imgui.h>

#include "data/settings.h"
#include "ui/pages/first_run_wizard_rules.h"

namespace zentara::ui {

// The wizard's file-level state; it lives for the run and a later run starts with what the
// last one left.
struct FirstRunWizardState {
    bool loaded = false;
    float blurLevel = 1.5f;
    bool themeEffects = true;
    float uiOpacity = 1.0f;
    bool lowSpec = false;
    bool scanline = true;
    std::string balanceLayout = "classic";
    int languageIndex = 0;
    bool snapshotValid = false;
    float savedBlurLevel = 0.0f;
    float savedUiOpacity = 0.0f;
    bool savedThemeEffects = false;
    bool savedScanline = false;
    float appearanceCardHeight = 0.0f;
    float bootstrapCardHeight = 0.0f;
    float contentHeight = 0.0f;
    float scrollOffset = 0.0f;
    double lastDaemonCheck = -10.0;
    std::atomic<bool> daemonCheckInFlight{false};
    std::atomic<bool> externalDaemonDetected{false};
    bool skipArmed = false;
};
FirstRunWizardState& WizardState();

// The encryption step's entry buffers; the four are zero-filled by both finishing actions.
struct WizardSecrets {
    char passphrase[256] = {};
    char confirm[256] = {};
    char pin[16] = {};
    char pinConfirm[16] = {};

    WizardSecrets() = default;
    WizardSecrets(const WizardSecrets&) = delete;
    WizardSecrets& operator=(const WizardSecrets&) = delete;
    ~WizardSecrets();
};

// What the wizard needs of the App. Pointers may be null.
struct FirstRunWizardContext {
    int* phase = nullptr;
    zentara::Settings* settings = nullptr;
    bool* consoleScanline = nullptr;
    ImTextureID logo = nullptr;
    int logoWidth = 0;
    int logoHeight = 0;
    WizardSecrets* secrets = nullptr;
    std::string* encryptionStatus = nullptr;
    bool encryptionInProgress = false;
    bool walletEncrypted = false;
    // Takes the pair for the encryption that runs later, outside the wizard; both strings are
    // wiped by the callee. Empty: Encrypt & Continue stays disabled.
    std::function<void(std::string& passphrase, std::string& pin)> queueEncryption;
    // Step 2.
    bool embeddedDaemonRunning = false;
    std::string daemonStatusText;
    bool stopInProgress = false;
    std::string stopStatus;
    std::function<void()> stopExternalDaemon;
};

// One frame of the wizard over the whole window; the clicked actions are carried out.
void RenderFirstRunWizard(const FirstRunWizardContext& context);

// The appearance step's choices applied and stored (low-spec on or off, and Continue).
void WizardApplyLowSpec(FirstRunWizardState& state, zentara::Settings* settings, bool* consoleScanline);
void WizardStoreAppearance(const FirstRunWizardState& state, zentara::Settings& settings);
// Copies the settings in and applies them, once per run of the process.
void WizardLoad(FirstRunWizardState& state, const zentara::Settings& settings, bool* consoleScanline);

// Encrypt & Continue: queues the pair, zero-fills the buffers, stores `encryption_pending` and
// `wizard_completed`, and ends the wizard. Skip: the first click only arms.
void WizardEncryptAndContinue(const FirstRunWizardContext& context);
void WizardSkipEncryption(FirstRunWizardState& state, const FirstRunWizardContext& context);

}  // namespace zentara::ui
