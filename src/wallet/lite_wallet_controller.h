#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "wallet/lite_availability.h"
#include "wallet/lite_client_bridge.h"
#include "wallet/lite_connection_config.h"
#include "wallet/lite_lifecycle_service.h"
#include "wallet/lite_prover_warmth.h"
#include "wallet/lite_refresh_service.h"
#include "wallet/lite_server_watch.h"
#include "wallet/lite_status.h"
#include "wallet/lite_sync_service.h"
#include "wallet/lite_wallet_commands.h"
#include "wallet/lite_wallet_files.h"
#include "wallet/lite_wallet_snapshot.h"

namespace zentara::wallet {

struct LiteConsoleResult {
    std::string command;  // the submitted line; a secret-bearing command keeps only its word
    std::string output;
    // The command did what it was asked; for a send or shield, that it surely went.
    bool ok = false;
    // A send or shield's fate, from the library's reply; a reply that names no transaction
    // refused before anything was built. A send's `ok` is derived from it.
    std::optional<SendFate> sendFate;

    // A send or shield whose status is not known: it may have reached the server.
    bool sendStatusUnknown() const { return sendFate == SendFate::Unknown; }
    // Surely nothing done: a refusal, or a send or shield that surely did not go. A send whose
    // status is not known may have gone, so it is neither a success nor a failure.
    bool failed() const { return sendFate ? *sendFate == SendFate::Failed : !ok; }
};

// Everything one refresh cycle needs, shared with the refresh worker thread so that the
// worker never has to be waited for: the controller lets go of it and the worker finishes
// its cycle on its own.
struct LiteRefreshContext {
    LiteRefreshContext(std::shared_ptr<LiteClientBridge> bridge, const LiteBuildCapabilities& capabilities,
                       const LiteConnectionConfig& config, bool bridgeCallsEnabled,
                       std::shared_ptr<std::atomic<bool>> syncFinished,
                       std::shared_ptr<LiteServerWatch> watch = nullptr);

    std::shared_ptr<LiteClientBridge> bridge;
    LiteSyncService syncService;
    LiteRefreshService refreshService;
    std::shared_ptr<std::atomic<bool>> syncFinished;
    // Told what each cycle learns of the server; none in a cycle run alone.
    std::shared_ptr<LiteServerWatch> watch;
    std::atomic<bool> walletOpen{false};

    std::atomic<bool> running{false};
    std::mutex waitMutex;  // serves only the pause between cycles
    std::condition_variable waitCv;

    std::mutex snapshotMutex;  // guards latestSnapshot
    std::optional<LiteWalletSnapshot> latestSnapshot;
};

// What an unlock came to. A refused unlock asks the wallet's encryption status: `openAlready`
// when the wallet reports itself encrypted and unlocked, which the library refuses to unlock
// again (a picture taken before the last unlock can show it locked).
struct LiteUnlockOutcome {
    bool unlocked = false;
    bool openAlready = false;
};

// One refresh cycle (sync position, encryption status, the read-only commands); nothing when
// there is nothing to show.
std::optional<LiteWalletSnapshot> runLiteRefreshCycle(LiteRefreshContext& context);

// One look at the wallet's height and the sync's view of the server's tip, for the server
// watch: both answer at once, also while a sync or a refresh waits for the server.
void runLiteWatchPoll(LiteRefreshContext& context);

// A console line split into its command word and its argument text (kept whole).
struct LiteConsoleLine {
    std::string command;
    std::string arguments;
};
std::optional<LiteConsoleLine> splitLiteConsoleLine(const std::string& line);

// The one object through which the program drives the light library. Called on the UI thread
// only; library calls that can wait run on its worker threads and come back in result slots.
class LiteWalletController {
public:
    struct OpenOutcome {
        bool ok = false;
        bool serverWarmingUp = false;
        std::string server;
        std::string error;
        std::optional<LiteWalletFileEvents> walletFiles;
    };

    enum FollowUp : std::int32_t { None = 0, Encrypt = 1, Unlock = 2 };

    static std::unique_ptr<LiteWalletController> create(const LiteBuildCapabilities& capabilities,
                                                        LiteConnectionConfig config,
                                                        const LiteAvailability& availability);

    LiteWalletController(std::shared_ptr<LiteClientBridge> bridge, const LiteConnectionConfig& config,
                         const LiteBuildCapabilities& capabilities, bool bridgeCallsEnabled, bool rolloutDisabled,
                         std::string availabilityMessage);
    ~LiteWalletController();
    LiteWalletController(const LiteWalletController&) = delete;
    LiteWalletController& operator=(const LiteWalletController&) = delete;

    void setOnOpen(std::function<void()> onOpen) { on_open_ = std::move(onOpen); }

