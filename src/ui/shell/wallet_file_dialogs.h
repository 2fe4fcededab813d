#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/wallet_state.h"

namespace zentara::ui {

// The wallet switch as the App hands it over: the question before a switch that stops the
// node (`question`, for `pendingTarget`), or the switch's progress and its failure while
// `shown`. `phase` 1 stops the node, 2 starts it, 4 failed; any other reconnects.
struct WalletSwitchView {
    const std::string& title;
    bool& question;
    std::string& pendingTarget;
    std::atomic<bool>& shown;
    std::atomic<int32_t>& phase;
    std::string& error;
    bool corrupt = false;
    const std::string& corruptPath;
    const std::string& fromName;
    const WalletState& wallet;
    double& startedAt;  // Dear ImGui time of the progress's first drawing, 0 before
    std::function<std::string(double seconds)> elapsedText;
    std::function<void(const std::string& target, bool stopNode, bool salvage)> switchWallet;
};
void RenderWalletSwitchDialog(const WalletSwitchView& view);

// The recovered wallet file: the choice (`state` 0), the work (1), its success (2) or failure.
struct WalletRecoveryView {
    bool& open;
    int& state;
    bool wasRebuild = false;
    int result = 0;  // 0 success, 1 success with a warning in `message`
    const std::string& message;
    bool hasRebuildTool = false;
    std::function<void()> rebuild;
    std::function<void()> restore;
    std::function<void()> openDataFolder;
    std::function<void()> done;  // Done after a clean success
};
void RenderWalletRecoveryDialog(const WalletRecoveryView& view);

// The open wallet is empty: the funded wallet files beside it, or (`salvage`) the node's own
// repair backup to restore.
struct EmptyWalletView {
    bool& open;
    bool salvage = false;
    struct Sibling {
        std::string fileName;
        int32_t keys = 0;
    };
    std::vector<Sibling> siblings;
    std::function<void()> restore;
    std::function<void()> openWalletsDialog;
    std::function<void()> openDataFolder;
    std::function<void()> dismiss;
};
void RenderEmptyWalletDialog(const EmptyWalletView& view);

}  // namespace zentara::ui
