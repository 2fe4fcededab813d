#pragma once

#include <imgui.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/nav_page.h"
#include "app/page_gate.h"
#include "app/sidebar_rules.h"
#include "app/status_text.h"
#include "app/wallet_state.h"
#include "data/address_book.h"
#include "data/settings.h"
#include "data/transaction_history_cache.h"
#include "data/wallet_index.h"
#include "rpc/connection_config.h"
#include "rpc/rpc_client.h"
#include "rpc/rpc_worker.h"
#include "util/async_task_manager.h"

namespace zentara {

// The one application object: the wallet picture, the UI state of the shell, and the
// long-lived services of the program side. `main` owns it; pages, dialogs, worker callbacks
// and the live-resize watch reach it through a pointer handed to them. Everything but the
// members marked otherwise belongs to the UI thread.
//
// init, update and render are fixed sequences of short steps; a subsystem that joins the
// program adds its step at its place in the sequence.
class App {
public:
    App();
    ~App();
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
    void prepareBootstrapRetry();
    std::string daemonStatusText() const;
    void setDaemonStatusText(std::string text);
    double daemonMemoryUsage();
    std::string transactionLoadingText() const;
    std::string transactionProgressText() const;
    void refreshNow();
    void onWindowRestored();
    void clearHistoryLoadingFlag();
    void wipeSecrets();
    void setCurrentPage(int32_t page);
    void retryEncryptionCheck();

    // Skin and header images.
    void loadSkinBackground(const std::string& path);
    void loadHeaderLogos();

    // Pieces of the main window, each drawn into the current window.
    void renderNodeStatusBanner();
    void renderLoadingOverlay();
    void renderEncryptionCheckError();
    void renderStatusBar();
    void renderAlertHistory();
    void renderRecoveredSafetyLine();

    // Read by the frame loop and the tests.
    const WalletState& state() const { return state_; }
    WalletState& state() { return state_; }
    const std::string& statusText() const { return status_text_; }
    int32_t currentPage() const { return current_page_; }
    Settings* settings() const { return settings_.get(); }
    bool shuttingDown() const { return shutting_down_.load(); }
    bool walletSwitchInProgress() const { return wallet_switch_in_progress_.load(); }
    bool hasBackgroundWork() const;
    ImTextureID skinBackgroundTexture() const { return skin_background_texture_; }
    bool sweepActive() const { return ui_sweep_active_; }
    bool sidebarCollapsed() const { return sidebar_.collapsed; }
    std::string shutdownStatus() const;
    const rpc::RPCClient* rpcClient() const { return rpc_.get(); }
    const rpc::RPCWorker* rpcWorker() const { return worker_.get(); }

    // The frame's width for the automatic sidebar collapse (the main viewport's work width).
    void applySidebarCollapse(float viewportWidth, float uiScale);

private:
    // init steps, in order.
    void logInitStart();
    void loadSettings();
    void requestEmojiFontRebuild();
    void resaveUpgradedSettings();
    void applyDisplaySwitches();
    void applySavedFontScale();
    void createConfigFolders();
    void checkActiveWalletFile();
    void loadUiSchema();
    void activateSkin();
    void loadLanguage();
    void warnAboutSkinFallback();
    void startNodeRpc();
    void loadAddressBookAndWalletIndex();

    // update steps, in order.
    void clampDeltaTime();
    void recordUserActivity();
    void drainWorkerCallbacks();
    void rebuildAddressListWhenDirty();
    void clearClipboardWhenDue();

    // render steps, in order.
    bool renderFirstRunGate();
    void pauseEffectsUnderOverlay();
    void beginMainWindow();
    void renderHeader();
    void computeFrameMetrics();
    void updateSidebarWidth();
    void renderSidebarColumn();
    void beginContentArea();
    void renderActivePage();
    void renderThemeEffects();
    void fadePageVertices();
    void endContentArea();
    void renderStatusBarRow();
    void endMainWindow();
    void renderToasts();
    void settleOverlayState();

