#pragma once

#include <string>

#include "app/window_driver.h"
#include "model/wallet_state.h"
#include "ui/widgets/notifications.h"

namespace zentara::test {

// The wallet as a synced light wallet's snapshot leaves it, for window tests that draw its pages
// without a server: connected, its encryption known, at height 1250, one shielded address
// holding `balance` (none when `shielded` is empty).
inline void fillSyncedWallet(WalletState& state, const std::string& shielded, double balance) {
    state.connected = true;
    state.encryptionKnown = true;
    state.syncing = false;
    state.blocks = state.longestChain = 1250;
    state.verificationProgress = 1.0;
    state.shieldedAddresses.clear();
    if (!shielded.empty()) {
        AddressInfo row;
        row.address = shielded;
        row.balance = row.spendable = balance;
        row.type = "shielded";
        state.shieldedAddresses.push_back(row);
    }
    state.rebuildAddressList();
    state.shieldedBalance = state.totalBalance = balance;
}

// A driven window over such a wallet (1.5 ZNTA at one shielded address), motion reduced, and no
// toast or alert of an earlier test left.
class SyncedWalletWindowTest : public DrivenWindowTest {
protected:
    void SetUp() override {
        DrivenWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        app_->settings()->reduce_motion = true;
        fillSyncedWallet(app_->state(), "zs1q8d7uyq4w3mzh2jx6l3k0cq9v5tq3n6n4xr2a0v8e6c7fz8y9p2s4h5k6l7m8n9p0q1r2s3t4uv", 1.5);
        ui::Notifications::instance().history.clear();
        ui::Notifications::instance().activeToasts.clear();
    }
};

}  // namespace zentara::test
