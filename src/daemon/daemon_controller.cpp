/*
 * Wraps the one EmbeddedDaemon that the constructor creates and gives the rest of the program a
 * narrow way to configure, start, stop and observe it. Settings and one-time start flags are
 * written into the daemon object first, and start then launches it. Status calls read its atomics
 * directly, while the captured output is read under the daemon's own mutex. planStop only decides
 * whether to stop, so the caller must act on its answer; removeChainData works on a directory and
 * needs no daemon object.
 */
#include "daemon/daemon_controller.h"

#include <chrono>
#include <thread>

#include "data/settings.h"
#include "util/logger.h"
#include "util/paths.h"

namespace zentara::daemon {

namespace fs = std::filesystem;

DaemonController::DaemonController() : daemon_(std::make_unique<EmbeddedDaemon>()) {}
DaemonController::~DaemonController() = default;

// The settings are copied in before the launch. With a null pointer the daemon starts with the
// values it already holds.
bool DaemonController::start(const Settings* settings) {
    applySettings(settings);
    return daemon_->start("");
}

void DaemonController::applySettings(const Settings* settings) {
    if (!settings) return;
    daemon_->debug_categories_ = settings->debug_categories;
    daemon_->max_connections_ = settings->max_connections;
    daemon_->stratum_enabled_ = settings->stratum_host_enabled;
    daemon_->stratum_allow_ip_ = settings->stratum_allowip;
    std::string wallet = settings->active_wallet_file;
    // Only names with this prefix are checked on disk. If such a file is missing or its status
    // cannot be read, wallet.dat is used for this run; the stored setting is not changed, because
    // wallet is a local copy.
    if (wallet.rfind("wallet-ip-", 0) == 0) {
        std::error_code ec;
        const auto status = fs::status(util::getDataDir() + "/" + wallet, ec);
        if (ec || !fs::exists(status)) wallet = "wallet.dat";
    }
    daemon_->wallet_file_ = wallet;
}

// Does not start anything. The options can only switch a flag on: a false rescan leaves one armed
// earlier through setRescanOnNextStart as it is.
void DaemonController::applyStartOptions(const StartOptions& options, const Settings* settings) {
    if (settings) applySettings(settings);
    if (options.resetCrashCount) daemon_->crash_count_ = 0;
    if (options.rescan) daemon_->rescan_on_next_start_ = true;
    if (options.zapWalletTxes) daemon_->zap_wallet_txes_on_next_start_ = true;
}

void DaemonController::setStateListener(EmbeddedDaemon::StateListener listener) {
    daemon_->state_listener_ = std::move(listener);
}

void DaemonController::stop(int32_t timeoutMs) { daemon_->stop(timeoutMs); }
bool DaemonController::isRunning() const { return daemon_->isRunning(); }
bool DaemonController::isExternal() const { return daemon_->external_detected_.load(); }
// Reads and clears in a single exchange, so a detection that arrives between a separate read and
// write cannot be lost. A second call returns false until the flag is set again.
bool DaemonController::takeExternalFlag() { return daemon_->external_detected_.exchange(false); }
EmbeddedDaemon::State DaemonController::state() const { return daemon_->state(); }
std::string DaemonController::lastError() const { return daemon_ ? daemon_->lastError() : std::string(); }
int32_t DaemonController::crashCount() const { return daemon_->crash_count_.load(); }
// Returns the count and resets it to 0 in one step, so a crash is not reported twice; crashCount
// leaves it in place.
int32_t DaemonController::takeCrashCount() { return daemon_->crash_count_.exchange(0); }

int32_t lastHeightIn(const std::string& output) {
    // Searches from the end, so the latest report counts: "height=12" followed by "height=345 x"
    // gives 345. The digits begin 7 characters after the match, the length of the search text. No
    // match, no digits or a height of 0 all give -1.
    const std::size_t at = output.rfind("height=");
    if (at == std::string::npos) return -1;
    int32_t value = 0;
    for (std::size_t i = at + 7; i < output.size() && output[i] >= '0' && output[i] <= '9'; ++i) {
        value = value * 10 + (output[i] - '0');
    }
    return value == 0 ? -1 : value;
}

int32_t DaemonController::lastReportedHeight() const {
    if (!daemon_) return 0;
    // Held for the whole scan, since the output text must not change while it is being searched.
    std::lock_guard lock(daemon_->output_mutex_);
    return lastHeightIn(daemon_->output_);
}

double DaemonController::memoryUsageMB() const { return daemon_ ? daemon_->memoryUsageMB() : 0.0; }

std::vector<std::string> DaemonController::recentOutputLines(int32_t count) const {
    return daemon_ ? daemon_->recentOutputLines(count) : std::vector<std::string>{};
}

// The caller keeps the offset between calls, starting at 0 to get everything. With offset 10 and
// 25 bytes captured, it returns the last 15 and sets the offset to 25; a call with nothing new
// returns an empty string.
std::string DaemonController::readNewOutput(uint64_t& offset) const {
    if (!daemon_) return "";
    std::lock_guard lock(daemon_->output_mutex_);
    const uint64_t size = daemon_->output_.size();
    std::string text;
    if (offset < size) text = daemon_->output_.substr(static_cast<std::size_t>(offset));
    offset = size;
    return text;
}

void DaemonController::setRescanOnNextStart(bool value) { daemon_->rescan_on_next_start_ = value; }
void DaemonController::setZapWalletTxesOnNextStart(bool value) { daemon_->zap_wallet_txes_on_next_start_ = value; }
void DaemonController::setSalvageWalletOnNextStart(bool value) { daemon_->salvage_wallet_on_next_start_ = value; }
void DaemonController::setReindexOnNextStart(bool value) { daemon_->reindex_on_next_start_ = value; }
bool DaemonController::rescanOnNextStart() const { return daemon_->rescan_on_next_start_.load(); }
bool DaemonController::zapWalletTxesOnNextStart() const { return daemon_->zap_wallet_txes_on_next_start_.load(); }

// The first matching rule decides, so keepDaemonRunning wins even when stopExternalDaemon is true.
// The leading 0 means leave the daemon alone and 1 means stop it; a daemon found running
// externally gets 1 only with stopExternalDaemon.
DaemonController::StopPlan DaemonController::planStop(bool keepDaemonRunning, bool stopExternalDaemon) const {
    if (!daemon_) return {0, "no embedded daemon", "Disconnecting..."};
    if (keepDaemonRunning) return {0, "keep_daemon_running enabled", "Disconnecting (daemon stays running)..."};
    if (daemon_->external_detected_.load() && !stopExternalDaemon) {
        return {0, "external daemon (not ours to stop)", "Disconnecting (daemon stays running)..."};
    }
    return {1, "stopping managed daemon", "Sending stop command to daemon..."};
}

// Touches only the names listed here, so wallet files stay. It does not stop the daemon, which is
// up to the caller. A failure is logged and the remaining names are still tried.
int32_t DaemonController::removeChainData(const fs::path& dataDir) {
    int32_t count = 0;
    for (const char* name : {"blocks", "chainstate", "database", "notarizations"}) {
        const fs::path path = dataDir / name;
        std::error_code ec;
        // symlink_status looks at the link itself, so a dangling link still counts as present and
        // is removed; its target is left alone.
        if (!fs::exists(fs::symlink_status(path, ec))) continue;
        const auto removed = fs::remove_all(path, ec);
        // Must be tested before the count is used, because remove_all returns the largest unsigned
        // value on failure. On success the directory itself is included: three files in "blocks"
        // add 4.
        if (ec) {
            DEBUG_LOG("[DaemonLifecycle] Failed to remove %s: %s\n", name, ec.message().c_str());
            continue;
        }
        count += static_cast<int32_t>(removed);
        DEBUG_LOG("[DaemonLifecycle] Removed %s (%d entries)\n", name, static_cast<int>(removed));
    }
    for (const char* name : {"peers.dat", "fee_estimates.dat", "banlist.dat", "db.log", ".lock"}) {
        std::error_code ec;
        // remove returns false without an error when the file does not exist, so a missing file is
        // neither counted nor logged.
        if (fs::remove(dataDir / name, ec)) {
            ++count;
            DEBUG_LOG("[DaemonLifecycle] Removed %s\n", name);
        } else if (ec) {
            DEBUG_LOG("[DaemonLifecycle] Failed to remove %s: %s\n", name, ec.message().c_str());
        }
    }
    return count;
}

// Without a token the task counts as not cancelled.
bool AsyncLifecycleTaskContext::isCancelled() const { return token_ && token_->isCancelled(); }

// Blocks the calling thread for the full time without looking at the token, so a caller that must
// react to cancellation checks isCancelled between sleeps.
void AsyncLifecycleTaskContext::sleepFor(int32_t ms) {
    if (ms <= 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace zentara::daemon
