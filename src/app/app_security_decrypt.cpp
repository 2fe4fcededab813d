// Removing the wallet's encryption: the gateways of the workflow executor over the node, the
// files and the App, and the chain of stages from the passphrase to the background import.
#include <sodium.h>

#include <filesystem>
#include <thread>

#include "app/app.h"
#include "app/guarded_call.h"
#include "i18n/i18n.h"
#include "rpc/rpc_trace.h"
#include "security/key_export_disposal.h"
#include "ui/dialogs/security_decrypt_dialog.h"
#include "ui/shell/display_scale.h"
#include "ui/widgets/notifications.h"
#include "util/logger.h"
#include "util/paths.h"

namespace zentara {

namespace {

using Executor = security::WalletSecurityWorkflowExecutor;

// Steady rather than wall-clock time, so a change of the system clock cannot bend the step times.
// The value has no meaning as a date; it serves for comparison with other values from this
// function.
std::int64_t steadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// Returns true when the call comes back without throwing. False means that no normal reply
// arrived, which does not prove that the node is still running: the connection can also break
// after the request went out. No exception leaves this function. The client must not be null,
// since it is used without a check; a null label is allowed and is logged as "App".
bool sendStopRpc(rpc::RPCClient* client, const char* label) {
    const char* tag = label ? label : "App";
    try {
        rpc::RpcSourceScope source("Daemon lifecycle / Stop command");
        client->call("stop", nlohmann::json::array());
        DEBUG_LOG("[%s] Stop command sent\n", tag);
        return true;
    } catch (const std::exception& e) {
        DEBUG_LOG("[%s] Stop RPC failed: %s\n", tag, e.what());
    } catch (...) {
        DEBUG_LOG("[%s] Stop RPC failed with unknown exception\n", tag);
    }
    return false;
}

namespace {

// A client of its own for the node a stage waits for; the App's shared one may have been torn
// down while the node was away.
std::unique_ptr<rpc::RPCClient> connectOwnClient(const rpc::ConnectionConfig& config) {
    // Returns null when the connection cannot be made; otherwise the caller owns the client and
    // disconnects it when done.
    auto client = std::make_unique<rpc::RPCClient>();
    if (!client->connect(config.host, config.port, config.rpcuser, config.rpcpassword, config.use_tls)) return nullptr;
    return client;
}

// Node gateway for the unlock, export, stop and restart stages. It borrows the shared client and
// keeps its own copy of the connection settings, because it is used on background threads while
// the App keeps its own. An instance is built inside the job that uses it and dies with that job.
class WalletSecurityDecryptRpcAdapter final : public Executor::RpcGateway {
public:
    // With `reconnect` a status query that the shared client cannot make is tried once more on
    // a connection of its own (the node that came back); without it the node counts as gone.
    WalletSecurityDecryptRpcAdapter(rpc::RPCClient* client, rpc::ConnectionConfig connection, bool reconnect = false)
        : client_(client), connection_(std::move(connection)), reconnect_(reconnect) {}

