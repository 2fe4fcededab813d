// Status results into the wallet state, on the UI thread: a field the node did not send keeps
// its old value, and the syncing flag is derived here.
#include <algorithm>

#include "services/network_refresh_service.h"

namespace zentara::services {

// An invalid snapshot changes nothing, not even the correction of the longest chain below.
void NetworkRefreshService::applySyncInfo(WalletState& state, const InfoSnapshot& info) {
    if (!info.valid) return;
    if (info.version) state.daemonVersion = *info.version;
    if (info.protocolversion) state.protocolVersion = *info.protocolversion;
    if (info.p2pport) state.p2pPort = *info.p2pport;
    if (info.notarized) state.notarized = *info.notarized;
    if (info.blocks) state.blocks = *info.blocks;
    // A height of 0 is treated as unknown and must not overwrite a known one.
    if (info.longestchain && *info.longestchain > 0) state.longestChain = *info.longestchain;
    // The stored height can lag behind the node's own blocks: with 900 stored and 905 blocks it is
    // raised to 905.
    if (state.longestChain > 0 && state.longestChain < state.blocks) state.longestChain = state.blocks;
}

// The wallet counts as locked when it is encrypted and unlockedUntil is 0. An invalid status
// returns early, so encryptionKnown is set only from an answer that could be read.
void NetworkRefreshService::applyEncryptionState(WalletState& state, const EncryptionStatus& status) {
    if (!status.valid) return;
    if (status.encrypted) {
        state.encrypted = true;
        state.unlockedUntil = status.unlockedUntil;
        state.locked = status.unlockedUntil == 0;
    } else {
        state.unlockedUntil = 0;
        state.encrypted = false;
        state.locked = false;
    }
    state.encryptionKnown = true;
}

void NetworkRefreshService::applyConnectInfo(WalletState& state, const ConnectInfo& info) {
    applySyncInfo(state, info.info);
    applyEncryptionState(state, info.encryption);
}

// Balances and chain data are applied independently, so when one of the two calls failed the other
// half is still updated.
void NetworkRefreshService::applyCoreData(WalletState& state, const CoreDataResult& result, int64_t now) {
    if (result.balancesOk) {
        if (result.privateBalance) state.shieldedBalance = *result.privateBalance;
        if (result.transparentBalance) state.transparentBalance = *result.transparentBalance;
        if (result.totalBalance) state.totalBalance = *result.totalBalance;
        // The confirmed figures come after the balances because they fall back to them. A total of
        // 10 with 8 confirmed leaves 2 unconfirmed; without a confirmed answer it leaves 0.
        state.shieldedConfirmed = result.confirmedPrivate.value_or(state.shieldedBalance);
        state.transparentConfirmed = result.confirmedTransparent.value_or(state.transparentBalance);
        state.totalConfirmed = result.confirmedTotal.value_or(state.totalBalance);
        // The two totals come from separate calls and may disagree for a moment, so a negative
        // difference is clamped to 0.
        state.unconfirmedBalance = std::max(0.0, state.totalBalance - state.totalConfirmed);
        state.coreUpdatedAt = now;
    }
    if (result.chainOk) {
        if (result.blocks) state.blocks = *result.blocks;
        if (result.headers) state.headers = *result.headers;
        if (result.bestblockhash) state.bestBlockHash = *result.bestblockhash;
        if (result.verificationprogress) state.verificationProgress = *result.verificationprogress;
        if (result.longestchain) {
            // The flag tells whether this answer carried a usable height; longestChain itself
            // keeps its last good value when it did not.
            state.longestChainKnown = *result.longestchain > 0;
            if (*result.longestchain > 0) state.longestChain = *result.longestchain;
        } else {
            state.longestChainKnown = false;
        }
        if (state.longestChain > 0) {
            state.longestChain = std::max(state.longestChain, state.blocks);
            // A lag of up to two blocks still counts as synced: with a longest chain of 1000, 997
            // blocks is syncing and 998 is not.
            state.syncing = state.blocks < state.longestChain - 2;
        } else {
            // Without a longest chain the headers serve as the target, with the same margin of
            // two.
            state.syncing = state.headers - 2 > state.blocks;
        }
        if (result.notarized) state.notarized = *result.notarized;
    }
}

bool NetworkRefreshService::shouldRefreshTransactions(int lastTxHeight, int chainHeight, bool refreshRequested) {
    // A negative height asks for a refresh even when both heights are equal, as when both are -1.
    return lastTxHeight != chainHeight || lastTxHeight < 0 || refreshRequested;
}

AddressInfo NetworkRefreshService::makeTransparentAddressRow(const std::string& address) {
    AddressInfo row;
    row.address = address;
    row.type = "transparent";
    row.isMine = true;
    return row;
}

}  // namespace zentara::services
