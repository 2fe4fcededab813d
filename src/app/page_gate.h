#pragma once

#include <cstdint>

#include "model/wallet_state.h"

namespace zentara {

// What the content area shows in place of, or as, the current page.
enum class PageGate {
    LockScreen,          // the lock screen is up: every page
    Loading,             // a wallet page while the wallet is not ready
    NoWallet,            // a wallet page while no wallet was made: the offer to make one
    EncryptionUnknown,   // the encryption state never arrived: an error with a retry
    Page,
};

// How long a connected wallet page has waited for the wallet's encryption state.
struct EncryptionWait {
    static constexpr float kTimeoutSeconds = 15.0f;
    float elapsed = 0;
    bool timedOut = false;
};

// The gate of one frame. A wallet page whose encryption state stays unknown is never shown
// on a guess: after the time-out it keeps the pages hidden behind an error until the state
// arrives or the user retries. Returns true in `timedOutNow` on the frame the wait ran out.
// `lockScreen`: the lock screen is up (for a light wallet only after an explicit Lock or the idle
// auto-lock; its keys sealed by a save leave its pages viewable). `loading`: the wallet's file is
// read or its first picture is on its way, so its pages would show zeros that are not its own.
// `noWallet`: no wallet file was ever made, so nothing is on its way to wait for.
PageGate decidePageGate(const WalletState& state, int32_t page, float deltaTime, EncryptionWait& wait,
                        bool* timedOutNow, bool lockScreen, bool loading = false, bool noWallet = false);
inline PageGate decidePageGate(const WalletState& state, int32_t page, float deltaTime, EncryptionWait& wait,
                               bool* timedOutNow = nullptr) {
    return decidePageGate(state, page, deltaTime, wait, timedOutNow, state.encrypted && state.locked);
}

// The retry of the error view: the wait starts over.
void retryEncryptionWait(EncryptionWait& wait);

}  // namespace zentara
