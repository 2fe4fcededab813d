#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "chat/memo_format.h"
#include "services/network_refresh_service.h"

namespace zentara::services {

// One outgoing output of a viewed shielded transaction.
struct ViewedOutput {
    std::string address;
    double value = 0;  // coins, as the node gives it
    std::string memo;
};

// What z_viewtransaction tells about one transaction: the address it spent from and its
// outgoing outputs (receipts and change are not kept).
struct ViewedTransaction {
    std::string from_address;
    int64_t timestamp = 0;
    int32_t confirmations = 0;
    std::vector<ViewedOutput> outputs;
};

using ViewCache = std::unordered_map<std::string, ViewedTransaction>;
// txid → (position, memo text) of every received memo, in the order met.
using ReceivedMemos = std::unordered_map<std::string, std::vector<std::pair<int64_t, std::string>>>;
// The txids that rows were made for, ascending by bytes.
using WalkSet = std::set<std::string>;

// The snapshot one transaction refresh works on; a private copy taken on the UI thread.
struct TransactionInput {
    std::vector<std::string> z_addresses;
    std::unordered_set<std::string> no_view_txids;
    ViewCache view_cache;
    std::unordered_set<std::string> send_txids;
    std::unordered_set<std::string> keep_txids;
    std::vector<TransactionInfo> previous_rows;
    std::set<std::string> mining_addresses;
    std::unordered_map<std::string, int32_t> shielded_scan_heights;
    uint64_t address_cursor = 0;
    uint64_t max_addresses_per_run = 0;
    int32_t rescan_interval_blocks = 0;
};

// The list a transaction refresh assembles, with what carries over to the next run.
struct TransactionResult {
    std::vector<TransactionInfo> rows;
    std::vector<chat::ParsedChatMemo> chat_memos;  // chat messages found in received notes
    int32_t chain_height = 0;
    ViewCache new_views;
    uint64_t next_cursor = 0;
    uint64_t addresses_queried = 0;
    uint64_t address_count = 0;
    std::unordered_map<std::string, int32_t> shielded_scan_heights;
    bool cycle_complete = true;
    double elapsed_ms = 0;

    void addListedTransactions(const json& reply, WalkSet& walk, const std::set<std::string>& miningAddresses);
    // `memos` may be null: then no memo is collected.
    void addReceivedNotes(WalkSet& walk, const std::string& address, const json& reply,
                          const std::set<std::string>& miningAddresses, ReceivedMemos* memos);
    void addTransparentSends(const std::string& txid, const json& entry);
    void addViewedSends(const std::string& txid, const ViewedTransaction& view);
    // `reply` null means no gettransaction reply is at hand.
    void ensureSendRow(const std::string& txid, const json& reply);
    void keepPreviousRows(const std::vector<TransactionInfo>& previous, bool keepAll,
                          const std::unordered_set<std::string>& keepTxids);

    bool hasRow(const std::string& txid, const std::string& type) const;

private:
    // Positions in `rows` of each txid, brought up to date on every lookup, so duplicate tests
    // stay cheap on a wallet with tens of thousands of rows.
    const std::vector<size_t>& rowsOf(const std::string& txid) const;
    void reindex() const;

    mutable std::unordered_map<std::string, std::vector<size_t>> byTxid_;
    mutable size_t indexed_ = 0;
};

ViewedTransaction parseViewedTransaction(const json& reply);
void fillRowFromTransaction(TransactionInfo& row, const json& reply, bool withAmount);
// Newest first; rows without a time come last. Not stable.
void sortTransactionRows(std::vector<TransactionInfo>& rows);

// gettransaction for one txid; false when the call failed or answered null. Logs nothing.
bool fetchTransaction(NetworkRefreshService::RefreshRpcGateway& gateway, const std::string& txid, json& reply);

// The full history: transparent pages, a capped window of stale shielded addresses, the
// transparent sends and the views of shielded sends. A failed node call never leaves it.
TransactionResult collectTransactions(NetworkRefreshService::RefreshRpcGateway& gateway, const TransactionInput& input,
                                      int32_t chainHeight, int32_t maxViews);

// The cheap poll between full collections: the newest transparent entries and one window of
// shielded addresses merged into a copy of the current list. Never removes a row.
TransactionResult collectRecentTransactions(NetworkRefreshService::RefreshRpcGateway& gateway,
                                            const TransactionInput& input, int32_t chainHeight, int32_t count);

// The application's transaction caches, kept between refreshes.
struct TransactionCaches {
    ViewCache& transactionViewCache;
    std::unordered_set<std::string>& sendTxidsAwaitingView;
    int32_t& lastTxHeight;
};

TransactionInput makeTransactionInput(const WalletState& state, const ViewCache& viewCache,
                                      const std::unordered_set<std::string>& sendTxids);
// Stamps the list's change time into `transactionsUpdatedAt`.
void applyTransactionResult(WalletState& state, TransactionCaches caches, TransactionResult&& result, int64_t now);

}  // namespace zentara::services
