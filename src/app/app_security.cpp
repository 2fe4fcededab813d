// Wallet security on the App: the PIN vault, unlocking with the passphrase or the PIN and the
// lockout, locking, the node's encryption state, the idle auto-lock and idle mining.
#include <sodium.h>

#include <thread>

#include "app/app.h"
#include "app/app_clocks.h"
#include "i18n/i18n.h"
#include "rpc/rpc_trace.h"
#include "security/key_export_disposal.h"
#include "ui/pages/mining_benchmark.h"
#include "ui/schema/ui_schema.h"
#include "ui/shell/display_scale.h"
#include "ui/widgets/notifications.h"
#include "util/logger.h"
#include "util/paths.h"
#include "util/process.h"

namespace zentara {

namespace {

std::int64_t steadyNs(std::chrono::steady_clock::time_point at) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

}  // namespace

std::chrono::steady_clock::time_point App::securityNow() const {
    return security_clock_ ? security_clock_() : std::chrono::steady_clock::now();
}

// A worker job takes its own copy: a wallet switch meanwhile cannot move it onto another file.
std::optional<security::SecureVault> App::vaultCopy() const {
    if (!vault_) return std::nullopt;
    return *vault_;
}

void App::createPinVault() {
    vault_ = std::make_unique<security::SecureVault>(settings_ ? settings_->active_wallet_file : std::string());
}

// Every field and copy of the security screens that can hold a passphrase or a PIN.
void App::wipeSecurityFields() {
    sodium_memzero(&lock_screen_, sizeof lock_screen_);
    sodium_memzero(pin_dialogs_.newPin, sizeof pin_dialogs_.newPin);
    sodium_memzero(pin_dialogs_.confirmPin, sizeof pin_dialogs_.confirmPin);
    sodium_memzero(pin_dialogs_.currentPin, sizeof pin_dialogs_.currentPin);
    sodium_memzero(pin_dialogs_.passphrase, sizeof pin_dialogs_.passphrase);
    sodium_memzero(encrypt_dialogs_.passphrase, sizeof encrypt_dialogs_.passphrase);
    sodium_memzero(encrypt_dialogs_.confirm, sizeof encrypt_dialogs_.confirm);
    sodium_memzero(encrypt_dialogs_.pin, sizeof encrypt_dialogs_.pin);
    sodium_memzero(encrypt_dialogs_.pinConfirm, sizeof encrypt_dialogs_.pinConfirm);
    sodium_memzero(encrypt_dialogs_.changeCurrent, sizeof encrypt_dialogs_.changeCurrent);
    sodium_memzero(encrypt_dialogs_.changeNew, sizeof encrypt_dialogs_.changeNew);
    sodium_memzero(encrypt_dialogs_.changeConfirm, sizeof encrypt_dialogs_.changeConfirm);
    sodium_memzero(decrypt_passphrase_, sizeof decrypt_passphrase_);
    security::secureWipe(pin_step_passphrase_);
    security::secureWipe(lite_unlock_secret_);
    security::secureWipe(lite_unlock_pin_);
    deferred_encryption_.clear();
}

bool App::hasPinVault() const { return vault_ && vault_->exists(); }

void App::sweepStaleKeyExports() {
    std::vector<std::string> elsewhere;
    for (const security::SweptExport& swept : security::sweepKeyExports(util::getDataDir())) {
        switch (swept.disposal) {
            case security::Disposal::Removed:
                DEBUG_LOG("[decrypt] swept stale plaintext key export: %s\n", swept.name.c_str());
                break;
            case security::Disposal::NameOnly:
                DEBUG_LOG("[decrypt] removed the name of a stale plaintext key export, not overwritten: its contents "
                          "remain under another name or are another user's: %s\n",
                          swept.name.c_str());
                elsewhere.push_back(swept.path);
                break;
            case security::Disposal::Kept:
                DEBUG_LOG("[decrypt] could not remove a stale plaintext key export: %s\n", swept.name.c_str());
                break;
        }
    }
    if (!elsewhere.empty()) postFileNotice(keyExportsLeftElsewhereNotice(elsewhere));
}

void App::unlockWallet(const std::string& passphrase, int duration) {
    if (securityOnLightWallet()) {
        std::string copy = passphrase;
        beginLiteUnlock(copy, duration, false);
        return;
    }
    if (!rpc_ || !rpc_->isConnected() || !worker_) return;
    security_rpc_busy_ = true;
    rpc::RPCClient* client = fastOrMainClient();
    fastOrMainWorker()->post([this, client, secret = passphrase, duration]() mutable -> std::function<void()> {
        bool ok = false;
        std::string error;
        try {
            rpc::RpcSourceScope label("Security settings");
            client->call("walletpassphrase", nlohmann::json::array({secret, duration}));
            ok = true;
        } catch (const std::exception& e) {
            error = e.what();
        }
        std::string result = secret;
        security::secureWipe(secret);
        return [this, ok, error, duration, result = std::move(result)]() mutable {
            if (ok) {
                onWalletUnlocked(result, duration);
            } else {
                DEBUG_LOG("[App] Passphrase unlock RPC error: %s\n", error.c_str());
                recordUnlockFailure(tr("incorrect_passphrase"));
            }
            security::secureWipe(result);
        };
    });
}

void App::submitPinUnlock(const std::string& pin, int duration) {
    rpc::RPCWorker* worker = securityOnLightWallet() ? worker_.get() : fastOrMainWorker();
    if (!worker) {
        recordUnlockFailure(tr("incorrect_pin"));
        return;
    }
    security_rpc_busy_ = true;
    const bool light = securityOnLightWallet();
    rpc::RPCClient* client = light ? nullptr : fastOrMainClient();
    worker->post([this, vault = vaultCopy(), client, light, pin = pin, duration]() mutable -> std::function<void()> {
        std::string passphrase;
        const bool opened = vault && vault->retrieve(pin, passphrase);
        security::secureWipe(pin);
        if (!opened) {
            const bool noPin = !vault || !vault->exists();
            return [this, noPin] {
                if (noPin) {
                    security_rpc_busy_ = false;
                    unlock_error_ = tr("pin_not_set");
                    lock_screen_.usePin = false;
                    unlock_error_timer_ = 3.0f;
                } else {
                    recordUnlockFailure(tr("incorrect_pin"));
                }
            };
        }
        if (light) {
            // The light wallet is driven from the UI thread: it takes the passphrase there.
            return [this, passphrase = std::move(passphrase), duration]() mutable {
                beginLiteUnlock(passphrase, duration, true);
                security::secureWipe(passphrase);
            };
        }
        std::string error;
        bool ok = false;
        if (client && client->isConnected()) {
            try {
                client->call("walletpassphrase", nlohmann::json::array({passphrase, duration}));
                ok = true;
            } catch (const std::exception& e) {
                error = e.what();
            }
        } else {
            error = tr("sec_not_connected_to_daemon");
        }
        return [this, ok, error, passphrase = std::move(passphrase), duration]() mutable {
            if (ok) {
                onWalletUnlocked(passphrase, duration);
            } else {
                recordUnlockFailure(std::string(tr("sec_unlock_failed_prefix")) + error);
            }
            security::secureWipe(passphrase);
        };
    });
}

void App::recordUnlockFailure(const std::string& error) {
    ++unlock_failed_attempts_;
    security_rpc_busy_ = false;
    unlock_error_ = error;
    unlock_error_timer_ = 3.0f;
    sodium_memzero(lock_screen_.passphrase, sizeof lock_screen_.passphrase);
    ui::UISchema& schema = ui::UISchema::instance();
    const float lockout = security::lockoutAfterFailure(unlock_failed_attempts_,
                                                        schema.element("security", "max-attempts-before-lockout").size,
                                                        schema.element("security", "lockout-base-delay").size);
    if (lockout >= 0) unlock_lockout_remaining_ = lockout;
    DEBUG_LOG("[App] Wallet unlock failed (attempt %d)\n", unlock_failed_attempts_);
}

void App::onWalletUnlocked(const std::string& passphrase, int duration) {
    unlock_error_.clear();
    security_rpc_busy_ = false;
    unlock_failed_attempts_ = 0;
    sodium_memzero(lock_screen_.passphrase, sizeof lock_screen_.passphrase);
    last_activity_ = securityNow();
    auto_lock_.succeeded();
    state_.encrypted = true;
    state_.locked = false;
    state_.unlockedUntil = unixNow() + duration;
    unlockTransactionHistory(passphrase);
}

bool App::lockWallet() {
    if (!rpc_ || !rpc_->isConnected() || !worker_ || security_rpc_busy_) return false;
    security_rpc_busy_ = true;
    rpc::RPCClient* client = fastOrMainClient();
    fastOrMainWorker()->post([this, client]() -> std::function<void()> {
        bool ok = false;
        try {
            client->call("walletlock", nlohmann::json::array());
            ok = true;
        } catch (...) {
        }
        return [this, ok] {
            security_rpc_busy_ = false;
            applyLockResult(ok);
        };
    });
    return true;
}

void App::applyLockResult(bool ok) {
    if (ok) {
        auto_lock_.succeeded();
        state_.locked = true;
        state_.unlockedUntil = 0;
        wipeUnlockedState();
        lock_failure_warned_ = false;
        DEBUG_LOG("[App] Wallet locked\n");
        return;
    }
    auto_lock_.failed(steadyNs(securityNow()));
    DEBUG_LOG("[App] walletlock failed \xE2\x80\x94 wallet remains unlocked\n");
    if (!lock_failure_warned_) {
        lock_failure_warned_ = true;
        ui::Notifications::instance().warning(tr("sec_couldnt_lock_wallet"), 12.0f);
    }
}

void App::refreshWalletEncryptionState() {
    if (!rpc_ || !rpc_->isConnected() || !worker_) return;
    rpc::RPCClient* client = rpc_.get();
    worker_->post([this, client]() -> std::function<void()> {
        nlohmann::json reply;
        try {
            rpc::RpcSourceScope label("Security / Wallet encryption state");
            reply = client->call("getwalletinfo", nlohmann::json::array());
        } catch (...) {
            return {};
        }
        return [this, reply = std::move(reply)] { applyWalletEncryptionReply(reply); };
    });
}

void App::applyWalletEncryptionReply(const nlohmann::json& reply) {
    // Only an object tells the state; anything else (null, a text) says nothing either way.
    if (!reply.is_object()) return;
    try {
        if (reply.contains("unlocked_until")) {
            state_.encrypted = true;
            const int64_t until = reply["unlocked_until"].get<int64_t>();
            state_.unlockedUntil = until;
            state_.encryptionKnown = true;
            state_.locked = until == 0;
        } else {
            state_.encrypted = false;
            state_.locked = false;
            state_.unlockedUntil = 0;
            state_.encryptionKnown = true;
        }
        applyEncryptionCleanups(reply);
        applyLockRule();
    } catch (const std::exception&) {
    }
}

void App::applyEncryptionCleanups(const nlohmann::json& reply) {
    if (!reply.is_object()) return;
    if (reply.contains("unlocked_until")) {
        if (settings_ && settings_->encryption_pending) {
            settings_->encryption_pending = false;
            settings_->save();
        }
        return;
    }
    if (settings_ && settings_->encryption_pending && !deferred_encryption_.pending && !encryption_busy_ &&
        !encryption_incomplete_warned_) {
        encryption_incomplete_warned_ = true;
        ui::Notifications::instance().warning(tr("sec_encryption_did_not_complete"), 30.0f);
    }
    if (vault_ && vault_->exists()) {
        DEBUG_LOG("[App] Wallet unencrypted but PIN vault exists \xE2\x80\x94 removing stale vault\n");
        vault_->remove();
    }
    if (settings_ && settings_->pin_enabled) {
        settings_->pin_enabled = false;
        settings_->save();
    }
}

void App::checkIdleAutoLock() {
    const auto now = securityNow();
    security::AutoLockInput input;
    input.sweepRunning = sweep_.active();
    input.encrypted = state_.encrypted;
    // A light wallet whose keys a save sealed is still on screen: the idle lock covers it.
    input.locked = walletLockScreenUp();
    input.soloMining = state_.generate;
    input.hasSettings = settings_ != nullptr;
    input.timeoutSeconds = settings_ ? settings_->auto_lock_timeout : 0;
    input.idleNs = std::chrono::duration_cast<std::chrono::nanoseconds>(now - last_activity_).count();
    switch (security::decideAutoLock(input)) {
        case security::AutoLockDecision::Skip:
        case security::AutoLockDecision::Wait:
            return;
        case security::AutoLockDecision::ResetIdle:
            last_activity_ = now;
            return;
        case security::AutoLockDecision::Lock:
            break;
    }
    if (!auto_lock_.mayAttempt(steadyNs(now))) return;
    const int timeout = security::autoLockTimeoutSeconds(input);
    if (securityOnLightWallet()) {
        auto_lock_.attempted();
        DEBUG_LOG("[App] Auto-locked wallet after %d seconds idle\n", timeout);
        if (!lockLiteWallet([this](bool locked) { applyLockResult(locked); })) applyLockResult(false);
        return;
    }
    if (!lockWallet()) return;
    auto_lock_.attempted();
    DEBUG_LOG("[App] Auto-locked wallet after %d seconds idle\n", timeout);
}

void App::updateIdleMining() {
    security::IdleMiningInput input;
    input.hasSettings = settings_ != nullptr;
    input.soloMining = state_.generate;
    daemon::XmrigManager* miner = xmrigManager();
    input.minerRunning = miner && miner->isRunning();
    input.toggleInProgress = mining_toggle_in_progress_;
    if (settings_) {
        input.mineWhenIdle = settings_->mine_when_idle;
        input.threadScaling = settings_->idle_thread_scaling;
        input.gpuAware = settings_->idle_gpu_aware;
        input.idleDelaySeconds = settings_->mine_idle_delay;
        input.threadsActive = settings_->idle_threads_active;
        input.threadsIdle = settings_->idle_threads_idle;
        input.poolThreads = settings_->pool_threads;
    }
    if (!input.mineWhenIdle && !idle_mining_.active() && !idle_mining_.threadsScaled()) return;
    input.idleSeconds = static_cast<int>(util::getIdleSeconds());
    input.reportedThreads = miner ? miner->getStats().threads : 0;
    input.hardwareThreads = std::thread::hardware_concurrency();
    input.gpuUtilization = [] { return util::getGpuUtilization(); };
    input.benchmarkRunning = ui::IsMiningBenchmarkRunning();
    const security::IdleMiningActions actions = idle_mining_.step(input);
    if (actions.stopPool) stopPoolMining();
    if (actions.startThreads > 0) startPoolMining(actions.startThreads);
    if (!actions.log.empty()) DEBUG_LOG("%s", actions.log.c_str());
}

// The wallet-security overlays of the frame: the PIN, encrypt and decrypt dialogs.
void App::renderSecurityDialogs() {
    renderPinDialogs();
    renderEncryptWalletDialog();
    renderDecryptWalletDialog();
}

void App::renderLockScreen() {
    // The light wallet's own unlock prompt, asked for by a send or at start, takes the window
    // while it is up; the lock screen is back when it closes and the wallet is still locked.
    if (lite_unlock_requested_ || lite_unlocking_) return;
    ui::LockScreenView view;
    view.hasVault = hasPinVault();
    view.busy = security_rpc_busy_ || lite_unlock_kind_ != LiteUnlockKind::None;
    view.lockoutRemaining = &unlock_lockout_remaining_;
    view.error = &unlock_error_;
    view.errorTimer = &unlock_error_timer_;
    view.logo = header_logo_texture_;
    view.logoWidth = header_logo_width_;
    view.logoHeight = header_logo_height_;
    view.uiScale = ui::displayScale().ui();
    const ui::LockScreenSubmit submitted = ui::RenderLockScreen(lock_screen_, view);
    if (submitted == ui::LockScreenSubmit::None) return;
    const int duration = security::unlockDurationSeconds(settings_.get());
    if (submitted == ui::LockScreenSubmit::Pin) {
        std::string pin = lock_screen_.pin;
        sodium_memzero(lock_screen_.pin, sizeof lock_screen_.pin);
        submitPinUnlock(pin, duration);
        security::secureWipe(pin);
    } else {
        std::string passphrase = lock_screen_.passphrase;
        unlockWallet(passphrase, duration);
        security::secureWipe(passphrase);
    }
}

}  // namespace zentara
