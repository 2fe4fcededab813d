// The two UI-thread ends of a transaction refresh: the input snapshot and the result's apply.
#include "services/transaction_refresh.h"

namespace zentara::services {

// Fills only what the state and the two arguments supply. Mining addresses, kept txids, scan
// heights, cursor and cap stay at their defaults for the caller to set.
TransactionInput makeTransactionInput(const WalletState& state, const ViewCache& viewCache,
                                      const std::unordered_set<std::string>& sendTxids) {
    TransactionInput input;
    for (const auto& row : state.shieldedAddresses) {
        if (!row.address.empty()) input.z_addresses.push_back(row.address);
    }
    for (const auto& [txid, view] : viewCache) input.no_view_txids.insert(txid);
    for (const auto& row : state.transactions) {
        // A row without a time stays eligible for a view, which can supply it. With a time, 7
        // confirmations settle a row and 6 do not.
        if (row.confirmations > 6 && row.time != 0 && !row.txid.empty()) input.no_view_txids.insert(row.txid);
    }
    input.view_cache = viewCache;
    input.send_txids = sendTxids;
    input.previous_rows = state.transactions;
    return input;
}

void applyTransactionResult(WalletState& state, TransactionCaches caches, TransactionResult&& result, int64_t now) {
    state.transactions = std::move(result.rows);
    state.transactionsUpdatedAt = now;
    caches.lastTxHeight = result.chain_height;
    for (auto& [txid, view] : result.new_views) {
        // Read before the outputs are moved out below.
        const bool hasOutputs = !view.outputs.empty();
        ViewedTransaction& entry = caches.transactionViewCache[txid];
        entry.from_address = view.from_address;
        entry.timestamp = view.timestamp;
        entry.confirmations = view.confirmations;
        entry.outputs = std::move(view.outputs);
        // A send stops waiting only once its outputs are known; until then later runs view it
        // again.
        if (hasOutputs) caches.sendTxidsAwaitingView.erase(txid);
    }
}

}  // namespace zentara::services