    // Told every frame whether the send form is in view: the library's proving parameters are
    // decoded on a worker as it opens with a wallet open, so that a send only proves, and let
    // go a while after it closes (lite_prover_warmth.h).
    void noteSendForm(bool shown, std::chrono::steady_clock::time_point now);
    bool proverWarm() const { return prover_warmth_.warm(); }

    // Stops the refresh worker, saves an open wallet in the background when that is safe and
    // lets every job finish on its own; waits for none of them. The destructor calls it; the
    // save happens once (not at all after beginShutdownSave).
    void shutdown();

    // The save at the program's end: the refresh worker stops and the wallet is saved on a thread
    // of its own, where it waits behind a running sync or send (they hold the wallet). False
    // when no wallet is open. Once begun, it is not begun again.
    bool beginShutdownSave();
    enum class ShutdownSave : std::int32_t { NotBegun = 0, Saved = 1, Failed = 2, StillRunning = 3 };
    // Waits at most `limit` for the save begun above; `error` receives a failed save's reason.
    ShutdownSave waitShutdownSave(std::chrono::milliseconds limit, std::string* error = nullptr) const;

    bool walletExists() const;
    void startSync();
    // A rescan from the wallet's birthday, which starts from the light server's tree state there;
    // or from the Sapling activation height, which takes no tree state from the server and
    // builds the tree from the blocks (much longer). False while a sync runs or no wallet is open.
    enum class RescanFrom : std::int32_t { Birthday = 0, Activation = 1 };
    bool startRescan(RescanFrom from = RescanFrom::Birthday);
    void startWorker();
    bool startBroadcast(std::function<LiteBroadcastResult()> job);
    bool runConsoleCommand(std::string line);
    bool pollBroadcastResult(LiteBroadcastResult& out);
    bool pollConsoleResult(LiteConsoleResult& out);
    bool takeWalletSnapshot(LiteWalletSnapshot& out);
    // Whether a snapshot's encryption status still holds: nothing sealed or opened the keys
    // since it was read.
    bool keyStateCurrent(const LiteWalletSnapshot& snapshot) const {
        return bridge_ && bridge_->keyStateChanges() == snapshot.keyStateStamp;
    }

    // What the library reported doing to the wallet's files when a wallet was opened, created or
    // restored, what every save did to them (a backup it could not write, folders it moved aside),
    // and the copies it named after an encryption (on any of the controller's threads, the
    // console's included), oldest first; each is handed out once.
    bool takeWalletFileEvents(LiteWalletFileEvents& out);
    // This controller takes its events where `previous` puts them, so that what the save of a
    // replaced controller (which ends on its own) did to the files is handed out here.
    void adoptWalletFileEvents(const LiteWalletController& previous);

    // Opening, creating and restoring.
    bool beginAsyncLifecycle(bool create);
    bool openWalletAsync() { return beginAsyncLifecycle(false); }
    bool createWalletAsync() { return beginAsyncLifecycle(true); }
    void pollOpenOutcome();
    bool beginLifecycleRequestAsync(
        const char* name,
        std::function<LiteWalletLifecycleResult(LiteWalletLifecycleService&, const std::string&)> flow,
        std::function<void()> completion);
    bool beginCreateWalletAsync(LiteWalletCreateRequest request);
    bool beginOpenWalletAsync(LiteWalletOpenRequest request);
    bool beginRestoreWalletAsync(LiteWalletRestoreRequest request);
    void pollLifecycleResult();

    // Wallet commands.
    bool sendTransaction(const LiteSendRequest& request);
    // The shield of every transparent coin into `to`, on the broadcast thread as a send.
    // `moving`: the mottis the caller expects to reach `to` (the transparent balance less the fee),
    // kept for the history, which the library's list does not tell it; 0 when not known.
    bool shieldTransparent(const std::string& to, std::uint64_t moving = 0);
    LiteCommandResult newAddress(bool shielded);
    LiteImportResult importKey(std::string& key);
    LiteCommandResult exportKeys(const std::string& argument);
    LiteSeedExport exportSeed();
    LiteEncryptionStatus queryEncryptionStatus();
    LiteOperationResult encryptWallet(std::string& passphrase);
    LiteOperationResult decryptWallet(std::string& passphrase);
    bool unlockWallet(std::string& passphrase);
    bool lockWallet();