    // shutdown steps.
    void stopMiningControlThread();
    void clearClipboardSecret();
    void finishShutdownWork();
    void disconnectClients();
    void setShutdownStatus(std::string text);
    void saveSettingsIfPresent();

    // Rows of the application object, in declaration order.
    std::unique_ptr<rpc::RPCClient> rpc_;
    std::unique_ptr<rpc::RPCWorker> worker_;
    std::unique_ptr<rpc::RPCClient> fast_rpc_;
    std::unique_ptr<rpc::RPCWorker> fast_worker_;
    rpc::ConnectionConfig saved_config_;
    std::unique_ptr<Settings> settings_;
    bool lite_auto_open_tried_ = false;
    double lite_auto_open_at_ = 0;
    std::string lite_open_error_;
    bool font_rebuild_requested_ = false;

    std::thread mining_thread_;
    std::mutex mining_mutex_;
    std::condition_variable mining_cv_;
    std::deque<std::function<void()>> mining_tasks_;
    bool mining_stop_ = false;

    std::mt19937 rng_;
    util::AsyncTaskManager tasks_;
    WalletState state_;

    std::atomic<bool> shutting_down_{false};
    bool shutdown_started_ = false;
    std::atomic<bool> shutdown_done_{false};
    std::chrono::steady_clock::time_point shutdown_start_{};
    float shutdown_elapsed_ = 0;
    mutable std::mutex shutdown_status_mutex_;
    std::string shutdown_status_;
    std::thread shutdown_thread_;
    bool force_quit_confirm_requested_ = false;
    std::string shutdown_seen_status_;
    float shutdown_stale_seconds_ = 0;
    bool address_list_dirty_ = false;

    std::atomic<bool> adopt_restart_pending_{false};
    std::atomic<int32_t> switch_phase_{0};
    std::atomic<bool> wallet_switch_in_progress_{false};

    std::string seed_phrase_;
    std::string migration_seed_;

    mutable std::mutex daemon_status_mutex_;
    std::string daemon_status_text_;
    double daemon_memory_mb_ = 0;
    double daemon_memory_checked_at_ = 0;
    std::string daemon_memory_source_;

    std::array<char, 256> export_key_buf_{};
    std::array<char, 512> import_key_buf_{};

    std::string status_text_ = "Disconnected";
    uint64_t clipboard_hash_ = 0;
    double clipboard_clear_at_ = 0;

    int32_t current_page_ = ui::Overview;
    int32_t last_page_ = ui::Overview;
    float page_fade_ = 1.0f;
    ui::SidebarCollapse sidebar_;
    ui::SidebarWidth sidebar_width_;
    EncryptionWait encryption_wait_;
    ui::PendingBadgeCache pending_badge_;
    bool ui_sweep_active_ = false;
    bool ui_sweep_capture_pending_ = false;
    std::string ui_sweep_capture_path_;
    bool full_sweep_demo_ = false;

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

    int64_t last_tx_refresh_height_ = -1;
    bool balances_dirty_ = false;
    bool history_dirty_ = false;
    bool history_loading_ = false;
    bool history_fully_loaded_ = false;
    std::unordered_map<std::string, int> shielded_scan_heights_;
    std::unordered_set<std::string> pending_send_details_;
    int32_t sends_submitting_ = 0;
    std::vector<std::string> pending_operation_ids_;

    int32_t wizard_stage_ = 0;
    float loading_anim_time_ = 0;

    TransactionHistoryCache history_cache_;
    AddressBook address_book_;
    WalletIndex wallet_index_;
    std::chrono::steady_clock::time_point last_activity_;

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
    SyncRateEstimator sync_rate_;
    uint64_t alerts_seen_counter_ = 0;
    bool effects_paused_ = false;
};

// The 64-bit FNV-1a hash of a copied text, as the clipboard auto-clear compares it.
uint64_t clipboardHash(const char* text);

}  // namespace zentara
