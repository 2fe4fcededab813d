#include <imgui_internal.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "app/app.h"
#include "app/perf_log.h"

namespace zentara {

void App::update() {
    PerfScope timer("Update.Total");
    struct Updating {
        bool& flag;
        ~Updating() { flag = false; }
    } updating{updating_};
    updating_ = true;
    applyChangesAskedWhileDrawing();
    clampDeltaTime();
    if (sweep_.demoMode()) return;
    pollWalletSwitch();
    recordUserActivity();
    hideShownSecretsWhenDue();
    settleSecretFields();
    drainWorkerCallbacks();
    takeHandedOverPaymentUris();
    updateLiteWallet();
    tellFoldersMovedAside();
    pollLiteUnlock();
    tasks_.reapFinished();
    if (state_.connected && state_.encrypted && !walletLockScreenUp()) checkIdleAutoLock();
    updateIdleMining();
    advanceChat();
    maybeRemindSeedBackup();
    probeWalletSeedStatus();
    pollSeedWalletCreation();
    pollWalletRestore();
    pollSweepWhenDue();
    rebuildAddressListWhenDirty();
    tickRefreshTimers();
    clearClipboardWhenDue();
    applyBackoffIntervals();
    const bool connected = rpc_ && rpc_->isConnected();
    const bool locked = state_.encrypted && state_.locked;
    runOneSecondTick(connected, locked);
    pollOperationStatus(connected);
    reconcileAfterBootstrap(connected, locked);
    if (connected && !locked) {
        if (!state_.warmingUp) accumulateChatPoll();
        refreshWhileConnected();
    } else {
        // This edition makes no node connection of its own; the core timer still runs its
        // course, so a connection or an unlock later refreshes on its interval, not at once.
        refresh_.consumeTimer(services::NetworkRefreshService::RefreshTimer::Core);
    }
    refreshPriceWhenDue();
    updateMinerState();
    handleGlobalShortcuts();
    reportFailedDesktopOpens();
}

// A stall must not make every timer and animation jump at once.
void App::clampDeltaTime() {
    ImGuiIO& io = ImGui::GetIO();
    if (io.DeltaTime > 0.25f) io.DeltaTime = 0.25f;
}

void App::recordUserActivity() {
    const ImGuiIO& io = ImGui::GetIO();
    const bool moved = io.MouseDelta.x != 0 || io.MouseDelta.y != 0;
    const bool clicked = ImGui::IsMouseClicked(ImGuiMouseButton_Left) || ImGui::IsMouseClicked(ImGuiMouseButton_Right);
    const bool typed = !io.InputQueueCharacters.empty();
    if (moved || clicked || typed || ImGui::IsAnyItemActive()) {
        last_activity_ = std::chrono::steady_clock::now();
    }
    // A field left active is no input: it must not keep a seed phrase on screen for ever.
    const bool keyed = std::any_of(std::begin(io.KeysDownDuration), std::end(io.KeysDownDuration),
                                   [](float held) { return held == 0.0f; });
    if (moved || clicked || typed || keyed || io.MouseWheel != 0 || io.MouseWheelH != 0) last_input_ = securityNow();
}

// Results of node calls reach App state here, before anything later in the frame reads it.
void App::drainWorkerCallbacks() {
    retired_fast_worker_.reset();
    if (worker_) worker_->drainMainThreadCallbacks();
    if (fast_worker_) fast_worker_->drainMainThreadCallbacks();
}

// Inside a Dear ImGui frame but outside update, a page is drawing (the frame loop updates first,
// and tests may draw a page on its own).
bool App::drawingFrame() const {
    const ImGuiContext* context = ImGui::GetCurrentContext();
    return context && context->WithinFrameScope && !updating_;
}

void App::changeStateOutsideDrawing(std::function<void()> change) {
    if (drawingFrame()) {
        changes_after_drawing_.push_back(std::move(change));
    } else {
        change();
    }
}

void App::applyChangesAskedWhileDrawing() {
    std::vector<std::function<void()>> changes = std::exchange(changes_after_drawing_, {});
    for (std::function<void()>& change : changes) change();
}

void App::rebuildAddressListWhenDirty() {
    if (!address_list_dirty_) return;
    address_list_dirty_ = false;
    state_.rebuildAddressList();
}

// Only the text the App copied is erased; what the user copied meanwhile stays.
void App::clearClipboardWhenDue() {
    if (clipboard_clear_at_ <= 0 || ImGui::GetTime() < clipboard_clear_at_ || clipboard_hash_ == 0) return;
    clearClipboardSecret();
}

}  // namespace zentara
