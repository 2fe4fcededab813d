/*
 * Keeps the derived parts of the wallet picture in step: the joined address list, the sync flag,
 * the pending and confirmed balances and the capped histories. Refreshes overwrite balances, while
 * adjustPending shifts them in between for a single send. The joined list is a copy, so a change
 * to the shielded or transparent rows shows in it only after rebuildAddressList has run again.
 */
#include "model/wallet_state.h"

#include <algorithm>

#include "util/format/amount_text.h"

namespace zentara {

namespace {

// Swapping with an empty temporary gives the memory back; clear() alone would keep the capacity.
template <class T>
void release(std::vector<T>& values) {
    std::vector<T>().swap(values);
}

}  // namespace

void pushCapped(std::vector<double>& history, double value, std::size_t cap) {
    history.push_back(value);
    // Removes everything before the last `cap` values, so a history that is already too long is
    // cut in one go. With cap 3, pushing 4 onto 1, 2, 3 leaves 2, 3, 4.
    if (history.size() > cap) history.erase(history.begin(), history.end() - static_cast<std::ptrdiff_t>(cap));
}

void WalletState::clear() {
    // The market data and row lists are moved out first, because the assignment below replaces
    // every member.
    MarketInfo kept = std::move(market);
    std::vector<AddressInfo> all = std::move(addresses);
    std::vector<AddressInfo> shielded = std::move(shieldedAddresses);
    std::vector<AddressInfo> transparent = std::move(transparentAddresses);
    std::vector<TransactionInfo> rows = std::move(transactions);
    std::vector<PeerInfo> peerRows = std::move(peers);
    std::vector<BannedPeer> banRows = std::move(bannedPeers);
    *this = WalletState{};
    market = std::move(kept);
    // The row lists keep their storage: a reconnect fills them again at once.
    all.clear();
    shielded.clear();
    transparent.clear();
    rows.clear();
    peerRows.clear();
    banRows.clear();
    addresses = std::move(all);
    shieldedAddresses = std::move(shielded);
    transparentAddresses = std::move(transparent);
    transactions = std::move(rows);
    peers = std::move(peerRows);
    bannedPeers = std::move(banRows);
    release(hashrateHistory);
    release(daemonOutput);
    release(minerHashrateHistory);
    release(minerOutput);
}

void WalletState::rebuildAddressList() {
    addresses.clear();
    addresses.reserve(shieldedAddresses.size() + transparentAddresses.size());
    addresses.insert(addresses.end(), shieldedAddresses.begin(), shieldedAddresses.end());
    addresses.insert(addresses.end(), transparentAddresses.begin(), transparentAddresses.end());
}

void WalletState::deriveSyncing() {
    if (longestChain > 0) {
        if (longestChain < blocks) longestChain = blocks;
        // Up to two blocks behind still counts as synced: with a longest chain of 100, 98 blocks
        // are enough and 97 are not.
        syncing = blocks < longestChain - 2;
    } else {
        syncing = headers - 2 > blocks;
    }
}

void WalletState::adjustPending(const std::string& address, double amount, bool totals) {
    auto adjustRow = [&](std::vector<AddressInfo>& rows) {
        for (AddressInfo& row : rows) {
            if (row.address != address) continue;
            row.spendable = std::max(0.0, row.spendable + amount);
            return true;
        }
        return false;
    };
    // The transparent rows are searched only when no shielded row matched, so at most one row
    // changes.
    if (!adjustRow(shieldedAddresses)) adjustRow(transparentAddresses);
    if (totals) adjustPendingTotals(address, amount);
}

void WalletState::adjustPendingTotals(const std::string& address, double amount) {
    // The first letter alone decides: 'z' means shielded, and anything else, an empty address
    // included, counts as transparent.
    if (!address.empty() && address[0] == 'z') {
        shieldedConfirmed = std::max(0.0, shieldedConfirmed + amount);
    } else {
        transparentConfirmed = std::max(0.0, transparentConfirmed + amount);
    }
    totalConfirmed = std::max(0.0, totalConfirmed + amount);
    // Derived after the confirmed total has moved: with 10 coins in all and confirmed, a send of 4
    // leaves 6 confirmed and 4 unconfirmed.
    unconfirmedBalance = std::max(0.0, totalBalance - totalConfirmed);
}

void WalletState::applyLightBalances(int64_t shielded, int64_t transparent, int64_t total, int64_t pending) {
    shieldedBalance = shieldedConfirmed = util::mottisToCoins(shielded);
    transparentBalance = transparentConfirmed = util::mottisToCoins(transparent);
    totalBalance = totalConfirmed = util::mottisToCoins(total);
    // Taken as given, not worked out from the totals, which are equal here and would always yield
    // 0.
    unconfirmedBalance = util::mottisToCoins(pending);
}

void WalletState::pushHashrateSample(double value) { pushCapped(hashrateHistory, value, kHashrateHistoryCap); }

void WalletState::pushMinerHashrateSample(double value) {
    pushCapped(minerHashrateHistory, value, kMinerHashrateHistoryCap);
}

// This history lives in `market`, so unlike the two hashrate histories it survives clear().
void WalletState::pushPriceSample(double value) { pushCapped(market.priceHistory, value, kPriceHistoryCap); }

}  // namespace zentara
