#pragma once

#include <string>

#include "model/wallet_state.h"

namespace zentara::ui {

// The loading column in the middle of the current window, at UI scale `scale`: a turning
// spinner, `heading`, the node's status line while it warms up, and the rescan and sync bars
// of `wallet`. `animationTime` is the spinner's clock, moved on by the frame's time.
void RenderLoadingOverlay(const WalletState& wallet, const std::string& heading, float& animationTime, float scale);

// In the loading column's place when no wallet could be opened, its files unreadable: what is
// the case, and the offers of the notice that said so (the restore from the seed phrase and the
// wallet's folder). Nothing turns: nothing is under way.
struct NoWalletAnswer {
    bool restore = false;
    bool openFolder = false;
};
NoWalletAnswer RenderNoWalletOpen(float scale);

}  // namespace zentara::ui
