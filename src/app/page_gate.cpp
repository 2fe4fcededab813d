/*
 * Chooses one frame's gate through early returns in priority order, the first match winning; the
 * only memory between frames is the caller's EncryptionWait.
 */
#include "app/page_gate.h"

#include "model/nav_page.h"

namespace zentara {

PageGate decidePageGate(const WalletState& state, int32_t page, float deltaTime, EncryptionWait& wait,
                        bool* timedOutNow, bool lockScreen, bool loading, bool noWallet) {
    if (timedOutNow) *timedOutNow = false;
    if (lockScreen) return PageGate::LockScreen;
    if (!ui::isWalletPage(page)) return PageGate::Page;
    if (noWallet && !state.connected) {
        wait = EncryptionWait{};
        return PageGate::NoWallet;
    }
    // Leaves `wait` as it is, so seconds already counted survive a warm-up or load, whereas a lost
    // connection clears them.
    if (state.warmingUp || loading) return PageGate::Loading;
    if (!state.connected) {
        wait = EncryptionWait{};
        return PageGate::Loading;
    }
    if (state.encryptionKnown) {
        wait = EncryptionWait{};
        return PageGate::Page;
    }
    if (wait.timedOut) return PageGate::EncryptionUnknown;
    wait.elapsed += deltaTime;
    if (wait.elapsed >= EncryptionWait::kTimeoutSeconds) {
        wait.timedOut = true;
        if (timedOutNow) *timedOutNow = true;
    }
    // The frame that runs out still gets Loading; EncryptionUnknown comes from the next call on.
    return PageGate::Loading;
}

void retryEncryptionWait(EncryptionWait& wait) { wait = EncryptionWait{}; }

}  // namespace zentara
