#pragma once

#include <imgui.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/file_notices.h"
#include "app/page_gate.h"
#include "app/store_notice_dialog.h"
#include "chat/chat_database.h"
#include "chat/chat_store.h"
#include "daemon/daemon_controller.h"
#include "daemon/seed_wallet.h"
#include "daemon/xmrig_manager.h"
#include "data/address_book.h"
#include "data/settings.h"
#include "data/transaction_history_cache.h"
#include "data/wallet_index.h"
#include "model/nav_page.h"
#include "model/send_outcome.h"
#include "model/wallet_state.h"
#include "platform/clipboard.h"
#include "platform/clipboard_reader.h"
#include "rpc/connection_config.h"
#include "rpc/rpc_client.h"
#include "rpc/rpc_worker.h"
#include "security/decrypt_workflow.h"
#include "security/idle_mining.h"
#include "security/secure_vault.h"
#include "security/unlock_rules.h"
#include "security/wallet_security_controller.h"
#include "services/bootstrap.h"
#include "services/lite_server_probe.h"
#include "services/market_data.h"
#include "services/network_refresh_service.h"
#include "services/pool_stats.h"
#include "services/transaction_refresh.h"
#include "services/updater.h"
#include "sweep/sweep_host.h"
#include "sweep/sweep_runner.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/dialogs/security_encrypt_dialog.h"
#include "ui/dialogs/security_lock_screen.h"
#include "ui/dialogs/security_pin_dialogs.h"
#include "ui/pages/console_full_node.h"
#include "ui/pages/console_lite.h"
#include "ui/pages/console_tab.h"
#include "ui/pages/first_run_wizard.h"
#include "ui/pages/settings_page_state.h"
#include "ui/pages/settings_window.h"
#include "ui/pages/wallet_pages_host.h"
#include "ui/shell/key_dialogs.h"
#include "ui/shell/lite_first_run.h"
#include "ui/shell/secret_dialog_rules.h"
#include "ui/shell/shutdown_overlay.h"
#include "ui/shell/sidebar_rules.h"
#include "ui/shell/status_bar.h"
#include "ui/widgets/page_states.h"
#include "util/async_task_manager.h"
#include "wallet/lite_send_watch.h"
#include "wallet/lite_wallet_controller.h"

namespace zentara {

// The one application object: the wallet picture, the UI state of the shell, and the
// long-lived services of the program side. `main` owns it; pages, dialogs, worker callbacks
// and the live-resize watch reach it through a pointer handed to them. Everything but the
// members marked otherwise belongs to the UI thread.
//
// init, update and render are fixed sequences of short steps; a subsystem that joins the
// program adds its step at its place in the sequence.
// The clipboard functions Dear ImGui was given, wrapped so that every text the program puts on
// the clipboard (a copy of the App's or of a text field) is known by its hash: whether the
// clipboard still holds the App's copy is then told without reading it back.
struct ClipboardWatch {
    const char* (*get)(void*) = nullptr;
    void (*set)(void*, const char*) = nullptr;
    void* data = nullptr;
    uint64_t lastSetHash = 0;
    // While it holds the clipboard, a paste within the program takes its text from there.
    platform::SecretClipboard* secret = nullptr;
    // Another program's text, read where its copies can be wiped.
    platform::ClipboardReader* reader = nullptr;
    // The text `get` handed over last, which its owner keeps until the next call.
    const char* lastRead = nullptr;
    // The window SDL holds the clipboard with since the program last put a text there: SDL
    // answers a paste only in the frame loop, so a paste of it goes through SDL.
    unsigned long sdlHolder = 0;
};

class App : public ui::WalletPagesHost, public sweep::SweepHost {
public:
    App();
    ~App() override;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Start-up, once, on the UI thread before the first frame. Returns true when the program
    // can run.
    bool init();

    // Between frames: the only place the font atlas is rebuilt and the schema hot-reloaded.
    void preFrame();
    // Worker results into App state; no drawing.
    void update();
    // The whole window; no node work.
    void render();

    // Builds the light-wallet controller behind the availability gate; with `rebuild` false an
    // open light wallet is kept (start-up), with true it is always replaced (server changes).
    void rebuildLiteWallet(bool rebuild);
    wallet::LiteWalletController* liteWallet() const { return lite_wallet_.get(); }

    // Notices about the user's files that were kept aside, recovered or repaired: each is told
    // once, in a dialog that stays until closed.
    void postFileNotice(FileNotice notice) { file_notices_.post(std::move(notice)); }
    // The folders moved aside from the program's own names that no frame told any more (the
    // window layout saved at the end): told at the next start.
    void keepFoldersMovedAsideForTheNextStart();
    const FileNotices& fileNotices() const { return file_notices_; }
    // The choice the notice on screen offers, taken: its plain copies deleted, or the light
    // wallet's rescan from its birthday started; then the notice goes.
    void takeFileNoticeAction();
    // A light-mode send the network refused for its shielded requirements: the user is told the
    // wallet's view of the chain may be wrong and offered the rescan from its birthday, or, when
    // that rescan was made for such a refusal before (the settings keep it), the scan from the
    // Sapling activation height that takes no tree state.
    void offerRescanAfterRefusedSend(const std::string& libraryText);

    // Quitting.
    void beginShutdown();
    bool isShutdownComplete() const;
    void renderShutdownOverlay();
    void shutdownSync();

    // Small queries and actions of the frame loop, pages and console back-ends.
    rpc::RPCClient* consoleRpcClient() const;
    rpc::RPCWorker* consoleRpcWorker() const;
    bool workersBusy() const;
    bool hasPinVault() const;
    bool isEmbeddedDaemonRunning() const;
    bool startEmbeddedDaemon();
    std::string daemonStatusText() const;
    void setDaemonStatusText(std::string text);
    double daemonMemoryUsage();
    std::string transactionLoadingText() const override;
    std::string transactionProgressText() const;
    void refreshNow() override;
    void onWindowRestored();
    void clearHistoryLoadingFlag();
    void wipeSecrets();
    void setCurrentPage(int32_t page) override;
    // The overlays drawn after the page: the status bar's help button and the About tab open
    // the FAQ, the screenshot sweep also the About dialog.
    void openFaq() { faq_open_ = true; }
    void openAboutDialog() { show_about_ = true; }
    void openSettingsWindow() { show_settings_window_ = true; }
    bool isFaqOpen() const { return faq_open_; }
    void retryEncryptionCheck();
    services::PoolStatsService& poolStats() { return pool_stats_; }

    // The mining, peers and light network pages (app_mining_pages.cpp). Each draws into the
    // current window; the light network page's probe and the latest-miner check are the App's.
    void renderMiningPage();
    void renderPeersPage();
    void renderLiteNetworkPage();
    services::LiteServerProbe& liteServerProbe();
    // The latest miner release; the first call starts the check with `installedVersion`, and a
    // call at `now` five minutes after a failed check asks again.
    std::string latestMinerRelease(const std::string& installedVersion);
    std::string latestMinerRelease(const std::string& installedVersion, std::chrono::steady_clock::time_point now);
    // A pool statistics pass now, whatever the pool selection mode.
    void requestPoolStatsRefresh();
    const std::string& liteOpenError() const { return lite_open_error_; }

    // Pool mining with the built-in miner: the pool, algorithm and payout of the settings.
    void startPoolMining(int threads);
    void stopPoolMining();

    // Peer bans over the node; each refreshes the peer list once the node has answered.
    void banPeer(const std::string& host, int64_t seconds);
    void unbanPeer(const BannedPeer& row);
    void clearBans();

    // ---- node operations: default bans, lowest block, auto-shield (UI thread) -------------
    // Every connection bans the built-in list's entries; the count accepted goes to the log.
    void applyDefaultBanlist();
    void applyBanlistEntries(std::vector<std::string> entries);
    // The lowest height whose block the node still serves, probed on the main worker. The
    // callback (found, height, whole chain available) runs once on the UI thread: at once when
    // not connected (false, 0, false) or the chain is 1 block long (false, 0, true); a node
    // lost during the search gives (false, 0, false).
    using LowestBlockCallback = std::function<void(bool found, int height, bool wholeChain)>;
    void detectLowestAvailableBlockHeight(LowestBlockCallback callback);
    // A chain bootstrap finished: the next frame that finds the node ready reconciles with it.
    void markBootstrapCompleted() { bootstrap_reconcile_pending_ = true; }
    bool bootstrapReconcilePending() const { return bootstrap_reconcile_pending_; }
    // After each core result with balances: asks the node once per connection whether it
    // shields coinbase itself, and otherwise shields the confirmed transparent funds.
    void runAutoShieldChecks();
    bool nodeAutoShieldKnown() const { return node_auto_shield_known_; }
    bool nodeAutoShield() const { return node_auto_shield_; }
    const std::string& nodeAutoShieldAddress() const { return node_auto_shield_address_; }
    const std::string& nodeAutoShieldDisabledReason() const { return node_auto_shield_disabled_reason_; }
    bool nodeSeedRecoverable() const { return node_seed_recoverable_; }
    bool autoShieldInFlight() const { return auto_shield_in_flight_.load(); }
    bool antivirusHelpOpen() const { return show_antivirus_help_; }

