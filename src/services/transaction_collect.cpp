// The full transaction history and the recent poll, on the RPC worker through the gateway.
#include <chrono>

#include "services/transaction_refresh.h"
#include "util/logger.h"

namespace zentara::services {

namespace {

using Gateway = NetworkRefreshService::RefreshRpcGateway;

// Entries asked for per listtransactions call. A page with fewer ends the paging: 2500 entries
// take three calls, at skip 0, 1000 and 2000, the last one returning 500.
constexpr int kListPage = 1000;

void logError(const char* format, const std::exception& error) {
    util::Logger::instance().log(format, error.what());
}

// Up to date: the address's last query lies within `slack` blocks of the chain height.
bool upToDate(const std::unordered_map<std::string, int32_t>& heights, const std::string& address,
              int32_t chainHeight, int32_t slack) {
    // With an unknown height nothing counts as up to date, so addresses are queried again rather
    // than skipped.
    if (chainHeight < 0) return false;
    const auto it = heights.find(address);
    // Widened to 64 bits so that the subtraction cannot overflow. At height 500 with slack 10, an
    // address last queried at 490 is up to date and one at 489 is not.
    return it != heights.end() && static_cast<int64_t>(chainHeight) - slack <= it->second;
}

// Every txid's received memos through the chat extraction; its per-memo errors are dropped.
void extractChat(const ReceivedMemos& memos, TransactionResult& result) {
    for (const auto& [txid, list] : memos) {
        chat::TransactionMemos transaction{txid, {}};
        transaction.memos.reserve(list.size());
        for (const auto& [position, memo] : list) {
            transaction.memos.push_back({static_cast<uint64_t>(position), memo});
        }
        auto extracted = chat::extractChatMessages(transaction, true);
        result.chat_memos.insert(result.chat_memos.end(), std::make_move_iterator(extracted.memos.begin()),
                                 std::make_move_iterator(extracted.memos.end()));
    }
}

bool anyRowWithoutTime(const std::vector<TransactionInfo>& rows, const std::string& txid) {
    for (const auto& row : rows) {
        if (row.txid == txid && row.time == 0) return true;
    }
    return false;
}

}  // namespace

bool fetchTransaction(Gateway& gateway, const std::string& txid, json& reply) {
    try {
        reply = gateway.call("gettransaction", json::array({txid}));
        return !reply.is_null();
    } catch (const std::exception&) {
        // The reply is emptied on failure, so a caller never sees what an earlier call left in it.
        reply = json();
        return false;
    }
}

TransactionResult collectTransactions(Gateway& gateway, const TransactionInput& input, int32_t chainHeight,
                                      int32_t maxViews) {
    const auto started = std::chrono::steady_clock::now();
    TransactionResult result;
    result.chain_height = chainHeight;
    result.address_count = input.z_addresses.size();
    // Starts from the heights of earlier runs, so addresses not queried now keep theirs and the
    // staleness tests below cover the whole list.
    result.shielded_scan_heights = input.shielded_scan_heights;
    result.cycle_complete = true;
    WalkSet walk;
    ReceivedMemos memos;
    // Set when one of the three listing calls throws, and read at the end to choose which previous
    // rows survive. Failed view calls do not set it.
    bool failed = false;

    for (int skip = 0;; skip += kListPage) {
        try {
            const json page = gateway.call("listtransactions", json::array({"", kListPage, skip}));
            result.addListedTransactions(page, walk, input.mining_addresses);
            if (!page.is_array() || page.size() < static_cast<size_t>(kListPage)) break;
        } catch (const std::exception& error) {
            logError("listtransactions error: %s\n", error);
            failed = true;
            // Rows of the pages already read stay in the result; the previous list fills in the
            // others at the end.
            break;
        }
    }

    const int32_t slack = std::max<int32_t>(0, input.rescan_interval_blocks);
    const size_t n = input.z_addresses.size();
    // A cursor past the end, as after the address list has shrunk, starts again at the front.
    const size_t start = input.address_cursor < n ? static_cast<size_t>(input.address_cursor) : 0;
    // Stays 0 unless the cap cuts the loop short, so the search for the next cursor then begins at
    // the front of the list.
    size_t stoppedAt = 0;
    for (size_t i = start; i < n; ++i) {
        const std::string& address = input.z_addresses[i];
        if (upToDate(result.shielded_scan_heights, address, chainHeight, slack)) continue;
        // A cap of 0 means no limit. Addresses skipped as up to date do not use up the cap, but
        // failed queries do, because the count rises before the call.
        if (input.max_addresses_per_run != 0 && result.addresses_queried >= input.max_addresses_per_run) {
            stoppedAt = i;
            break;
        }
        ++result.addresses_queried;
        try {
            const json notes = gateway.call("z_listreceivedbyaddress", json::array({address, 0}));
            result.addReceivedNotes(walk, address, notes, input.mining_addresses, &memos);
            // Recorded only after the reply was taken in, so an address whose call failed stays
            // stale and is asked again.
            if (chainHeight >= 0) result.shielded_scan_heights[address] = chainHeight;
        } catch (const std::exception& error) {
            logError("z_listreceivedbyaddress error: %s\n", error);
            failed = true;
        }
    }

    if (n == 0) {
        result.cycle_complete = true;
        result.next_cursor = 0;
    } else {
        result.cycle_complete = true;
        result.next_cursor = 0;
        // Looks once round the list from the stopping point for a stale address. With five stale
        // addresses, a cap of 2 and cursor 0, addresses 0 and 1 are queried, stoppedAt is 2, and
        // the next run starts at 2 with the cycle still open. Wrapping round also finds stale
        // addresses that lie before this run's start.
        for (size_t step = 0; step < n; ++step) {
            const size_t index = (stoppedAt + step) % n;
            if (!upToDate(result.shielded_scan_heights, input.z_addresses[index], chainHeight, slack)) {
                result.cycle_complete = false;
                result.next_cursor = index;
                break;
            }
        }
        // The sent listing is asked for only when no address is stale. This branch has n above 0,
        // so front() has an element to return.
        if (result.cycle_complete) {
            try {
                const json sent = gateway.call("z_listsentbyaddress", json::array({input.z_addresses.front(), 0}));
                if (sent.is_array()) {
                    for (const auto& entry : sent) {
                        const auto txid = NetworkRefreshService::readOptionalString(entry, "txid");
                        if (!txid || txid->empty()) continue;
                        result.addTransparentSends(*txid, entry);
                        walk.insert(*txid);
                    }
                }
            } catch (const std::exception& error) {
                logError("z_listsentbyaddress error: %s\n", error);
                failed = true;
            }
        }
    }

    // Shielded sends may appear in none of the listings above, so tracked sends and cached views
    // with outputs are added to the walk by hand.
    for (const auto& txid : input.send_txids) walk.insert(txid);
    for (const auto& [txid, view] : input.view_cache) {
        if (!view.outputs.empty()) walk.insert(txid);
    }

    int32_t views = 0;
    for (const std::string& txid : walk) {
        const bool isSend = input.send_txids.count(txid) > 0;
        const auto cached = input.view_cache.find(txid);
        // A cached view costs no node call. The exception is a tracked send whose cached view has
        // no outputs: it is asked for again, since its outputs are still wanted.
        if (cached != input.view_cache.end() && !(isSend && cached->second.outputs.empty())) {
            result.addViewedSends(txid, cached->second);
            continue;
        }
        // Spares a call for transactions already settled; a tracked send is viewed even when it is
        // on this list.
        if (cached == input.view_cache.end() && !isSend && input.no_view_txids.count(txid)) continue;
        if (views >= maxViews) break;
        // Counted before the call, so failed calls use up maxViews too, which bounds the node
        // calls made even when each one fails.
        ++views;

        json reply;
        bool viewed = false;
        try {
            reply = gateway.call("z_viewtransaction", json::array({txid}));
            viewed = true;
        } catch (const std::exception&) {
            viewed = false;
        }
        if (viewed && reply.is_object()) {
            ViewedTransaction view = parseViewedTransaction(reply);
            result.addViewedSends(txid, view);
            json details;
            bool haveDetails = false;
            // The view carries no time of its own, so a send row that had no earlier row to copy
            // from still has time 0. Only then is the extra gettransaction call made.
            if (anyRowWithoutTime(result.rows, txid)) {
                haveDetails = fetchTransaction(gateway, txid, details);
                if (haveDetails) {
                    if (auto t = NetworkRefreshService::readOptionalInt64(details, "time")) {
                        view.timestamp = *t;
                    } else if (auto r = NetworkRefreshService::readOptionalInt64(details, "timereceived")) {
                        view.timestamp = *r;
                    }
                    if (auto c = NetworkRefreshService::readOptionalInt(details, "confirmations")) {
                        view.confirmations = *c;
                    }
                    for (auto& row : result.rows) {
                        // The false keeps the amount and address taken from the view; only time
                        // and confirmations are filled in.
                        if (row.txid == txid && row.time == 0) fillRowFromTransaction(row, details, false);
                    }
                }
            }
            if (!isSend) {
                // Stored even when it has no outputs: the empty entry in the cache records that
                // this transaction was looked at, and later runs do not ask the node again.
                result.new_views[txid] = std::move(view);
            } else {
                if (!result.hasRow(txid, kTxSend)) {
                    // Reuses the details fetched for the time, if there are any, instead of
                    // calling gettransaction twice for one txid.
                    if (!haveDetails) haveDetails = fetchTransaction(gateway, txid, details);
                    result.ensureSendRow(txid, haveDetails ? details : json());
                }
                // An empty view of a tracked send is not stored, so it is asked for again on the
                // next run.
                if (!view.outputs.empty()) result.new_views[txid] = std::move(view);
            }
        } else if (isSend) {
            json details;
            const bool haveDetails = fetchTransaction(gateway, txid, details);
            result.ensureSendRow(txid, haveDetails ? details : json());
        }
    }

    extractChat(memos, result);

    if (!input.previous_rows.empty()) {
        // After a failed listing a missing row proves nothing, so all previous rows are candidates
        // and those without a fresh counterpart return.
        if (failed) {
            result.keepPreviousRows(input.previous_rows, true, input.keep_txids);
        } else if (input.z_addresses.empty() || !result.cycle_complete ||
                   result.addresses_queried < result.address_count) {
            result.keepPreviousRows(input.previous_rows, false, input.keep_txids);
        } else if (!input.keep_txids.empty()) {
            // Even a clean, complete run keeps the placeholders of sends still in flight.
            std::vector<TransactionInfo> pending;
            for (const auto& row : input.previous_rows) {
                if (input.keep_txids.count(row.txid)) pending.push_back(row);
            }
            result.keepPreviousRows(pending, true, input.keep_txids);
        }
    }

    sortTransactionRows(result.rows);
    const auto spent = std::chrono::steady_clock::now() - started;
    result.elapsed_ms = static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count()) / 1e6;
    return result;
}

