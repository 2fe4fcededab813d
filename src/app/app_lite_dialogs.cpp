// The light wallet's first run and passphrase prompt (both drawn in src/ui/shell), the credential
// check and the notices of what this edition does not do. The unlock runs on the controller's
// worker: behind a send's proof it can wait for many seconds, and the window keeps drawing.
#include <sodium.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "app/app.h"
#include "i18n/i18n.h"
#include "rpc/rpc_trace.h"
#include "ui/shell/lite_first_run.h"
#include "ui/shell/lite_unlock_modal.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/secret_input.h"
#include "ui/widgets/typography.h"
#include "wallet/lite_log_buffer.h"
#include "wallet/lite_secret_text.h"

namespace zentara {

namespace {

constexpr float kUnlockedToastSeconds = 5.0f;

}  // namespace

int credentialCheckTimeout(const Settings* settings) {
    if (!settings) return 600;
    if (settings->auto_lock_timeout <= 0) return 86400;
    return std::max(600, 2 * settings->auto_lock_timeout);
}

// The credential is compared with nothing the program holds: the vault or the node decides.
void App::verifyDebugCredential(std::string credential, std::function<void(bool)> completion) {
    if (!completion) {
        wallet::secureWipeString(credential);
        return;
    }
    if (hasPinVault() && pin_vault_opens_) {
        if (!worker_) {
            wallet::secureWipeString(credential);
            return completion(false);
        }
        worker_->post([opens = pin_vault_opens_, pin = std::move(credential), completion]() mutable
                      -> rpc::RPCWorker::MainCallback {
            const bool ok = opens(pin);
            wallet::secureWipeString(pin);
            return [completion, ok] { completion(ok); };
        });
        return;
    }
    if (!state_.encrypted) {
        wallet::secureWipeString(credential);
        return completion(true);
    }
    if (!worker_ || !rpc_) {
        wallet::secureWipeString(credential);
        return completion(false);
    }
    const int timeout = credentialCheckTimeout(settings_.get());
    worker_->post([client = rpc_.get(), passphrase = std::move(credential), timeout, completion]() mutable
                  -> rpc::RPCWorker::MainCallback {
        bool ok = false;
        try {
            rpc::RpcSourceScope source("Settings / Credential check");
            client->call("walletpassphrase", nlohmann::json::array({passphrase, timeout}));
            ok = true;
        } catch (const std::exception&) {
            ok = false;
        }
        wallet::secureWipeString(passphrase);
        return [completion, ok] { completion(ok); };
    });
}

void App::notifyFullNodeLifecycleUnavailable() {
    ui::Notifications::instance().warning(tr("appx_fullnode_lifecycle_unavailable_lite"));
}

void App::repairWallet() { notifyFullNodeLifecycleUnavailable(); }
void App::restartDaemon() { notifyFullNodeLifecycleUnavailable(); }
void App::reinstallBundledDaemon() { notifyFullNodeLifecycleUnavailable(); }

void App::requestLightUnlock() { lite_unlock_requested_ = true; }

void App::startLiteUnlock() {
    std::string passphrase(lite_unlock_pass_.data());
    sodium_memzero(lite_unlock_pass_.data(), lite_unlock_pass_.size());
    ui::wipeImGuiEditCopy();
    // The controller wipes the text whether or not it starts; an empty one does not start.
    if (lite_wallet_ && lite_wallet_->beginUnlockAsync(passphrase)) {
        lite_unlocking_ = true;
        return;
    }
    wallet::secureWipeString(passphrase);
    finishLiteUnlock(false);
}

void App::finishLiteUnlock(bool unlocked) {
    lite_unlocking_ = false;
    lite_unlock_requested_ = false;
    lite_unlock_reason_ = nullptr;
    if (unlocked) {
        state_.locked = false;
        ui::Notifications::instance().success(tr("lite_unlock_ok"), kUnlockedToastSeconds);
        return;
    }
    wallet::LiteLogBuffer::instance().append(std::string("Unlock failed: ") + tr("lite_unlock_failed"));
    ui::Notifications::instance().error(tr("lite_unlock_failed"));
}

// An update step: the worker's answer becomes App state before anything draws.
void App::takeLiteUnlockResult() {
    bool unlocked = false;
    if (lite_unlocking_ && lite_wallet_->pollUnlockResult(unlocked)) finishLiteUnlock(unlocked);
}

void App::renderLiteUnlockModal() {
    if (!hasLiteWallet()) return;
    const char* reason = lite_unlock_reason_ ? tr(lite_unlock_reason_) : nullptr;
    if (ui::RenderLiteUnlockModal({lite_unlock_requested_, lite_unlocking_, lite_unlock_pass_, lite_unlock_focus_, reason})) {
        startLiteUnlock();
    }
    // Cancelled: the next prompt is asked for something else.
    if (!lite_unlock_requested_ && !lite_unlocking_) lite_unlock_reason_ = nullptr;
}

void App::finishLiteFirstRun() {
    lite_first_run_.finish();
    ui::wipeImGuiEditCopy();
    lite_first_run_done_ = true;
    ui::CloseLiteFirstRunPopup();
}

bool App::liteWalletNotMade() const {
    if (!hasLiteWallet() || lite_unreadable_ || lite_wallet_exists_ || liteWalletLoading()) return false;
    return !lite_wallet_->walletOpen() && !lite_wallet_->openBusy() && !lite_wallet_->requestBusy();
}

void App::offerLiteFirstRun(bool create) {
    if (!hasLiteWallet()) return;
    lite_first_run_.finish();
    lite_first_run_done_ = false;
    if (!create) {
        lite_first_run_.stage = ui::LiteFirstRunFlow::Restore;
        return;
    }
    // As the welcome's Create does: the first run goes on to the new wallet's phrase.
    if (lite_wallet_->createWalletAsync()) {
        lite_first_run_.creating = true;
    } else {
        ui::Notifications::instance().warning(tr("lite_welcome_create_failed"));
    }
}

void App::renderLiteFirstRun() {
    if (!hasLiteWallet() || lite_first_run_done_) return;
    const ui::LiteFirstRunHost host{*lite_wallet_,
                                    lite_lifecycle_idle_,
                                    [this] { return liteWalletExists(); },
                                    [this](const std::string& secret) { copyToClipboardWithAutoClear(secret); },
                                    [this] { setCurrentPage(ui::NavPage::Settings); },
                                    [this] { finishLiteFirstRun(); }};
    ui::RenderLiteFirstRun(lite_first_run_, host);
}

}  // namespace zentara