    // The pool miner and its control thread (app_miner_process.cpp). Miner starts and stops run
    // as tasks of the mining-control thread, one at a time in posting order.
    daemon::XmrigManager* xmrigManager() const;
    daemon::XmrigManager& ensureXmrigManager();
    std::string minerVersionString();
    // A miner executable is there to start. Looked up once, and again after the update dialog
    // recorded an install. Without one, nothing reads the pools' statistics or the miner's
    // release feed on its own: there is nothing to mine with or to update.
    bool minerFound();
    void postMiningControl(std::function<void()> task);
    // Once a second: with automatic pool selection, refreshes the pools' statistics every 30
    // minutes and moves the pool (and a running miner) to a weighted choice among them.
    void updatePoolAutoBalance();
    void applyPoolAutoBalance(const services::PoolStatsSnapshot& snapshot);
    // The next auto-balance tick refreshes the statistics and balances at once.
    void requestPoolAutoBalance() { pool_stats_force_ = true; }
    // Mining thread: how a pool start ended (a failure's kind as the miner's manager tells it),
    // shown by the next update on the UI thread.
    void reportMinerStartOutcome(bool ok, const daemon::XmrigManager::StartOutcome& outcome);
    // A new chain bootstrap run into the node's data folder (replacing the previous one).
    services::Bootstrap* startBootstrap(const std::string& archiveUrl);
    services::Bootstrap* bootstrap() const { return bootstrap_.get(); }

    // ---- payment links, the clipboard, shortcuts and the diagnostics report ---------------
    // A payment link prepares the send page (page 1) and says so in a toast; a broken one
    // only shows the parser's reason.
    void handlePaymentUri(const std::string& uri);
    // Links handed over by later starts of the program, and how to bring the window forward
    // for them; both from the UI thread's owner (`main`).
    void setPaymentUriSource(std::function<std::vector<std::string>()> take, std::function<void()> raiseWindow);
    bool takePendingPayment(ui::WalletPagesHost::PendingPayment& payment) override;
    bool hasPendingPayment() const { return pending_payment_; }
    double clipboardClearAt() const { return clipboard_clear_at_; }
    uint64_t clipboardMark() const { return clipboard_hash_; }
    void handleGlobalShortcuts();
    // Links and folders handed to the desktop that nothing opened, each said in a toast.
    void reportFailedDesktopOpens();
    std::string buildDiagnosticsReport() const;

    // ---- the App's own key, seed and backup dialogs --------------------------------------
    void openImportKeyDialog(bool viewingKey);
    void openExportKeyDialog(const std::string& address = {});
    void openSeedBackupDialog();
    void openBackupDialog();
    void openAntivirusHelp() { show_antivirus_help_ = true; }
    void renderImportKeyDialog();
    void renderExportKeyDialog();
    void renderSeedBackupDialog();
    void renderBackupDialog();
    void renderAntivirusHelp();

    // ---- damaged store files (app_store_notices.cpp) --------------------------------------
    // Takes the notices posted since the last frame and draws the dialog that tells them.
    void renderStoreNotices();
    const StoreNoticeDialog& storeNoticeDialog() const { return store_notices_; }
    // The answer to the dialog's question after a damaged settings file lost the light server:
    // the public servers, or none until the user chooses one on the light network page.
    void answerLostServerChoice(bool usePublicServers);

    // The dialogs' actions, as their buttons run them.
    void closeImportKeyDialog();
    void resetSweep();
    void closeExportKeyDialog();
    void chooseExportAddress(const std::string& address);
    void requestKeyExport();
    void copyExportedKey() { copyToClipboardWithAutoClear(export_key_.key.data()); }
    void requestSeedPhraseWhenDue();
    void saveSeedBackup();
    void resetSeedBackup();
    void pressBackupCreate(const std::string& typedPath);
    void disarmBackupOverwrite() { backup_overwrite_armed_ = false; }

    // The wallet-file dialogs: recovery, empty wallet and wallet switch. In this edition
    // nothing marks a file recovered; the sibling scan opens the empty-wallet warning, the
    // screenshot sweep stages the others.
    struct SiblingWallet {
        std::string fileName;  // without its folder
        int32_t transparentKeys = 0;
        int32_t shieldedKeys = 0;
    };
    void openWalletRecoveryDialog() { show_wallet_recovery_ = true; }
    void openEmptyWalletDialog(bool salvage, std::vector<SiblingWallet> files);
    void askWalletSwitch(const std::string& target);
    void renderWalletSwitchDialog();
    void renderWalletRecoveryDialog();
    void renderFileNotices();
    void renderEmptyWalletDialog();
    bool walletRecoveryDialogOpen() const { return show_wallet_recovery_; }
    bool emptyWalletDialogOpen() const { return show_empty_wallet_; }
    bool walletSwitchQuestionOpen() const { return switch_confirm_requested_; }
    void dismissEmptyWalletWarning();
    // Full-node lifecycle actions; in this edition each only says they are unavailable.
    bool hasWalletRebuildTool() const;
    void rebuildRecoveredWallet();
    void restoreOriginalWallet();
    void switchWallet(const std::string& target, bool stopNode, bool salvage);

    // The other wallet files of the node's data folder, read on a task of their own; when the
    // open wallet is still empty at the answer, the empty-wallet warning lists those holding
    // keys, or offers the node's repair backup. One scan at a time, one per run once cancelled.
    void scanFundedSiblingsAsync();
    bool siblingScanStarted() const { return sibling_scan_started_; }
    const std::vector<SiblingWallet>& fundedSiblings() const { return funded_wallet_files_; }
    bool emptyWalletSalvage() const { return empty_wallet_salvage_; }
    // Every frame: a switch that fell back to the previous wallet, and a finished restore.
    void pollWalletSwitch();
    void pollWalletRestore();
    // Where a wallet switch and a restore hand their outcome over (any thread). Nothing in this
    // edition runs either; tests do.
    void reportWalletSwitchReverted(const std::string& previousWallet, bool corrupt, bool timedOut);
    void reportWalletRestoreResult(int status, const std::string& message);
    // What the switch and restore dialogs show; tests stage and read them.
    void setWalletSwitchStateForTest(bool running, bool dialogShown, int32_t phase, bool awaitingReconnect = false) {
        switch_in_progress_ = running;
        switch_awaiting_reconnect_ = awaitingReconnect;
        wallet_switch_in_progress_ = dialogShown;
        switch_phase_ = phase;
    }
    void setWalletRecoveryStateForTest(bool dialogOpen, int state) {
        show_wallet_recovery_ = dialogOpen;
        wallet_recovery_state_ = state;
    }
    bool switchRunning() const { return switch_in_progress_.load(); }
    bool switchAwaitingReconnect() const { return switch_awaiting_reconnect_.load(); }
    int32_t switchPhase() const { return switch_phase_.load(); }
    const std::string& switchErrorText() const { return switch_error_; }
    int walletRecoveryState() const { return wallet_recovery_state_; }
    int walletRecoveryResult() const { return wallet_recovery_result_; }
    const std::string& walletRecoveryMessage() const { return wallet_recovery_message_; }
    bool recoveryRescanNotice() const { return repair_rescan_active_; }

    // The seed-wallet migration: its dialog and its steps (app_seed_migration.cpp,
    // app_seed_wallet.cpp). Opening resumes a migration the settings record as unfinished.
    void openSeedMigration();
    void openMigrationDialog() { openSeedMigration(); }
    void renderMigrationDialog();
    bool migrationDialogOpen() const { return show_migration_; }
    int migrationState() const { return migration_state_; }
    int migrationPrecheck() const { return migration_precheck_; }
    const std::string& migrationStatus() const { return migration_status_; }
    bool migrationBalanceKnown() const { return migration_balance_known_; }
    double migrationBalance() const { return migration_balance_; }
    const std::string& migrationSeed() const { return migration_seed_; }
    const std::string& migrationAddress() const { return migration_address_; }
    const std::string& migrationTempDir() const { return migration_temp_dir_; }
    const std::string& migrationTxid() const { return migration_txid_; }
    int migrationConfirmations() const { return migration_confs_; }
    double migrationRemaining() const { return migration_remaining_; }
    bool seedCreationRunning() const { return migration_creating_; }
    bool sweepCheckInFlight() const { return sweep_check_in_flight_; }
    void beginSeedMigrationPrecheck();
    void beginCreateSeedWallet();
    void pollSeedWalletCreation();
    void refreshSeedMigrationBalance();
    void beginSweepToSeedWallet();
    // Called once by the operation poll with the txid, or the error when the sweep failed.
    std::function<void(const SendOutcome& outcome)> makeSweepCompletionCallback(bool recovery);
    void locateSweepTxid();
    void pollSweepStatus();
    void beginAdoptSeedWallet();
    void saveMigrationSeed();
    void discardSeedWallet();
    void continueToSweep();
    // Stops the node behind `config` and waits until its port is free and its process gone;
    // blocking, for a task thread. True when the node is gone or shutdown began.
    bool stopNodeForWalletSwitch(const rpc::ConnectionConfig& config);

    // What the App knows of the open wallet's seed phrase: 0 unknown, 1 seed-phrase wallet,
    // 2 legacy wallet, 3 cannot tell. Asked once per connection; the backup reminder once ever.
    int seedStatus() const { return seed_status_; }
    void probeWalletSeedStatus();
    void maybeRemindSeedBackup();
    void resetSeedProbes();

    // The node operations behind them; every callback runs once, on the UI thread.
    using ImportCallback = std::function<void(bool ok, const std::string& error, const std::string& address)>;
    using KeyCallback = std::function<void(const std::string& key)>;
    using SeedPhraseCallback =
        std::function<void(bool ok, bool notMnemonic, const std::string& phrase, const std::string& error)>;
    using ExportAllCallback = std::function<void(const std::string& text, int exported, int total)>;
    void importPrivateKey(const std::string& key, int startHeight, ImportCallback callback);
    // Imports a foreign spending key and sends all its funds, less the fee, to `destination`
    // (destinationMode != 0) or to a new shielded address; progress in the sweep members.
    void sweepPrivateKey(const std::string& key, int startHeight, int destinationMode, const std::string& destination);
    void exportPrivateKey(const std::string& address, KeyCallback callback);
    void exportSeedPhrase(SeedPhraseCallback callback);
    // Hands an exported phrase to its caller, then zeros it whatever the caller did.
    static void finishSeedExport(const SeedPhraseCallback& callback, bool ok, bool notMnemonic, std::string& phrase,
                                 const std::string& error);
    void exportAllKeys(ExportAllCallback callback);
    // Appends the node's shielded addresses (z_listaddresses) in its order; on the calling thread.
    static void listShieldedAddresses(rpc::RPCClient& client, std::vector<std::string>& out);
    using BackupCallback = std::function<void(bool ok, const std::string& message)>;
    void backupWallet(const std::string& path, BackupCallback callback);