    // Unlocking, locking and the seed export off the UI thread: each waits behind a send's
    // proof, which holds the wallet. Each refuses while its previous run is in flight.
    bool beginUnlockAsync(std::string& passphrase);
    bool pollUnlockResult(bool& unlocked);
    bool pollUnlockOutcome(LiteUnlockOutcome& out);
    // `locked` is true once the wallet is locked, also when the library refused because it was
    // locked already. An unlock begun after a lock runs after it.
    bool beginLockAsync();
    bool pollLockResult(bool& locked);
    bool lockBusy() const { return lock_slot_.busy->load(); }
    bool beginSeedExportAsync();
    // The seed of an encrypted wallet, proven by what the user typed: the passphrase, or a PIN
    // that `unseal` (run on the job's thread, it may be slow) turns into the passphrase in
    // place. A PIN it refuses, or a passphrase the library refuses, ends with `wrongSecret`.
    // The typed secret is wiped.
    bool beginSeedExportAsync(std::string& secret, std::function<bool(std::string& secret)> unseal);
    bool pollSeedExport(LiteSeedExport& out);
    // Whether `passphrase` opens the wallet's keys, told without unlocking or locking it: the seed
    // it opens is wiped on the job's thread, and so is the typed secret. One at a time.
    bool beginPassphraseCheckAsync(std::string& passphrase);
    bool pollPassphraseCheck(bool& matches);
    bool passphraseCheckBusy() const { return check_slot_.busy->load(); }
    bool unlockBusy() const { return unlock_slot_.busy->load(); }
    bool seedExportBusy() const { return seed_slot_.busy->load(); }
    // exportKeys off the UI thread, for the same reason; the result names the argument it answers.
    bool beginKeyExportAsync(const std::string& argument);
    bool pollKeyExport(std::string& argument, LiteCommandResult& out);
    bool keyExportBusy() const { return key_slot_.busy->load(); }
    // The settings card's passphrase changes off the UI thread: encrypting derives keys and the
    // library saves. One at a time, each after a lock begun before it. A refused unlock of a
    // wallet that reports itself open counts as unlocked.
    enum class PassphraseAction : std::int32_t { Unlock = 0, Encrypt = 1, RemoveEncryption = 2 };
    bool beginPassphraseActionAsync(PassphraseAction action, std::string& passphrase);
    bool pollPassphraseAction(PassphraseAction& action, LiteOperationResult& out);
    bool passphraseActionBusy() const { return passphrase_slot_.busy->load(); }
    // importKey off the UI thread: the library rescans for the key's notes and saves.
    bool beginImportKeyAsync(std::string& key);
    bool pollImportKey(LiteImportResult& out);
    bool importKeyBusy() const { return import_slot_.busy->load(); }

    // One refresh cycle on the calling thread.
    std::optional<LiteWalletSnapshot> refreshOnce();

    // Read by the UI for display and decisions.
    // Whether the availability gate let light mode on; a refused controller only explains why.
    bool lightModeAllowed() const { return bridge_calls_enabled_ && !rollout_disabled_; }
    bool walletOpen() const { return wallet_open_.load(); }
    bool syncStarted() const { return sync_started_.load(); }
    bool syncFinished() const { return sync_finished_->load(); }
    bool consoleBusy() const { return console_busy_->load(); }
    bool broadcastBusy() const { return broadcast_busy_->load(); }
    bool openBusy() const { return open_busy_->load(); }
    bool requestBusy() const { return request_busy_->load(); }
    const LiteSyncStatus& status() const { return status_; }
    // Whether the light server of the open wallet is of use; judged now. A send in flight
    // holds the wallet, and no judgement is made while it lasts.
    LiteServerHealth serverHealth();
    const std::string& lastOpenError() const { return last_open_error_; }
    bool lastOpenWarmingUp() const { return last_open_warming_up_; }
    // The server the open wallet talks to, sends included; empty while none is open.
    const std::string& serverUrl() const { return server_url_; }
    const LiteWalletLifecycleResult& lastLifecycleResult() const { return last_lifecycle_result_; }
    const std::string& chainName() const { return chain_name_; }
    // Expires when the last job holding the library has finished (the library is shut down then).
    std::weak_ptr<const LiteClientBridge> libraryHandle() const { return bridge_; }

private:
    std::vector<std::string> candidateServers() const;
    void applyLifecycleResult(const LiteWalletLifecycleResult& result);
    void runFollowUp();
    void clearPendingSecret();
    void wipeWaitingSeed();
    void wipeWaitingKeys();
    void markOpen();
    bool walletReady() const { return wallet_open_.load() && bridge_ != nullptr; }
    void takeProverStep(LiteProverWarmth::Step step);
    void setStatus(std::int32_t state, const std::string& message);

    std::shared_ptr<LiteClientBridge> bridge_;
    std::string chain_name_;
    LiteConnectionConfig config_;
    LiteBuildCapabilities capabilities_;
    bool bridge_calls_enabled_;
    bool rollout_disabled_;
    std::string availability_message_;
    LiteWalletLifecycleService lifecycle_;
    std::function<void()> on_open_;
    std::atomic<bool> wallet_open_{false};
    std::atomic<bool> sync_started_{false};
    LiteSyncStatus status_;