namespace {

// Rows keyed by txid, the unit separator and type; the first row of a key keeps it.
class RowIndex {
public:
    // Holds a reference to the caller's list and remembers positions in it, so the list must
    // outlive the index and must not be sorted or shortened between merges.
    explicit RowIndex(std::vector<TransactionInfo>& rows) : rows_(rows) {
        for (size_t i = 0; i < rows_.size(); ++i) index_.emplace(key(rows_[i]), i);
    }

    void merge(std::vector<TransactionInfo>&& batch) {
        for (auto& row : batch) {
            // Built before the row is moved from, since moving may empty the strings it is made
            // of.
            std::string k = key(row);
            const auto it = index_.find(k);
            if (it == index_.end()) {
                // The size before the push is the position the new row will get.
                index_.emplace(std::move(k), rows_.size());
                rows_.push_back(std::move(row));
            } else {
                // Replaced in place, so the remembered positions stay valid while confirmations
                // and other fields are refreshed.
                rows_[it->second] = std::move(row);
            }
        }
    }

private:
    // The separator keeps the two parts apart: without it "ab" with "c" and "a" with "bc" would
    // give the same key.
    static std::string key(const TransactionInfo& row) { return row.txid + '\x1f' + row.type; }

    std::vector<TransactionInfo>& rows_;
    std::unordered_map<std::string, size_t> index_;
};

}  // namespace