    // What the dialogs show, for the tests.
    bool importKeyDialogOpen() const { return show_import_key_; }
    bool exportKeyDialogOpen() const { return show_export_key_; }
    bool seedBackupDialogOpen() const { return show_seed_backup_; }
    bool seedPhraseShown() const { return !seed_phrase_.empty(); }
    bool backupDialogOpen() const { return show_backup_; }
    const char* exportedKeyText() const { return export_key_.key.data(); }
    const char* importKeyText() const { return import_key_.key.data(); }
    const char* importHeightText() const { return import_key_.height.data(); }
    const std::string& exportAddress() const { return export_key_.address; }
    bool exportBusy() const { return export_key_.busy; }
    const std::string& seedMessage() const { return seed_message_; }
    int sweepState() const { return import_key_.sweepState; }
    const std::string& sweepStatus() const { return import_key_.sweepStatus; }
    const std::string& sweepTxid() const { return import_key_.sweepTxid; }
    const std::string& sweepDestination() const { return import_key_.sweepTo; }
    bool seedRequested() const { return seed_requested_; }
    bool seedLoading() const { return seed_loading_; }
    const std::string& backupMessage() const { return backup_message_; }
    bool backupOk() const { return backup_ok_; }
    bool backupBusy() const { return backup_busy_; }

    // ---- the node connection and its refreshes (UI thread) ---------------------------------
    // The caller of a node operation learns its outcome here, exactly once: at once for a
    // refusal, later from the job's completion.
    using SendCallback = std::function<void(const SendOutcome& outcome)>;
    using AddressCallback = std::function<void(const std::string& address)>;

    struct PendingSend {
        std::string fromAddress;
        std::string toAddress;
        std::string memo;
        double amount = 0;  // coins, positive
        double fee = 0;
        int64_t time = 0;
    };

    // What the one send slot shared by chat and the send page's light sends is taken by.
    enum class ChatSendKind : int32_t { None = 0, Message = 1, ContactRequest = 2, NoteSplit = 3, Send = 4 };

    // One queued chat transaction; `localId` links it to its outgoing message.
    struct ChatQueueEntry {
        ChatSendKind kind = ChatSendKind::Message;
        chat::OutgoingChatMemos memos;
        std::string localId;
        int32_t generation = 0;
        int32_t retries = 0;
    };

    // The one send between the program and the back-end waiting for its result.
    struct ChatInFlight {
        ChatSendKind kind = ChatSendKind::None;
        std::string localId;
        int32_t generation = 0;
        double startedAt = 0;
    };

    // What the node's note-budget job hands to the UI thread.
    struct ChatBudgetResult {
        int32_t generation = 0;
        bool ok = false;
        int32_t usable = 0;
        int32_t verified = 0;
        int64_t total = 0;
        double durationMs = 0;
    };

    // What the 0-conf scan of the reply address hands to the UI thread.
    struct ChatScanResult {
        int32_t generation = 0;
        std::vector<chat::ParsedChatMemo> memos;
        int32_t memoNotes = 0;
        int32_t parsed = 0;
        std::string error;
        double durationMs = 0;
    };

    // Connects the main client on the main worker and, once it answered, runs onConnected.
    void connectToNode(const rpc::ConnectionConfig& config);
    void onConnected();
    void handleConnectionLost(const std::string& message);
    void tearDownConnection(const std::string& message);
    bool refreshEncryptionState();
    void clearRescanState();
    std::string updateNodeStartingStatus(bool nodeReachable);

    void applyRefreshIntervals(int32_t page);
    bool isRefreshBackoffActive() const;
    static bool isAdaptiveRefreshAllowed(int64_t lastTime, double lastDurationMs);
    bool isCoreBalanceRefreshAllowed() const;
    bool isAddressRefreshAllowed() const;
    bool isTransactionRefreshAllowed() const;
    bool isWalletPage() const;
    bool wantsTransactionRefresh() const;
    bool transactionsOutOfDate() const;
    bool isRecentTxPollDue() const;
    void refreshAll();
    void refreshAfterWalletChange();
    void refreshCoreData();
    void requestCoreRefresh() { refreshCoreData(); }
    void refreshTransactionData();
    void refreshRecentTransactionData();
    void refreshAddressData();
    void requestAddressRefresh();
    void refreshMiningInfo();
    void refreshPeerInfo();

    void refreshPrice();
    void refreshMarketChart();
    void refreshExchanges();
    void refreshExchangeChart();
    void refreshMarket();
    const services::MarketDataJobs& marketData() const { return market_; }

    void applyPendingSendAmount(const std::string& fromAddress, double delta, bool adjustTotals);
    void reapplyPendingSends(bool adjustTotals);
    void addPendingSend(const std::string& operationId, const std::string& fromAddress, const std::string& toAddress,
                        double amount, const std::string& memo, double fee);
    void markChatRead(const std::string& conversationId, int64_t stamp);
    void eraseChatConversationId(const std::string& conversationId);

    void sendTransaction(const std::string& from, const std::string& to, double amount, double fee,
                         const std::string& memo, SendCallback callback) override;
    // The light wallet's shield of every transparent coin into `to`; the callback as a send's.
    void shieldTransparentFunds(const std::string& to, SendCallback callback);
    void submitZSendMany(const std::string& from, const std::string& to, double amount, double fee,
                         const std::string& memo, const nlohmann::json& recipients, const char* label,
                         bool noFeeGapRetry, SendCallback callback, bool background);
    void submitFeeGapRetry(const std::string& from, const std::string& to, double amount, double fee,
                           const std::string& memo, SendCallback callback);
    bool retrySendWithSelfOutput(const std::string& operationId, const std::string& error);
    void replacePendingTxid(const std::string& operationId, const std::string& txid);
    void finishPendingOperations(const std::vector<std::string>& operationIds, bool failed);
    bool resolveOperationCallback(const std::string& operationId, const SendOutcome& outcome);
    void answerSupersededLiteSend();
    void trackOperation(const std::string& operationId);
    // The completion of one operation-status poll.
    void applyOperationStatus(const services::NetworkRefreshService::OperationStatusResult& result);

    std::string walletIdentity() const;
    std::string walletHash() const override;
    // The light wallet as the refused-send notices remember it: a hash of its first shielded
    // address, which no new address changes; empty without one.
    std::string chainViewWalletKey() const;
    // A light-wallet rescan; what the send page said of a refused send goes with it. False while
    // a sync runs or no light wallet is open.
    bool startLiteRescan(wallet::LiteWalletController::RescanFrom from);
    bool ensureTransactionHistoryKey(const std::string& identity);
    void loadTransactionHistory();
    void saveTransactionHistory();
    void pruneShieldedScanHeights();
    void clearShieldedScanState(bool save);
    void invalidateTransactionHistory();
    void unlockTransactionHistory(const std::string& secret);
    void wipeUnlockedState();
    void wipePendingHistorySecret();

    void createNewAddress(bool shielded, AddressCallback callback);
    // A creation that made nothing: the user is told why, in their language.
    void reportAddressRefusal(bool shielded, const std::string& error);
    void createNewZAddress(AddressCallback callback) override;
    void createNewTAddress(AddressCallback callback) override;

    bool isAddressHidden(const std::string& address) const override;
    void hideAddress(const std::string& address) override;
    void unhideAddress(const std::string& address) override;
    int hiddenAddressCount() const override;
    bool isAddressFavorite(const std::string& address) const override;
    void favoriteAddress(const std::string& address) override;
    void unfavoriteAddress(const std::string& address) override;
    std::string addressLabel(const std::string& address) const override;
    std::string addressIcon(const std::string& address) const override;
    int addressSortOrder(const std::string& address) const override;
    bool isMiningAddress(const std::string& address) const override;
    void setAddressLabel(const std::string& address, const std::string& label);
    void setAddressIcon(const std::string& address, const std::string& icon);
    void setAddressOrder(const std::vector<std::string>& addresses) override;
    void setAddressSortOrder(const std::string& address, int order);
    void swapAddressSortOrder(const std::string& a, const std::string& b);
    int nextAddressSortOrder() const;
    void setAddressMining(const std::string& address, bool mining) override;
    // Re-types the history's receipts by the mining marks; true when a row changed.
    bool applyMiningMarks();

    bool updateWalletIndexEntry(bool touchLastOpened);
    std::string walletScopeId();
    static std::string makeRandomId(const char* prefix, int byteCount);
    std::string chatReplyAddress();
    std::string chatSourceAddress(double minimumAmount) const;
    // Starts locking the light wallet off the UI thread; false when no lock can start. The locked
    // state is shown, and `done` told the outcome, once the lock has run.
    bool lockLiteWallet(std::function<void(bool locked)> done = {});
    // The light wallet's count of notes chat can spend from, after each snapshot.
    void applyChatNoteBudget(const wallet::LiteWalletSnapshot& snapshot);
    // Alerts for the own sends the history tells of: one whose status was not known, mined; any
    // that expired unmined.
    void tellLiteSendFates(const wallet::LiteWalletSnapshot& snapshot);
    int countChatUsableNotes(const wallet::LiteWalletSnapshot& snapshot) const;
    int countChatReadyNotes(const wallet::LiteWalletSnapshot& snapshot) const;
    int64_t chatChainHeight() const { return chat_chain_height_; }
    void applyNodeChatNoteBudget(const std::vector<services::NetworkRefreshService::UnspentNote>& notes);
    int chatNoteMinConfirmations() const { return hasLiteWallet() ? 5 : 1; }

