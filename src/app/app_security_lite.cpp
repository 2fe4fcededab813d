// The light wallet's side of the lock screen and the PIN: its unlock and its lock run on the
// light-wallet controller's own threads, so a library that waits never freezes the window.
#include <utility>

#include "app/app.h"
#include "i18n/i18n.h"
#include "util/logger.h"

namespace zentara {

bool App::lockLiteWallet(std::function<void(bool locked)> done) {
    if (!lite_wallet_) return false;
    if (!lite_lock_pending_ || !lite_wallet_->lockBusy()) {
        if (!lite_wallet_->beginLockAsync()) return false;
    }
    lite_lock_pending_ = true;
    if (done) lite_lock_waiters_.push_back(std::move(done));
    return true;
}

void App::pollLiteLock() {
    if (!lite_lock_pending_) return;
    // The controller publishes its result before it stops being busy: idle with nothing to take
    // means the controller that ran the lock is gone.
    const bool idle = !lite_wallet_ || !lite_wallet_->lockBusy();
    bool locked = false;
    if (!lite_wallet_ || !lite_wallet_->pollLockResult(locked)) {
        if (!idle) return;
        locked = false;
    }
    lite_lock_pending_ = false;
    if (locked) showLiteWalletLocked();
    for (auto& done : std::exchange(lite_lock_waiters_, {})) done(locked);
}

bool App::walletLockScreenUp() const {
    return state_.encrypted && state_.locked && (!hasLiteWallet() || lite_lock_screen_);
}

void App::showLiteWalletLocked() {
    state_.locked = true;
    state_.unlockedUntil = 0;
    lite_lock_screen_ = true;
    // Chat identities come from the wallet's keys: a locked wallet keeps none of them in memory.
    chat_store_.clearIdentity();
    chat_store_.messages().clear();
    chat_db_.close();
    chat_identity_provisioned_ = false;
    chat_identity_failed_ = false;
}

void App::beginLiteUnlock(std::string& passphrase, int duration, bool viaPin) {
    const LiteUnlockKind kind = viaPin ? LiteUnlockKind::Pin : LiteUnlockKind::Passphrase;
    std::string secret = passphrase;
    if (!lite_wallet_ || lite_unlock_kind_ != LiteUnlockKind::None || !lite_wallet_->beginUnlockAsync(passphrase)) {
        security::secureWipe(secret);
        security::secureWipe(passphrase);
        // A wallet that is not open cannot take a passphrase; a PIN that opened the vault still counts.
        if (viaPin) {
            recordUnlockFailure(std::string(tr("sec_unlock_failed_prefix")) + tr("sec_not_connected_to_daemon"));
        } else {
            security_rpc_busy_ = false;
        }
        return;
    }
    security_rpc_busy_ = true;
    lite_unlock_kind_ = kind;
    lite_unlock_secret_ = std::move(secret);
    lite_unlock_duration_ = duration;
}

void App::pollLiteUnlock() {
    // A lock begun before an unlock ends before it: its outcome is taken first.
    pollLiteLock();
    if (!lite_wallet_ || lite_unlock_kind_ == LiteUnlockKind::None) return;
    if (lite_unlock_kind_ == LiteUnlockKind::SetPin) {
        pollLitePinPassphraseCheck();
        return;
    }
    wallet::LiteUnlockOutcome outcome;
    if (!lite_wallet_->pollUnlockOutcome(outcome)) return;
    // An open wallet refuses an unlock; a stale snapshot may have shown it locked.
    const bool unlocked = outcome.unlocked || outcome.openAlready;
    const LiteUnlockKind kind = lite_unlock_kind_;
    lite_unlock_kind_ = LiteUnlockKind::None;
    if (unlocked) {
        onWalletUnlocked(lite_unlock_secret_, lite_unlock_duration_);
    } else if (kind == LiteUnlockKind::Pin) {
        recordUnlockFailure(std::string(tr("sec_unlock_failed_prefix")) + tr("incorrect_passphrase"));
    } else {
        DEBUG_LOG("[App] Passphrase unlock RPC error: %s\n", "the light wallet refused the passphrase");
        recordUnlockFailure(tr("incorrect_passphrase"));
    }
    security::secureWipe(lite_unlock_secret_);
}

// Set PIN's passphrase check: a PIN is stored only for the passphrase that opens the keys.
void App::pollLitePinPassphraseCheck() {
    // The result is published before the job stops being busy: idle with nothing to take means
    // the controller that ran the check is gone, and nothing was proven.
    const bool idle = !lite_wallet_->passphraseCheckBusy();
    bool matches = false;
    if (!lite_wallet_->pollPassphraseCheck(matches)) {
        if (!idle) return;
        matches = false;
    }
    lite_unlock_kind_ = LiteUnlockKind::None;
    std::string pin = std::move(lite_unlock_pin_);
    std::string passphrase = std::move(lite_unlock_secret_);
    lite_unlock_pin_.clear();
    lite_unlock_secret_.clear();
    if (!matches || !worker_) {
        security::secureWipe(pin);
        security::secureWipe(passphrase);
        if (matches) {
            finishSetPin(false);
            return;
        }
        pin_dialogs_.status = tr("sec_incorrect_passphrase_pin_setup");
        pin_dialogs_.busy = false;
        return;
    }
    worker_->post([this, vault = vaultCopy(), pin = std::move(pin), passphrase = std::move(passphrase)]() mutable
                  -> std::function<void()> {
        const bool stored = vault && vault->store(pin, passphrase);
        security::secureWipe(pin);
        security::secureWipe(passphrase);
        return [this, stored] {
            if (stored) lockLiteWallet();
            finishSetPin(stored);
        };
    });
}

}  // namespace zentara
