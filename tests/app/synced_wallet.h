#pragma once

#include <string>

#include "model/wallet_state.h"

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

}  // namespace zentara::test