    // ---- chat over memos (UI thread; app_chat*.cpp) -----------------------------------------
    chat::ChatStore& chatStoreRef() { return chat_store_; }
    const chat::ChatStore* chatStore() const override { return &chat_store_; }
    chat::ChatDatabase& chatDatabase() { return chat_db_; }
    // Sending: each composes, stores the message as Sending and queues it; refusals toast.
    void sendChatMessage(const std::string& conversationId, const std::string& text);
    void sendChatContactRequest(const std::string& conversationId, const std::string& peerAddress,
                                const std::string& note);
    void startChatConversation(const std::string& peerAddress, const std::string& note);
    void queueChatMemos(ChatSendKind kind, const chat::OutgoingChatMemos& memos, const std::string& localId);
    void pumpChatSendQueue();
    bool broadcastChatMemos(const chat::OutgoingChatMemos& memos, const std::string& localId);
    bool broadcastChatMemosLite(const chat::OutgoingChatMemos& memos);
    void onChatBroadcastResult(const ChatInFlight& record, const SendOutcome& outcome);
    // The note budget and the self-split.
    void refreshChatNoteBudgetNode();
    void applyChatBudgetResult(const ChatBudgetResult& result);
    bool shouldSplitChatNotes() const;
    bool broadcastSelfSplitNode(int32_t n);
    bool broadcastSelfSplitLite(int32_t n);
    std::string chatBufferStatusText() const;
    // Identity, receiving, unread count.
    void maybeProvisionChatIdentity();
    void provisionChatIdentityFromSecret(std::string secret);
    void resetChatState();
    void harvestChatMessages(const wallet::LiteWalletSnapshot& snapshot);
    void harvestRefreshChatMemos(const services::TransactionResult& result);
    void fastScanChatMemos();
    void applyChatScanResult(const ChatScanResult& result);
    int32_t chatUnreadCount() const;
    bool isChatConversationBlocked(const std::string& conversationId) const;
    bool isChatConversationUnmuted(const std::string& conversationId) const;
    bool isChatConversationSilenced(const std::string& conversationId) const;
    int64_t chatReadStamp(const std::string& conversationId) const;
    // The chat page's font-atlas rebuild request, served by preFrame.
    void requestFontRebuild() { font_rebuild_requested_ = true; }
    bool fontRebuildRequested() const { return font_rebuild_requested_; }
    ImTextureID coinIconSmallTexture() const { return coin_icon_small_; }
    AddressBook* mutableAddressBook() { return &address_book_; }

    // Light mode: a controller the availability gate let on.
    bool hasLiteWallet() const;
    // The light wallet's file is being read, or its first picture (addresses and balances) has
    // not arrived yet: the pages and the status bar say it is loading instead of showing zeros.
    bool liteWalletLoading() const;
    // Light mode with no wallet file and none being made or read (the first run was left for later).
    bool liteWalletNotMade() const;
    // No light wallet is open and none is on its way: none was made, or its files cannot be read.
    bool noLiteWalletOpen() const;
    // With no wallet open, whether its light server answers the probe asked now and then.
    ui::IdleServerState idleLightServerState() const;
    // The first run again, from the chat page's offers: a new wallet being made, or the restore form.
    void offerLiteFirstRun(bool create);
    // The full-window lock screen is up: a locked node wallet, or a light wallet locked by an
    // explicit Lock or the idle timer (not one whose keys a save sealed again).
    bool walletLockScreenUp() const;
    // Hands one send from `from` (empty: the whole wallet) to the controller; false when it is
    // busy or no wallet is open.
    bool liteSend(const std::string& from, const std::string& to, int64_t mottis, const std::string& memo);

    // What the wallet pages ask of the App beyond the operations above (app_wallet_pages.cpp).
    ImTextureID coinLogoTexture() const override { return coin_icon_texture_; }
    bool lightMode() const override;
    bool canCreateAddresses() const override;
    std::string newAddressBlockReason() const override;
    void requestLightUnlock() override;
    bool lightUnlockPromptUp() const override { return lite_unlock_requested_ || lite_unlocking_; }
    // A light send through a server off this computer, proved with this build's own parameters.
    std::string sendConfirmWarning() override;
    // Copies `text` and clears the clipboard 45 seconds later if it still holds it.
    void copyToClipboardWithAutoClear(const std::string& text);
    // Another time than 45 seconds for the clear (tests wait it out).
    void setClipboardClearSeconds(double seconds) { clipboard_clear_seconds_ = seconds; }
    // The same from a buffer of secrets, with no text made of it on the way.
    void copyToClipboardWithAutoClear(const char* text);

    // The light wallet's first run and its unlock prompt, drawn among the dialogs.
    void renderLiteFirstRun();
    void finishLiteFirstRun();
    void renderLiteUnlockModal();
    const ui::LiteFirstRunFlow& liteFirstRun() const { return lite_first_run_; }
    bool liteUnlockRequested() const { return lite_unlock_requested_; }
    bool liteUnlocking() const { return lite_unlocking_; }
    // Whether `credential` is the wallet's PIN or passphrase; `completion` runs on the UI thread.
    void verifyDebugCredential(std::string credential, std::function<void(bool)> completion);
    // How the PIN vault answers a PIN; the wallet security code sets it with the vault.
    void setPinVaultCheck(std::function<bool(std::string& pin)> opens) { pin_vault_opens_ = std::move(opens); }
    // What this edition answers the node's lifecycle actions with.
    void notifyFullNodeLifecycleUnavailable();
    // Solo mining and a rescan from a height belong to the full node: each only warns here.
    void startMining(int threads);
    void rescanFromHeight(int height);
    void repairWallet();
    void restartDaemon();
    void reinstallBundledDaemon();
    const AddressBook* addressBook() const override { return &address_book_; }
    // The dialogs the pages open.
    bool hasKeyExportDialog() const override { return true; }
    void showKeyExportDialog(const std::string& address, int kind) override;
    bool hasQrDialog() const override { return true; }
    void showQrDialog(const std::string& text, const std::string& label) override;
    ImTextureID createQrTexture(const std::string& text) override;
    void releaseQrTexture(ImTextureID texture) override;
    bool hasTransactionDetailsDialog() const override { return true; }
    void showTransactionDetailsDialog(const TransactionInfo& tx) override;
    bool hasExportTransactionsDialog() const override { return true; }
    void showExportTransactionsDialog() override;
    const char* addressIconGlyph(const std::string& name) const override;
    bool hasAddressLabelDialog() const override { return true; }
    void showAddressLabelDialog(const AddressInfo& address, bool shielded) override;
    bool hasTransferDialog() const override { return true; }
    void openTransferDialog(const TransferRequest& request) override;
    // The openers of the wallet manager (the empty-wallet screen) and of the miner's updates
    // (the mining page).
    void openWalletsDialog();
    void openMinerUpdateDialog();
    // The dialogs' one view of this App; it lives as long as the App, as their state does.
    ui::DialogHost& dialogHost() override;

    // ---- wallet security (app_security*.cpp; UI thread) -------------------------------------
    // Unlocking: the lock screen's passphrase and PIN, counted failures and the lockout.
    void unlockWallet(const std::string& passphrase, int duration);
    void submitPinUnlock(const std::string& pin, int duration);
    void recordUnlockFailure(const std::string& error);
    void onWalletUnlocked(const std::string& passphrase, int duration);
    // Locking, the node's encryption state and the idle auto-lock.
    // True when a lock was sent.
    bool lockWallet();
    void refreshWalletEncryptionState();
    void applyWalletEncryptionReply(const nlohmann::json& reply);
    void checkIdleAutoLock();
    void updateIdleMining();
    // Encryption, passphrase change and the queued encryption of the first-run wizard.
    void encryptWalletWithPassphrase(const std::string& passphrase);
    void processDeferredEncryption();
    void changePassphrase(const std::string& current, const std::string& next);
    void requestDaemonRestartForEncryption(const char* taskName, bool flag);
    security::DeferredEncryption& deferredEncryption() { return deferred_encryption_; }
    // Removing the encryption, and the plain-text key exports it leaves behind.
    void startDecryptWorkflow();
    void sweepStaleKeyExports();
    // The dialogs, opened by the settings page (PIN) and the screenshot sweep (the others).
    void openSetPinDialog();
    void openChangePinDialog();
    void openRemovePinDialog();
    void openEncryptDialog();
    void openChangePassphraseDialog();
    void openDecryptDialog();
    void closeDecryptDialog() { show_decrypt_dialog_ = false; }
    // What a PIN dialog's button does (the dialog calls it; tests too).
    void submitPinDialog(ui::PinDialogAction action);
    void submitEncryptDialog(ui::EncryptDialogAction action);

    // The waits of the decrypt workflow's stop and restart steps (tests shorten them).
    struct DecryptTimings {
        int stopProbeAttempts = 60;
        int stopProbeIntervalMs = 1000;
        int settleMs = 2000;
        int restartGapMs = 1000;
        int restartProbes = 60;
    };
    void setDecryptTimings(const DecryptTimings& timings) { decrypt_timings_ = timings; }
    // The steady clock of the idle auto-lock (tests move it on).
    using SecurityClock = std::function<std::chrono::steady_clock::time_point()>;
    void setSecurityClock(SecurityClock clock) { security_clock_ = std::move(clock); }

