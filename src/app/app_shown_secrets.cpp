// Seed phrases and keys on screen: each place that shows one lets it go (wiped) once its page or
// dialog is left, the window locks, or nobody has touched the program for a minute.
#include <imgui.h>
#include <imgui_internal.h>

#include "app/app.h"
#include "ui/dialogs/key_export.h"
#include "ui/pages/settings_lite_wallet.h"
#include "ui/pages/settings_page_state.h"
#include "ui/widgets/secret_input.h"
#include "util/logger.h"

namespace zentara {

namespace {

// A key typed into a field also lives in Dear ImGui's copy of the text being edited; the field
// lets go of the keyboard first, so that its copy can be wiped too. Not under the lock screen,
// whose own field is taking the keyboard.
void forgetEditedText(ui::ShownSecretEnd end) {
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (!context) return;
    const bool editing = context->ActiveId != 0 && context->ActiveId == context->InputTextState.ID;
    if (editing && end != ui::ShownSecretEnd::Locked) ImGui::ClearActiveID();
    ui::wipeImGuiEditCopy();
}

}  // namespace

// Before the frame is drawn, so that a secret due to go is never drawn once more; a frame
// count of what drew the settings card last tells whether its page and tab are still shown.
void App::hideShownSecretsWhenDue() {
    // The screenshot sweep stages these screens itself and nobody types meanwhile.
    if (sweep_.active()) return;
    ui::LiteWalletSectionState& card = ui::PageState().lite;
    ui::ShownSecretWatch::Frame frame;
    frame.lockScreenUp = walletLockScreenUp();
    frame.lastInput = last_input_;
    frame.now = securityNow();
    const auto settle = [&](ui::ShownSecretWatch& watch, const char* what, bool held, bool drawnLastFrame, auto hide) {
        frame.held = held;
        frame.drawnLastFrame = drawnLastFrame;
        const ui::ShownSecretEnd end = watch.decide(frame);
        if (end == ui::ShownSecretEnd::Keep) return;
        hide(end);
        forgetEditedText(end);
        DEBUG_LOG("[App] Hid and wiped the %s on screen: %s\n", what, ui::shownSecretEndName(end));
    };

    settle(shown_secrets_.liteCard, card.revealedIsSeed ? "seed phrase" : "private keys", !card.revealedSecret.empty(),
           card.revealedDrawnFrame + 1 >= ImGui::GetFrameCount(), [&card](ui::ShownSecretEnd end) {
               // Leaving the card takes what was typed into it along, as closing the wallet does.
               if (end == ui::ShownSecretEnd::Idle) {
                   ui::HideLiteSecret(card);
               } else {
                   ui::LeaveLiteSection(card);
               }
           });
    // The App's dialogs are drawn whenever they are open: closing them is leaving them, and
    // closing wipes what they hold.
    settle(shown_secrets_.seedBackup, "seed phrase", !seed_phrase_.empty(), true,
           [this](ui::ShownSecretEnd) { resetSeedBackup(); });
    settle(shown_secrets_.exportKey, "private key", export_key_.key[0] != '\0', true,
           [this](ui::ShownSecretEnd) { closeExportKeyDialog(); });
    settle(shown_secrets_.importKey, "typed key", show_import_key_ && import_key_.revealed && import_key_.key[0] != '\0',
           true, [this](ui::ShownSecretEnd) { closeImportKeyDialog(); });
    settle(shown_secrets_.keyExport, "exported key", ui::KeyExportDialog::isOpen() && !ui::KeyExportDialog::key().empty(),
           true, [](ui::ShownSecretEnd) { ui::KeyExportDialog::hide(); });
}

}  // namespace zentara