TransactionResult collectRecentTransactions(Gateway& gateway, const TransactionInput& input, int32_t chainHeight,
                                            int32_t count) {
    TransactionResult result;
    // Begins with the whole current list, so a failed call below leaves the rows it would have
    // refreshed as they were.
    result.rows = input.previous_rows;
    result.chain_height = chainHeight;
    result.address_count = input.z_addresses.size();
    result.shielded_scan_heights = input.shielded_scan_heights;
    result.cycle_complete = true;
    RowIndex index(result.rows);
    ReceivedMemos memos;

    try {
        const json entries = gateway.call("listtransactions", json::array({"", count, 0}));
        TransactionResult scratch;
        WalkSet walk;
        scratch.addListedTransactions(entries, walk, input.mining_addresses);
        index.merge(std::move(scratch.rows));
    } catch (const std::exception& error) {
        logError("recent listtransactions error: %s\n", error);
    }

    const size_t n = input.z_addresses.size();
    const size_t start = input.address_cursor < n ? static_cast<size_t>(input.address_cursor) : 0;
    // The window stops at the end of the list and does not wrap. With 10 addresses, cursor 8 and a
    // cap of 4, end is 8 + min(2, 4) = 10 and the next cursor is 0.
    const size_t end = input.max_addresses_per_run == 0
                           ? n
                           : start + std::min<size_t>(n - start, static_cast<size_t>(input.max_addresses_per_run));
    for (size_t i = start; i < end; ++i) {
        const std::string& address = input.z_addresses[i];
        try {
            const json notes = gateway.call("z_listreceivedbyaddress", json::array({address, 0}));
            // A fresh scratch result keeps the one-row-per-transaction test away from the current
            // list. Run on that list, it would find the old row, skip the note and leave its
            // confirmations stale.
            TransactionResult scratch;
            WalkSet walk;
            scratch.addReceivedNotes(walk, address, notes, input.mining_addresses, &memos);
            index.merge(std::move(scratch.rows));
            if (chainHeight >= 0) result.shielded_scan_heights[address] = chainHeight;
            // Counts successful queries only, unlike the full collection. The cursor moves past a
            // failed address all the same, and its recorded height stays as it was.
            ++result.addresses_queried;
        } catch (const std::exception& error) {
            logError("recent z_listreceivedbyaddress error: %s\n", error);
        }
    }
    result.next_cursor = end < n ? end : 0;
    extractChat(memos, result);

    // Has to follow the last merge, because sorting moves rows away from the positions the index
    // holds.
    sortTransactionRows(result.rows);
    return result;
}

}  // namespace zentara::services
