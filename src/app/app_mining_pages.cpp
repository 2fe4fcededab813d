// The mining, peers and light network pages over the App: their hosts, the App's peer-ban
// operations with the default ban list, and the objects the pages use that the App owns (the light-server probe and the
// latest-miner check).
#include "app/app.h"
#include "app/default_banlist.h"
#include "i18n/i18n.h"
#include "rpc/rpc_trace.h"
#include "services/this_computer.h"
#include "ui/pages/light_network_page.h"
#include "ui/pages/mining_page.h"
#include "ui/pages/peers_page.h"
#include "ui/widgets/notifications.h"
#include "util/logger.h"
#include "util/pool_catalog.h"

namespace zentara {

namespace {

using Service = services::NetworkRefreshService;

class AppMiningHost final : public ui::MiningPageHost {
public:
    explicit AppMiningHost(App& app) : app_(app) {}
    const WalletState& state() const override { return app_.state(); }
    Settings* settings() const override { return app_.settings(); }
    void startPoolMining(int threads) override { app_.startPoolMining(threads); }
    void stopPoolMining() override { app_.stopPoolMining(); }
    void startMining(int threads) override { app_.startMining(threads); }
    int minerStartedThreads() const override {
        return app_.xmrigManager() ? app_.xmrigManager()->getThreads() : 0;
    }
    std::string minerVersionString() override { return app_.minerVersionString(); }
    bool minerFound() override { return app_.minerFound(); }
    std::string latestMinerRelease(const std::string& installed) override {
        return app_.latestMinerRelease(installed);
    }
    void openMinerUpdateDialog() override { app_.openMinerUpdateDialog(); }
    services::PoolStatsSnapshot poolStatsSnapshot() const override { return app_.poolStats().snapshot(); }
    void requestPoolStatsRefresh() override { app_.requestPoolStatsRefresh(); }
    void requestAutoBalance() override { app_.requestPoolAutoBalance(); }
    double daemonMemoryUsage() override { return app_.daemonMemoryUsage(); }
    std::string daemonMemorySource() const override { return "zentarad"; }
    bool staysOnThisComputer() const override {
        return services::StaysOnThisComputer(app_.settings(), app_.lightMode());
    }
    services::ExplorerLink transactionExplorer(const std::string& txid) const override {
        const Settings* settings = app_.settings();
        return services::ExplorerLinkFor(settings, app_.lightMode(), settings ? settings->tx_explorer_url : "", txid);
    }

private:
    App& app_;
};

class AppPeersHost final : public ui::PeersPageHost {
public:
    explicit AppPeersHost(App& app) : app_(app) {}
    const WalletState& state() const override { return app_.state(); }
    void refreshPeerInfo() override { app_.refreshPeerInfo(); }
    void refreshNow() override { app_.refreshNow(); }
    bool peersRefreshInFlight() const override { return app_.refreshService().isInFlight(Service::Peers); }
    void banPeer(const std::string& host, int64_t seconds) override { app_.banPeer(host, seconds); }
    void unbanPeer(const BannedPeer& row) override { app_.unbanPeer(row); }
    void clearBans() override { app_.clearBans(); }

private:
    App& app_;
};

class AppLiteNetworkHost final : public ui::LiteNetworkPageHost {
public:
    explicit AppLiteNetworkHost(App& app) : app_(app) {}
    const WalletState& state() const override { return app_.state(); }
    Settings* settings() const override { return app_.settings(); }
    std::string liteOpenError() const override { return app_.liteOpenError(); }
    void rebuildLiteWallet(bool force) override { app_.rebuildLiteWallet(force); }
    services::LiteServerProbe& liteServerProbe() override { return app_.liteServerProbe(); }

private:
    App& app_;
};

// The node's error text of a failed job, without the JSON library's prefix.
std::string errorText(const std::exception& error) {
    std::string text = error.what();
    if (const size_t end = text.find("] "); text.rfind("[json.exception", 0) == 0 && end != std::string::npos) {
        text.erase(0, end + 2);
    }
    return text;
}

}  // namespace

void App::renderMiningPage() {
    AppMiningHost host(*this);
    ui::RenderMiningTab(host);
}

void App::renderPeersPage() {
    AppPeersHost host(*this);
    ui::RenderPeersTab(host);
}

void App::renderLiteNetworkPage() {
    AppLiteNetworkHost host(*this);
    ui::RenderLiteNetworkTab(host);
}

void App::renderNetworkPages() {
    if (network_page_drawn_ == ui::Mining && current_page_ != ui::Mining) {
        AppMiningHost host(*this);
        ui::CancelMiningBenchmark(&host);
    }
    network_page_drawn_ = current_page_;
    if (current_page_ == ui::Mining) renderMiningPage();
    if (current_page_ == ui::Peers) renderPeersPage();
    if (current_page_ == ui::LiteNetwork) renderLiteNetworkPage();
}

services::LiteServerProbe& App::liteServerProbe() {
    if (!lite_probe_) lite_probe_ = std::make_unique<services::LiteServerProbe>();
    return *lite_probe_;
}

std::string App::latestMinerRelease(const std::string& installedVersion) {
    return latestMinerRelease(installedVersion, std::chrono::steady_clock::now());
}

// The page asks every frame while it has no version: a check that failed (offline at start)
// is asked again only every five minutes. A wallet that stays on this computer reads no release
// feed on its own; the update dialog lists the releases when the user opens it.
std::string App::latestMinerRelease(const std::string& installedVersion, std::chrono::steady_clock::time_point now) {
    constexpr auto kRetryAfter = std::chrono::minutes(5);
    if (services::StaysOnThisComputer(settings_.get(), lightMode())) return {};
    if (!miner_update_checker_) {
        miner_update_checker_ = std::make_unique<services::XmrigUpdater>();
        miner_update_checker_->startCheck(installedVersion);
        miner_release_asked_at_ = now;
    }
    const services::UpdaterStatus status = miner_update_checker_->getStatus();
    if (status.state == services::UpdaterState::Failed && !miner_update_checker_->isBusy() &&
        now - miner_release_asked_at_ >= kRetryAfter) {
        miner_update_checker_->startCheck(installedVersion);
        miner_release_asked_at_ = now;
    }
    return status.latestVersion;
}

void App::requestPoolStatsRefresh() {
    if (services::StaysOnThisComputer(settings_.get(), lightMode())) return;
    if (!pool_stats_.isRefreshing()) pool_stats_.refresh(util::knownPools());
}

// Their threads end before the logger and libcurl may go.
void App::releaseNetworkPages() {
    miner_update_checker_.reset();
    lite_probe_.reset();
}

void App::startPoolMining(int threads) {
    if (!settings_) return;
    daemon::XmrigManager* miner = &ensureXmrigManager();
    const ui::PoolStartChoice choice =
        ui::ChoosePoolStart(settings_->pool_url, settings_->pool_algo, settings_->pool_worker, settings_->pool_tls,
                            settings_->pool_hugepages, state_.addresses, threads, ui::MaxMiningThreads());
    if (!choice.ok) {
        if (choice.payout.empty()) DEBUG_LOG("[ERROR] Pool mining: No wallet address available\n");
        ui::Notifications::instance().error(choice.refusal);
        return;
    }
    const daemon::XmrigManager::PoolConfig config{choice.url,       choice.payout, settings_->pool_worker,
                                                  choice.algorithm, choice.threads, choice.tls,
                                                  choice.hugePages};
    postMiningControl([this, miner, config] {
        if (miner->isRunning()) miner->stop(3000);
        const bool started = miner->start(config);
        reportMinerStartOutcome(started, miner->lastStartOutcome());
    });
}

void App::stopPoolMining() {
    daemon::XmrigManager* miner = xmrig_manager_.get();
    if (!miner) return;
    postMiningControl([miner] {
        if (miner->isRunning()) miner->stop(3000);
    });
}

// One ban-list call on the main worker: on success `onDone` runs on the UI thread, on failure
// a toast gives the node's text after `failurePrefix`.
void App::postBanListCall(const char* label, const char* method, nlohmann::json params, const char* failurePrefix,
                          std::function<void()> onDone) {
    if (!state_.connected || !rpc_ || !worker_) return;
    rpc::RPCClient* client = rpc_.get();
    worker_->post([client, label, method, params = std::move(params), failurePrefix,
                   onDone = std::move(onDone)]() -> rpc::RPCWorker::MainCallback {
        std::string failure;
        try {
            rpc::RpcSourceScope source(label);
            client->call(method, params);
        } catch (const std::exception& error) {
            failure = errorText(error);
        }
        return [failure, failurePrefix, onDone] {
            if (failure.empty()) {
                onDone();
            } else {
                ui::Notifications::instance().error(failurePrefix + failure);
            }
        };
    });
}

void App::banPeer(const std::string& host, int64_t seconds) {
    postBanListCall("Peers / Ban", "setban", nlohmann::json::array({host, "add", seconds}), "Ban failed: ",
                    [this] { refreshPeerInfo(); });
}

void App::unbanPeer(const BannedPeer& row) {
    postBanListCall("Peers / Unban", "setban", nlohmann::json::array({row.address, "remove"}), "Unban failed: ",
                    [this] { refreshPeerInfo(); });
}

void App::clearBans() {
    postBanListCall("Peers / Clear bans", "clearbanned", nlohmann::json::array(), "Clear bans failed: ", [this] {
        state_.bannedPeers.clear();
        refreshPeerInfo();
    });
}

void App::applyDefaultBanlist() { applyBanlistEntries(parseBanlist(kDefaultBanlistText)); }

// A refusal of one entry (the node bans it already, say) is the node's business: it is neither
// shown nor counted, and the next entry is tried.
void App::applyBanlistEntries(std::vector<std::string> entries) {
    if (entries.empty() || !state_.connected || !rpc_ || !worker_) return;
    rpc::RPCClient* client = rpc_.get();
    worker_->post([client, entries = std::move(entries)]() -> rpc::RPCWorker::MainCallback {
        constexpr int64_t kTenYearsSeconds = 315360000;
        int applied = 0;
        rpc::RpcSourceScope source("Startup / Default banlist");
        for (const std::string& entry : entries) {
            try {
                client->call("setban", nlohmann::json::array({entry, "add", kTenYearsSeconds}));
                ++applied;
            } catch (const std::exception&) {
            }
        }
        return [applied] {
            if (applied > 0) DEBUG_LOG("[Banlist] Applied %d default bans\n", applied);
        };
    });
}

}  // namespace zentara
