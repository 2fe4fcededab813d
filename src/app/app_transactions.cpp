// The transaction list from the node: the full refresh and the recent poll (one job slot for
// both), the pending-send rows, and the encrypted history snapshot kept per wallet.
#include <sodium.h>

#include <algorithm>
#include <unordered_set>

#include "app/app.h"
#include "app/app_clocks.h"

namespace zentara {

namespace {

using Service = services::NetworkRefreshService;
using Timer = Service::RefreshTimer;

// The key label of wallets without a passphrase: 40 characters, versioned, never changed, or
// the caches it wrote no longer open.
constexpr char kUnencryptedHistoryLabel[] = "vantormorvel-history-unencrypted-v1-key:";
// sizeof counts the closing zero, so the array of 41 gives 40. An edit that changes the length
// stops the build; one that keeps the length does not.
static_assert(sizeof(kUnencryptedHistoryLabel) - 1 == 40);

// clear alone would leave the characters in the buffer, and the compiler may drop an ordinary
// memset before it; sodium_memzero is made not to be dropped.
void wipe(std::string& text) {
    if (!text.empty()) sodium_memzero(text.data(), text.size());
    text.clear();
}

}  // namespace

// Gathers what a job needs into one value, so that the worker thread reads this copy and not the
// App's state. maxAddressesPerRun limits how much one run takes on, and the cursor tells it where
// to go on.
services::TransactionInput App::makeTransactionInput(uint64_t maxAddressesPerRun) const {
    services::TransactionInput input =
        services::makeTransactionInput(state_, transaction_view_cache_, pending_send_details_);
    input.keep_txids.insert(pending_operation_ids_.begin(), pending_operation_ids_.end());
    if (settings_) {
        for (const auto& [address, meta] : settings_->address_meta) {
            if (meta.mining) input.mining_addresses.insert(address);
        }
    }
    input.shielded_scan_heights.insert(shielded_scan_heights_.begin(), shielded_scan_heights_.end());
    input.address_cursor = shielded_scan_cursor_;
    input.max_addresses_per_run = maxAddressesPerRun;
    const int32_t count = static_cast<int32_t>(input.z_addresses.size());
    // The interval grows with the number of shielded addresses and stops at 50: none give 2, 960
    // give 12, 4608 or more give 50. While no backoff is active the next line sets a floor of 8,
    // so 96 addresses give 3 and end up at 8.
    input.rescan_interval_blocks = std::min(50, count / 96 + 2);
    if (!isRefreshBackoffActive()) input.rescan_interval_blocks = std::max(8, input.rescan_interval_blocks);
    return input;
}

// The full refresh. It needs the worker, the client and a connection, and returns quietly without
// them.
void App::refreshTransactionData() {
    if (!worker_ || !rpc_ || !state_.connected) return;
    if (balances_dirty_) {
        refreshAddressData();
        // Changed balances go first. The timer is left due so that the transaction refresh put off
        // here is tried again soon, not a whole interval later.
        refresh_.makeTimerDue(Timer::Transactions);
        return;
    }
    // A run resumes at the cursor only when the previous one was cut short at this tip.
    if (!(last_tx_refresh_height_ >= 0 && last_tx_refresh_height_ == state_.blocks && shielded_scan_incomplete_)) {
        // For example, a run cut short at block 100 goes on from its cursor while the tip is 100;
        // once the tip is 101 the scan starts over at the first address.
        shielded_scan_cursor_ = 0;
        shielded_scan_incomplete_ = false;
    }
    // With the history page open a run takes up to 8 addresses, otherwise 4, so the list fills
    // faster while it is being looked at.
    submitTransactionJob(makeTransactionInput(current_page_ == ui::History ? 8 : 4), false);
}

// The light poll between full refreshes. It only adds to a list that is already complete for this
// tip: a new block, an empty list or a dirty flag leaves the work to refreshTransactionData.
void App::refreshRecentTransactionData() {
    if (!worker_ || !rpc_ || !state_.connected) return;
    if (!refresh_.isTimerDue(Timer::RecentTransactions)) return;
    if (!(last_tx_refresh_height_ >= 0 && last_tx_refresh_height_ == state_.blocks) || state_.transactions.empty() ||
        balances_dirty_ || history_dirty_) {
        return;
    }
    submitTransactionJob(makeTransactionInput(1), true);
}

// The outer function runs on the worker and collects; the function it returns runs on the main
// thread and is the only part that changes App state. Height and page are copied beforehand for
// that reason. The client is held as a plain pointer, so rpc_ has to outlive the job.
bool App::submitTransactionJob(services::TransactionInput input, bool recent) {
    rpc::RPCClient* client = rpc_.get();
    const int32_t height = state_.blocks;
    const int32_t page = current_page_;
    const Service::EnqueueResult ticket = refresh_.enqueue(
        Service::Transactions, *worker_,
        [this, client, height, input = std::move(input), page, recent]() -> std::function<void()> {
            services::ClientRefreshGateway gateway(
                *client, pageSourceLabel(page, recent ? "Recent transaction poll" : "Transaction refresh"));
            // std::function needs something it can copy, so the result is shared and not moved
            // into the callback.
            auto result = std::make_shared<services::TransactionResult>(
                recent ? services::collectRecentTransactions(gateway, input, height, 100)
                       : services::collectTransactions(gateway, input, height, 25));
            return [this, result, recent] { applyTransactionJobResult(*result, recent); };
        },
        3);
    // Either kind of job restarts the recent timer, but only once accepted; a refused poll stays
    // due and is tried again.
    if (ticket.accepted) refresh_.resetRecentTxTimer();
    return ticket.accepted;
}

// Runs on the main thread. Memos, cursor, completeness and scan heights must be taken out of the
// result before it is moved into applyTransactionResult, as nothing may be relied on in it
// afterwards.
void App::applyTransactionJobResult(services::TransactionResult& result, bool recent) {
    if (!recent && result.elapsed_ms > 0) last_tx_refresh_ms_ = result.elapsed_ms;
    harvestRefreshChatMemos(result);
    const uint64_t nextCursor = result.next_cursor;
    const bool complete = result.cycle_complete;
    auto heights = result.shielded_scan_heights;
    services::applyTransactionResult(
        state_, {transaction_view_cache_, pending_send_details_, last_tx_refresh_height_}, std::move(result),
        unixNow());
    // The heights are replaced, not merged, so an address missing from the result loses its
    // height.
    shielded_scan_heights_.clear();
    shielded_scan_heights_.insert(heights.begin(), heights.end());
    shielded_scan_cursor_ = nextCursor;
    if (!recent) {
        saveTransactionHistory();
        // Only a full refresh decides whether the history is complete. Until it is, history_dirty_
        // stays set and holds back the recent poll.
        shielded_scan_incomplete_ = !complete;
        if (complete) history_fully_loaded_ = true;
        history_dirty_ = !complete;
    } else {
        saveTransactionHistory();
    }
    clearHistoryLoadingFlag();
}

// Shows a send at once, under its operation id. A second call with the same id updates the entry
// and its row but keeps the first time and does not take the amount off the balance again.
void App::addPendingSend(const std::string& operationId, const std::string& fromAddress,
                         const std::string& toAddress, double amount, const std::string& memo, double fee) {
    if (operationId.empty()) return;
    // Has to be asked before the next line, because operator[] creates the entry.
    const bool known = pending_sends_.count(operationId) > 0;
    PendingSend& entry = pending_sends_[operationId];
    if (entry.time == 0) entry.time = unixNow();
    entry.fromAddress = fromAddress;
    entry.toAddress = toAddress;
    entry.memo = memo;
    // The sign the caller uses does not matter: 2.5 and -2.5 are both kept as 2.5 and shown as
    // -2.5 in the row.
    entry.amount = std::abs(amount);
    entry.fee = fee;

    TransactionInfo row;
    row.txid = operationId;
    row.type = kTxSend;
    row.amount = -entry.amount;
    row.time = entry.time;
    row.confirmations = 0;
    row.address = entry.toAddress;
    row.fromAddress = entry.fromAddress;
    row.memo = entry.memo;
    auto& rows = state_.transactions;
    const auto existing =
        std::find_if(rows.begin(), rows.end(), [&](const TransactionInfo& r) { return r.txid == operationId; });
    if (existing != rows.end()) {
        *existing = row;
    } else {
        rows.insert(rows.begin(), row);
    }
    if (!known) applyPendingSendAmount(entry.fromAddress, -entry.amount, true);
    tx_list_stamp_ = unixNow();
}

// The dirty flag leaves the address list to be rebuilt once in update, however many amounts change
// before that.
void App::applyPendingSendAmount(const std::string& fromAddress, double delta, bool adjustTotals) {
    state_.adjustPending(fromAddress, delta, adjustTotals);
    address_list_dirty_ = true;
}

// Unlike addPendingSend this does not skip known sends: each call hands over all the amounts
// again, so it suits balances that do not contain them yet.
void App::reapplyPendingSends(bool adjustTotals) {
    for (const auto& [id, send] : pending_sends_) applyPendingSendAmount(send.fromAddress, -send.amount, adjustTotals);
}

void App::markChatRead(const std::string& conversationId, int64_t stamp) {
    if (stamp <= 0) return;
    const auto [entry, added] = chat_read_stamps_.try_emplace(conversationId, stamp);
    if (!added && entry->second == stamp) return;
    entry->second = stamp;
    chat_unread_time_ = -1;  // reading shows in the badge at once
}

void App::eraseChatConversationId(const std::string& conversationId) { chat_read_stamps_.erase(conversationId); }

std::string App::walletIdentity() const {
    std::vector<std::string> shielded;
    std::vector<std::string> transparent;
    for (const AddressInfo& row : state_.shieldedAddresses) {
        if (!row.address.empty()) shielded.push_back(row.address);
    }
    for (const AddressInfo& row : state_.transparentAddresses) {
        if (!row.address.empty()) transparent.push_back(row.address);
    }
    return TransactionHistoryCache::makeWalletIdentity(shielded, transparent);
}

std::string App::walletHash() const {
    const std::string identity = walletIdentity();
    return identity.empty() ? std::string() : TransactionHistoryCache::walletHash(identity);
}

// Tries the cheapest way first: a key already held for this wallet, then the secret kept by
// unlockTransactionHistory, then the label key. False means the history can be neither read nor
// written for now.
bool App::ensureTransactionHistoryKey(const std::string& identity) {
    if (identity.empty()) return false;
    if (history_cache_.hasKeyFor(identity)) return true;
    if (!pending_history_secret_.empty()) {
        std::string secret = pending_history_secret_;
        const bool ok = history_cache_.unlockForWallet(identity, secret);
        // The working copy is wiped whatever the outcome; the kept secret goes only after it has
        // worked, so a failed try can be repeated.
        wipe(secret);
        if (ok) {
            wipe(pending_history_secret_);
            return true;
        }
    }
    // While it is not yet known whether the wallet is encrypted, no label key is made, or an
    // encrypted wallet could get one.
    if (state_.encryptionKnown && !state_.encrypted) {
        std::string secret = kUnencryptedHistoryLabel + TransactionHistoryCache::walletHash(identity);
        const bool ok = history_cache_.unlockForWallet(identity, secret);
        wipe(secret);
        return ok;
    }
    return false;
}

// Fills an empty list only, so rows from the node are not replaced by older ones. If key or
// snapshot is missing the loaded flag stays unset, and a later call may try again.
void App::loadTransactionHistory() {
    if (history_loaded_from_cache_ || !state_.transactions.empty()) return;
    const std::string identity = walletIdentity();
    if (identity.empty() || !ensureTransactionHistoryKey(identity)) return;
    TransactionSnapshot snapshot = history_cache_.loadSnapshot(identity, state_.blocks, state_.bestBlockHash);
    if (!snapshot.found) return;
    state_.transactions = std::move(snapshot.transactions);
    shielded_scan_heights_ = std::move(snapshot.shieldedScanHeights);
    pruneShieldedScanHeights();
    tx_list_stamp_ = snapshot.updatedAt;
    last_tx_refresh_height_ = snapshot.tipHeight;
    history_loaded_from_cache_ = true;
    // Cached rows are a stopgap: the dirty flag and the due timer bring on a full refresh.
    history_dirty_ = true;
    refresh_.makeTimerDue(Timer::Transactions);
}

void App::saveTransactionHistory() {
    if (state_.transactions.empty()) return;
    const std::string identity = walletIdentity();
    if (identity.empty() || !ensureTransactionHistoryKey(identity)) return;
    pruneShieldedScanHeights();
    const std::unordered_set<std::string> pending(pending_operation_ids_.begin(), pending_operation_ids_.end());
    std::vector<TransactionInfo> rows;
    rows.reserve(state_.transactions.size());
    for (const TransactionInfo& row : state_.transactions) {
        // Pending rows carry an operation id in place of a transaction id. Stored, they would come
        // back after a restart with nothing left to settle them.
        if (!pending.count(row.txid) && !pending_sends_.count(row.txid)) rows.push_back(row);
    }
    // A list of nothing but pending rows writes nothing, so an earlier snapshot is not replaced by
    // an empty one.
    if (rows.empty()) return;
    history_cache_.saveSnapshot(identity, state_.blocks, state_.bestBlockHash, rows,
                                tx_list_stamp_ != 0 ? tx_list_stamp_ : unixNow(), shielded_scan_heights_);
}

void App::pruneShieldedScanHeights() {
    std::unordered_set<std::string> current;
    for (const AddressInfo& row : state_.shieldedAddresses) {
        if (!row.address.empty()) current.insert(row.address);
    }
    std::erase_if(shielded_scan_heights_, [&](const auto& entry) { return !current.count(entry.first); });
}

void App::clearShieldedScanState(bool save) {
    shielded_scan_cursor_ = 0;
    shielded_scan_incomplete_ = false;
    history_fully_loaded_ = false;
    shielded_scan_heights_.clear();
    // Saving after the heights are cleared keeps the old ones from returning with the next load.
    if (save) saveTransactionHistory();
}

void App::invalidateTransactionHistory() {
    balances_dirty_ = true;
    revalidate_shielded_addresses_ = true;
    clearShieldedScanState(true);
}

// The secret may arrive before the addresses that identify the wallet. It is then kept until
// ensureTransactionHistoryKey can use it.
void App::unlockTransactionHistory(const std::string& secret) {
    if (secret.empty()) return;
    const std::string identity = walletIdentity();
    if (identity.empty()) {
        wipe(pending_history_secret_);
        pending_history_secret_ = secret;
        return;
    }
    if (!history_cache_.unlockForWallet(identity, secret)) return;
    wipe(pending_history_secret_);
    if (state_.transactions.empty()) {
        loadTransactionHistory();
    } else {
        // Rows fetched while there was no key could not be saved, so they are saved now.
        saveTransactionHistory();
    }
}

void App::wipePendingHistorySecret() { wipe(pending_history_secret_); }

void App::wipeUnlockedState() {
    history_cache_.clearKey();
    history_cache_.close();
    wipePendingHistorySecret();
    history_loaded_from_cache_ = false;
    // Must not save: ensureTransactionHistoryKey could set up again the key that was just cleared.
    clearShieldedScanState(false);
}

}  // namespace zentara
