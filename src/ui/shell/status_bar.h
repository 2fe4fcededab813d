#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "model/wallet_state.h"
#include "ui/shell/status_text.h"

namespace zentara::ui {

// What the status bar shows this frame, as the App hands it over. The two texts behind a call
// are asked only when their section is drawn.
struct StatusBarView {
    const WalletState& wallet;
    // The light wallet's file is being read: no height or sync of its own to show yet.
    bool walletLoading = false;
    // Keys exported before a decryption are being imported again.
    bool importingKeys = false;
    bool backgroundWork = false;
    std::function<std::string()> backgroundWorkText;
    // The text at the right: the status line, or the chat's note buffer on the chat page.
    std::string rightText;
    std::function<std::string()> nodeStatusText;
    // With no wallet open: whether the light server answers.
    IdleServerState idleServer = IdleServerState::NotAsked;
};

// What the status bar keeps between frames.
struct StatusBarState {
    SyncRateEstimator syncRate;
    uint64_t alertsSeen = 0;  // the notifications' push count when the alerts were last looked at
};

// The status bar row at the foot of the main window, at UI scale `scale`: connection, height,
// spending lock, sync or rescan, mining and background work on the left; the status text, the
// help button, the alerts bell with its popup and the version on the right. True when the help
// button was pressed.
bool RenderStatusBar(const StatusBarView& view, StatusBarState& state, float scale);
// The recent alerts, newest first, with their actions, and the button that clears them.
void RenderAlertHistory(StatusBarState& state, float scale);

}  // namespace zentara::ui
