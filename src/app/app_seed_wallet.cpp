// What the App knows of the open wallet's seed phrase, the one-time backup reminder, and the
// two long steps of the seed-wallet migration: creating the new wallet in an isolated node and
// adopting it as the node's wallet. Both steps run as named tasks and hand their results over
// through slots guarded by `seed_task_mutex_`.
#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>

#include <sodium.h>

#include "app/app.h"
#include "daemon/embedded_resources.h"
#include "daemon/node_probes.h"
#include "i18n/i18n.h"
#include "platform/files.h"
#include "platform/system_info.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/widgets/notifications.h"
#include "util/logger.h"
#include "util/paths.h"

namespace zentara {

namespace fs = std::filesystem;

namespace {

// Answers that neither give a phrase nor refuse for a wallet without one, per connection.
constexpr int kSeedQueryAttempts = 3;

constexpr const char* kWalletRebuildTool = "zentara-wallet-rebuild";

bool nodeLacksMethod(const std::string& error) {
    return error.find("Method not found") != std::string::npos || error.find("-32601") != std::string::npos;
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    return fs::status_known(status) && status.type() != fs::file_type::not_found;
}

std::string localStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

struct AdoptionPaths {
    std::string wallet;  // the node's wallet file
    std::string fresh;   // the new wallet, in the isolated node's chain folder
    std::string backup;  // where the old wallet goes
};

AdoptionPaths adoptionPaths(const std::string& tempDir, const std::string& walletFile) {
    std::string dataDir = util::getDataDir();
    if (!dataDir.empty() && dataDir.back() == '/') dataDir.pop_back();
    AdoptionPaths paths;
    paths.wallet = dataDir + "/" + walletFile;
    paths.fresh = tempDir + "/ZENTARA/wallet.dat";
    paths.backup = paths.wallet + ".legacy-migrated-" + localStamp() + ".bak";
    // A second adoption within the same second must not replace the first one's backup.
    for (int n = 1; fileExists(paths.backup); ++n) {
        paths.backup = paths.wallet + ".legacy-migrated-" + localStamp() + "-" + std::to_string(n) + ".bak";
    }
    return paths;
}

// Copies the new wallet beside the node's wallet path, into a temporary file of its own, and
// renames it into place, so that the node never finds half a file there and nothing that stands
// at either name is opened for writing.
bool installWalletFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    std::optional<std::string> bytes = platform::readOwnFile(from, ec);
    if (!bytes) return false;
    const bool installed = platform::writeFileAtomic(to, *bytes, ec);
    sodium_memzero(bytes->data(), bytes->size());
    return installed;
}

int portNumber(const std::string& text) {
    try {
        return std::stoi(text);
    } catch (...) {
        return daemon::kDefaultRpcPort;
    }
}

}  // namespace

// A connection, a known encryption state and an unlocked wallet; full-node mode only.
bool App::seedQueryPossible() const {
    if (sweep_.active() || hasLiteWallet()) return false;
    return state_.connected && state_.encryptionKnown && !(state_.encrypted && state_.locked);
}

void App::probeWalletSeedStatus() {
    if (seed_status_ != 0 || seed_probe_in_flight_ || !seedQueryPossible()) return;
    seed_probe_in_flight_ = true;
    const uint64_t generation = connection_generation_;
    exportSeedPhrase([this, generation](bool ok, bool notMnemonic, const std::string&, const std::string& error) {
        seed_probe_in_flight_ = false;
        // An answer from before a reconnect may speak of another wallet.
        if (generation != connection_generation_) return;
        if (ok) {
            seed_status_ = 1;
        } else if (notMnemonic) {
            seed_status_ = 2;
        } else if (nodeLacksMethod(error)) {
            seed_status_ = 3;
        } else if (++seed_probe_failures_ >= kSeedQueryAttempts) {
            seed_status_ = 3;
        }
    });
}

// A node without the export method, or one that keeps failing, is left alone until the next
// connection: asking every frame would flood it.
void App::maybeRemindSeedBackup() {
    if (!settings_ || settings_->seed_backup_reminded || seed_reminder_in_flight_) return;
    if (seed_reminder_failures_ >= kSeedQueryAttempts || !seedQueryPossible()) return;
    seed_reminder_in_flight_ = true;
    const uint64_t generation = connection_generation_;
    exportSeedPhrase([this, generation](bool ok, bool notMnemonic, const std::string&, const std::string& error) {
        seed_reminder_in_flight_ = false;
        if (generation != connection_generation_) return;
        if (!ok && !notMnemonic) {
            seed_reminder_failures_ = nodeLacksMethod(error) ? kSeedQueryAttempts : seed_reminder_failures_ + 1;
            return;
        }
        if (!settings_) return;
        settings_->seed_backup_reminded = true;
        settings_->save();
        if (ok) ui::Notifications::instance().info(tr("seed_backup_reminder"), 12.0f);
    });
}

