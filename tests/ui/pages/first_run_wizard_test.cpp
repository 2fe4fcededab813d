/*
 * Runs the first-run wizard's actions and drawing against local settings, secrets and a phase
 * variable. The action tests call a function directly, then check the objects it was given and the
 * settings file it wrote. The encryption step is replaced by a callback that records what it
 * receives, so no wallet is encrypted. The last test draws the phases in a headless ImGui and also
 * reads the state that WizardState() keeps between frames.
 */
#include "ui/pages/first_run_wizard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "data/settings.h"
#include "support/test_env.h"
#include "ui/pages/secret_buffers.h"
#include "ui/render/imgui_acrylic.h"
#include "ui/theme/theme_effects.h"
#include "ui/widgets/imgui_headless.h"

namespace zentara::ui {
namespace {

using namespace wizard;

using test::allZero;

// Reads the file from disk on every call, so a check sees what was really stored and not just the
// Settings object in memory. Parsing throws if the content is not valid JSON, which fails the
// test.
nlohmann::json savedFile() { return nlohmann::json::parse(test::readFile(zentara::Settings::getDefaultPath())); }

struct Queued {
    int calls = 0;
    std::string passphrase;
    std::string pin;
};

// The context holds pointers to the arguments, and its callback holds a reference to `queued`, so
// all of them must outlive it. Actions move the wizard on by writing through `phase`, which the
// test then reads directly.
FirstRunWizardContext contextFor(int& phase, zentara::Settings& settings, WizardSecrets& secrets, std::string& status,
                                 Queued& queued) {
    FirstRunWizardContext context;
    context.phase = &phase;
    context.settings = &settings;
    context.secrets = &secrets;
    context.encryptionStatus = &status;
    context.queueEncryption = [&queued](std::string& passphrase, std::string& pin) {
        ++queued.calls;
        // Copies both strings, so the recorded pair can still be compared after the wizard has
        // wiped its own buffers.
        queued.passphrase = passphrase;
        queued.pin = pin;
    };
    return context;
}

TEST(FirstRunWizard, LowSpecOnThenOffBringsTheFourValuesBackAndStoresThem) {
    FirstRunWizardState state;
    state.blurLevel = 2.0f;
    state.uiOpacity = 0.6f;
    state.themeEffects = true;
    state.scanline = true;
    zentara::Settings settings;
    // The scanline switch exists twice, in the wizard state and in this separate flag, which is
    // passed by pointer. The checks below follow this one.
    bool scanline = true;

    // The caller flips `lowSpec` first, and WizardApplyLowSpec then acts on the new value. Turning
    // it on must remember the four values set above, or turning it off could not bring back 2.0
    // and 0.6.
    state.lowSpec = true;
    WizardApplyLowSpec(state, &settings, &scanline);
    EXPECT_FLOAT_EQ(state.blurLevel, 0.0f);
    EXPECT_FLOAT_EQ(state.uiOpacity, 1.0f);
    EXPECT_FALSE(state.themeEffects);
    EXPECT_FALSE(scanline);
    // This is a process-wide instance, so the call reaches beyond the objects passed to it.
    EXPECT_FALSE(ThemeEffects::instance().enabled);
    EXPECT_TRUE(savedFile()["low_spec_mode"].get<bool>());
    EXPECT_FLOAT_EQ(savedFile()["window_opacity"].get<float>(), 1.0f);

    state.lowSpec = false;
    WizardApplyLowSpec(state, &settings, &scanline);
    EXPECT_FLOAT_EQ(state.blurLevel, 2.0f);
    EXPECT_FLOAT_EQ(state.uiOpacity, 0.6f);
    EXPECT_TRUE(state.themeEffects);
    EXPECT_TRUE(scanline);
    // The snapshot is used up by restoring it. Otherwise a second switch-off would overwrite
    // values changed in the meantime.
    EXPECT_FALSE(state.snapshotValid);
    const nlohmann::json saved = savedFile();
    EXPECT_FLOAT_EQ(saved["blur_multiplier"].get<float>(), 2.0f);
    EXPECT_FLOAT_EQ(saved["ui_opacity"].get<float>(), 0.6f);
    EXPECT_TRUE(saved["theme_effects_enabled"].get<bool>());
    EXPECT_TRUE(saved["scanline_enabled"].get<bool>());
    EXPECT_TRUE(saved["acrylic_enabled"].get<bool>());
    EXPECT_FALSE(saved["low_spec_mode"].get<bool>());

    // Off without a snapshot restores nothing; the opacity is never stored outside 0.3..1.
    state.uiOpacity = 0.1f;
    // With no snapshot left, 0.1 is not replaced by an older value. It is raised to the lower
    // limit when stored, so the file holds 0.3.
    WizardApplyLowSpec(state, &settings, &scanline);
    EXPECT_FLOAT_EQ(savedFile()["ui_opacity"].get<float>(), 0.3f);
}

TEST(FirstRunWizard, EncryptAndContinueQueuesThePairWipesTheBuffersAndFinishes) {
    int phase = Encryption;
    zentara::Settings settings;
    WizardSecrets secrets;
    std::string status;
    Queued queued;
    // snprintf limits the copy to the buffer's size and ends it with a zero byte, as the fixed
    // arrays need.
    std::snprintf(secrets.passphrase, sizeof(secrets.passphrase), "%s", "a good passphrase");
    std::snprintf(secrets.confirm, sizeof(secrets.confirm), "%s", "a good passphrase");
    std::snprintf(secrets.pin, sizeof(secrets.pin), "%s", "123456");
    std::snprintf(secrets.pinConfirm, sizeof(secrets.pinConfirm), "%s", "123456");
    // The context may be a temporary here, because the callback runs within this call and what it
    // points to lives in the test.
    WizardEncryptAndContinue(contextFor(phase, settings, secrets, status, queued));
    EXPECT_EQ(queued.calls, 1);
    EXPECT_EQ(queued.passphrase, "a good passphrase");
    EXPECT_EQ(queued.pin, "123456");
    // All four buffers are checked, since the confirmations hold the same secrets as the fields
    // they repeat.
    EXPECT_TRUE(allZero(secrets.passphrase));
    EXPECT_TRUE(allZero(secrets.confirm));
    EXPECT_TRUE(allZero(secrets.pin));
    EXPECT_TRUE(allZero(secrets.pinConfirm));
    // The wizard finishes as soon as the pair is handed over. The callback did no more than record
    // it, so the saved `encryption_pending` flag marks work still to be done.
    EXPECT_EQ(phase, Finished);
    const nlohmann::json saved = savedFile();
    EXPECT_TRUE(saved["encryption_pending"].get<bool>());
    EXPECT_TRUE(saved["wizard_completed"].get<bool>());
}

TEST(FirstRunWizard, TheFirstSkipOnlyArmsAndTheSecondFinishesWithoutQueuing) {
    int phase = Encryption;
    zentara::Settings settings;
    WizardSecrets secrets;
    std::string status;
    Queued queued;
    FirstRunWizardState state;
    std::snprintf(secrets.passphrase, sizeof(secrets.passphrase), "%s", "typed");
    const FirstRunWizardContext context = contextFor(phase, settings, secrets, status, queued);
    // The first call changes only `skipArmed` and the status text. The phase and the typed
    // passphrase stay, so the user can still go back to encrypting.
    WizardSkipEncryption(state, context);
    EXPECT_TRUE(state.skipArmed);
    EXPECT_EQ(phase, Encryption);
    EXPECT_EQ(status.rfind("Continue WITHOUT encryption?", 0), 0u);
    EXPECT_STREQ(secrets.passphrase, "typed");
    // The same state object has to be passed again, because the armed flag in it is what turns
    // this call into the confirmation.
    WizardSkipEncryption(state, context);
    EXPECT_FALSE(state.skipArmed);
    EXPECT_EQ(phase, Finished);
    EXPECT_EQ(queued.calls, 0);
    EXPECT_TRUE(allZero(secrets.passphrase));
    // A skip must store false here while still marking the wizard as completed, which sets it
    // apart from the encrypting path.
    EXPECT_FALSE(savedFile()["encryption_pending"].get<bool>());
    EXPECT_TRUE(savedFile()["wizard_completed"].get<bool>());
}

TEST(FirstRunWizard, EveryPhaseDrawsAndADownloadPhaseMovesOn) {
    test::HeadlessImGui imgui(ImVec2(1200, 900));
    zentara::Settings settings;
    WizardSecrets secrets;
    std::string status;
    Queued queued;
    for (int drawn : {Appearance, Bootstrap, BootstrapRunning, Encryption, PinSetup}) {
        for (bool encrypted : {false, true}) {
            // Starts afresh for each combination, because drawing may itself change the phase
            // through the context's pointer.
            int phase = drawn;
            FirstRunWizardContext context = contextFor(phase, settings, secrets, status, queued);
            context.walletEncrypted = encrypted;
            // Several frames in a row also cover drawing with the state and measured heights that
            // an earlier frame left behind.
            for (int i = 0; i < 3; ++i) imgui.frame([&] { RenderFirstRunWizard(context); });
            EXPECT_TRUE(WizardShown(phase) || phase == Finished) << drawn;
            // This phase must not stay on screen: with no download to wait for, it moves on to
            // Encryption within the three frames.
            if (drawn == BootstrapRunning) {
                EXPECT_EQ(phase, Encryption) << "no download runs in this edition";
            }
        }
    }
    EXPECT_TRUE(WizardState().loaded);
    EXPECT_GT(WizardState().appearanceCardHeight, 0.0f);
    EXPECT_GT(WizardState().contentHeight, 0.0f);
    // Nothing was clicked, so drawing alone, even of the encryption form, must not queue anything.
    EXPECT_EQ(queued.calls, 0);
}

}  // namespace
}  // namespace zentara::ui