    // The lambda's exceptions are turned into a false return and a text in error by guardedCall,
    // so the stages above work with results instead of RPC exceptions. The other guarded calls in
    // these adapters follow the same pattern.
    bool unlockWallet(const std::string& passphrase, int seconds, std::string& error) override {
        return guardedCall(client_, kSource, error, [&](rpc::RPCClient& c) {
            c.call("walletpassphrase", nlohmann::json::array({passphrase, seconds}));
        });
    }
    // The timeout must not be negative: the cast to an unsigned type would turn -1 into 4294967295
    // instead of a short wait.
    bool exportWallet(const std::string& fileName, int timeoutSeconds, std::string& error) override {
        return guardedCall(client_, kSource, error, [&](rpc::RPCClient& c) {
            c.callWithTimeout("z_exportwallet", nlohmann::json::array({fileName}), static_cast<std::uint32_t>(timeoutSeconds));
        });
    }
    // The null check belongs here because sendStopRpc does not make one. The cause of a failure
    // goes to the debug log; the caller gets one fixed text.
    bool stopDaemon(std::string& error) override {
        if (client_ && sendStopRpc(client_, "Decrypt export daemon stop")) return true;
        error = "Stop RPC failed";
        return false;
    }
    // Serves two opposite questions. While the node is being stopped, false is the awaited answer,
    // so the adapter is built without reconnect. While it is being restarted, true is awaited, and
    // the shared client may be stale, so reconnect is switched on.
    bool getInfo(std::string& error) override {
        if (client_ && client_->isConnected() &&
            guardedCall(client_, kSource, error, [](rpc::RPCClient& c) { c.call("getinfo", nlohmann::json::array()); })) {
            return true;
        }
        // Without reconnect the first failure is final. If the shared client was null or not
        // connected, no call was made and error is left as the caller passed it.
        if (!reconnect_) return false;
        std::unique_ptr<rpc::RPCClient> own = connectOwnClient(connection_);
        if (!own) {
            error = "Not connected";
            return false;
        }
        // Making the connection already counts as the answer, so no getinfo follows on it. The
        // connection is dropped at once; a later probe that needs one makes a new one.
        own->disconnect();
        return true;
    }

private:
    static constexpr const char* kSource = "Security / Decrypt wallet workflow";
    rpc::RPCClient* client_;
    rpc::ConnectionConfig connection_;
    bool reconnect_;
};

// Node gateway for the import after the restart. Its connection is made at the first call and then
// kept, so the encryption query and the long import go through the same client. The shared client
// stays untouched unless the adapter's own connection fails.
class WalletSecurityImportRpcAdapter final : public Executor::ImportGateway {
public:
    WalletSecurityImportRpcAdapter(rpc::RPCClient* client, rpc::ConnectionConfig connection)
        : client_(client), connection_(std::move(connection)) {}
    ~WalletSecurityImportRpcAdapter() override {
        if (own_) own_->disconnect();
    }

    // A false return means the question could not be answered, and encrypted is then left
    // unchanged. Callers have to look at the return value before they use it.
    bool walletEncrypted(bool& encrypted, std::string& error) override {
        nlohmann::json reply;
        const bool ok = guardedCall(client(), kSource, error,
                                    [&](rpc::RPCClient& c) { reply = c.call("getwalletinfo", nlohmann::json::array()); });
        if (!ok) return false;
        if (!reply.is_object()) {
            error = "unexpected wallet information";
            return false;
        }
        // The presence of the field decides, not its value. A reply with unlocked_until at 0 is an
        // encrypted wallet that is locked; a reply without the field is a wallet without
        // encryption.
        encrypted = reply.contains("unlocked_until");
        return true;
    }
    bool importWallet(const std::string& path, int timeoutSeconds, std::string& error) override {
        return guardedCall(client(), kSource, error, [&](rpc::RPCClient& c) {
            c.callWithTimeout("z_importwallet", nlohmann::json::array({path}), static_cast<std::uint32_t>(timeoutSeconds));
        });
    }

private:
    static constexpr const char* kSource = "Security / Import wallet workflow";

    // The import runs on a connection of its own; the shared client only when none can be made.
    rpc::RPCClient* client() {
        // The flag is set before the attempt and is kept apart from own_, so a failed connection
        // is not tried again at the next call. From then on the fallback to the shared client
        // holds for the life of this adapter.
        if (!own_tried_) {
            own_tried_ = true;
            own_ = connectOwnClient(connection_);
        }
        return own_ ? own_.get() : client_;
    }