void App::resetSeedProbes() {
    seed_status_ = 0;
    seed_probe_failures_ = 0;
    seed_reminder_failures_ = 0;
}

void App::beginCreateSeedWallet() {
    if (migration_creating_) return;
    migration_creating_ = true;
    migration_state_ = 1;
    {
        std::lock_guard lock(seed_task_mutex_);
        seed_creation_done_ = false;
        seed_creation_progress_ = "Starting\xE2\x80\xA6";
    }
    try {
        tasks_.submit("Create seed wallet", [this](const util::AsyncTaskManager::Token&) {
            daemon::SeedWalletCreationResult result =
                daemon::createSeedWalletViaIsolatedNode(true, [this](const std::string& text) {
                    std::lock_guard lock(seed_task_mutex_);
                    seed_creation_progress_ = text;
                });
            std::lock_guard lock(seed_task_mutex_);
            ui::WipeString(seed_creation_result_.seedPhrase);
            seed_creation_result_ = result;
            seed_creation_done_ = true;
            // `result` wipes its own copy of the phrase as it goes.
        });
    } catch (const std::exception& e) {
        migration_creating_ = false;
        migration_status_ = std::string("Could not create the seed wallet: ") + e.what();
        migration_state_ = 8;
    }
}

void App::pollSeedWalletCreation() {
    if (sweep_.active()) return;
    bool adopted = false;
    bool adoptionOk = false;
    std::string adoptionMessage;
    {
        std::lock_guard lock(seed_task_mutex_);
        if (seed_adoption_done_) {
            adopted = true;
            adoptionOk = seed_adoption_ok_;
            adoptionMessage = seed_adoption_message_;
            seed_adoption_done_ = false;
        }
    }
    if (adopted) finishSeedWalletAdoption(adoptionOk, adoptionMessage);

    if (!migration_creating_) return;
    daemon::SeedWalletCreationResult result;
    bool created = false;
    {
        std::lock_guard lock(seed_task_mutex_);
        migration_status_ = seed_creation_progress_;
        if (seed_creation_done_) {
            result = seed_creation_result_;
            ui::WipeString(seed_creation_result_.seedPhrase);
            seed_creation_done_ = false;
            created = true;
        }
    }
    if (!created) return;
    migration_creating_ = false;
    if (!result.ok) {
        migration_status_ = result.error.empty() ? "Could not create the seed wallet." : result.error;
        migration_state_ = 8;
        return;
    }
    ui::WipeString(migration_seed_);
    migration_seed_ = result.seedPhrase;
    migration_address_ = result.address;
    migration_temp_dir_ = result.tempDataDir;
    migration_backed_up_ = false;
    migration_status_.clear();
    migration_state_ = 2;
    if (settings_) {
        settings_->seed_migration_pending = true;
        settings_->seed_migration_dest = result.address;
        settings_->seed_migration_temp_dir = result.tempDataDir;
        settings_->seed_migration_sweep_txid.clear();
        settings_->seed_migration_sweep_opid.clear();
        settings_->seed_migration_sweep_submitted = false;
        settings_->save();
    }
}

void App::finishSeedWalletAdoption(bool ok, const std::string& message) {
    if (!ok) {
        migration_status_ = message.empty() ? "Adopting the new wallet failed." : message;
        migration_state_ = 8;
        return;
    }
    if (!migration_temp_dir_.empty()) {
        std::error_code ignored;
        fs::remove_all(migration_temp_dir_, ignored);
        migration_temp_dir_.clear();
    }
    // The PIN opened the old wallet's passphrase; only now is the old wallet gone for good.
    if (vault_) vault_->remove();
    if (settings_) {
        settings_->seed_migration_pending = false;
        settings_->seed_migration_dest.clear();
        settings_->seed_migration_temp_dir.clear();
        settings_->seed_migration_sweep_txid.clear();
        settings_->seed_migration_sweep_opid.clear();
        settings_->seed_migration_sweep_submitted = false;
        settings_->save();
    }
    migration_status_ = message;
    migration_state_ = 7;
}

void App::beginAdoptSeedWallet() {
    migration_state_ = 6;
    migration_status_ = "Restarting with your new wallet \xE2\x80\x94 this rescan can take a while\xE2\x80\xA6";
    {
        std::lock_guard lock(seed_task_mutex_);
        seed_adoption_done_ = false;
    }
    wallet_switch_in_progress_.exchange(true);
    if (rpc_ && rpc_->isConnected()) rpc_->disconnect();
    tearDownConnection("Adopting seed wallet");
    resetChatState();
    const std::string walletFile =
        settings_ && !settings_->active_wallet_file.empty() ? settings_->active_wallet_file : "wallet.dat";
    try {
        tasks_.submit("Adopt seed wallet",
                      [this, node = saved_config_, tempDir = migration_temp_dir_, walletFile](
                          const util::AsyncTaskManager::Token&) { runSeedWalletAdoption(node, tempDir, walletFile); });
    } catch (const std::exception& e) {
        wallet_switch_in_progress_ = false;
        migration_status_ = std::string("Migration failed: ") + e.what();
        migration_state_ = 8;
    }
}

