// The node's wallet files seen from the App: the scan for funded sibling files behind an empty
// wallet, the polls that report a wallet switch or restore that finished on another thread,
// and the full-node actions that this edition only declines.
#include <filesystem>
#include <utility>

#include "app/app.h"
#include "i18n/i18n.h"
#include "ui/dialogs/wallet_dat_reader.h"
#include "ui/widgets/notifications.h"
#include "util/logger.h"
#include "util/paths.h"
#include "util/wallet_files.h"

namespace zentara {

namespace {

constexpr const char* kLifecycleUnavailable = "Full-node lifecycle actions are unavailable in lite build";
constexpr const char* kSoloMiningUnavailable = "Solo mining is unavailable in lite build";
constexpr const char* kSwitchTimedOut =
    "Couldn't switch wallets \xE2\x80\x94 the running node didn't release its connection in time. It's still on "
    "the previous wallet.";
constexpr const char* kSwitchReverted = "Couldn't open that wallet \xE2\x80\x94 reverted to the previous one.";
constexpr const char* kSiblingScanTask = "Empty-wallet sibling scan";
// A sibling file is read whole up to this size.
constexpr uint64_t kSiblingReadLimit = 268435456;
constexpr float kRestoreFailedSeconds = 25.0f;
constexpr float kRestoreWarningSeconds = 20.0f;
constexpr float kRestoreDoneSeconds = 12.0f;

void warnUnavailable(const char* text) { ui::Notifications::instance().warning(text); }

// No address rows and nothing to spend.
bool walletLooksEmpty(const WalletState& state) {
    return state.shieldedAddresses.empty() && state.transparentAddresses.empty() && !(state.totalBalance > 0) &&
           !(state.totalConfirmed > 0);
}

}  // namespace

void App::startMining(int) { warnUnavailable(kSoloMiningUnavailable); }

void App::rebuildRecoveredWallet() { warnUnavailable(kLifecycleUnavailable); }

void App::restoreOriginalWallet() { warnUnavailable(kLifecycleUnavailable); }

void App::switchWallet(const std::string&, bool, bool) { warnUnavailable(kLifecycleUnavailable); }

void App::rescanFromHeight(int) { warnUnavailable(kLifecycleUnavailable); }

// A user who dismissed the warning for this wallet file is not asked again.
void App::scanSiblingsWhenWalletEmpty(bool listsComplete) {
    if (!listsComplete || hasLiteWallet() || sibling_check_generation_ == connection_generation_) return;
    sibling_check_generation_ = connection_generation_;
    if (!walletLooksEmpty(state_)) return;
    if (settings_ && settings_->empty_wallet_warning_acked.count(settings_->active_wallet_file) > 0) return;
    scanFundedSiblingsAsync();
}

void App::scanFundedSiblingsAsync() {
    if (sibling_scan_started_) return;
    sibling_scan_started_ = true;
    std::string current = "wallet.dat";
    if (settings_ && !settings_->active_wallet_file.empty()) current = settings_->active_wallet_file;
    // The task reads only its own copies; the answer takes the worker's queue to the UI thread.
    tasks_.submit(kSiblingScanTask, [this, folder = util::getDataDir(),
                                     current = std::move(current)](const util::AsyncTaskManager::Token& token) {
        std::vector<SiblingWallet> siblings;
        bool salvage = false;
        for (const std::string& path : util::findWalletFiles(folder, current, true)) {
            if (token.isCancelled()) return;
            const ui::WalletDatKeyScan keys = ui::parseWalletDatKeys(path, kSiblingReadLimit);
            if (!keys.complete || keys.tKeys + keys.zKeys <= 0) continue;
            std::string name = std::filesystem::path(path).filename().string();
            if (!name.ends_with(".bak")) {
                siblings.push_back({std::move(name), keys.tKeys, keys.zKeys});
            } else if (util::isRepairBackupName(name)) {
                salvage = true;
            }
        }
        if (token.isCancelled() || !worker_) return;
        worker_->post([this, siblings = std::move(siblings), salvage]() mutable -> rpc::RPCWorker::MainCallback {
            return [this, siblings = std::move(siblings), salvage]() mutable {
                applySiblingScan(std::move(siblings), salvage);
            };
        });
    });
}

// The open wallet may have gained an address or coins while the files were read.
void App::applySiblingScan(std::vector<SiblingWallet> siblings, bool salvage) {
    sibling_scan_started_ = false;
    if (wallet_recovered_ || show_wallet_recovery_ || !state_.connected) return;
    if (!walletLooksEmpty(state_)) return;
    if (salvage) {
        empty_wallet_salvage_ = true;
        funded_wallet_files_.clear();
    } else {
        if (siblings.empty()) return;
        empty_wallet_salvage_ = false;
        funded_wallet_files_ = std::move(siblings);
    }
    show_empty_wallet_ = true;
}

void App::reportWalletSwitchReverted(const std::string& previousWallet, bool corrupt, bool timedOut) {
    switch_from_ = previousWallet;
    switch_corrupt_ = corrupt;
    switch_timed_out_.store(timedOut);
    switch_reverted_.store(true);
}

void App::reportWalletRestoreResult(int status, const std::string& message) {
    std::lock_guard lock(restore_result_mutex_);
    restore_result_status_ = status;
    restore_result_message_ = message;
    restore_result_ready_ = true;
}

// A switch that waited for this connection is over, and so is the restored wallet's rescan notice.
// A failed switch keeps its screen until the user closes it: the reconnect to the previous
// wallet would otherwise take the reason away at once.
void App::endWalletSwitchOnConnect() {
    const bool awaited = switch_awaiting_reconnect_.exchange(false);
    if (awaited || (wallet_switch_in_progress_.load() && switch_phase_.load() != 4)) {
        wallet_switch_in_progress_.exchange(false);
        switch_phase_.exchange(0);
    }
    if (repair_rescan_active_) wallet_recovered_ = false;
    repair_rescan_active_ = false;
}

void App::pollWalletSwitch() {
    if (!switch_reverted_.exchange(false)) return;
    switch_awaiting_reconnect_.exchange(false);
    if (settings_ && !switch_from_.empty() && switch_from_ != settings_->active_wallet_file) {
        settings_->active_wallet_file = switch_from_;
        if (!settings_->save()) util::Logger::instance().log("[WARN] Could not save the reverted wallet choice\n");
        if (vault_) vault_->vaultIdFor(switch_from_);
    }
    // The failed attempt's crashes are not the running node's.
    if (daemon_controller_) daemon_controller_->takeCrashCount();
    std::string text;
    if (switch_timed_out_.exchange(false)) {
        text = kSwitchTimedOut;
    } else if (switch_corrupt_) {
        text = tr("switch_corrupt_body");
    } else {
        text = kSwitchReverted;
    }
    if (wallet_switch_in_progress_.load()) {
        switch_error_ = std::move(text);
        switch_phase_.exchange(4);
    } else {
        ui::Notifications::instance().error(text);
    }
    switch_in_progress_.exchange(false);
}

void App::pollWalletRestore() {
    if (sweep_.active()) return;
    int status = 0;
    std::string message;
    {
        std::lock_guard lock(restore_result_mutex_);
        if (!restore_result_ready_) return;
        status = restore_result_status_;
        message = std::move(restore_result_message_);
        restore_result_message_.clear();
        restore_result_ready_ = false;
    }
    if (show_wallet_recovery_ && wallet_recovery_state_ == 1) {
        wallet_recovery_result_ = status;
        wallet_recovery_message_ = message;
        wallet_recovery_state_ = status == 2 ? 3 : 2;
        if (status == 0) {
            repair_rescan_active_ = true;
            repair_rescan_started_at_ = 0;
        }
    }
    ui::Notifications& toasts = ui::Notifications::instance();
    if (status == 2) {
        toasts.error(message, kRestoreFailedSeconds);
    } else if (status == 1) {
        toasts.warning(message, kRestoreWarningSeconds);
    } else {
        toasts.success(message.empty() ? std::string(tr("wallet_restore_ok")) : message, kRestoreDoneSeconds);
    }
}

}  // namespace zentara
