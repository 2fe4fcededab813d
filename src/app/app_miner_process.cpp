// The miner's process and its controls on the App's side: the mining-control thread, the
// per-frame reading of the miner's state, and pool auto-balance.
#include <chrono>

#include "app/app.h"
#include "daemon/node_probes.h"
#include "daemon/xmrig_manager.h"
#include "i18n/i18n.h"
#include "services/bootstrap.h"
#include "services/this_computer.h"
#include "ui/pages/mining_benchmark.h"
#include "ui/pages/mining_page.h"
#include "ui/widgets/notifications.h"
#include "util/logger.h"
#include "util/paths.h"
#include "util/pool_catalog.h"

namespace zentara {

namespace {

constexpr int64_t kPoolStatsRefreshMs = 1799999;
constexpr std::size_t kMinerOutputLines = 30;

int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A stopped miner has no rate, shares, uptime or memory; its chart and log stay as they were.
void clearLiveMinerFigures(WalletState& state) {
    state.poolMining = false;
    state.minerHashrate10s = state.minerHashrate60s = state.minerHashrate15m = 0;
    state.minerExtra = 0;
    state.minerAccepted = state.minerRejected = 0;
    state.minerUptime = 0;
    state.minerDifficulty = 0;
    state.minerConnected = false;
    state.minerPool.clear();
    state.minerMemory = 0;
    state.minerThreads = 0;
}

}  // namespace

daemon::XmrigManager* App::xmrigManager() const { return xmrig_manager_.get(); }

std::string App::minerVersionString() {
    daemon::XmrigManager::startVersionDetection();
    return daemon::XmrigManager::detectedVersion();
}

bool App::minerFound() {
    const std::string installed = settings_ ? settings_->xmrig_version : std::string();
    if (!miner_found_ || installed != miner_found_for_version_) {
        miner_found_ = !daemon::XmrigManager::findXmrigBinary().empty();
        miner_found_for_version_ = installed;
    }
    return *miner_found_;
}

void App::postMiningControl(std::function<void()> task) {
    std::lock_guard lock(mining_mutex_);
    if (mining_stop_) return;
    if (!mining_thread_.joinable()) mining_thread_ = std::thread(&App::runMiningControl, this);
    mining_tasks_.push_back(std::move(task));
    mining_cv_.notify_one();
}

// One task at a time, in posting order; a task that throws is logged and the next one runs,
// so a failed miner start never ends the program.
void App::runMiningControl() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mining_mutex_);
            mining_cv_.wait(lock, [this] { return mining_stop_ || !mining_tasks_.empty(); });
            if (mining_stop_) return;
            task = std::move(mining_tasks_.front());
            mining_tasks_.pop_front();
        }
        try {
            task();
        } catch (const std::exception& e) {
            DEBUG_LOG("[MiningControl] Task threw: %s\n", e.what());
        } catch (...) {
            DEBUG_LOG("[MiningControl] Task threw an unknown exception\n");
        }
    }
}

daemon::XmrigManager& App::ensureXmrigManager() {
    if (!xmrig_manager_) xmrig_manager_ = std::make_unique<daemon::XmrigManager>();
    return *xmrig_manager_;
}

void App::reportMinerStartOutcome(bool ok, const daemon::XmrigManager::StartOutcome& outcome) {
    std::lock_guard lock(miner_start_mutex_);
    miner_start_outcomes_.emplace_back(ok, outcome);
}

namespace {

// Why a start failed, in the user's words; the manager's English stays in the log.
std::string minerStartFailureText(const daemon::XmrigManager::StartOutcome& outcome) {
    using Failure = daemon::XmrigManager::StartFailure;
    switch (outcome.failure) {
        case Failure::AlreadyRunning: return tr("appx_pool_miner_already_running");
        case Failure::NoBinary: return tr("appx_pool_miner_not_found");
        case Failure::NoConfig: return tr("appx_pool_miner_no_config");
        case Failure::NotLaunched: return formatText(tr("appx_pool_miner_not_launched_fmt"), outcome.code);
        default: return outcome.log;
    }
}

}  // namespace

// A started miner is announced again once it hashes; a launch the system or a virus scanner
// refused gets its own help.
void App::showMinerStartOutcome(bool ok, const daemon::XmrigManager::StartOutcome& outcome) {
    if (ok) {
        miner_connected_announced_ = false;
        ui::Notifications::instance().info(tr("appx_pool_miner_starting"));
        return;
    }
    DEBUG_LOG("[ERROR] Pool mining: %s\n", outcome.log.c_str());
    if (outcome.failure == daemon::XmrigManager::StartFailure::Refused) {
        ui::Notifications::instance().error(formatText(tr("appx_pool_miner_refused_fmt"), outcome.folder));
        show_antivirus_help_ = true;
    } else {
        ui::Notifications::instance().error(tr("appx_pool_miner_start_failed_prefix") + minerStartFailureText(outcome));
    }
}

