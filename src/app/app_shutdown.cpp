#include <sodium.h>

#include <cmath>
#include <cstring>

#include "app/app.h"
#include "i18n/i18n.h"
#include "ui/pages/explorer_state.h"
#include "ui/shell/display_scale.h"
#include "ui/shell/shutdown_overlay.h"
#include "util/logger.h"

namespace zentara {

namespace {

// Below the exit watchdog's 15 seconds: a save still waiting then (behind a sync that does not
// end) is given up, and the file saved last stays as it was.
constexpr auto kLiteShutdownSave = std::chrono::seconds(10);

}  // namespace

void App::beginShutdown() {
    if (shutting_down_.exchange(true)) return;
    shutdown_started_ = true;
    shutdown_overlay_.elapsed = 0;
    shutdown_start_ = std::chrono::steady_clock::now();

    tasks_.cancelAll();
    for (const char* name : {"Adopt seed wallet", "Switch wallet"}) {
        if (tasks_.isRunning(name)) tasks_.join(name);  // cancelled just above
    }
    for (rpc::RPCClient* client : {rpc_.get(), fast_rpc_.get()}) {
        if (client) client->requestAbort();
    }
    for (rpc::RPCWorker* worker : {worker_.get(), fast_worker_.get()}) {
        if (worker) worker->requestStop();
    }
    stopMiningControlThread();
    stopMinerForShutdown();
    beginLiteWalletShutdownSave();

    DEBUG_LOG("beginShutdown: starting (daemon_controller_=%s)\n", daemon_controller_ ? "yes" : "no");
    DEBUG_LOG("beginShutdown: no embedded daemon, disconnecting only\n");
    setShutdownStatus(tr(lite_save_begun_ ? "appx_saving_light_wallet" : "appx_disconnecting"));
    saveSettingsIfPresent();
    shutdown_done_.exchange(true);
}

bool App::isShutdownComplete() const {
    if (!shutdown_started_ || !shutdown_done_.load() || liteSaveHoldsShutdown()) return false;
    return std::chrono::steady_clock::now() - shutdown_start_ > std::chrono::nanoseconds(999999999);
}

std::string App::shutdownStatus() const {
    std::lock_guard lock(shutdown_status_mutex_);
    return shutdown_status_;
}

void App::setShutdownStatus(std::string text) {
    std::lock_guard lock(shutdown_status_mutex_);
    shutdown_status_ = std::move(text);
}

void App::saveSettingsIfPresent() {
    if (settings_) settings_->save();
}

// The synchronous end after the frame loop. The light-wallet controller's save-and-stop and
// the databases' close belong between the end of the shutdown work and the clients'
// disconnect: the controller saves an open wallet there, before the process ends.
void App::shutdownSync() {
    stopMiningControlThread();
    releaseNetworkPages();
    cancelBootstrap();
    clearClipboardSecret();
    finishShutdownWork();
    finishLiteWalletShutdownSave();
    closeDatabases();
    disconnectClients();
}

void App::beginLiteWalletShutdownSave() {
    if (lite_save_begun_ || !lite_wallet_ || !lite_wallet_->beginShutdownSave()) return;
    lite_save_begun_ = true;
    lite_save_begun_at_ = std::chrono::steady_clock::now();
    DEBUG_LOG("Saving the light wallet before exit\n");
}

// The overlay stays while the save runs, up to its bound; a confirmed force quit does not wait.
bool App::liteSaveHoldsShutdown() const {
    if (!lite_save_begun_ || shutdown_forced_) return false;
    if (std::chrono::steady_clock::now() - lite_save_begun_at_ >= kLiteShutdownSave) return false;
    return lite_wallet_->waitShutdownSave(std::chrono::milliseconds(0)) ==
           wallet::LiteWalletController::ShutdownSave::StillRunning;
}

void App::finishLiteWalletShutdownSave() {
    if (!lite_wallet_) return;
    // Also when the program ends without beginShutdown.
    beginLiteWalletShutdownSave();
    if (lite_save_begun_) {
        const auto spent = std::chrono::steady_clock::now() - lite_save_begun_at_;
        const auto left = shutdown_forced_ || spent >= kLiteShutdownSave
                              ? std::chrono::milliseconds(0)
                              : std::chrono::duration_cast<std::chrono::milliseconds>(kLiteShutdownSave - spent);
        std::string error;
        switch (lite_wallet_->waitShutdownSave(left, &error)) {
            case wallet::LiteWalletController::ShutdownSave::Saved:
                DEBUG_LOG("Light wallet saved\n");
                break;
            case wallet::LiteWalletController::ShutdownSave::Failed:
                DEBUG_LOG("[WARN] Light wallet save failed: %s\n", error.c_str());
                break;
            case wallet::LiteWalletController::ShutdownSave::StillRunning:
                DEBUG_LOG("[WARN] Light wallet save not done after %lld s; the file saved last stays\n",
                          static_cast<long long>(kLiteShutdownSave.count()));
                break;
            case wallet::LiteWalletController::ShutdownSave::NotBegun:
                break;
        }
    }
    keepLiteWalletFileEventsForTheNextStart();
    lite_wallet_->shutdown();
}

// The process leaves without destructors: the chat's keys are wiped here, and every database
// is closed here, its log written into its file, or what the user did since the last checkpoint
// would stand only in a -wal file. The workers that fill them have stopped.
void App::closeDatabases() {
    chat_db_.close();
    chat_store_.clearIdentity();
    history_cache_.clearKey();
    history_cache_.close();
    page_states_.get<ui::ExplorerPageState>().cache.close();
}

void App::stopMiningControlThread() {
    {
        std::lock_guard lock(mining_mutex_);
        mining_stop_ = true;
    }
    mining_cv_.notify_all();
    if (mining_thread_.joinable()) mining_thread_.join();
}

void App::clearClipboardSecret() {
    if (clipboard_hash_ != 0 && ImGui::GetCurrentContext() && clipboardStillHoldsCopy()) ImGui::SetClipboardText("");
    secret_clipboard_.withdraw();
    forgetClipboardReads();
    clipboard_hash_ = 0;
    clipboard_clear_at_ = 0;
}

void App::finishShutdownWork() {
    if (shutting_down_.load()) {
        if (shutdown_thread_.joinable()) shutdown_thread_.join();
        tasks_.joinAll();
    } else {
        DEBUG_LOG("Synchronous shutdown fallback...\n");
        tasks_.cancelAll();
        tasks_.joinAll();
        for (rpc::RPCClient* client : {rpc_.get(), fast_rpc_.get()}) {
            if (client) client->requestAbort();
        }
        saveSettingsIfPresent();
    }
    for (rpc::RPCWorker* worker : {worker_.get(), fast_worker_.get()}) {
        if (worker) worker->stop();
    }
}

void App::disconnectClients() {
    if (rpc_) rpc_->disconnect();
    if (fast_rpc_) fast_rpc_->disconnect();
}

void App::renderShutdownOverlay() {
    if (ui::RenderShutdownOverlay(shutdown_overlay_, shutdownStatus(), ui::displayScale().ui())) {
        DEBUG_LOG("Force quit confirmed by user after %.0fs\n", shutdown_overlay_.elapsed);
        shutdown_forced_ = true;
        shutdown_done_.exchange(true);
    }
}

}  // namespace zentara
