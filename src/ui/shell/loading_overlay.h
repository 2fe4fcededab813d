#pragma once

#include <string>

#include "model/wallet_state.h"

namespace zentara::ui {

// The loading column in the middle of the current window, at UI scale `scale`: a turning
// spinner, `heading`, the node's status line while it warms up, and the rescan and sync bars
// of `wallet`. `animationTime` is the spinner's clock, moved on by the frame's time.
void RenderLoadingOverlay(const WalletState& wallet, const std::string& heading, float& animationTime, float scale);

}  // namespace zentara::ui
