/*
 * Sets up and tears down the application object and answers small questions about its state: which
 * connection the console uses, whether work is pending, and what to tell the user while
 * transactions load. Much of it reads shared flags and counters, such as history_dirty_,
 * balances_dirty_ and sends_submitting_. refreshNow() raises the dirty flags, the text methods
 * turn them into words, and clearHistoryLoadingFlag() ends the loading state once the work it
 * depends on is over.
 */
#include "app/app.h"

#include <sodium.h>

#include <algorithm>

#include "app/app_clocks.h"
#include "i18n/i18n.h"
#include "ui/render/texture_loader.h"
#include "util/logger.h"
#include "util/process.h"

namespace zentara {

namespace {

// sodium_memzero is used because a compiler may drop an ordinary memset on data that is not read
// again. The string keeps its length and is left full of NUL bytes.
void wipeText(std::string& text) {
    if (!text.empty()) sodium_memzero(text.data(), text.size());
}

}  // namespace

// Needs a non-null text ending in NUL; an empty one gives the starting value. Bytes are read as
// unsigned, so the result does not depend on whether char is signed, and the multiplication wraps
// at 64 bits.
uint64_t clipboardHash(const char* text) {
    uint64_t hash = 1469598103934665603ULL;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        hash ^= *p;
        hash *= 1099511628211ULL;
    }
    return hash;
}

App::App() : last_activity_(std::chrono::steady_clock::now()) {
    std::random_device device("default");
    rng_.seed(device());
    sweepStaleKeyExports();
}

App::~App() {
    unwatchClipboard();
    util::Logger::instance().clearCallback(console_log_token_);
    lite_wallet_.reset();
    wipeSecrets();
    ui::ReleaseTexture(skin_background_texture_);
    ui::ReleaseTexture(header_logo_texture_);
    ui::ReleaseTexture(coin_icon_small_);
    ui::ReleaseTexture(coin_icon_texture_);
    stopMiningControlThread();
    // Destroying a std::thread that is still joinable ends the program, so it is joined first.
    if (shutdown_thread_.joinable()) shutdown_thread_.join();
}

bool App::hasBackgroundWork() const {
    return history_loading_ || sends_submitting_ > 0 || !pending_operation_ids_.empty();
}

// The fast client is chosen only while connected; otherwise the main one is returned whatever its
// state, and null if there is none. App keeps ownership.
rpc::RPCClient* App::consoleRpcClient() const {
    if (fast_rpc_ && fast_rpc_->isConnected()) return fast_rpc_.get();
    return rpc_.get();
}

rpc::RPCWorker* App::consoleRpcWorker() const {
    if (fast_rpc_ && fast_rpc_->isConnected() && fast_worker_) return fast_worker_.get();
    return worker_.get();
}

bool App::workersBusy() const {
    if (worker_ && worker_->hasPendingCallbacks()) return true;
    return fast_worker_ && fast_worker_->hasPendingCallbacks();
}

// This edition never creates a node process object.
bool App::isEmbeddedDaemonRunning() const { return false; }

bool App::startEmbeddedDaemon() {
    DEBUG_LOG("Embedded daemon support unavailable in this build, not starting\n");
    return false;
}

// Returns a copy made under the lock, so the caller's text stays intact when another thread sets a
// new one.
std::string App::daemonStatusText() const {
    std::lock_guard lock(daemon_status_mutex_);
    return daemon_status_text_;
}

void App::setDaemonStatusText(std::string text) {
    std::lock_guard lock(daemon_status_mutex_);
    daemon_status_text_ = std::move(text);
}

double App::daemonMemoryUsage() {
    const double now = uiClock();
    // A reading is reused for 1.5 seconds: one taken at 10.0 still serves at 11.4, and at 11.5 the
    // processes are scanned again. Zero means no reading yet.
    if (daemon_memory_checked_at_ > 0 && now - daemon_memory_checked_at_ < 1.5) return daemon_memory_mb_;
    daemon_memory_checked_at_ = now;
    daemon_memory_source_ = "process scan";
    daemon_memory_mb_ = util::getDaemonMemoryMB();
    return daemon_memory_mb_;
}

// The first case that applies wins: sends being filled in, then scan progress, then the texts for
// a list that is still empty. An empty result means there is nothing to show.
std::string App::transactionLoadingText() const {
    const bool transactionsJob = refresh_.isInFlight(services::NetworkRefreshService::Transactions);
    const bool ready = state_.connected && !state_.warmingUp && !(state_.encrypted && state_.locked);
    if (!transactionsJob && !(ready && history_dirty_)) return {};
    if (!pending_send_details_.empty()) {
        return formatText(tr("tx_loading_enriching_sends"), static_cast<int>(pending_send_details_.size()));
    }
    const std::size_t shielded = state_.shieldedAddresses.size();
    if (!history_fully_loaded_ && shielded > 0) {
        const std::size_t scanned = std::min(shielded_scan_heights_.size(), shielded);
        // With 3 of 8 addresses scanned this gives 37. All 8 would give 100, but it stops at 99
        // because the history is not yet marked as fully loaded.
        const int percent = std::min(99, static_cast<int>(scanned * 100 / shielded));
        return formatText(tr("tx_loading_history_progress"), percent);
    }
    if (!state_.transactions.empty()) return {};
    if (!transactionsJob && history_dirty_) return tr("tx_loading_queued");
    if (shielded == 0) return tr("tx_loading_fetching_transparent");
    return formatText(tr("tx_loading_scanning_shielded"), static_cast<int>(shielded));
}

std::string App::transactionProgressText() const {
    ui::TransactionProgress progress;
    progress.sendsSubmitting = sends_submitting_;
    progress.pendingOperations = pending_operation_ids_.size();
    progress.balancesDirty = balances_dirty_;
    progress.historyDirty = history_dirty_;
    return ui::transactionProgressText(progress);
}

void App::refreshNow() {
    refresh_.makeIntervalTimersDue();
    history_dirty_ = true;
    balances_dirty_ = true;
    last_tx_refresh_height_ = -1;
    clearShieldedScanState(true);
}

// Nothing to read ahead while no node process object exists.
void App::onWindowRestored() {}

void App::clearHistoryLoadingFlag() {
    if (!history_loading_) return;
    // The flag stays up while a send, an operation or a balance update is outstanding. Nothing
    // here waits for them, so the method has to be called again later.
    if (sends_submitting_ > 0 || !pending_operation_ids_.empty() || balances_dirty_) return;
    if (refresh_.isInFlight(services::NetworkRefreshService::Addresses)) return;
    history_loading_ = false;
}

void App::wipeSecrets() {
    wipeText(migration_seed_);
    wipeText(seed_phrase_);
    // The buffers are overwritten in place and keep their size. size() counts elements while
    // sodium_memzero counts bytes, so this relies on one-byte elements.
    sodium_memzero(export_key_.key.data(), export_key_.key.size());
    sodium_memzero(import_key_.key.data(), import_key_.key.size());
    sodium_memzero(lite_unlock_pass_.data(), lite_unlock_pass_.size());
    lite_first_run_.finish();
    wipeSecurityFields();
}

void App::retryEncryptionCheck() { retryEncryptionWait(encryption_wait_); }

}  // namespace zentara