void App::updateMinerState() {
    std::vector<std::pair<bool, daemon::XmrigManager::StartOutcome>> outcomes;
    {
        std::lock_guard lock(miner_start_mutex_);
        outcomes.swap(miner_start_outcomes_);
    }
    for (const auto& [ok, outcome] : outcomes) showMinerStartOutcome(ok, outcome);
    if (!xmrig_manager_) return;
    daemon::XmrigManager& miner = *xmrig_manager_;
    // The monitor reports a death only after its warm-up, when the flag may already be down:
    // a miner seen mining in this run is reported whenever its error arrives.
    if (miner_was_mining_ && miner.getState() == static_cast<int32_t>(daemon::XmrigManager::State::Error)) {
        miner_was_mining_ = false;
        clearLiveMinerFigures(state_);
        // The only way a watched miner errs is by ending: the manager's words go to the log.
        DEBUG_LOG("[ERROR] Pool mining: %s\n", miner.getLastError().c_str());
        ui::Notifications::instance().error(tr("appx_miner_stopped_unexpectedly"));
        ui::EndMiningBenchmarkWithMiner();
    }
    if (++miner_poll_frame_ % 2 != 0) return;
    if (!miner.isRunning()) {
        clearLiveMinerFigures(state_);
        miner_connected_announced_ = false;
        if (miner.getState() == static_cast<int32_t>(daemon::XmrigManager::State::Stopped)) miner_was_mining_ = false;
        return;
    }
    miner.drainOutput();
    const daemon::XmrigManager::Stats stats = miner.getStats();
    state_.poolMining = true;
    miner_was_mining_ = true;
    state_.minerHashrate10s = stats.hashrate10s;
    state_.minerHashrate60s = stats.hashrate60s;
    state_.minerHashrate15m = stats.hashrate15m;
    state_.minerAccepted = stats.accepted;
    state_.minerRejected = stats.rejected;
    state_.minerUptime = stats.uptime;
    state_.minerDifficulty = stats.difficulty;
    state_.minerConnected = stats.connected;
    state_.minerPool = stats.pool;
    state_.minerAlgorithm = stats.algo;
    if (!stats.version.empty()) state_.minerVersion = stats.version;
    state_.minerThreads = stats.threads > 0 ? stats.threads : miner.getThreads();
    state_.minerExtra = stats.poolHashrate;
    if (!miner_connected_announced_ && (stats.connected || stats.hashrate10s > 0)) {
        miner_connected_announced_ = true;
        ui::Notifications::instance().success(tr("appx_pool_miner_connected_and_hashing"));
    }
    state_.minerMemory = static_cast<int64_t>(miner.memoryUsageMB() * 1048576.0);
    state_.minerOutput = miner.recentOutputLines(kMinerOutputLines);
    state_.pushMinerHashrateSample(stats.hashrate10s);
}

void App::updatePoolAutoBalance() {
    if (!settings_ || settings_->pool_select_mode != 1 || !settings_->pool_mode || ui::IsMiningBenchmarkRunning()) return;
    if (!minerFound() || services::StaysOnThisComputer(settings_.get(), lightMode())) return;
    const int64_t now = steadyMs();
    const bool due = pool_stats_requested_at_ == 0 || now - pool_stats_requested_at_ > kPoolStatsRefreshMs ||
                     pool_stats_force_;
    if (pool_stats_.isRefreshing()) return;
    if (due) {
        pool_stats_requested_at_ = now;
        pool_stats_force_ = false;
        pool_balanced_ = false;
        pool_stats_.refresh(util::knownPools());
        return;
    }
    const services::PoolStatsSnapshot snapshot = pool_stats_.snapshot();
    if (snapshot.stats.empty() || pool_balanced_) return;
    pool_balanced_ = true;
    applyPoolAutoBalance(snapshot);
}

void App::applyPoolAutoBalance(const services::PoolStatsSnapshot& snapshot) {
    std::vector<util::PoolStats> candidates;
    for (const util::KnownPool& pool : util::knownPools()) {
        const auto found = snapshot.stats.find(pool.id);
        util::PoolStats entry;
        entry.poolId = pool.id;
        if (found != snapshot.stats.end()) {
            entry.hashrate = found->second.hashrate;
            entry.ok = found->second.ok;
            entry.feePercent = found->second.feePercent;
        }
        candidates.push_back(entry);
    }
    const util::KnownPool* current = util::findKnownPool(settings_->pool_url);
    const std::string currentId = current ? current->id : "";
    const std::string pick = util::pickBalancedPool(candidates, currentId, rng_);
    if (pick.empty() || pick == currentId) return;
    const util::KnownPool* chosen = nullptr;
    for (const util::KnownPool& pool : util::knownPools()) {
        if (pool.id == pick) chosen = &pool;
    }
    if (!chosen) return;
    settings_->pool_url = chosen->url;
    settings_->save();
    ui::Notifications::instance().info(std::string(tr("mining_auto_balanced_to")) + " " + chosen->name);
    // The toast says the mining moved: a running miner follows it at once, with its threads.
    if (xmrig_manager_ && xmrig_manager_->isRunning()) {
        daemon::XmrigManager::PoolConfig config = xmrig_manager_->lastConfig();
        config.url = chosen->url;
        config.algo = util::poolAlgorithmFor(chosen->url, settings_->pool_algo);
        config.threads = xmrig_manager_->getThreads();
        daemon::XmrigManager* miner = xmrig_manager_.get();
        postMiningControl([this, miner, config] {
            if (miner->isRunning()) miner->stop(3000);
            if (!miner->start(config)) reportMinerStartOutcome(false, miner->lastStartOutcome());
        });
    }
}

services::Bootstrap* App::startBootstrap(const std::string& archiveUrl) {
    bootstrap_ = std::make_unique<services::Bootstrap>(&daemon::isNodeStillRunning);
    bootstrap_->start(util::getDataDir(), archiveUrl);
    return bootstrap_.get();
}

void App::stopMinerForShutdown() {
    if (!xmrig_manager_ || !xmrig_manager_->isRunning()) return;
    setShutdownStatus(tr("appx_stopping_pool_miner"));
    xmrig_manager_->stop(3000);
}

void App::cancelBootstrap() {
    if (!bootstrap_) return;
    bootstrap_->cancel();
    bootstrap_.reset();
}

}  // namespace zentara
