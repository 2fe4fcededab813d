// The App's side of the screenshot sweep (src/sweep): its page set directly, its own dialogs put
// up and taken down as their controls leave them, and the demo wallet installed into its state.
#include <sodium.h>

#include "app/app.h"
#include "sweep/sweep_demo.h"

namespace zentara {

// Puts the App's own state where the screenshot sweep wants it. stageSweepSurface raises a dialog
// with up true and takes it down with up false; on the way down the buffers that hold typed
// secrets are also wiped. The demo functions pass the App's state, status text and settings on to
// the DemoWallet held by sweep_, so enterSweepDemoState and leaveSweepDemoState work on the same
// objects and belong together as a pair.
void App::showSweepPage(int32_t page) {
    page_fade_ = 1.0f;
    current_page_ = page;
    last_page_ = page;
}

void App::stageSweepSurface(sweep::AppSurface surface, bool up) {
    using sweep::AppSurface;
    // The PIN dialogs share one state, so a pointer to member picks which flag to set. Opening
    // returns before the wipe; closing wipes all the buffers, whichever dialog was up.
    auto pinDialog = [this, up](bool ui::PinDialogsState::*flag) {
        ui::PinDialogsState& dialogs = pin_dialogs_;
        dialogs.*flag = up;
        if (up) return;
        dialogs.status.clear();
        // sodium_memzero is not optimised away as a plain memset may be. The sizeof covers the
        // whole buffer only while these members are arrays.
        sodium_memzero(dialogs.newPin, sizeof dialogs.newPin);
        sodium_memzero(dialogs.confirmPin, sizeof dialogs.confirmPin);
        sodium_memzero(dialogs.currentPin, sizeof dialogs.currentPin);
        sodium_memzero(dialogs.passphrase, sizeof dialogs.passphrase);
    };
    // There is no default: a surface without a case of its own changes nothing.
    switch (surface) {
        case AppSurface::ImportKey:
        case AppSurface::ImportViewingKey:
            if (up) {
                // One dialog serves both imports, so the kind is set before the dialog is shown:
                // ImportKey gives false, ImportViewingKey gives true.
                import_key_.viewing = surface == AppSurface::ImportViewingKey;
                show_import_key_ = true;
            } else {
                closeImportKeyDialog();
                if (surface == AppSurface::ImportViewingKey) import_key_.viewing = false;
            }
            break;
        case AppSurface::ExportKey:
            if (up) {
                show_export_key_ = true;
            } else {
                closeExportKeyDialog();
            }
            break;
        case AppSurface::Backup:
            show_backup_ = up;
            if (!up) backup_message_.clear();
            break;
        case AppSurface::Faq: faq_open_ = up; break;
        case AppSurface::Encrypt: {
            ui::EncryptDialogsState& dialogs = encrypt_dialogs_;
            // The phase goes back to 0 both ways, so neither an earlier use nor this one leaves
            // the dialog part-way through.
            dialogs.phase = 0;
            dialogs.showEncrypt = up;
            if (up) break;
            encryption_status_.clear();
            sodium_memzero(dialogs.passphrase, sizeof dialogs.passphrase);
            sodium_memzero(dialogs.confirm, sizeof dialogs.confirm);
            break;
        }
        case AppSurface::ChangePassphrase: {
            ui::EncryptDialogsState& dialogs = encrypt_dialogs_;
            dialogs.showChange = up;
            if (up) break;
            encryption_status_.clear();
            sodium_memzero(dialogs.changeCurrent, sizeof dialogs.changeCurrent);
            sodium_memzero(dialogs.changeNew, sizeof dialogs.changeNew);
            sodium_memzero(dialogs.changeConfirm, sizeof dialogs.changeConfirm);
            break;
        }
        case AppSurface::Decrypt:
            // Reset on opening as well as on closing, so nothing of an earlier run shows.
            decrypt_state_.reset();
            show_decrypt_dialog_ = up;
            if (!up) sodium_memzero(decrypt_passphrase_, sizeof decrypt_passphrase_);
            break;
        case AppSurface::PinSetup: pinDialog(&ui::PinDialogsState::showSet); break;
        case AppSurface::PinChange: pinDialog(&ui::PinDialogsState::showChange); break;
        case AppSurface::PinRemove: pinDialog(&ui::PinDialogsState::showRemove); break;
        case AppSurface::Antivirus: show_antivirus_help_ = up; break;
        case AppSurface::SwitchStopNode:
            if (up) {
                switch_pending_target_ = "wallet-savings.dat";
            } else {
                switch_pending_target_.clear();
            }
            switch_confirm_requested_ = up;
            break;
        case AppSurface::SwitchProgress:
            // Only the phase and the flag are stored; no wallet switch is started here.
            switch_phase_.store(up ? 1 : 0);
            wallet_switch_in_progress_.store(up);
            break;
        case AppSurface::About: show_about_ = up; break;
        case AppSurface::SettingsWindow: show_settings_window_ = up; break;
        case AppSurface::SeedBackup:
            if (!up) {
                resetSeedBackup();
                break;
            }
            // Marked as asked, so the dialog never asks the wallet; a loaded phrase is kept.
            seed_requested_ = true;
            seed_loading_ = false;
            show_seed_backup_ = true;
            seed_message_.clear();
            if (seed_phrase_.empty()) seed_phrase_ = sweep::kSweepDemoSeedPhrase;
            break;
    }
}

void App::applySweepBaseline() {
    sweep::DemoWallet::applyBaseline(state_);
    // The wizard stage lies outside state_, so the demo wallet's baseline cannot reach it.
    wizard_stage_ = 0;
}

// The settings go over as a plain pointer, null when there are none; the App keeps ownership.
void App::enterSweepDemoState() {
    sweep_.demoWallet().enter(state_, status_text_, settings_.get());
    wizard_stage_ = 0;
    loadDemoChatData();
}

void App::leaveSweepDemoState() { sweep_.demoWallet().leave(state_, status_text_, settings_.get()); }

// The id is made anew on each call, so the demo chat has no fixed secret.
void App::loadDemoChatData() { sweep::DemoWallet::loadChat(chat_store_, makeRandomId("demo-chat:", 24)); }

void App::installSweepDemoAddressBook() {
    // The scope id is read at each call, so the demo contacts go with the wallet in use then.
    sweep_.demoWallet().installAddressBook(address_book_, walletScopeId());
}

void App::restoreSweepAddressBook() { sweep_.demoWallet().restoreAddressBook(address_book_, settings_.get()); }

}  // namespace zentara