    rpc::RPCClient* client_;
    rpc::ConnectionConfig connection_;
    std::unique_ptr<rpc::RPCClient> own_;
    bool own_tried_ = false;
};

// File gateway of the export and backup stages. It keeps no state, so a stage can create a fresh
// one whenever it needs it.
class WalletSecurityFileAdapter final : public Executor::FileGateway {
public:
    std::string dataDir() override { return util::getDataDir(); }
    // Moves the wallet file aside so that the node finds none at its usual place when it starts.
    // The node has to be stopped by then, as it would otherwise go on working with the moved file.
    bool renameFile(const Executor::Context& plan, std::string& error) override {
        namespace fs = std::filesystem;
        std::error_code ec;
        // With no wallet file at that path there is nothing to move, and the stage counts as done.
        if (!fs::exists(plan.walletPath, ec) || ec) return true;
        fs::remove(plan.backupPath, ec);
        // The rename sets ec anew, so the check below judges the rename alone. A remove that found
        // no earlier backup does not count as a failure.
        fs::rename(plan.walletPath, plan.backupPath, ec);
        if (ec) {
            error = ec.message();
            return false;
        }
        return true;
    }
};

// Gives the waiting stages their view of the process: cancellation, shutdown, pauses and the start
// of the node. The App and the shutdown flag are borrowed and must outlive the adapter; the flag
// is atomic because it is read here from background threads.
class WalletSecurityDaemonAdapter final : public Executor::DaemonGateway {
public:
    WalletSecurityDaemonAdapter(App* app, const std::atomic<bool>* shuttingDown, const util::AsyncTaskManager::Token* token)
        : app_(app), shutting_down_(shuttingDown), token_(token) {}
    bool usesEmbeddedDaemon() override { return false; }
    void stopEmbeddedDaemon() override {}
    bool startEmbeddedDaemon() override { return app_->startEmbeddedDaemon(); }
    // The token may be null. The stop stage runs as a worker job and has no token, so for it this
    // is false and the shutdown flag remains as the way to end the wait early.
    bool isCancelled() override { return token_ && token_->isCancelled(); }
    bool isShuttingDown() override { return shutting_down_->load(); }
    // Zero or a negative number returns at once, so a timing of 0 removes the pause.
    void sleepMs(int milliseconds) override {
        if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }

private:
    App* app_;
    const std::atomic<bool>* shutting_down_;
    const util::AsyncTaskManager::Token* token_;
};

}  // namespace

// The dialog only reports what the user chose; the workflow starts here, after drawing has
// finished. TryAgain puts the state back without starting anything, so the user has to enter the
// passphrase again.
void App::renderDecryptWalletDialog() {
    const ui::DecryptDialogAction action = ui::RenderDecryptWalletDialog(&show_decrypt_dialog_, decrypt_passphrase_,
                                                                         decrypt_state_, steadyNowNs(), ui::displayScale().ui());
    if (action == ui::DecryptDialogAction::Start) startDecryptWorkflow();
    if (action == ui::DecryptDialogAction::TryAgain) decrypt_state_.reset();
}

void App::startDecryptWorkflow() {
    // The text field is cleared as soon as its content is copied, before any branch can return.
    // sodium_memzero is used because a compiler may drop a plain memset on memory that is not read
    // again.
    std::string passphrase = decrypt_passphrase_;
    sodium_memzero(decrypt_passphrase_, sizeof decrypt_passphrase_);
    decrypt_state_.begin(steadyNowNs());
    // Without a worker no stage can run. The state has already left the entry form through begin,
    // so it must be sent back or the dialog would show a step that never ends.
    if (!worker_) {
        security::secureWipe(passphrase);
        decrypt_state_.returnToEntry(tr("sec_incorrect_passphrase_decrypt"));
        return;
    }
    rpc::RPCClient* client = rpc_.get();
    // The job runs on the worker, and the function it returns runs on the UI thread. The whole
    // chain relies on this: slow calls sit in the job, while decrypt_state_ and the start of the
    // next stage belong to the returned function. The lambda is mutable so that its copy of the
    // passphrase can be wiped.
    worker_->post([this, client, config = saved_config_, passphrase = std::move(passphrase)]() mutable
                  -> std::function<void()> {
        WalletSecurityDecryptRpcAdapter rpc(client, config);
        const Executor::StepResult result = Executor::unlockStep(passphrase, rpc, 600);
        // Wiped before the result is looked at, so success and failure are both covered. Later
        // stages do not need the passphrase, because the export works on the wallet just unlocked.
        security::secureWipe(passphrase);
        if (!result.ok) return [this] { decrypt_state_.returnToEntry(tr("sec_incorrect_passphrase_decrypt")); };
        return [this] {
            decrypt_state_.setStep(security::DecryptStep::ExportKeys, steadyNowNs());
            postDecryptExport();
        };
    });
}

// Second stage. It relies on the unlock of the stage before, since the node refuses to export keys
// from a locked wallet. From a successful export on, a plain-text key file exists, and each later
// stage has to delete it when it fails.
void App::postDecryptExport() {
    rpc::RPCClient* client = rpc_.get();
    worker_->post([this, client, config = saved_config_]() -> std::function<void()> {
        try {
            WalletSecurityDecryptRpcAdapter rpc(client, config);
            WalletSecurityFileAdapter files;
            // Wall-clock seconds here, unlike the step times: this number goes on from one program
            // run to the next, while a steady clock may start again.
            const auto counter = static_cast<unsigned long long>(
                std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
            Executor::ExportResult result = Executor::exportStep(rpc, files, counter, 300);
            if (!result.ok) return [this, message = result.message] { decrypt_state_.fail(message); };
            // The plan holds the paths of the export, the wallet and its backup. It is handed on
            // by value, so no stage depends on a member that another run could change.
            return [this, plan = result.plan] {
                decrypt_state_.setStep(security::DecryptStep::StopDaemon, steadyNowNs());
                postDecryptStop(plan);
            };
        } catch (const std::exception& e) {
            return [this, message = std::string(e.what())] { decrypt_state_.fail(message); };
        }
    });
}

// Third stage: asks the node to stop and then waits until it no longer answers. Going on too early
// would move the wallet file from under a running node.
void App::postDecryptStop(Executor::Context plan) {
    rpc::RPCClient* client = rpc_.get();
    worker_->post([this, client, config = saved_config_, plan, timings = decrypt_timings_]() -> std::function<void()> {
        try {
            WalletSecurityDecryptRpcAdapter rpc(client, config);
            // The result is not used on purpose of the flow: a stop request can fail in transport
            // and still take effect, so the probes below decide whether the node is gone.
            Executor::stopStep(rpc);
            // The wallet file moves only once the node has let go of it.
            WalletSecurityDaemonAdapter daemon(this, &shutting_down_, nullptr);
            const Executor::StepResult stopped =
                Executor::awaitStopStep(daemon, rpc, timings.stopProbeAttempts, timings.stopProbeIntervalMs);
            if (!stopped.ok) {
                security::secureDeleteFile(plan.exportPath);
                // An empty message means there is nothing to tell the user, so no callback is
                // returned. The key file has been deleted by then, whichever way the wait ended.
                if (stopped.message.empty()) return {};
                return [this, message = stopped.message] { decrypt_state_.fail(message); };
            }
            return [this, plan] {
                decrypt_state_.setStep(security::DecryptStep::BackupWallet, steadyNowNs());
                postDecryptBackup(plan);
            };
        } catch (const std::exception& e) {
            security::secureDeleteFile(plan.exportPath);
            return [this, message = std::string(e.what())] { decrypt_state_.fail(message); };
        }
    });
}

// Fourth stage. It needs no RPC client, since the node is down and the work is on files. The
// exception path deletes the export just like the failed result, because either way no later stage
// will take charge of it.
void App::postDecryptBackup(Executor::Context plan) {
    worker_->post([this, plan]() -> std::function<void()> {
        try {
            WalletSecurityFileAdapter files;
            const Executor::StepResult result = Executor::backupStep(files, plan);
            if (!result.ok) {
                security::secureDeleteFile(plan.exportPath);
                return [this, message = result.message] { decrypt_state_.fail(message); };
            }
            // From here only the export path matters. Its deletion passes to the restart task,
            // which destroys the file on success as well as on failure.
            return [this, path = plan.exportPath] {
                decrypt_state_.setStep(security::DecryptStep::RestartDaemon, steadyNowNs());
                startDecryptRestartImport(path);
            };
        } catch (const std::exception& e) {
            security::secureDeleteFile(plan.exportPath);
            return [this, message = std::string(e.what())] { decrypt_state_.fail(message); };
        }
    });
}

// Hands a UI-thread callback over through the primary worker's queue.
void App::postToMainThread(std::function<void()> callback) {
    // Without a worker there is no queue to carry the callback, and it is dropped.
    if (!worker_) return;
    worker_->post([callback = std::move(callback)]() -> std::function<void()> { return callback; });
}

// Last stage: starts the node, waits for it, and imports the keys into the new wallet. It runs as
// a task and not as a worker job, because it has to deliver callbacks through the worker's queue
// while the import is still going on.
void App::startDecryptRestartImport(std::string exportPath) {
    rpc::RPCClient* client = rpc_.get();
    const rpc::ConnectionConfig config = saved_config_;
    const DecryptTimings timings = decrypt_timings_;
    tasks_.submit("decrypt-restart-import", [this, client, config, timings, exportPath](const util::AsyncTaskManager::Token& token) {
        // The plain-text keys are destroyed on every way out of this task, before the UI hears
        // how it ended.
        struct Dispose {
            std::string path;
            // Can be called more than once: the cleared path turns later calls, including the one
            // from the destructor, into no-ops. The explicit calls exist for the order, so that
            // the file is gone before a message is posted.
            void now() {
                if (path.empty()) return;
                security::secureDeleteFile(path);
                path.clear();
            }
            ~Dispose() { now(); }
        } dispose{exportPath};
        // Tells the exception handler which side of the handover it is on. Before it, the dialog
        // is open and shows the error; after it, the dialog is closed and the background import
        // has to be ended with a notification.
        bool nodeBack = false;
        try {
            WalletSecurityDaemonAdapter daemon(this, &shutting_down_, &token);
            WalletSecurityDecryptRpcAdapter rpc(client, config, true);
            const Executor::StepResult restarted =
                Executor::restartStep(daemon, rpc, timings.settleMs, timings.restartGapMs, timings.restartProbes);
            if (!restarted.ok) {
                dispose.now();
                if (!restarted.message.empty()) {
                    postToMainThread([this, message = restarted.message] { decrypt_state_.fail(message); });
                }
                return;
            }
            nodeBack = true;
            // The node answers again, so the dialog closes and the rest goes on in the background.
            // This is posted before the import starts, as the import can block this thread for a
            // long time.
            postToMainThread([this] {
                decrypt_state_.beginBackgroundImport();
                show_decrypt_dialog_ = false;
                state_.rescanning = true;
                state_.rescanProgress = 0.0f;
                ui::Notifications::instance().push(tr("sec_importing_keys_rescanning"), ui::NotificationLevel::Info, 8.0f);
            });
            WalletSecurityImportRpcAdapter importer(client, config);
            const Executor::StepResult imported = Executor::importStep(importer, exportPath, 1200);
            dispose.now();
            if (!imported.ok) {
                postToMainThread([this, message = imported.message] {
                    decrypt_state_.endBackgroundImport();
                    ui::Notifications::instance().push(message + tr("sec_encrypted_backup_suffix"),
                                                       ui::NotificationLevel::Error, 12.0f);
                });
                return;
            }
            postToMainThread([this] {
                decrypt_state_.endBackgroundImport();
                // The keys are in the plain wallet now: only then does the PIN of the old one go.
                Executor::clearPinAfterDecrypt([this] {
                    if (vault_ && vault_->exists()) vault_->remove();
                    if (settings_ && settings_->pin_enabled) {
                        settings_->pin_enabled = false;
                        settings_->save();
                    }
                });
                // The wallet file is a new one, so what was cached from the old one no longer
                // holds. Both dirty flags are set and the last refreshed height goes to -1, which
                // no real block has, before the refreshes below are started.
                invalidateTransactionHistory();
                balances_dirty_ = true;
                history_dirty_ = true;
                last_tx_refresh_height_ = -1;
                refreshWalletEncryptionState();
                refreshAfterWalletChange();
                refreshPeerInfo();
                ui::Notifications::instance().push(tr("sec_wallet_decrypted_all_keys_imported"),
                                                   ui::NotificationLevel::Success, 8.0f);
                DEBUG_LOG("[App] Wallet decrypted successfully\n");
            });
        } catch (const std::exception& e) {
            dispose.now();
            const std::string message = e.what();
            // Example: an exception while waiting for the node finds nodeBack false and lands in
            // the dialog; one thrown during the import finds it true and ends the background
            // import instead.
            if (nodeBack) {
                postToMainThread([this, message] {
                    decrypt_state_.endBackgroundImport();
                    ui::Notifications::instance().push(message + tr("sec_encrypted_backup_suffix"),
                                                       ui::NotificationLevel::Error, 12.0f);
                });
            } else {
                postToMainThread([this, message] { decrypt_state_.fail(message); });
            }
        }
    });
}

}  // namespace zentara