    // Read by the settings page and tests.
    const security::SecureVault* secureVault() const { return vault_.get(); }
    bool securityRpcBusy() const { return security_rpc_busy_; }
    const std::string& unlockError() const { return unlock_error_; }
    int unlockFailedAttempts() const { return unlock_failed_attempts_; }
    float unlockLockoutRemaining() const { return unlock_lockout_remaining_; }
    ui::LockScreenState& lockScreen() { return lock_screen_; }
    ui::PinDialogsState& pinDialogs() { return pin_dialogs_; }
    ui::EncryptDialogsState& encryptDialogs() { return encrypt_dialogs_; }
    bool encryptionBusy() const { return encryption_busy_; }
    const std::string& encryptionStatus() const { return encryption_status_; }
    const security::DecryptWorkflowState& decryptState() const { return decrypt_state_; }
    bool decryptDialogShown() const { return show_decrypt_dialog_; }
    char (&decryptPassphrase())[256] { return decrypt_passphrase_; }
    bool idleMiningActive() const { return idle_mining_.active(); }

    // Read by pages and tests.
    const services::NetworkRefreshService& refreshService() const { return refresh_; }
    services::NetworkRefreshService& refreshService() { return refresh_; }
    const std::vector<std::string>& pendingOperationIds() const { return pending_operation_ids_; }
    const std::unordered_map<std::string, PendingSend>& pendingSends() const { return pending_sends_; }
    const std::unordered_set<std::string>& sendTxidsAwaitingView() const { return pending_send_details_; }
    int32_t sendsSubmitting() const { return sends_submitting_; }
    bool historyLoading() const { return history_loading_; }
    bool addressRefreshPending() const { return balances_dirty_; }
    bool fullTxRefreshPending() const { return history_dirty_; }
    int32_t lastTxHeight() const { return last_tx_refresh_height_; }
    uint64_t shieldedScanCursor() const { return shielded_scan_cursor_; }
    bool shieldedScanIncomplete() const { return shielded_scan_incomplete_; }
    const std::unordered_map<std::string, int>& shieldedScanHeights() const { return shielded_scan_heights_; }
    bool reducedRefresh() const { return refresh_backoff_applied_; }
    int64_t syncBackoffUntil() const { return sync_backoff_until_; }
    int coreRefreshFailures() const { return core_refresh_failures_; }
    bool historyLoadedFromCache() const { return history_loaded_from_cache_; }
    const rpc::RPCClient* fastRpcClient() const { return fast_rpc_.get(); }
    const rpc::RPCWorker* fastRpcWorker() const { return fast_worker_.get(); }
    const rpc::ConnectionConfig& savedConfig() const { return saved_config_; }
    const std::map<std::string, int64_t>& chatReadStamps() const { return chat_read_stamps_; }
    int chatReadyNoteCount() const { return chat_verified_notes_; }
    int chatUsableNoteCount() const { return chat_usable_notes_; }
    int64_t chatSpendableMottis() const { return chat_spendable_mottis_; }
    bool chatBudgetKnown() const { return chat_budget_known_; }
    bool chatBudgetInFlight() const { return chat_budget_in_flight_; }
    double lastChatBudgetMs() const { return chat_budget_last_ms_; }
    bool chatSplitPending() const { return chat_split_pending_; }
    int32_t chatGeneration() const { return chat_generation_; }
    const std::deque<ChatQueueEntry>& chatSendQueue() const { return chat_send_queue_; }
    const ChatInFlight& chatInFlight() const { return chat_in_flight_; }
    bool chatIdentityFailed() const { return chat_identity_failed_; }
    // Tests set the budget as a result would.
    void markChatBudgetInFlightForTest() { chat_budget_in_flight_ = true; }
    void setChatNoteBudgetForTest(int verified, int usable, int64_t spendable) {
        chat_verified_notes_ = verified;
        chat_usable_notes_ = usable;
        chat_spendable_mottis_ = spendable;
        chat_budget_known_ = true;
    }

    // Skin and header images.
    void loadSkinBackground(const std::string& path);
    void loadHeaderLogos();

    // Pieces of the main window, each drawn into the current window.
    void renderNodeStatusBanner();
    void renderLoadingOverlay();
    // In the loading overlay's place once the light wallet's files were found unreadable.
    void renderNoWalletOpen();
    void renderNoWalletOffer();
    void showLiteRestoreOverUnreadable();
    void renderEncryptionCheckError();
    void renderStatusBar();
    void renderAlertHistory();
    void renderRecoveredSafetyLine();

    // Read by the frame loop and the tests.
    const WalletState& state() const override { return state_; }
    WalletState& state() { return state_; }
    const std::string& statusText() const { return status_text_; }
    int32_t currentPage() const override { return current_page_; }
    Settings* settings() const override { return settings_.get(); }
    bool shuttingDown() const { return shutting_down_.load(); }
    bool walletSwitchInProgress() const { return wallet_switch_in_progress_.load(); }
    bool hasBackgroundWork() const;
    ImTextureID skinBackgroundTexture() const { return skin_background_texture_; }
    bool sweepActive() const { return sweep_.active(); }
    bool sweepDemoMode() const { return sweep_.demoMode(); }
    bool sidebarCollapsed() const { return sidebar_.collapsed; }
    std::string shutdownStatus() const;
    const rpc::RPCClient* rpcClient() const { return rpc_.get(); }
    const rpc::RPCWorker* rpcWorker() const { return worker_.get(); }
    // The first-run wizard's phase (a `ui::wizard::WizardPhase`); nothing in the program enters
    // it in this edition, tests and the screenshot sweep do.
    int32_t wizardStage() const { return wizard_stage_; }
    void setWizardStage(int32_t stage) { wizard_stage_ = stage; }
    // What the wizard draws from and acts on this frame.
    ui::FirstRunWizardContext firstRunWizardContext();

    // The console page and what its back ends read of the App.
    ui::ConsoleTab& console() override { return *console_; }
    ui::ConsoleCommandExecutor* consoleBackEnd() { return console_backend_.get(); }
    ui::FullNodeConsoleSources consoleSources();
    ui::LiteConsoleSources liteConsoleSources();

    // The frame's width for the automatic sidebar collapse (the main viewport's work width).
    void applySidebarCollapse(float viewportWidth, float uiScale);

    // ---- the screenshot sweep (src/sweep/, driven from app_sweep.cpp; UI thread) ---------------
    using SweepSurface = sweep::SweepSurface;
    // A full sweep photographs every surface with the demo wallet and writes an index; the
    // other only the pages, with the wallet that is open.
    void startUISweep(bool full) { sweep_.start(full); }
    void startFullUISweep() { startUISweep(true); }
    // First thing in render: the current surface's page and setup, and its settle count.
    void applySweepSurface() { sweep_.applySurface(); }
    // After a frame marked for capture: `captured` tells whether its file was written.
    void captureSweepFrame(bool captured = true) override { sweep_.stepOn(captured); }
    bool sweepCapturePending() const { return sweep_.capturePending(); }
    const std::string& sweepCapturePath() const { return sweep_.capturePath(); }
    const std::string& sweepOutputDir() const { return sweep_.outputDir(); }
    const std::vector<SweepSurface>& sweepSurfaces() const { return sweep_.surfaces(); }
    int sweepMissingFiles() const { return sweep_.missingFiles(); }
    static const char* sweepPageName(int page) { return sweep::SweepPageName(page); }
    void buildSweepCatalog() { sweep_.buildCatalog(); }
    // What the sweep asks of the App (app_sweep.cpp).
    sweep::SweepRunner& sweepRunner() override { return sweep_; }
    void showSweepPage(int32_t page) override;
    void stageSweepSurface(sweep::AppSurface surface, bool up) override;
    WalletState& sweepWallet() override { return state_; }
    // The demo wallet: installed for a full sweep, the user's values put back afterwards.
    void enterSweepDemoState() override;
    void leaveSweepDemoState() override;
    void applySweepBaseline() override;
    void loadDemoChatData();
    void installSweepDemoAddressBook() override;
    void restoreSweepAddressBook() override;

private:
    // The console: settings in, log lines forwarded, pages 8 and 9, the reference window.
    void setUpConsole();
    void renderConsolePage();
    void renderConsoleReference();
    friend class AppDialogHost;

    // init steps, in order.
    void logInitStart();
    void startSecretClipboard();
    void extractCarriedFiles();
    void loadSettings();
    void takeSettingsFromKeptCopy(Settings& settings);
    void requestEmojiFontRebuild();
    void resaveUpgradedSettings();
    void applyDisplaySwitches();
    void applySavedFontScale();
    void createConfigFolders();
    void checkActiveWalletFile();
    void loadUiSchema();
    void activateSkin();
    void loadLanguage();
    void tellLiteWalletFileEventsOfLastRun();
    void warnAboutSkinFallback();
    void startNodeRpc();
    void pointMarketDataAtServices();
    void startPoolStatsRefresh();
    void startMinerVersionDetection();
    void loadAddressBookAndWalletIndex();

    // update steps, in order.
    void clampDeltaTime();
    void recordUserActivity();
    void hideShownSecretsWhenDue();
    void settleSecretFields();
    void drainWorkerCallbacks();
    void updateLiteWallet();
    void tellLiteWalletFileEvents();
    void tellFoldersMovedAside();
    void rebuildAddressListWhenDirty();
    void tickRefreshTimers();
    void clearClipboardWhenDue();
    // With the clipboard's clear: the fields a paste reached and the texts read from it let go.
    void forgetClipboardReads();
    void takeHandedOverPaymentUris();
    void applyBackoffIntervals();
    void runOneSecondTick(bool connected, bool locked);
    void pollOperationStatus(bool connected);
    void refreshWhileConnected();
    void refreshPriceWhenDue();
    void updateMinerState();
    void advanceChat();
    void accumulateChatPoll();