// Task thread. Every way out leaves the node's wallet either the new one or the old one under
// its own name.
void App::runSeedWalletAdoption(const rpc::ConnectionConfig& node, const std::string& tempDir,
                                const std::string& walletFile) {
    std::string note;
    std::string failure;
    bool ok = false;
    std::string walletPath;
    std::string backupPath;
    bool movedAside = false;
    try {
        ok = stopNodeForWalletSwitch(node);
        if (!ok) {
            failure = "The daemon did not stop in time; your wallet was not changed.";
            if (!shutting_down_) startEmbeddedDaemon();
        } else {
            const AdoptionPaths paths = adoptionPaths(tempDir, walletFile);
            walletPath = paths.wallet;
            backupPath = paths.backup;
            if (!fileExists(paths.fresh)) {
                failure = "The new wallet file is missing; your wallet was not changed.";
                ok = false;
            } else {
                if (fileExists(paths.wallet)) {
                    std::error_code ec;
                    fs::rename(paths.wallet, paths.backup, ec);
                    if (ec) {
                        failure = "Could not back up your current wallet; nothing was changed.";
                        ok = false;
                    } else {
                        movedAside = true;
                    }
                }
                if (ok && !installWalletFile(paths.fresh, paths.wallet)) {
                    if (movedAside) {
                        std::error_code ignored;
                        fs::rename(paths.backup, paths.wallet, ignored);
                        movedAside = false;
                    }
                    failure = "Could not install the new wallet; your original wallet was restored.";
                    ok = false;
                }
            }
            if (ok && daemon_controller_) daemon_controller_->setRescanOnNextStart(true);
            if (!shutting_down_) {
                if (daemon_controller_) daemon_controller_->takeExternalFlag();
                const bool started = startEmbeddedDaemon();
                if (ok && !started) {
                    note = "Your wallet was swapped, but the daemon did not restart \xE2\x80\x94 start it from Settings.";
                }
            }
        }
    } catch (const std::exception& e) {
        failure = std::string("Migration failed: ") + e.what();
        ok = false;
    } catch (...) {
        failure = "Migration failed due to an unexpected error.";
        ok = false;
    }
    // A failure reported to the user leaves the wallet they had.
    if (!ok && movedAside) {
        std::error_code ignored;
        fs::rename(backupPath, walletPath, ignored);
    }
    DEBUG_LOG("[Migrate] adoption %s%s%s\n", ok ? "done" : "failed: ", ok ? "" : failure.c_str(),
              ok && !note.empty() ? " (node not restarted)" : "");
    wallet_switch_in_progress_ = false;
    std::lock_guard lock(seed_task_mutex_);
    seed_adoption_ok_ = ok;
    seed_adoption_message_ = ok ? note : failure;
    seed_adoption_done_ = true;
}

// This edition owns no node process: the node behind the connection is stopped by request and
// watched until its port is free and its process has ended.
bool App::stopNodeForWalletSwitch(const rpc::ConnectionConfig& node) {
    const int port = portNumber(node.port);
    // Known before the stop: afterwards the port may have no owner left to find.
    pid_t owner = 0;
    if (port > 0 && port <= 65535) owner = platform::tcpPortOwner(static_cast<uint16_t>(port)).value_or(0);
    bool sent = false;
    {
        rpc::RPCClient client;
        if (client.connect(node.host, node.port, node.rpcuser, node.rpcpassword, node.use_tls)) {
            sent = sendStopRpc(&client, "wallet-switch stop");
            client.disconnect();
        }
    }
    DEBUG_LOG("[App] wallet-switch stop of unowned node (saved_config_): %s\n", sent ? "sent" : "FAILED");
    const auto nodeUp = [&] {
        if (daemon::isPortInUse(port)) return true;
        // Without a visible owner any node process may still hold the wallet.
        return owner > 0 ? platform::processRunning(owner) : daemon::isDaemonProcessRunning();
    };
    const int rounds = sent ? 1200 : 50;
    for (int round = 0; round < rounds && !shutting_down_ && nodeUp(); ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (shutting_down_) return true;
    return !nodeUp();
}

bool App::hasWalletRebuildTool() const {
    for (const std::string& folder : {util::getExecutableDir(), daemon::getDaemonDirectory()}) {
        if (folder.empty()) continue;
        const std::string base = folder.back() == '/' ? folder : folder + "/";
        if (fileExists(base + kWalletRebuildTool)) return true;
    }
    return false;
}

}  // namespace zentara