    std::thread sync_thread_;
    std::atomic<bool> sync_requested_{false};
    std::shared_ptr<std::atomic<bool>> sync_finished_;

    std::thread broadcast_thread_;
    std::shared_ptr<std::atomic<bool>> broadcast_busy_;
    std::shared_ptr<std::mutex> broadcast_mutex_;
    std::shared_ptr<std::optional<LiteBroadcastResult>> broadcast_result_;

    std::thread console_thread_;
    std::shared_ptr<std::atomic<bool>> console_busy_;
    std::shared_ptr<std::mutex> console_mutex_;
    std::shared_ptr<std::optional<LiteConsoleResult>> console_result_;

    std::thread open_thread_;
    std::shared_ptr<std::atomic<bool>> open_busy_;
    std::shared_ptr<std::mutex> open_mutex_;
    std::shared_ptr<std::optional<OpenOutcome>> open_outcome_;
    std::string last_open_error_;
    bool last_open_warming_up_ = false;
    std::string server_url_;

    std::thread request_thread_;
    std::shared_ptr<std::atomic<bool>> request_busy_;
    std::shared_ptr<std::mutex> request_mutex_;
    std::shared_ptr<std::optional<LiteWalletLifecycleResult>> request_result_;
    LiteWalletLifecycleResult last_lifecycle_result_;
    std::string pending_secret_;
    FollowUp pending_follow_up_ = None;

    // A result slot of a job that runs on its own thread: busy flag, mutex, result.
    template <typename T>
    struct Slot {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> busy = std::make_shared<std::atomic<bool>>(false);
        std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
        std::shared_ptr<std::optional<T>> result = std::make_shared<std::optional<T>>();
    };
    Slot<LiteUnlockOutcome> unlock_slot_;
    Slot<bool> lock_slot_;
    std::shared_future<void> lock_done_;  // the last lock's end, which a later unlock waits for
    Slot<LiteSeedExport> seed_slot_;
    Slot<bool> check_slot_;
    struct KeyExport {
        std::string argument;
        LiteCommandResult result;
    };
    Slot<KeyExport> key_slot_;
    struct PassphraseOutcome {
        PassphraseAction action = PassphraseAction::Unlock;
        LiteOperationResult result;
    };
    Slot<PassphraseOutcome> passphrase_slot_;
    Slot<LiteImportResult> import_slot_;
    // Runs `job(secret)` on the slot's thread with a copy of `secret`, which is wiped here and
    // after the job. Refuses, wiping it, without an open wallet, for an empty secret or while the
    // slot's previous job runs.
    template <typename T, typename Job>
    bool beginSecretJob(Slot<T>& slot, std::string& secret, Job job);

    std::thread worker_thread_;
    LiteProverWarmth prover_warmth_;
    LiteProverHooks prover_hooks_ = builtinLiteProverHooks();
    std::thread watch_thread_;
    std::shared_ptr<LiteServerWatch> watch_;
    LiteServerHealth last_health_ = LiteServerHealth::Answering;
    std::shared_ptr<LiteRefreshContext> refresh_;
    // What this run's sends paid, for the history to name a payment to the wallet itself that the
    // library's list leaves out (the newest kSentPaymentsKept). Written on the broadcast thread.
    struct SentPayments {
        std::mutex mutex;
        std::vector<LiteSentPayment> list;  // guarded by mutex
        void record(const std::string& txid, const std::vector<LiteSendRecipient>& paid);
    };
    static constexpr std::size_t kSentPaymentsKept = 256;
    std::shared_ptr<SentPayments> sent_payments_ = std::make_shared<SentPayments>();
    bool shut_down_ = false;
    std::shared_future<LiteOperationResult> shutdown_save_;
    // Shared with the threads that encrypt: a detached one may outlive the controller.
    struct FileEventQueue {
        std::mutex mutex;
        std::vector<LiteWalletFileEvents> events;  // under mutex
    };
    std::shared_ptr<FileEventQueue> wallet_file_events_ = std::make_shared<FileEventQueue>();

    void stopRefreshWorker();
    void noteWalletFileEvents(const std::optional<LiteWalletFileEvents>& events);
    // The copies an encryption left in the clear, from any thread.
    static void notePlainCopies(FileEventQueue& queue, const std::vector<std::string>& copies);
    // What a save did to the files, handed to the queue from the thread that saved.
    static void noteSaveEvents(FileEventQueue& queue, const LiteSaveEvents& events);
    static std::function<void(const LiteSaveEvents&)> fileEventSink(std::shared_ptr<FileEventQueue> queue);
    // An unlock, which saves when it seals the wallet again; a refused one asks the encryption status.
    static LiteUnlockOutcome unlockReadingStatus(const LiteClientBridge& bridge, std::string& passphrase,
                                                 FileEventQueue& files);
};

}  // namespace zentara::wallet