    // Pieces of the chat pipeline.
    void unhideChatConversations(const std::vector<std::string>& conversationIds);
    void toastNewChatMessages(const std::vector<std::string>& conversationIds);
    void applyChatSplitPendingRule();
    bool chatSendsBlockedByOtherSends() const;

    // Pieces of the node operations.
    rpc::RPCWorker* fastOrMainWorker() const;
    rpc::RPCClient* fastOrMainClient() const;
    void applyCoreResult(const services::NetworkRefreshService::CoreDataResult& result);
    void runWarmupPoll();
    void applyWarmupResult(const services::NetworkRefreshService::InfoResult& result);
    void applyLockRule();
    void startFastLane();
    void closeFastLane();
    services::TransactionInput makeTransactionInput(uint64_t maxAddressesPerRun) const;
    bool submitTransactionJob(services::TransactionInput input, bool recent);
    void applyTransactionJobResult(services::TransactionResult& result, bool recent);
    void applyAddressResult(services::NetworkRefreshService::AddressResult& result, size_t previousCount,
                            const std::string& identity);
    // The first complete address list of a connection that shows an empty wallet starts the
    // sibling scan; its answer comes back to applySiblingScan.
    void scanSiblingsWhenWalletEmpty(bool listsComplete);
    void applySiblingScan(std::vector<SiblingWallet> siblings, bool salvage);
    void endWalletSwitchOnConnect();
    void completeZSendMany(const SendCallback& callback, bool ok, const std::string& text, const std::string& from,
                           const std::string& to, double amount, double fee, const std::string& memo,
                           bool noFeeGapRetry, bool background);
    void addAddressRow(const std::string& address, bool shielded);
    // The pages hold pointers into state_'s rows while they draw: a change of the rows asked for
    // then waits for the next update, which makes it first.
    void changeStateOutsideDrawing(std::function<void()> change);
    bool drawingFrame() const;
    void applyChangesAskedWhileDrawing();
    Settings::AddressMeta& addressMetaEntry(const std::string& address);
    void saveSettingsIfPresent();
    // Pieces of the seed-wallet migration.
    bool seedQueryPossible() const;
    void finishSeedWalletAdoption(bool ok, const std::string& message);
    void runSeedWalletAdoption(const rpc::ConnectionConfig& node, const std::string& tempDir,
                               const std::string& walletFile);
    void pollSweepWhenDue();
    void applySweepFound(const std::string& txid);
    void saveSweepProgress(const std::string& txid, const std::string& opid);

    // The light-wallet steps of update, in order.
    void autoOpenLiteWallet();
    void reflectLiteOpenState();
    void reflectLiteServerHealth();
    void applyLiteSnapshot();
    void takeLiteBroadcastResult();
    void takeLiteUnlockResult();
    void raiseUnlockPromptOnce();
    void askUnlockAfterReload();
    void askIdleLightServer();
    // Whether the light wallet's file exists, asked of the library at most once a second.
    bool liteWalletExists();

    // The unlock's start and end.
    void startLiteUnlock();
    void finishLiteUnlock(bool unlocked);

    // Wallet security steps and pieces (app_security*.cpp).
    void createPinVault();
    void wipeSecurityFields();
    // Unlock and lock go to the light wallet when one is in use (light mode, or a light wallet open).
    bool securityOnLightWallet() const { return lite_wallet_ && (hasLiteWallet() || lite_wallet_->walletOpen()); }
    void renderLockScreen();
    void renderSecurityDialogs();
    void renderPinDialogs();
    void renderEncryptWalletDialog();
    void renderDecryptWalletDialog();
    void startSetPin();
    void finishSetPin(bool stored);
    void startChangePin();
    void startRemovePin();
    void startPinStep();
    void applyLockResult(bool ok);
    void applyEncryptionCleanups(const nlohmann::json& reply);
    void beginLiteUnlock(std::string& passphrase, int duration, bool viaPin);
    void pollLiteUnlock();
    void pollLitePinPassphraseCheck();
    void postDecryptExport();
    void postDecryptStop(security::WalletSecurityWorkflowExecutor::Context plan);
    void postDecryptBackup(security::WalletSecurityWorkflowExecutor::Context plan);
    void startDecryptRestartImport(std::string exportPath);
    void postToMainThread(std::function<void()> callback);
    std::chrono::steady_clock::time_point securityNow() const;
    std::optional<security::SecureVault> vaultCopy() const;

    // render steps, in order.
    bool renderFirstRunGate();
    void renderFirstRunWizard();
    void checkForExternalDaemon();
    void stopExternalDaemon();
    void pauseEffectsUnderOverlay();
    void beginMainWindow();
    void renderHeader();
    void computeFrameMetrics();
    void updateSidebarWidth();
    void renderSidebarColumn();
    void beginContentArea();
    void renderActivePage();
    void renderContactsPage();
    void renderWalletDialogs();
    void renderHeaderDialogs();
    void renderThemeEffects();
    void fadePageVertices();
    void endContentArea();
    void renderStatusBarRow();
    void endMainWindow();
    void renderDialogs();
    void renderKeyAndBackupDialogs();
    void renderWalletFileDialogs();
    ui::SettingsPageContext settingsPageContext();
    ui::SettingsWindowContext settingsWindowContext();
    void renderToasts();
    void settleOverlayState();

    void postBanListCall(const char* label, const char* method, nlohmann::json params, const char* failurePrefix,
                         std::function<void()> onDone);
    // Node operations: bootstrap reconciliation and the auto-shield steps.
    void showMinerStartOutcome(bool ok, const daemon::XmrigManager::StartOutcome& outcome);
    void reconcileAfterBootstrap(bool connected, bool locked);
    void probeNodeAutoShield();
    void startAutoShieldJob();
    bool autoShieldBackingOff() const;
    void noteAutoShieldFailure(const std::string& error);
    void enterSweepSurface() { sweep_.enterSurface(); }
    bool writeSweepIndex() { return sweep_.writeIndex(); }

    // Leaving the mining page cancels a running thread benchmark.
    void renderNetworkPages();
    void releaseNetworkPages();

    // shutdown steps.
    void stopMiningControlThread();
    void stopMinerForShutdown();
    void cancelBootstrap();
    void runMiningControl();
    void clearClipboardSecret();
    // Puts clipboard_watch_ between Dear ImGui and the clipboard functions it was given.
    void watchClipboard();
    void unwatchClipboard();
    bool clipboardStillHoldsCopy();
    void finishShutdownWork();
    // The light wallet is saved at the end (the process leaves without destructors): begun with
    // the shutdown, waited for at most kLiteShutdownSaveSeconds in all.
    void beginLiteWalletShutdownSave();
    bool liteSaveHoldsShutdown() const;
    void finishLiteWalletShutdownSave();
    // What the light library did to the wallet's files that nobody was told of by the end (the
    // save at the end's events) waits in a file of the application folder for the next start.
    void keepLiteWalletFileEventsForTheNextStart();
    void closeDatabases();
    void disconnectClients();
    void setShutdownStatus(std::string text);

    // Rows of the application object, in declaration order.
    std::unique_ptr<rpc::RPCClient> rpc_;
    std::unique_ptr<rpc::RPCWorker> worker_;
    std::unique_ptr<rpc::RPCClient> fast_rpc_;
    std::unique_ptr<rpc::RPCWorker> fast_worker_;
    rpc::ConnectionConfig saved_config_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<wallet::LiteWalletController> lite_wallet_;
    bool lite_auto_open_tried_ = false;
    double lite_auto_open_at_ = 0;
    std::chrono::steady_clock::time_point lite_exists_asked_at_{};
    bool lite_wallet_exists_ = false;
    bool lite_seen_addresses_ = false;  // the open wallet's snapshots have brought its addresses
    bool lite_seen_balances_ = false;   // and its balances
    // No open, create or restore job was running when this frame took the controller's results.
    bool lite_lifecycle_idle_ = true;
    ui::LiteFirstRunFlow lite_first_run_;
    StoreNoticeDialog store_notices_;
    std::array<char, 128> lite_unlock_pass_{};
    bool lite_unlocking_ = false;
    bool lite_unlock_focus_ = false;
    std::function<bool(std::string& pin)> pin_vault_opens_;
    std::string lite_open_error_;
    // The library's own words for the last send or shield that failed, for the diagnostics; the
    // user was told in theirs. Emptied by one that goes.
    std::string lite_send_error_;
    wallet::LiteSendWatch lite_send_watch_;
    // The light wallet's files could not be read: no wallet is open, and nothing is under way.
    bool lite_unreadable_ = false;
    // The light server probed while no wallet is open, and when it was asked last.
    std::string lite_idle_server_url_;
    std::chrono::steady_clock::time_point lite_idle_asked_at_{};
    bool lite_first_run_done_ = false;
    bool lite_unlock_requested_ = false;
    // The text key of why the prompt asks, when it asks for more than a send or the start.
    const char* lite_unlock_reason_ = nullptr;
    // The wallet reloaded with its spending unlocked: its passphrase is asked for again once it
    // is open, so that its lock stays as it was.
    bool lite_unlock_after_reload_ = false;
    bool unlock_prompt_checked_ = false;
    FileNotices file_notices_;
    bool lite_save_begun_ = false;
    std::chrono::steady_clock::time_point lite_save_begun_at_{};
    bool font_rebuild_requested_ = false;

