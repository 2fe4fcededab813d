// Opening, creating and restoring the light wallet: one server after another, off the UI
// thread, and what follows a success.
#include <algorithm>
#include <utility>

#include "wallet/lite_log_buffer.h"
#include "wallet/lite_secret_text.h"
#include "wallet/lite_worker_thread.h"
#include "wallet/lite_wallet_controller.h"

namespace zentara::wallet {

namespace {

void liteLog(const std::string& message) { LiteLogBuffer::instance().append(message); }

}  // namespace

// Builds the order in which both kinds of job try servers: the selected one first, then the
// enabled entries as configured. With A, B and C listed, B selected and C disabled, the result is
// B, A. URLs that isAllowedLiteServerUrl refuses are left out of both parts, so the list can be
// empty, and the callers treat that as a failure.
std::vector<std::string> LiteWalletController::candidateServers() const {
    std::vector<std::string> urls;
    const LiteServerSelection selection = selectLiteServer(config_);
    if (selection.ok && isAllowedLiteServerUrl(selection.server.url)) urls.push_back(selection.server.url);
    for (const auto& entry : config_.servers) {
        if (!entry.enabled || !isAllowedLiteServerUrl(entry.url)) continue;
        // Keeps the selected server from being tried twice. The comparison is of exact text, so
        // two spellings of one address count as two servers.
        if (std::find(urls.begin(), urls.end(), entry.url) == urls.end()) urls.push_back(entry.url);
    }
    return urls;
}

// Returns true only when a worker was started; how it went arrives later through pollOpenOutcome.
// A false return has left the reason in status_ and last_open_error_, except when another job is
// running or a wallet is already open.
bool LiteWalletController::beginAsyncLifecycle(bool create) {
    const char* word = create ? "Create" : "Open";
    // The two kinds of job exclude each other through these flags. The refusal is silent, so the
    // status of the job already running stays as it is.
    if (wallet_open_.load() || open_busy_->load() || request_busy_->load()) return false;
    if (lifecycle_.availability() != LiteGateResult::Ready) {
        const LiteSyncStatus availability = lifecycle_.availabilityStatus();
        setStatus(LiteSyncStatus::Failed,
                  availability.message.empty() ? "lite wallet is not available" : availability.message);
        last_open_error_ = status_.message;
        liteLog(std::string(word) + " blocked: " + last_open_error_);
        return false;
    }
    std::vector<std::string> servers = candidateServers();
    if (servers.empty()) {
        setStatus(LiteSyncStatus::Failed, "no usable lite servers are configured");
        last_open_error_ = status_.message;
        liteLog(std::string(word) + " blocked: " + last_open_error_);
        return false;
    }
    // The busy flag was seen false above, and clearing it is the worker's last step, so this join
    // hardly waits.
    if (open_thread_.joinable()) open_thread_.join();
    {
        std::lock_guard lock(*open_mutex_);
        // An outcome that was never polled is dropped here; otherwise the next poll would take it
        // for the result of the new job.
        open_outcome_->reset();
    }
    // Set before the thread starts: a second call is refused at once, and a quick worker's false
    // cannot be overwritten by a late true.
    open_busy_->store(true);
    setStatus(LiteSyncStatus::Busy, create ? "creating wallet" : "opening wallet");
    liteLog(std::string(create ? "Creating wallet — trying " : "Opening wallet — trying ") +
            std::to_string(servers.size()) + " server(s)");
    // The worker captures copies of the pointers it needs and not the controller itself. All it
    // hands back goes through the slot under the mutex, and the controller's own fields change
    // only in the poll.
    open_thread_ = startLiteWorker([bridge = bridge_, servers = std::move(servers), create, busy = open_busy_,
                                mutex = open_mutex_, slot = open_outcome_] {
        OpenOutcome outcome;
        std::string firstError;
        if (bridge) {
            for (const auto& url : servers) {
                liteLog("  connecting to " + url + " ...");
                LiteBridgeResult reply =
                    create ? bridge->initializeNew(false, url) : bridge->initializeExisting(false, url);
                // A call that succeeds with an empty reply counts as a failure, and is logged as
                // unreachable when it carries no error text.
                const bool replied = reply.ok && !reply.output.empty();
                // Has to be read before the reply is wiped below.
                if (replied) outcome.walletFiles = parseLiteWalletFileEvents(reply.output);
                // A create's reply is the new wallet's seed, which this job neither keeps nor shows.
                if (create) secureWipeString(reply.output);
                if (replied) {
                    liteLog("  " + url + ": connected");
                    outcome.ok = true;
                    outcome.server = url;
                    break;
                }
                liteLog("  " + url + ": " + (reply.error.empty() ? "unreachable" : reply.error));
                // What an attempt freed at the wallet's names is told, whichever server it reached.
                if (auto files = parseLiteFailureFileEvents(reply.error)) outcome.walletFiles = std::move(files);
                // The first error text is the one reported, while a warm-up seen at any server
                // sets the flag. If A answers with some other error and B is warming up, the user
                // sees A's text and the flag is still true.
                if (!reply.error.empty()) {
                    if (firstError.empty()) firstError = reply.error;
                    if (isServerWarmingUp(reply.error)) outcome.serverWarmingUp = true;
                }
            }
        }
        // The general text stands in when no attempt gave an error text, and also when there is no
        // bridge and the loop never ran.
        if (!outcome.ok) outcome.error = firstError.empty() ? "could not reach any lite server" : firstError;
        {
            std::lock_guard lock(*mutex);
            *slot = std::move(outcome);
        }
        // Cleared only after the outcome is stored, so whoever sees the flag down can already find
        // the result in the slot.
        busy->store(false);
    });
    return true;
}

// Meant to be called repeatedly: it returns at once while the slot is empty. The outcome is moved
// out and the slot reset under one lock, so each outcome is applied once.
void LiteWalletController::pollOpenOutcome() {
    OpenOutcome outcome;
    {
        std::lock_guard lock(*open_mutex_);
        if (!open_outcome_->has_value()) return;
        outcome = std::move(**open_outcome_);
        open_outcome_->reset();
    }
    // With the outcome stored, the worker has only its busy flag left to clear. After the join the
    // flag is down, so code run from here on may start another job.
    if (open_thread_.joinable()) open_thread_.join();
    if (outcome.ok) {
        noteWalletFileEvents(outcome.walletFiles);
        server_url_ = outcome.server;
        // The server and the open mark are set before on_open_ runs, and the callback comes before
        // sync and the worker start.
        markOpen();
        last_open_error_.clear();
        last_open_warming_up_ = false;
        setStatus(LiteSyncStatus::Synced, "wallet open");
        liteLog("Wallet ready via " + outcome.server);
        if (on_open_) on_open_();
        startSync();
        startWorker();
        return;
    }
    noteWalletFileEvents(outcome.walletFiles);
    last_open_error_ = outcome.error;
    last_open_warming_up_ = outcome.serverWarmingUp;
    setStatus(LiteSyncStatus::Failed, outcome.error);
    liteLog("Open failed: " + outcome.error +
            (outcome.serverWarmingUp ? "  (a server is warming up — will retry shortly)" : ""));
}

// Runs `flow` on a worker for one server after another until one yields a ready wallet.
// `completion` is the caller's cleanup: it runs on this thread when the call is refused, otherwise
// on the worker after the last attempt. A new early return must call it too, or the caller's
// secrets stay in memory.
bool LiteWalletController::beginLifecycleRequestAsync(
    const char* name, std::function<LiteWalletLifecycleResult(LiteWalletLifecycleService&, const std::string&)> flow,
    std::function<void()> completion) {
    if (wallet_open_.load() || request_busy_->load() || open_busy_->load()) {
        if (completion) completion();
        return false;
    }
    std::vector<std::string> servers = candidateServers();
    if (servers.empty()) {
        if (completion) completion();
        setStatus(LiteSyncStatus::Failed, "no usable lite servers are configured");
        last_open_error_ = status_.message;
        liteLog(std::string(name) + " blocked: " + last_open_error_);
        return false;
    }
    if (request_thread_.joinable()) request_thread_.join();
    {
        std::lock_guard lock(*request_mutex_);
        request_result_->reset();
    }
    request_busy_->store(true);
    setStatus(LiteSyncStatus::Busy, std::string(name) + " wallet…");
    liteLog(std::string(name) + " wallet — trying " + std::to_string(servers.size()) + " server(s)");
    request_thread_ = startLiteWorker(
        [bridge = bridge_, capabilities = capabilities_, config = config_,
         options = LiteWalletLifecycleService::Options{bridge_calls_enabled_, rollout_disabled_, availability_message_},
         servers = std::move(servers), flow = std::move(flow), completion = std::move(completion), busy = request_busy_,
         mutex = request_mutex_, slot = request_result_]() mutable {
            // The worker builds its own service from copied settings, so it does not share the
            // controller's lifecycle_ across threads. The service gets a raw pointer, and the
            // captured `bridge` keeps that object alive while the service is used.
            LiteWalletLifecycleService service(capabilities, std::move(config), bridge.get(), std::move(options));
            LiteWalletLifecycleResult result;
            bool called = false;
            bool failureKept = false;
            if (bridge) {
                for (const auto& url : servers) {
                    called = true;
                    liteLog("  connecting to " + url + " ...");
                    LiteWalletLifecycleResult attempt = flow(service, url);
                    // A success replaces a failure kept from an earlier server, along with that
                    // failure's warm-up mark.
                    if (attempt.walletReady) {
                        liteLog("  " + url + ": ready");
                        result = std::move(attempt);
                        break;
                    }
                    // The flow stopped before it reached the library, so the remaining servers are
                    // not tried, and this result replaces any failure kept before.
                    if (!attempt.bridgeCalled) {
                        result = std::move(attempt);
                        failureKept = true;
                        break;
                    }
                    liteLog("  " + url + ": " + (attempt.error.empty() ? attempt.status.message : attempt.error));
                    // A later server's warm-up still shortens the retry of the kept failure.
                    if (failureKept) {
                        result.serverWarmingUp = result.serverWarmingUp || attempt.serverWarmingUp;
                    } else {
                        result = std::move(attempt);
                        failureKept = true;
                    }
                }
            }
            // The server list is not empty here, so this case arises only when there is no bridge.
            if (!called) {
                result.error = "could not reach any lite server";
                result.status = liteStatus(LiteSyncStatus::Failed, result.error);
            }
            // Runs once no flow can read the request any more, and before the result is published,
            // so the request's secrets are wiped by the time the poll sees the result.
            if (completion) completion();
            {
                std::lock_guard lock(*mutex);
                *slot = std::move(result);
            }
            busy->store(false);
        });
    return true;
}

bool LiteWalletController::beginCreateWalletAsync(LiteWalletCreateRequest request) {
    // The flow and the cleanup have to work on one object: were each to hold its own copy, the
    // wipe would miss the passphrase the flow used.
    auto shared = std::make_shared<LiteWalletCreateRequest>(std::move(request));
    clearPendingSecret();
    // The follow-up needs a copy of its own, taken before the job starts, because the cleanup
    // wipes the request's passphrase before the result can be polled.
    pending_secret_ = shared->passphrase;
    pending_follow_up_ = Encrypt;
    const bool started = beginLifecycleRequestAsync(
        "Create",
        [shared](LiteWalletLifecycleService& service, const std::string& url) {
            // The same request serves every server and only the address changes, so nothing in it
            // may be wiped between attempts.
            shared->serverUrl = url;
            return service.createNew(*shared);
        },
        [shared] { secureWipeString(shared->passphrase); });
    // No result will be polled for a refused call, so the copy is wiped here.
    if (!started) clearPendingSecret();
    return started;
}

bool LiteWalletController::beginOpenWalletAsync(LiteWalletOpenRequest request) {
    auto shared = std::make_shared<LiteWalletOpenRequest>(std::move(request));
    clearPendingSecret();
    pending_secret_ = shared->passphrase;
    // An existing wallet is unlocked with the passphrase, where a created or restored one is
    // encrypted with it.
    pending_follow_up_ = Unlock;
    const bool started = beginLifecycleRequestAsync(
        "Open",
        [shared](LiteWalletLifecycleService& service, const std::string& url) {
            shared->serverUrl = url;
            return service.openExisting(*shared);
        },
        [shared] { secureWipeString(shared->passphrase); });
    if (!started) clearPendingSecret();
    return started;
}

// Works as the create does, but the request also carries the seed phrase, which the cleanup wipes
// together with the passphrase.
bool LiteWalletController::beginRestoreWalletAsync(LiteWalletRestoreRequest request) {
    auto shared = std::make_shared<LiteWalletRestoreRequest>(std::move(request));
    clearPendingSecret();
    pending_secret_ = shared->passphrase;
    pending_follow_up_ = Encrypt;
    const bool started = beginLifecycleRequestAsync(
        "Restore",
        [shared](LiteWalletLifecycleService& service, const std::string& url) {
            shared->serverUrl = url;
            return service.restoreFromSeed(*shared);
        },
        [shared] {
            secureWipeString(shared->passphrase);
            secureWipeString(shared->seedPhrase);
        });
    if (!started) clearPendingSecret();
    return started;
}

void LiteWalletController::pollLifecycleResult() {
    LiteWalletLifecycleResult result;
    {
        std::lock_guard lock(*request_mutex_);
        if (!request_result_->has_value()) return;
        result = std::move(**request_result_);
        request_result_->reset();
    }
    if (request_thread_.joinable()) request_thread_.join();
    // Has to come before runFollowUp, which does nothing unless wallet_open_ is set; the wallet is
    // marked open in this call.
    applyLifecycleResult(result);
    if (result.walletReady) {
        runFollowUp();
        last_open_error_.clear();
        last_open_warming_up_ = false;
    } else {
        clearPendingSecret();
        last_open_error_ = result.error.empty() ? result.status.message : result.error;
        // The warm-up is recognised from the message as well, which is the status text when the
        // result has no error of its own.
        last_open_warming_up_ = result.serverWarmingUp || isServerWarmingUp(last_open_error_);
    }
    last_lifecycle_result_ = std::move(result);
}

// Writes a result into the controller on the polling thread. A failure that never reached the
// library changes the status but is not logged here.
void LiteWalletController::applyLifecycleResult(const LiteWalletLifecycleResult& result) {
    status_ = result.status;
    const std::string name = liteWalletLifecycleModeName(result.mode);
    // A failed open tells what it freed at the wallet's names too.
    noteWalletFileEvents(result.walletFiles);
    if (result.walletReady) {
        liteLog(name + ": wallet ready");
        server_url_ = result.attempt.server.url;
        markOpen();
        if (on_open_) on_open_();
        startSync();
        startWorker();
    } else if (result.bridgeCalled) {
        liteLog(name + " failed: " + (result.error.empty() ? result.status.message : result.error));
    }
}

void LiteWalletController::runFollowUp() {
    // An empty passphrase means no follow-up: a wallet created or restored without one stays
    // unencrypted, and an opened one is not unlocked.
    if (pending_follow_up_ != None && !pending_secret_.empty() && wallet_open_.load() && bridge_) {
        // Off the UI thread: the save that follows an encryption waits for the initial sync,
        // which has just started.
        startLiteWorker([bridge = bridge_, followUp = pending_follow_up_, passphrase = pending_secret_,
                     files = wallet_file_events_]() mutable {
            if (followUp == Encrypt) {
                const LiteOperationResult encrypted = runLiteEncrypt(*bridge, passphrase, false);
                if (!encrypted.ok) {
                    liteLog("wallet created/restored but ENCRYPTION FAILED — wallet is NOT encrypted: " +
                            encrypted.error);
                }
                // Noted whether or not the encryption succeeded.
                notePlainCopies(*files, encrypted.plainCopies);
            } else if (!runLiteUnlock(*bridge, passphrase)) {
                liteLog("wallet opened but unlock failed (wrong passphrase?)");
            }
            // This is the thread's own copy. The member is wiped separately below, possibly while
            // the thread is still running, which is why the passphrase is captured by value.
            secureWipeString(passphrase);
        }).detach();
    }
    clearPendingSecret();
}

// The secret and the step it is meant for are dropped together, so a later job cannot pick up
// either of them.
void LiteWalletController::clearPendingSecret() {
    secureWipeString(pending_secret_);
    pending_follow_up_ = None;
}

}  // namespace zentara::wallet
