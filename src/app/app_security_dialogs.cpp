// The PIN dialogs, wallet encryption (at once or queued by the first-run wizard), its PIN step,
// and the passphrase change.
#include <imgui.h>
#include <sodium.h>

#include "app/app.h"
#include "app/guarded_call.h"
#include "i18n/i18n.h"
#include "rpc/rpc_trace.h"
#include "ui/shell/display_scale.h"
#include "ui/widgets/notifications.h"
#include "util/logger.h"

namespace zentara {

namespace {

// The node side of the encryption controller: one call per operation, errors as texts.
class WalletSecurityRpcAdapter final : public security::WalletSecurityController::RpcGateway {
public:
    // The client is borrowed and must outlive the adapter. The source text labels the calls made
    // through it.
    WalletSecurityRpcAdapter(rpc::RPCClient* client, std::string source) : client_(client), rpc_source_(std::move(source)) {}

    bool encryptWallet(const std::string& passphrase, std::string& error) override {
        return guardedCall(client_, rpc_source_, error, [&](rpc::RPCClient& c) {
            c.call("encryptwallet", nlohmann::json::array({passphrase}));
        });
    }
    bool unlockWallet(const std::string& passphrase, int seconds, std::string& error) override {
        return guardedCall(client_, rpc_source_, error, [&](rpc::RPCClient& c) {
            c.call("walletpassphrase", nlohmann::json::array({passphrase, seconds}));
        });
    }
    // As with the import below, the timeout is cast to an unsigned type and therefore must not be
    // negative.
    bool exportWallet(const std::string& fileName, int timeoutSeconds, std::string& error) override {
        return guardedCall(client_, rpc_source_, error, [&](rpc::RPCClient& c) {
            c.callWithTimeout("z_exportwallet", nlohmann::json::array({fileName}), static_cast<std::uint32_t>(timeoutSeconds));
        });
    }
    bool importWallet(const std::string& path, int timeoutSeconds, std::string& error) override {
        return guardedCall(client_, rpc_source_, error, [&](rpc::RPCClient& c) {
            c.callWithTimeout("z_importwallet", nlohmann::json::array({path}), static_cast<std::uint32_t>(timeoutSeconds));
        });
    }

private:
    rpc::RPCClient* client_;
    std::string rpc_source_;
};

// Lets the controller store a PIN without knowing the vault class. The pointer is borrowed, so the
// vault copy it points to has to live until the controller returns.
class WalletSecurityVaultAdapter final : public security::WalletSecurityController::VaultGateway {
public:
    explicit WalletSecurityVaultAdapter(const security::SecureVault* vault) : vault_(vault) {}
    // A null vault gives false, the same answer as a failed store, so the caller has one failure
    // case to handle.
    bool storePin(const std::string& pin, const std::string& passphrase) override {
        return vault_ && vault_->store(pin, passphrase);
    }

private:
    const security::SecureVault* vault_;
};

}  // namespace

// The status line is shared by the three PIN dialogs. Opening one clears it, so that a message
// from an earlier attempt in another dialog does not show up here.
void App::openSetPinDialog() {
    pin_dialogs_.status.clear();
    pin_dialogs_.showSet = true;
}

void App::openChangePinDialog() {
    pin_dialogs_.status.clear();
    pin_dialogs_.showChange = true;
}

void App::openRemovePinDialog() {
    pin_dialogs_.status.clear();
    pin_dialogs_.showRemove = true;
}

// The phase drives the dialog: 0 is the passphrase form, 1 is shown while the node encrypts, and 2
// offers the PIN. A normal run goes 0, 1, 2; a failed one goes 0, 1, 0. Opening has to set 0, or
// the dialog would resume where the last run stopped.
void App::openEncryptDialog() {
    encrypt_dialogs_.phase = 0;
    encrypt_dialogs_.showEncrypt = true;
}

void App::openChangePassphraseDialog() { encrypt_dialogs_.showChange = true; }

// Resets the workflow state first, so the dialog starts at the passphrase entry and not at the end
// of an earlier run.
void App::openDecryptDialog() {
    decrypt_state_.reset();
    show_decrypt_dialog_ = true;
}

void App::renderPinDialogs() { submitPinDialog(ui::RenderPinDialogs(pin_dialogs_)); }

// Kept apart from the drawing, so an action can be carried out without rendering a dialog.
void App::submitPinDialog(ui::PinDialogAction action) {
    switch (action) {
        case ui::PinDialogAction::Set: startSetPin(); break;
        case ui::PinDialogAction::Change: startChangePin(); break;
        case ui::PinDialogAction::Remove: startRemovePin(); break;
        case ui::PinDialogAction::None: break;
    }
}

// Checks the passphrase first and stores it under the PIN only if it is right; otherwise the vault
// would hold a passphrase that cannot open the wallet. There are two routes, the light wallet and
// the node. If neither can start, control falls through to the end, which wipes both secrets and
// frees the dialog.
void App::startSetPin() {
    pin_dialogs_.busy = true;
    pin_dialogs_.status = tr("sec_verifying_passphrase");
    std::string passphrase = pin_dialogs_.passphrase;
    std::string pin = pin_dialogs_.newPin;
    // The three fields are cleared at once, whatever happens next, so a failed attempt has to be
    // typed again in full.
    sodium_memzero(pin_dialogs_.passphrase, sizeof pin_dialogs_.passphrase);
    sodium_memzero(pin_dialogs_.newPin, sizeof pin_dialogs_.newPin);
    sodium_memzero(pin_dialogs_.confirmPin, sizeof pin_dialogs_.confirmPin);
    if (securityOnLightWallet()) {
        // The passphrase is checked without touching the lock: a wrong one leaves the wallet as
        // it was. A PIN that was stored locks it, as after a Set PIN on the node.
        std::string copy = passphrase;
        // One light unlock may be pending at a time, and the check is not started while another
        // is. The call gets a copy because the original is still needed afterwards: it is kept
        // with the PIN until the result is known. On this path busy stays true, as the attempt is
        // not over when the function returns.
        if (lite_unlock_kind_ == LiteUnlockKind::None && lite_wallet_->beginPassphraseCheckAsync(copy)) {
            lite_unlock_kind_ = LiteUnlockKind::SetPin;
            lite_unlock_secret_ = std::move(passphrase);
            lite_unlock_pin_ = std::move(pin);
            return;
        }
        security::secureWipe(copy);
    } else if (rpc_ && rpc_->isConnected() && worker_) {
        rpc::RPCClient* client = rpc_.get();
        // The vault is copied on the UI thread, so the job does not reach into vault_ while the UI
        // may be using it. The secrets are moved into the job, which then wipes them on its own
        // paths.
        worker_->post([this, client, vault = vaultCopy(), passphrase = std::move(passphrase),
                       pin = std::move(pin)]() mutable -> std::function<void()> {
            rpc::RpcSourceScope label("Security / PIN setup");
            try {
                // This unlock serves as the passphrase test, and five seconds are enough for it.
                // If the walletlock below fails, the unlock runs out by itself.
                client->call("walletpassphrase", nlohmann::json::array({passphrase, 5}));
            } catch (const std::exception&) {
                security::secureWipe(passphrase);
                security::secureWipe(pin);
                return [this] {
                    pin_dialogs_.status = tr("sec_incorrect_passphrase_pin_setup");
                    pin_dialogs_.busy = false;
                };
            }
            // The passphrase has passed the test above, so what is stored here does open the
            // wallet. The wipes come after the store because it needs both values.
            const bool stored = vault && vault->store(pin, passphrase);
            security::secureWipe(passphrase);
            security::secureWipe(pin);
            bool locked = false;
            try {
                // Locks the wallet whether or not the store worked. A wallet that was unlocked
                // before this attempt is locked afterwards too. A failure is ignored: locked then
                // stays false and the shown state is left alone.
                client->call("walletlock", nlohmann::json::array());
                locked = true;
            } catch (...) {
            }
            return [this, stored, locked] {
                // The node locked its wallet: say so now, not at the next refresh.
                if (locked && state_.encrypted) {
                    state_.locked = true;
                    state_.unlockedUntil = 0;
                    wipeUnlockedState();
                }
                finishSetPin(stored);
            };
        });
        return;
    }
    // Reached when no route was started, so neither string has been moved away and both still hold
    // their secret.
    security::secureWipe(passphrase);
    security::secureWipe(pin);
    pin_dialogs_.status = tr("sec_not_connected_to_daemon_pin");
    pin_dialogs_.busy = false;
}

// Common ending once the outcome of the store is known. On failure the dialog stays open with the
// reason and the setting is not touched, so pin_enabled is turned on here only when a vault really
// was written.
void App::finishSetPin(bool stored) {
    pin_dialogs_.busy = false;
    if (!stored) {
        pin_dialogs_.status = tr("sec_failed_to_create_vault");
        return;
    }
    if (settings_) {
        settings_->pin_enabled = true;
        settings_->save();
    }
    pin_dialogs_.status.clear();
    pin_dialogs_.showSet = false;
    ui::Notifications::instance().info(tr("sec_pin_set_successfully"));
}

// Works on the vault alone and needs no node, so it is possible while disconnected. The passphrase
// does not change; only the PIN that opens it does.
void App::startChangePin() {
    pin_dialogs_.busy = true;
    pin_dialogs_.status = tr("sec_changing_pin");
    std::string current = pin_dialogs_.currentPin;
    std::string next = pin_dialogs_.newPin;
    sodium_memzero(pin_dialogs_.currentPin, sizeof pin_dialogs_.currentPin);
    sodium_memzero(pin_dialogs_.newPin, sizeof pin_dialogs_.newPin);
    sodium_memzero(pin_dialogs_.confirmPin, sizeof pin_dialogs_.confirmPin);
    // The secrets are already out of the dialog's fields at this point, so the local copies must
    // be wiped before leaving.
    if (!worker_ || !vault_) {
        security::secureWipe(current);
        security::secureWipe(next);
        pin_dialogs_.status = tr("sec_internal_error_change_pin");
        pin_dialogs_.busy = false;
        return;
    }
    // Copying *vault_ is allowed here because the null check comes first. The job then works on
    // its own copy and leaves the UI thread free.
    worker_->post([this, vault = *vault_, current = std::move(current), next = std::move(next)]() mutable
                  -> std::function<void()> {
        const bool changed = vault.changePin(current, next);
        security::secureWipe(current);
        security::secureWipe(next);
        // The callback carries just the outcome, since both PINs are wiped before it is created.
        // On failure the dialog stays open for another try.
        return [this, changed] {
            pin_dialogs_.busy = false;
            if (!changed) {
                pin_dialogs_.status = tr("sec_incorrect_current_pin");
                return;
            }
            pin_dialogs_.status.clear();
            pin_dialogs_.showChange = false;
            ui::Notifications::instance().info(tr("sec_pin_changed_successfully"));
        };
    });
}

// Removing needs the right PIN, and the proof is that the vault opens with it. Nothing is deleted
// before that.
void App::startRemovePin() {
    pin_dialogs_.busy = true;
    pin_dialogs_.status = tr("sec_verifying_pin");
    std::string pin = pin_dialogs_.currentPin;
    sodium_memzero(pin_dialogs_.currentPin, sizeof pin_dialogs_.currentPin);
    if (!worker_ || !vault_) {
        security::secureWipe(pin);
        pin_dialogs_.status = tr("sec_internal_error_remove_pin");
        pin_dialogs_.busy = false;
        return;
    }
    worker_->post([this, vault = *vault_, pin = std::move(pin)]() mutable -> std::function<void()> {
        // Filled by the vault as a side effect of the test and not used for anything, so it is
        // wiped straight away, also when the PIN was wrong.
        std::string passphrase;
        const bool opened = vault.retrieve(pin, passphrase);
        security::secureWipe(passphrase);
        security::secureWipe(pin);
        // The callback takes the vault copy along, so the vault that is removed is the one the PIN
        // was tested against, even if vault_ has been replaced in the meantime.
        return [this, opened, vault] {
            pin_dialogs_.busy = false;
            if (!opened) {
                pin_dialogs_.status = tr("sec_incorrect_pin_remove");
                return;
            }
            vault.remove();
            if (settings_) {
                settings_->pin_enabled = false;
                settings_->save();
            }
            pin_dialogs_.status.clear();
            pin_dialogs_.showRemove = false;
            ui::Notifications::instance().info(tr("sec_pin_removed"));
        };
    });
}

// Sends the encryption to the node and reports through encryption_status_ and the dialog phase.
// The passphrase is copied into the job, so the caller can wipe its own as soon as this returns.
void App::encryptWalletWithPassphrase(const std::string& passphrase) {
    if (!rpc_ || !rpc_->isConnected() || !worker_) {
        // Nothing was sent: the dialog stays on its form and says why.
        encryption_status_ = tr("sec_not_connected_to_daemon");
        // The passphrase was kept for the PIN step, which follows a successful encryption. None is
        // coming here, so it must not stay in memory.
        security::secureWipe(pin_step_passphrase_);
        if (encrypt_dialogs_.showEncrypt && encrypt_dialogs_.phase == 1) encrypt_dialogs_.phase = 0;
        return;
    }
    encryption_busy_ = true;
    encryption_status_ = tr("sec_encrypting_wallet");
    rpc::RPCClient* client = rpc_.get();
    worker_->post([this, client, secret = passphrase]() mutable -> std::function<void()> {
        WalletSecurityRpcAdapter adapter(client, "Security settings");
        // The empty second field means no PIN, and the null vault gateway below goes with it. On
        // this route the PIN is a later step of the dialog, handled by startPinStep.
        security::WalletSecurityController::EncryptRequest request{std::move(secret), {}};
        const auto result = security_controller_.encryptWallet(request, adapter, nullptr);
        security::secureWipe(secret);
        if (result.success) {
            return [this] {
                encryption_busy_ = false;
                encryption_status_ = tr("sec_wallet_encrypted_restarting_daemon");
                DEBUG_LOG("[App] Wallet encrypted \xE2\x80\x94 restarting daemon\n");
                // An encrypted wallet starts out locked, so the state is set here at once. The UI
                // would otherwise offer an open, unencrypted wallet until the next refresh.
                state_.encrypted = true;
                state_.locked = true;
                state_.unlockedUntil = 0;
                state_.encryptionKnown = true;
                // The phase moves on only if the dialog is still open and waiting. If the user
                // closed it during the encryption, the result shows as a notification and no PIN
                // step follows.
                if (encrypt_dialogs_.showEncrypt && encrypt_dialogs_.phase == 1) encrypt_dialogs_.phase = 2;
                ui::Notifications::instance().info(tr("sec_wallet_encrypted_successfully"), 5.0f);
                requestDaemonRestartForEncryption("encrypt-daemon-restart", true);
            };
        }
        return [this, error = result.error] {
            encryption_busy_ = false;
            encryption_status_ = std::string(tr("sec_encryption_failed_prefix")) + error;
            DEBUG_LOG("[App] encryptwallet failed: %s\n", error.c_str());
            ui::Notifications::instance().error(encryption_status_);
            // Back to the form so that the user can try again. The check for phase 1 keeps a late
            // failure from disturbing a dialog that has moved on.
            if (encrypt_dialogs_.showEncrypt && encrypt_dialogs_.phase == 1) encrypt_dialogs_.phase = 0;
        };
    });
}

void App::requestDaemonRestartForEncryption(const char*, bool) {
    ui::Notifications::instance().warning(tr("sec_restart_daemon_for_encryption"));
}

// Meant to be called repeatedly: it returns at once while nothing is queued, and otherwise waits
// until the node is connected and no other encryption is running. Then it makes one attempt with
// the queued passphrase and, if given, PIN.
void App::processDeferredEncryption() {
    if (!deferred_encryption_.pending) return;
    if (!(state_.connected && rpc_ && rpc_->isConnected())) {
        deferred_encryption_.shouldAttempt(ImGui::GetTime(), 3.0);
        return;
    }
    // The pending flag stays set while the job runs, so this busy check is what keeps the next
    // call from sending the same encryption twice.
    if (encryption_busy_ || !worker_) return;
    security::WalletSecurityController::EncryptRequest request;
    deferred_encryption_.copyCredentials(request.passphrase, request.pin);
    encryption_busy_ = true;
    encryption_status_ = tr("sec_encrypting_wallet");
    rpc::RPCClient* client = rpc_.get();
    worker_->post([this, client, vault = vaultCopy(), request = std::move(request)]() mutable -> std::function<void()> {
        WalletSecurityRpcAdapter adapter(client, "Security settings");
        // The vault is optional. Without one the controller gets a null gateway, and the
        // encryption itself still goes ahead.
        WalletSecurityVaultAdapter vaultAdapter(vault ? &*vault : nullptr);
        const auto result = security_controller_.encryptWallet(request, adapter, vault ? &vaultAdapter : nullptr);
        return [this, result] {
            encryption_busy_ = false;
            if (!result.success) {
                encryption_status_ = std::string(tr("sec_encryption_failed_prefix")) + result.error;
                DEBUG_LOG("[App] Deferred encryptwallet failed: %s\n", result.error.c_str());
                ui::Notifications::instance().error(encryption_status_);
                // Dropping the queued credentials also ends the pending state, so a failed attempt
                // is reported once and not repeated at the next call.
                deferred_encryption_.clear();
                return;
            }
            encryption_status_.clear();
            DEBUG_LOG("[App] Wallet encrypted (deferred)\n");
            // Three outcomes, all with the wallet encrypted. PIN requested and stored: the setting
            // is turned on. Requested but not stored: a warning, and the setting stays as it was.
            // Not requested: the plain success message.
            if (result.pinRequested && result.pinStored) {
                if (settings_) {
                    settings_->pin_enabled = true;
                    settings_->save();
                }
                ui::Notifications::instance().info(tr("sec_wallet_encrypted_and_pin_set"), 5.0f);
            } else if (result.pinRequested) {
                ui::Notifications::instance().warning(tr("sec_wallet_encrypted_but_pin_vault_failed"));
            } else {
                ui::Notifications::instance().info(tr("sec_wallet_encrypted_successfully"), 5.0f);
            }
            deferred_encryption_.clear();
            requestDaemonRestartForEncryption("deferred-encrypt-daemon-restart", false);
        };
    });
}

// Changes the passphrase on the node, then brings the parts of the App that depend on it into
// line: the transaction history gets the new one, and a vault holding the old one is removed.
// Without a connection or a worker it returns without a message.
void App::changePassphrase(const std::string& current, const std::string& next) {
    if (!rpc_ || !rpc_->isConnected() || !worker_) return;
    encryption_busy_ = true;
    encryption_status_ = tr("sec_changing_passphrase");
    rpc::RPCClient* client = fastOrMainClient();
    // The captures turn the const references into copies of the job's own, which outlive the
    // caller's strings and can be wiped. Client and worker are chosen by a matching pair of calls.
    fastOrMainWorker()->post([this, client, current = current, next = next]() mutable -> std::function<void()> {
        bool ok = false;
        std::string error;
        try {
            client->call("walletpassphrasechange", nlohmann::json::array({current, next}));
            ok = true;
        } catch (const std::exception& e) {
            error = e.what();
        }
        // The UI callback needs the new passphrase for the history, so one copy outlives the job's
        // own two. It is wiped at the end of the callback.
        std::string result = next;
        security::secureWipe(current);
        security::secureWipe(next);
        return [this, ok, error, result = std::move(result)]() mutable {
            encryption_busy_ = false;
            if (ok) {
                encryption_status_.clear();
                encrypt_dialogs_.showChange = false;
                // The fields are cleared on success only. After a failure the dialog stays open
                // with its entries, so that a typing error can be corrected.
                sodium_memzero(encrypt_dialogs_.changeCurrent, sizeof encrypt_dialogs_.changeCurrent);
                sodium_memzero(encrypt_dialogs_.changeNew, sizeof encrypt_dialogs_.changeNew);
                sodium_memzero(encrypt_dialogs_.changeConfirm, sizeof encrypt_dialogs_.changeConfirm);
                // The history gets the new passphrase before it is saved, so the save already
                // takes place under the changed one.
                unlockTransactionHistory(result);
                saveTransactionHistory();
                ui::Notifications::instance().info(tr("sec_passphrase_changed_successfully"));
                // The vault holds the old passphrase: it would only fail (and count) from now on.
                if (vault_ && vault_->exists()) {
                    vault_->remove();
                    if (settings_) {
                        // Turned off together with the vault, since a PIN without a vault could
                        // not unlock anything. The user has to set it again.
                        settings_->pin_enabled = false;
                        settings_->save();
                    }
                    ui::Notifications::instance().info(tr("sec_passphrase_changed_set_pin_again"));
                }
            } else {
                encryption_status_ = std::string(tr("sec_failed_prefix")) + error;
            }
            // Outside the branches, so the copy is wiped after a failure too, where it was not
            // used.
            security::secureWipe(result);
        };
    });
}

// Draws the dialogs from a view of the App's state and then carries out the chosen action. The
// status goes in as a pointer to the member, so the view must not be kept beyond this call.
void App::renderEncryptWalletDialog() {
    encrypt_dialogs_.hasKeptPassphrase = !pin_step_passphrase_.empty();
    ui::EncryptDialogsView view;
    view.busy = encryption_busy_;
    view.status = &encryption_status_;
    view.uiScale = ui::displayScale().ui();
    submitEncryptDialog(ui::RenderEncryptDialogs(encrypt_dialogs_, view));
    // Catches every way of closing the dialog, including the window's own close button: once it is
    // no longer shown, the passphrase kept for the PIN step has no further use.
    if (!encrypt_dialogs_.showEncrypt && !pin_step_passphrase_.empty()) security::secureWipe(pin_step_passphrase_);
}

// Carries out one action and then updates hasKeptPassphrase, because most branches can change
// whether a passphrase is still kept.
void App::submitEncryptDialog(ui::EncryptDialogAction action) {
    switch (action) {
        case ui::EncryptDialogAction::Encrypt: {
            std::string passphrase = encrypt_dialogs_.passphrase;
            security::secureWipe(pin_step_passphrase_);
            // Kept for the PIN step, which comes after the encryption and needs the same
            // passphrase without asking again. This must happen before the call below, which wipes
            // it again if nothing can be sent.
            pin_step_passphrase_ = passphrase;
            sodium_memzero(encrypt_dialogs_.passphrase, sizeof encrypt_dialogs_.passphrase);
            sodium_memzero(encrypt_dialogs_.confirm, sizeof encrypt_dialogs_.confirm);
            // Has to precede the call. Without a connection encryptWalletWithPassphrase turns
            // phase 1 back to 0 right away; if 1 were set afterwards, the dialog would wait for a
            // result that never comes.
            encrypt_dialogs_.phase = 1;
            encryptWalletWithPassphrase(passphrase);
            security::secureWipe(passphrase);
            break;
        }
        case ui::EncryptDialogAction::SetPin: startPinStep(); break;
        // The wallet stays encrypted; only the PIN is left out. The kept passphrase and the typed
        // PIN have no further use and are wiped.
        case ui::EncryptDialogAction::SkipPin:
            security::secureWipe(pin_step_passphrase_);
            sodium_memzero(encrypt_dialogs_.pin, sizeof encrypt_dialogs_.pin);
            sodium_memzero(encrypt_dialogs_.pinConfirm, sizeof encrypt_dialogs_.pinConfirm);
            encrypt_dialogs_.showEncrypt = false;
            ui::Notifications::instance().info(tr("enc_pin_skipped"));
            break;
        case ui::EncryptDialogAction::ChangePassphrase: {
            std::string current = encrypt_dialogs_.changeCurrent;
            std::string next = encrypt_dialogs_.changeNew;
            // Takes copies of its own for the job, so both strings can be wiped as soon as it
            // returns. The dialog's fields are left to its callback.
            changePassphrase(current, next);
            security::secureWipe(current);
            security::secureWipe(next);
            break;
        }
        case ui::EncryptDialogAction::None: break;
    }
    encrypt_dialogs_.hasKeptPassphrase = !pin_step_passphrase_.empty();
}

// Stores the passphrase kept from the encryption under the new PIN. No check against the node is
// needed, unlike in startSetPin, because the wallet was encrypted with this very passphrase.
void App::startPinStep() {
    encrypt_dialogs_.pinBusy = true;
    encrypt_dialogs_.pinError.clear();
    if (!worker_ || !vault_) {
        encrypt_dialogs_.pinError = tr("enc_pin_vault_fail");
        encrypt_dialogs_.pinBusy = false;
        return;
    }
    // The kept passphrase is copied and not moved, so a failed store leaves it in place and the
    // user can try again without entering it anew.
    worker_->post([this, vault = *vault_, pin = std::string(encrypt_dialogs_.pin),
                   passphrase = pin_step_passphrase_]() mutable -> std::function<void()> {
        const bool stored = vault.store(pin, passphrase);
        security::secureWipe(pin);
        security::secureWipe(passphrase);
        return [this, stored] {
            encrypt_dialogs_.pinBusy = false;
            // On failure the dialog stays open, and the kept passphrase and PIN fields remain for
            // another attempt or for SkipPin, which clears them.
            if (!stored) {
                encrypt_dialogs_.pinError = tr("enc_pin_vault_fail");
                return;
            }
            if (settings_) {
                settings_->pin_enabled = true;
                settings_->save();
            }
            ui::Notifications::instance().info(tr("enc_pin_set_ok"));
            // Now that the vault holds the passphrase, the kept copy and the typed PIN are wiped
            // before the dialog closes.
            security::secureWipe(pin_step_passphrase_);
            sodium_memzero(encrypt_dialogs_.pin, sizeof encrypt_dialogs_.pin);
            sodium_memzero(encrypt_dialogs_.pinConfirm, sizeof encrypt_dialogs_.pinConfirm);
            encrypt_dialogs_.showEncrypt = false;
        };
    });
}

}  // namespace zentara