    // Declared before the mining thread: the thread's tasks use them until it is joined.
    std::unique_ptr<daemon::XmrigManager> xmrig_manager_;
    std::unique_ptr<daemon::DaemonController> daemon_controller_;  // none in this edition
    std::unique_ptr<services::Bootstrap> bootstrap_;
    std::thread mining_thread_;
    std::mutex mining_mutex_;
    std::condition_variable mining_cv_;
    std::deque<std::function<void()>> mining_tasks_;
    bool mining_stop_ = false;
    int64_t pool_stats_requested_at_ = 0;  // steady-clock ms, 0: never
    bool pool_stats_force_ = false;
    bool pool_balanced_ = false;
    uint32_t miner_poll_frame_ = 0;
    bool miner_connected_announced_ = false;
    bool miner_was_mining_ = false;  // seen running since its last start; its error is reported
    std::mutex miner_start_mutex_;
    // guarded by miner_start_mutex_
    std::vector<std::pair<bool, daemon::XmrigManager::StartOutcome>> miner_start_outcomes_;

    services::PoolStatsService pool_stats_;
    std::unique_ptr<services::LiteServerProbe> lite_probe_;
    std::unique_ptr<services::XmrigUpdater> miner_update_checker_;
    std::chrono::steady_clock::time_point miner_release_asked_at_;
    std::optional<bool> miner_found_;
    std::string miner_found_for_version_;  // the "xmrig_version" setting when miner_found_ was looked up
    int32_t network_page_drawn_ = -1;  // the page renderNetworkPages saw last frame
    std::mt19937 rng_;
    // The seed-wallet creation and adoption tasks hand over through these slots; declared before
    // `tasks_`, which waits for the tasks when destroyed.
    std::mutex seed_task_mutex_;
    std::string seed_creation_progress_;                     // guarded by seed_task_mutex_
    bool seed_creation_done_ = false;                        // guarded by seed_task_mutex_
    daemon::SeedWalletCreationResult seed_creation_result_;  // guarded by seed_task_mutex_
    bool seed_adoption_done_ = false;                        // guarded by seed_task_mutex_
    bool seed_adoption_ok_ = false;                          // guarded by seed_task_mutex_
    std::string seed_adoption_message_;                      // guarded by seed_task_mutex_
    // Written by the wizard's stop task; declared before `tasks_`, which waits for it when destroyed.
    std::atomic<bool> wizard_stop_in_progress_{false};
    std::mutex wizard_daemon_status_mutex_;
    std::string wizard_daemon_status_;  // guarded by wizard_daemon_status_mutex_
    util::AsyncTaskManager tasks_;
    WalletState state_;

    std::atomic<bool> shutting_down_{false};
    bool shutdown_started_ = false;
    std::atomic<bool> shutdown_done_{false};
    std::chrono::steady_clock::time_point shutdown_start_{};
    mutable std::mutex shutdown_status_mutex_;
    std::string shutdown_status_;
    std::thread shutdown_thread_;
    bool shutdown_forced_ = false;
    ui::ShutdownOverlayState shutdown_overlay_;
    bool address_list_dirty_ = false;
    bool updating_ = false;
    std::vector<std::function<void()>> changes_after_drawing_;

    std::atomic<bool> adopt_restart_pending_{false};
    std::atomic<int32_t> switch_phase_{0};  // 1 stopping the node, 2 starting it, 4 failed; else reconnecting
    std::atomic<bool> wallet_switch_in_progress_{false};
    bool wallet_recovered_ = false;
    bool show_wallet_recovery_ = false;
    int wallet_recovery_state_ = 0;  // 0 choice, 1 working, 2 success, 3 failure
    bool wallet_recovery_was_rebuild_ = false;
    int wallet_recovery_result_ = 0;
    std::string wallet_recovery_message_;
    bool show_empty_wallet_ = false;
    bool empty_wallet_salvage_ = false;
    std::vector<SiblingWallet> funded_wallet_files_;
    bool switch_confirm_requested_ = false;
    std::string switch_pending_target_;
    std::string switch_from_;
    std::string switch_error_;
    bool switch_corrupt_ = false;
    std::string switch_corrupt_path_;
    double switch_started_at_ = 0;
    // The switch itself runs (`wallet_switch_in_progress_` is its dialog being shown). The switch
    // writes `switch_from_`, `switch_corrupt_` and the time-out flag before `switch_reverted_`.
    std::atomic<bool> switch_in_progress_{false};
    std::atomic<bool> switch_reverted_{false};
    std::atomic<bool> switch_timed_out_{false};
    std::atomic<bool> switch_awaiting_reconnect_{false};
    std::mutex restore_result_mutex_;
    bool restore_result_ready_ = false;  // guarded by restore_result_mutex_
    int restore_result_status_ = 0;      // guarded; 0 success, 1 warning, 2 failed
    std::string restore_result_message_;  // guarded by restore_result_mutex_
    // The restored wallet is being rescanned; cleared by the next connection.
    bool repair_rescan_active_ = false;
    double repair_rescan_started_at_ = 0;  // Dear ImGui time of its first drawing, 0 before
    bool sibling_scan_started_ = false;
    // The connection whose first address list decided on a sibling scan.
    uint64_t sibling_check_generation_ = UINT64_MAX;

    // The App's own dialogs: key import and export, seed and wallet backup, antivirus help.
    bool show_import_key_ = false;
    bool show_export_key_ = false;
    bool show_backup_ = false;
    bool show_seed_backup_ = false;
    bool show_migration_ = false;
    bool show_antivirus_help_ = false;

    std::string seed_phrase_;
    std::string seed_message_;
    bool seed_requested_ = false;
    bool seed_loading_ = false;
    bool seed_none_ = false;
    uint64_t seed_request_tag_ = 0;  // one more at every opening; a late answer to an older one is dropped
    std::string migration_seed_;
    int migration_state_ = 0;      // 0 start, 1 creating, 2 seed shown, 3 sweep, 4 sweeping, 5 confirming, 6 adopting, 7 done, 8 failed
    int migration_precheck_ = 0;   // 0 checking, 1 legacy wallet, 2 has a seed phrase, 3 node too old, 4 check failed
    bool migration_precheck_started_ = false;
    bool migration_creating_ = false;
    std::string migration_address_;
    std::string migration_temp_dir_;  // the isolated node's data folder holding the new wallet
    bool migration_backed_up_ = false;
    bool migration_nofunds_confirmed_ = false;
    std::string migration_status_;
    bool migration_balance_known_ = false;
    double migration_balance_ = 0;
    std::string migration_txid_;
    int migration_confs_ = 0;
    double migration_remaining_ = -1.0;
    float sweep_poll_countdown_ = 0;
    bool sweep_check_in_flight_ = false;  // a sweep status poll or sweep search is outstanding
    int seed_status_ = 0;
    bool seed_probe_in_flight_ = false;
    int seed_probe_failures_ = 0;
    bool seed_reminder_in_flight_ = false;
    int seed_reminder_failures_ = 0;  // this connection's; a node without the method counts as all

    mutable std::mutex daemon_status_mutex_;
    std::string daemon_status_text_;
    double daemon_memory_mb_ = 0;
    double daemon_memory_checked_at_ = 0;
    std::string daemon_memory_source_;

    ui::ImportKeyState import_key_;
    ui::ExportKeyState export_key_;

    std::string backup_message_;
    bool backup_ok_ = false;
    bool backup_overwrite_armed_ = false;  // the last Create found the file and asked first
    bool backup_busy_ = false;             // keys are being collected and written

    std::string status_text_ = ui::kDisconnectedStatus;
    uint64_t clipboard_hash_ = 0;
    double clipboard_clear_at_ = 0;
    double clipboard_clear_seconds_ = 45.0;
    // Who held the clipboard right after the copy (platform::clipboardHolder); nothing when that
    // cannot be asked.
    std::optional<unsigned long> clipboard_holder_;
    ClipboardWatch clipboard_watch_;
    // Where a copied secret is served from while the clipboard holds it (X11 only).
    platform::SecretClipboard secret_clipboard_;
    platform::ClipboardReader clipboard_reader_;

    bool pending_payment_ = false;
    std::string pending_payment_address_;
    double pending_payment_amount_ = 0;
    std::string pending_payment_memo_;
    std::string pending_payment_label_;
    std::function<std::vector<std::string>()> handed_over_uris_;
    std::function<void()> raise_window_;

    int32_t current_page_ = ui::Overview;
    int32_t last_page_ = ui::Overview;
    std::unique_ptr<ui::ConsoleTab> console_ = std::make_unique<ui::ConsoleTab>();
    std::unique_ptr<ui::ConsoleCommandExecutor> console_backend_;
    bool console_shown_last_frame_ = false;
    std::uint64_t console_log_token_ = 0;  // the console's log callback, 0 when not attached
    float page_fade_ = 1.0f;
    ui::SidebarCollapse sidebar_;
    ui::SidebarWidth sidebar_width_;
    EncryptionWait encryption_wait_;
    ui::PendingBadgeCache pending_badge_;
    sweep::SweepRunner sweep_{*this};

    std::string skin_fallback_id_;  // the saved skin that could not be activated at start
    ImTextureID skin_background_texture_ = nullptr;
    ImTextureID header_logo_texture_ = nullptr;
    int header_logo_width_ = 0;
    int header_logo_height_ = 0;
    bool logo_loaded_ = false;
    bool logo_dark_ = true;
    uint32_t logo_primary_ = 0;
    ImTextureID coin_icon_small_ = nullptr;
    int coin_icon_small_width_ = 0;
    int coin_icon_small_height_ = 0;
    ImTextureID coin_icon_texture_ = nullptr;
    int coin_icon_width_ = 0;
    int coin_icon_height_ = 0;
    bool coin_icon_attempted_ = false;

