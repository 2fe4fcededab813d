// The node connection: its start with the warm-up poll and the encryption state, the core
// refresh with its sync back-off, the loss of the connection, and the mining and peer jobs.
#include <optional>

#include "app/app.h"
#include "app/app_clocks.h"
#include "i18n/i18n.h"
#include "util/logger.h"

namespace zentara {

namespace {

using Service = services::NetworkRefreshService;
using Timer = Service::RefreshTimer;

// Pairs a piece of text to look for in the node's warm-up message with the title and detail shown
// to the user for it.
struct LoadingPhase {
    const char* marker;
    const char* title;
    const char* detail;
};

// Searched from the top, and the first match wins: a message holding two of the markers gets the
// earlier row.
constexpr LoadingPhase kLoadingPhases[] = {
    {"Loading", "Loading blockchain data...",
     "Reading the block database from disk. This may take a few minutes after updates."},
    {"Verifying", "Verifying blockchain...", "Checking recent blocks to make sure your chain data is valid."},
    {"Activating", "Processing blocks...", "Applying blocks to build the current chain state."},
    {"Rewinding", "Reorganizing chain...", "A chain reorganization was detected. Reverting to the correct chain."},
    {"Rescanning", "Scanning for transactions...",
     "Searching the blockchain for transactions belonging to your wallet. This can take a while."},
    {"Pruning", "Optimizing storage...", "Removing old block data to free up disk space."},
};

bool verboseLogging(const Settings* settings) { return settings && settings->verbose_logging; }

}  // namespace

// The marker may stand anywhere in the message, but upper and lower case must match. "Verifying
// blocks..." gives the title "Verifying blockchain...", while a message without a marker becomes
// the title itself, with no detail.
DaemonLoadingText daemonLoadingStatus(const std::string& message) {
    for (const LoadingPhase& phase : kLoadingPhases) {
        if (message.find(phase.marker) != std::string::npos) return {phase.title, phase.detail};
    }
    return {message.c_str(), ""};
}

// Worker and client are chosen separately: a fast worker that runs while its client is not yet
// connected is paired with the main client.
rpc::RPCWorker* App::fastOrMainWorker() const {
    if (fast_worker_ && fast_worker_->isRunning()) return fast_worker_.get();
    return worker_.get();
}

rpc::RPCClient* App::fastOrMainClient() const {
    if (fast_rpc_ && fast_rpc_->isConnected()) return fast_rpc_.get();
    return rpc_.get();
}

// Connects on the worker, so the UI does not wait, and handles the outcome in the returned
// callback. The configuration is saved first because startFastLane later connects its own client
// with it.
void App::connectToNode(const rpc::ConnectionConfig& config) {
    saved_config_ = config;
    if (!rpc_ || !worker_) return;
    rpc::RPCClient* client = rpc_.get();
    state_.connecting = true;
    worker_->post([this, client, config]() -> rpc::RPCWorker::MainCallback {
        const bool ok = client->connect(config.host, config.port, config.rpcuser, config.rpcpassword, config.use_tls);
        const bool warmingUp = ok && client->isWarmingUp();
        const std::string error = ok ? std::string() : client->lastConnectError();
        return [this, ok, warmingUp, error] {
            state_.connecting = false;
            if (!ok) {
                status_text_ = error.empty() ? ui::kDisconnectedStatus : error;
                return;
            }
            // Must be set before onConnected, which decides by this flag which refresh to start.
            state_.warmingUp = warmingUp;
            onConnected();
        };
    });
}

// Runs the first jobs of a new connection. While the node warms up only the core refresh is asked
// for, which then turns into the warm-up poll; the full refresh is for a node that already
// answers.
void App::onConnected() {
    state_.connected = true;
    endWalletSwitchOnConnect();
    node_initializing_since_ = 0;
    status_text_ = tr("connected");
    updateWalletIndexEntry(true);
    if (worker_ && rpc_) {
        // An info answer the client already holds is handed to the job as known. It stays empty
        // when lastInfo is null.
        std::optional<Service::InfoSnapshot> known;
        const nlohmann::json info = rpc_->lastInfo();
        if (!info.is_null()) known = Service::parseInfo(info);
        rpc::RPCClient* client = rpc_.get();
        refresh_.enqueue(
            Service::Connection, *worker_,
            [this, client, known]() -> std::function<void()> {
                services::ClientRefreshGateway gateway(*client, "Startup / Connection init");
                Service::ConnectInfo result = Service::collectConnectInfo(gateway, known);
                return [this, result] {
                    Service::applyConnectInfo(state_, result);
                    applyLockRule();
                };
            },
            3);
    }
    balances_dirty_ = true;
    startFastLane();
    if (state_.connected && rpc_ && worker_) {
        if (state_.warmingUp) {
            refreshCoreData();
        } else {
            refreshAll();
        }
    }
    refreshPrice();
    refreshExchanges();
    refreshMarketChart();
    refreshExchangeChart();
    applyDefaultBanlist();
}

// Can be called on each connect: client and worker are made only if absent, and the connection is
// then opened on the fast worker. A failure is just logged, since fastOrMainClient falls back to
// the main client.
void App::startFastLane() {
    if (!fast_rpc_) fast_rpc_ = std::make_unique<rpc::RPCClient>();
    if (!fast_worker_) {
        fast_worker_ = std::make_unique<rpc::RPCWorker>();
        fast_worker_->start();
    }
    rpc::RPCClient* client = fast_rpc_.get();
    fast_worker_->post([client, config = saved_config_]() -> rpc::RPCWorker::MainCallback {
        const bool ok = client->connect(config.host, config.port, config.rpcuser, config.rpcpassword, config.use_tls);
        return [ok] {
            DEBUG_LOG(ok ? "[FastLane] Secondary RPC client connected\n"
                         : "[FastLane] Failed to connect secondary RPC client\n");
        };
    });
}

// The abort is requested before the worker is stopped, so that a call still running on this client
// is told to give up. The client object is kept for the next startFastLane, which is why its abort
// mark is cleared at the end; the worker is replaced by a new one.
void App::closeFastLane() {
    if (fast_rpc_) fast_rpc_->requestAbort();
    if (fast_worker_) {
        fast_worker_->stop();
        // A loss noticed in one of its own callbacks is torn down from inside its drain.
        retired_fast_worker_ = std::move(fast_worker_);
    }
    if (fast_rpc_) {
        fast_rpc_->disconnect();
        fast_rpc_->clearAbort();
    }
}

// After the connection job and the encryption job: a locked wallet forgets its history key,
// an open one shows the cached history or brings it up to date.
void App::applyLockRule() {
    if (state_.encrypted && state_.locked) {
        wipeUnlockedState();
    } else if (state_.transactions.empty()) {
        loadTransactionHistory();
    } else {
        saveTransactionHistory();
    }
}

// Returns whether the job was accepted, not whether an answer came. The state is updated later in
// the callback, where the lock rule must follow applyEncryptionState because it reads the flags
// set there.
bool App::refreshEncryptionState() {
    if (!worker_ || !rpc_ || !state_.connected) return false;
    rpc::RPCClient* client = rpc_.get();
    const Service::EnqueueResult ticket = refresh_.enqueue(
        Service::EncryptionState, *worker_,
        [this, client]() -> std::function<void()> {
            nlohmann::json answer;
            {
                services::ClientRefreshGateway gateway(*client, "Startup / Wallet encryption state");
                answer = gateway.call("getwalletinfo", nlohmann::json::array());
            }
            const Service::EncryptionStatus status = Service::parseEncryptionState(answer);
            return [this, status, answer] {
                Service::applyEncryptionState(state_, status);
                applyLockRule();
                applyEncryptionCleanups(answer);
            };
        },
        3);
    return ticket.accepted;
}

// Asks for chain data and, when due, for balances. During warm-up it only polls, so repeated calls
// carry the node from warm-up to ready. The Overview page uses the fast lane when there is one.
void App::refreshCoreData() {
    if (!state_.connected) return;
    if (state_.warmingUp) {
        runWarmupPoll();
        return;
    }
    rpc::RPCWorker* worker = worker_.get();
    rpc::RPCClient* client = rpc_.get();
    if (current_page_ == ui::Overview) {
        worker = fastOrMainWorker();
        client = fastOrMainClient();
    }
    if (!worker || !client) return;
    bool includeBalances = false;
    // During a back-off the balances are left out and force_balance_refresh_ stays set, so a
    // forced refresh is delayed, not lost.
    if (!isRefreshBackoffActive()) {
        if (force_balance_refresh_) {
            force_balance_refresh_ = false;
            includeBalances = true;
        } else {
            // Balances are also fetched when there is no core update yet or no measured query time
            // to go by.
            includeBalances = state_.coreUpdatedAt == 0 || last_balance_query_ms_ <= 0 || isCoreBalanceRefreshAllowed();
        }
    }
    const int32_t page = current_page_;
    refresh_.enqueue(
        Service::CoreData, *worker,
        [this, client, page, includeBalances]() -> std::function<void()> {
            services::ClientRefreshGateway gateway(*client, pageSourceLabel(page, "Core refresh"));
            Service::CoreDataResult result = Service::collectCoreData(gateway, includeBalances);
            return [this, result] { applyCoreResult(result); };
        },
        3);
}

// Puts a core result into the state, then updates the back-off and the failure count. Exceptions
// end here in the log.
void App::applyCoreResult(const Service::CoreDataResult& result) {
    try {
        const int64_t now = unixNow();
        Service::applyCoreData(state_, result, now);
        // Only fresh node totals carry no deduction yet; the rows get theirs from the address
        // refresh, and totals a result left alone already carry it.
        if (result.balancesOk) {
            // The node's new totals replace the adjusted ones, so each pending send is taken off
            // again: a send of 2.5 lowers them by 2.5. Doing this without new totals would take it
            // off twice.
            for (const auto& [id, send] : pending_sends_) state_.adjustPendingTotals(send.fromAddress, -send.amount);
        }
        if (result.balanceQueryMs > 0) last_balance_query_ms_ = result.balanceQueryMs;
        // Each result during a sync moves the back-off to 30 seconds from now: at 1000 it runs to
        // 1030. The first result after the sync still does so, because was_syncing_ is updated
        // only on the next line.
        if (state_.syncing || was_syncing_) sync_backoff_until_ = now + 30;
        was_syncing_ = state_.syncing;
        if (!state_.warmingUp) {
            if (result.balancesOk || result.chainOk) {
                // Either part succeeding resets the count. With both failing, the third result in
                // a row counts as a lost connection; failures during warm-up are not counted.
                core_refresh_failures_ = 0;
            } else if (++core_refresh_failures_ > 2 && state_.connected) {
                core_refresh_failures_ = 0;
                handleConnectionLost("Lost connection to daemon");
                return;
            }
        }
        if (result.balancesOk) runAutoShieldChecks();
    } catch (const std::exception& error) {
        DEBUG_LOG("[refreshCoreData] callback error: %s\n", error.what());
    }
}

// Uses the same CoreData job type as the normal core refresh, and the main lane even on the
// Overview page.
void App::runWarmupPoll() {
    if (!worker_ || !rpc_) return;
    rpc::RPCClient* client = rpc_.get();
    refresh_.enqueue(
        Service::CoreData, *worker_,
        [this, client]() -> std::function<void()> {
            services::ClientRefreshGateway gateway(*client, "Startup / Warmup poll");
            Service::InfoResult result = Service::collectInfo(gateway);
            return [this, result] { applyWarmupResult(result); };
        },
        3);
}

// A failed call means the node is still warming up, and its error text tells the phase. warmingUp
// then stays set, so the next refreshCoreData polls again.
void App::applyWarmupResult(const Service::InfoResult& result) {
    if (!result.callOk) {
        const DaemonLoadingText text = daemonLoadingStatus(result.error);
        state_.warmupText = text.title;
        state_.statusDetail = text.detail;
        status_text_ = state_.warmupText;
        if (verboseLogging(settings_.get())) DEBUG_LOG("[warmup] Still warming up: %s\n", result.error.c_str());
        return;
    }
    state_.warmingUp = false;
    state_.warmupText.clear();
    state_.statusDetail.clear();
    node_initializing_since_ = 0;
    status_text_ = tr("connected");
    if (verboseLogging(settings_.get())) DEBUG_LOG("[warmup] Daemon ready, warmup complete\n");
    // The answer that ended the warm-up already holds sync figures, so they are shown before the
    // refreshes start.
    Service::applySyncInfo(state_, result.info);
    refreshAfterWalletChange();
}

// The start time is stamped once and kept over repeated calls until a connection, the end of
// warm-up or a teardown resets it to 0. Whether the node is reachable changes only the detail
// text.
std::string App::updateNodeStartingStatus(bool nodeReachable) {
    if (node_initializing_since_ <= 0) node_initializing_since_ = uiClock();
    // Without a node process object there are no output lines to read a phase from.
    const std::string status = "Starting Zentara node\xE2\x80\xA6";
    const std::string detail =
        nodeReachable ? "The node is reachable but still initializing and isn't answering yet. This is normal after "
                        "an update or on first launch \xE2\x80\x94 it can take a few minutes."
                      : "Launching zentarad and waiting for it to come online\xE2\x80\xA6";
    state_.warmupText = status;
    state_.statusDetail = detail;
    status_text_ = status;
    return status;
}

void App::clearRescanState() {
    state_.rescanning = false;
    state_.rescanStatus.clear();
    state_.rescanPhaseKnown = false;
    state_.rescanPhase = 0;
    state_.rescanPhaseProgress = 0;
    state_.rescanBlock = 0;
}

// Closes the main client first, then lets tearDownConnection reset all that depended on it.
void App::handleConnectionLost(const std::string& message) {
    DEBUG_LOG("[Connection] %s \xE2\x80\x94 tearing down for reconnect\n", message.c_str());
    if (rpc_) rpc_->disconnect();
    tearDownConnection(message);
}

// Brings the App back to its state before a connection. Open sends are settled as unknown, refresh
// jobs are invalidated, unlocked data is wiped and the fast lane is closed. The message becomes
// the status text.
void App::tearDownConnection(const std::string& message) {
    state_.connected = false;
    state_.warmingUp = false;
    state_.warmupText.clear();
    node_initializing_since_ = 0;
    state_.clear();
    status_text_ = message;
    node_auto_shield_known_ = false;
    node_auto_shield_ = false;

    transaction_view_cache_.clear();
    last_tx_refresh_height_ = -1;

    pending_operation_ids_.clear();
    pending_sends_.clear();
    // The node may have broadcast any of these sends: "failed" would invite paying twice.
    auto callbacks = std::move(operation_callbacks_);
    // The callbacks were moved to a local container and the member is emptied before the first one
    // runs, so a callback that changes the member does not disturb the loop.
    operation_callbacks_.clear();
    const SendOutcome unknown = SendOutcome::unknown(tr("send_status_unconfirmed"));
    for (auto& [id, callback] : callbacks) {
        if (callback) callback(unknown);
    }

    core_refresh_failures_ = 0;
    history_loading_ = false;
    sends_submitting_ = 0;
    chat_split_pending_ = false;
    chat_split_time_ = 0;
    chat_in_flight_ = {};
    refresh_.invalidateAll();
    // From here on, answers to status polls posted earlier carry an old number and are ignored.
    // Such a poll can no longer clear its own flag either, so the flag is reset on the next line.
    ++connection_generation_;
    op_poll_in_flight_ = false;
    revalidate_shielded_addresses_ = true;
    resetSeedProbes();
    wipeUnlockedState();
    closeFastLane();
}

// Asks the node about all pending operations in one call. The timer is reset only when a poll
// really goes out, and the flag keeps a slow answer from being overtaken by a second poll.
void App::pollOperationStatus(bool connected) {
    if (!refresh_.isTimerDue(Timer::OperationStatus) || pending_operation_ids_.empty() || !connected) return;
    rpc::RPCWorker* worker = fastOrMainWorker();
    if (!worker || op_poll_in_flight_) return;
    refresh_.resetTimer(Timer::OperationStatus);
    op_poll_in_flight_ = true;
    rpc::RPCClient* fast = fast_rpc_.get();
    rpc::RPCClient* main = rpc_.get();
    const uint64_t generation = connection_generation_;
    // The ids are copied into the job, so the worker does not read a list the main thread may
    // change meanwhile.
    worker->post([this, fast, main, generation, ids = pending_operation_ids_]() -> rpc::RPCWorker::MainCallback {
        // A poll from before a reconnect speaks of operations the App no longer follows.
        auto clearFlag = [this, generation] {
            if (generation == connection_generation_) op_poll_in_flight_ = false;
        };
        // Chosen when the job runs, not when it was posted, as the fast client may have connected
        // or dropped in between.
        rpc::RPCClient* client = fast && fast->isConnected() ? fast : main;
        if (!client) return clearFlag;
        try {
            services::ClientRefreshGateway gateway(*client, "Send tab / Operation status");
            const nlohmann::json answer = gateway.call("z_getoperationstatus", nlohmann::json(ids));
            Service::OperationStatusResult result = Service::parseOperationStatus(answer, ids);
            return [this, generation, result] {
                if (generation == connection_generation_) applyOperationStatus(result);
            };
        } catch (...) {
            return clearFlag;
        }
    });
}

void App::refreshMiningInfo() {
    const double memoryMb = 0;  // no node process object in this edition
    // The tick counts even when this call returns early, so the every-fifth rhythm does not depend
    // on the page. While mining or on the Mining page each tick refreshes, but only ticks 0, 5, 10
    // and so on ask for the mining info; otherwise only those ticks refresh, and not during a
    // sync.
    const int remainder = mining_refresh_ticks_ % 5;
    ++mining_refresh_ticks_;
    const bool active = state_.generate || current_page_ == ui::Mining;
    if (!active && !(remainder == 0 && !state_.syncing)) return;
    rpc::RPCWorker* worker = fastOrMainWorker();
    rpc::RPCClient* client = fastOrMainClient();
    if (!worker || !client) return;
    const bool wantMiningInfo = remainder == 0;
    const int32_t page = current_page_;
    refresh_.enqueue(
        Service::Mining, *worker,
        [this, client, page, memoryMb, wantMiningInfo, active]() -> std::function<void()> {
            services::ClientRefreshGateway gateway(*client, pageSourceLabel(page, "Mining refresh"));
            Service::MiningInfoResult result = Service::collectMiningInfo(gateway, memoryMb, wantMiningInfo, active);
            return [this, result] {
                try {
                    Service::applyMiningInfo(state_, result, unixNow());
                } catch (const std::exception& error) {
                    DEBUG_LOG("[refreshMiningInfo] callback error: %s\n", error.what());
                }
            };
        },
        2);
}

void App::refreshPeerInfo() {
    if (!rpc_) return;
    rpc::RPCWorker* worker = fastOrMainWorker();
    rpc::RPCClient* client = fastOrMainClient();
    if (!worker || !client) return;
    const int32_t page = current_page_;
    refresh_.enqueue(
        Service::Peers, *worker,
        [this, client, page]() -> std::function<void()> {
            services::ClientRefreshGateway gateway(*client, pageSourceLabel(page, "Peer refresh"));
            Service::PeerResult result = Service::collectPeers(gateway);
            // The callback is mutable so that it can move the peer result into the state instead
            // of copying it. It can therefore be run just once with data.
            return [this, result = std::move(result)]() mutable { Service::applyPeers(state_, std::move(result), unixNow()); };
        },
        2);
}

}  // namespace zentara