    int32_t last_tx_refresh_height_ = -1;
    bool balances_dirty_ = false;
    bool history_dirty_ = false;
    bool history_loading_ = false;
    bool history_fully_loaded_ = false;
    std::unordered_map<std::string, int> shielded_scan_heights_;
    std::unordered_set<std::string> pending_send_details_;
    int32_t sends_submitting_ = 0;
    std::vector<std::string> pending_operation_ids_;

    // The node's refreshes and the bookkeeping of its connection, transactions and sends.
    services::NetworkRefreshService refresh_;
    services::MarketDataJobs market_{refresh_, state_};
    bool refresh_backoff_applied_ = false;
    int64_t sync_backoff_until_ = 0;
    double last_balance_query_ms_ = 0;
    double last_address_refresh_ms_ = 0;
    double last_tx_refresh_ms_ = 0;
    bool force_balance_refresh_ = false;
    int core_refresh_failures_ = 0;
    bool was_syncing_ = false;
    int mining_refresh_ticks_ = 0;
    bool op_poll_in_flight_ = false;
    uint64_t connection_generation_ = 0;  // one more at every teardown
    std::unique_ptr<rpc::RPCWorker> retired_fast_worker_;  // stopped; freed at the next drain
    double node_initializing_since_ = 0;
    int64_t last_address_refresh_time_ = 0;
    bool revalidate_shielded_addresses_ = false;
    bool addresses_loaded_ = false;
    uint64_t shielded_scan_cursor_ = 0;
    bool shielded_scan_incomplete_ = false;
    int64_t tx_list_stamp_ = 0;
    services::ViewCache transaction_view_cache_;
    std::unordered_map<std::string, PendingSend> pending_sends_;
    std::unordered_map<std::string, SendCallback> operation_callbacks_;
    std::unordered_set<std::string> no_fee_gap_retry_ids_;
    std::string pending_history_secret_;
    bool history_loaded_from_cache_ = false;
    SendCallback lite_send_callback_;
    // The chat: the store before the database, so the database goes first at destruction.
    chat::ChatStore chat_store_;
    chat::ChatDatabase chat_db_;
    int32_t chat_generation_ = 0;
    std::deque<ChatQueueEntry> chat_send_queue_;
    ChatInFlight chat_in_flight_;
    std::map<std::string, int64_t> chat_read_stamps_;
    int chat_verified_notes_ = 0;
    int chat_usable_notes_ = 0;
    int64_t chat_spendable_mottis_ = 0;
    int64_t chat_chain_height_ = 0;
    bool chat_budget_known_ = false;
    bool chat_split_pending_ = false;
    double chat_split_time_ = 0;
    double chat_split_failed_at_ = 0;  // a failed light split; its mark clears a minute later
    double chat_note_budget_time_ = 0;
    bool chat_budget_in_flight_ = false;
    double chat_budget_last_start_ = -1;  // the UI clock at the last count's start; -1 before the first
    double chat_budget_last_ms_ = 0;
    bool chat_identity_provisioned_ = false;
    bool chat_identity_failed_ = false;
    mutable int32_t chat_unread_cache_ = 0;
    mutable uint64_t chat_unread_revision_ = 0;
    mutable double chat_unread_time_ = -1;
    bool chat_scan_in_flight_ = false;
    double chat_scan_last_start_ = 0;
    double chat_scan_last_ms_ = 0;
    int32_t chat_scan_logged_notes_ = -1;
    float chat_poll_accumulator_ = 0;

    // Node operations: bootstrap reconciliation and auto-shield. The two flags are set on the
    // UI thread and cleared by the jobs' callbacks, so one probe and one job at most are out.
    bool bootstrap_reconcile_pending_ = false;
    std::atomic<bool> auto_shield_in_flight_{false};
    std::atomic<bool> auto_shield_probe_in_flight_{false};
    bool node_auto_shield_known_ = false;
    bool node_auto_shield_ = false;
    std::string node_auto_shield_address_;
    std::string node_auto_shield_disabled_reason_;
    bool node_seed_recoverable_ = false;
    std::string auto_shield_opid_;             // the last job's operation
    double auto_shield_failed_at_ = -1;        // steady seconds of the last failure; -1: none
    double auto_shield_failed_balance_ = 0;    // the confirmed transparent balance it failed on

    int32_t wizard_stage_ = 0;
    // The first-run wizard's entry buffers and status line.
    ui::WizardSecrets wizard_secrets_;
    std::string wizard_encryption_status_;
    // The overlays drawn after the page: the About dialog and the FAQ window.
    bool show_settings_window_ = false;
    bool show_about_ = false;
    bool faq_open_ = false;
    float loading_anim_time_ = 0;

    std::unique_ptr<ui::DialogHost> dialog_host_;
    TransactionHistoryCache history_cache_;
    AddressBook address_book_;
    WalletIndex wallet_index_;
    std::chrono::steady_clock::time_point last_activity_;
    // The last mouse, wheel or key input, on the security clock; unlike last_activity_, nothing
    // but input moves it.
    std::chrono::steady_clock::time_point last_input_;
    // The places that show a seed phrase or a key, each asked once a frame whether it must go.
    struct ShownSecrets {
        ui::ShownSecretWatch liteCard;
        ui::ShownSecretWatch seedBackup;
        ui::ShownSecretWatch exportKey;
        ui::ShownSecretWatch importKey;
        ui::ShownSecretWatch keyExport;
    };
    ShownSecrets shown_secrets_;

    // Wallet security.
    std::unique_ptr<security::SecureVault> vault_;
    bool security_rpc_busy_ = false;  // an unlock or lock is in flight
    std::string unlock_error_;
    float unlock_error_timer_ = 0;
    int unlock_failed_attempts_ = 0;
    float unlock_lockout_remaining_ = 0;
    ui::LockScreenState lock_screen_;
    bool lock_failure_warned_ = false;
    bool encryption_incomplete_warned_ = false;
    security::AutoLockThrottle auto_lock_;
    security::DeferredEncryption deferred_encryption_;
    bool encryption_busy_ = false;
    std::string encryption_status_;
    ui::EncryptDialogsState encrypt_dialogs_;
    std::string pin_step_passphrase_;
    ui::PinDialogsState pin_dialogs_;
    security::WalletSecurityController security_controller_;
    security::DecryptWorkflowState decrypt_state_;
    bool show_decrypt_dialog_ = false;
    char decrypt_passphrase_[256] = {};
    DecryptTimings decrypt_timings_;
    security::IdleMining idle_mining_;
    bool mining_toggle_in_progress_ = false;
    SecurityClock security_clock_;
    // The light wallet's unlock in flight: what to do with its result.
    enum class LiteUnlockKind { None, Passphrase, Pin, SetPin };
    LiteUnlockKind lite_unlock_kind_ = LiteUnlockKind::None;
    std::string lite_unlock_secret_;
    std::string lite_unlock_pin_;
    int lite_unlock_duration_ = 0;
    // The light wallet's lock in flight and those waiting for its outcome.
    bool lite_lock_pending_ = false;
    std::vector<std::function<void(bool)>> lite_lock_waiters_;
    void pollLiteLock();
    void showLiteWalletLocked();
    // A light wallet's keys are sealed again at every save, and that locks it for spending
    // only: the next send asks for the passphrase in its own prompt. The full-window lock
    // screen is for an explicit Lock and the idle auto-lock, and goes with the next unlock.
    bool lite_lock_screen_ = false;

    // Frame metrics of the main window, computed by the render steps.
    struct FrameMetrics {
        float uiScale = 1;
        ImVec2 padding{16, 42};
        float paddingBottom = -1;
        float statusBarHeight = 24;
        float contentHeight = 0;
        float marginTop = 0;
        float marginBottom = 0;
        ImVec2 contentPadding{0, 0};
        float contentTop = 0;
        int foregroundVertexStart = 0;
    } frame_;
    ui::StatusBarState status_bar_;
    bool effects_paused_ = false;
    uint32_t schema_generation_seen_ = 0;

    // What the pages and dialogs keep between frames, bound while this App lives. Declared last,
    // so it goes first, while everything its values point at still exists.
    ui::PageStates page_states_;
    ui::ScopedPageStates page_states_binding_{page_states_};
};

// The 64-bit FNV-1a hash of a copied text, as the clipboard auto-clear compares it.
uint64_t clipboardHash(const char* text);

// The source label of a node call made for a page: the page's label, then " / " and the
// action when there is one.
std::string pageSourceLabel(int32_t page, const char* action);

// What the user reads while the node loads: `title` may point into `message`.
struct DaemonLoadingText {
    const char* title = "";
    const char* detail = "";
};
DaemonLoadingText daemonLoadingStatus(const std::string& message);

// A node failure that stale shielded note data causes; the user's text then carries the
// rescan advice.
bool sendFailureNeedsRescan(const std::string& text);
std::string sendFailureText(const std::string& nodeText);

// How a wallet file is named to the user: the default and external wallets by kind, others
// without "wallet-" and ".dat".
std::string walletDisplayName(const std::string& file);
// "<label> m:ss" for a switch running `seconds` long.
std::string switchElapsedText(const char* label, double seconds);

// The node refused a send for lack of funds; the chat sender keeps such a message queued.
bool isInsufficientFundsError(const std::string& text);

// The warning before a light send through `serverUrl`: the network refuses proofs made with this
// build's own Sapling parameters, and those are what the light library proves with unless the
// published files are in use. Empty when the send may go.
std::string sendParamsWarning(const std::string& serverUrl);

// Asks the node to stop (`stop`); `label` names the asker in the log ("App" when null).
bool sendStopRpc(rpc::RPCClient* client, const char* label);

// The seconds the node stays unlocked after a credential check by passphrase.
int credentialCheckTimeout(const Settings* settings);

}  // namespace zentara
