// How node replies become transaction rows, without double rows, and which rows of the previous
// list survive a refresh.
#include <algorithm>
#include <cmath>

#include "services/transaction_refresh.h"

namespace zentara::services {

namespace {

using Service = NetworkRefreshService;

// A send row holds minus the amount.
bool sendMatches(const TransactionInfo& row, double amount) { return std::fabs(row.amount + amount) < 1e-8; }

bool startsWithZ(const std::string& text) { return !text.empty() && text.front() == 'z'; }

// The first of "position", "outputIndex", "outindex" that is a whole number of at least 0,
// else the entry's index in its array.
int64_t notePosition(const json& entry, size_t index) {
    for (const char* key : {"position", "outputIndex", "outindex"}) {
        if (const auto value = Service::readOptionalInt64(entry, key); value && *value >= 0) return *value;
    }
    return static_cast<int64_t>(index);
}

}  // namespace

// Const because lookups call it; only the mutable index changes, never the rows.
void TransactionResult::reindex() const {
    byTxid_.clear();
    for (size_t i = 0; i < rows.size(); ++i) byTxid_[rows[i].txid].push_back(i);
    indexed_ = rows.size();
}

// The reference points into the index, which a later lookup may extend or rebuild. Take it anew
// after adding a row instead of holding on to it.
const std::vector<size_t>& TransactionResult::rowsOf(const std::string& txid) const {
    static const std::vector<size_t> none;
    // Fewer rows than were indexed means that some were removed, so the stored positions can no
    // longer be relied on.
    if (indexed_ > rows.size()) reindex();
    // Only rows appended since the last lookup are indexed: with 100 indexed and 103 present,
    // positions 100 to 102 are added.
    for (; indexed_ < rows.size(); ++indexed_) byTxid_[rows[indexed_].txid].push_back(indexed_);
    auto found = byTxid_.find(txid);
    if (found == byTxid_.end()) return none;
    // Rows changed other than by appending (sorted, replaced): start over.
    for (size_t i : found->second) {
        if (i >= rows.size() || rows[i].txid != txid) {
            reindex();
            found = byTxid_.find(txid);
            return found == byTxid_.end() ? none : found->second;
        }
    }
    return found->second;
}

bool TransactionResult::hasRow(const std::string& txid, const std::string& type) const {
    const auto& positions = rowsOf(txid);
    return std::any_of(positions.begin(), positions.end(), [&](size_t i) { return rows[i].type == type; });
}

void TransactionResult::addListedTransactions(const json& reply, WalkSet& walk,
                                              const std::set<std::string>& miningAddresses) {
    if (!reply.is_array()) return;
    for (const auto& entry : reply) {
        TransactionInfo row;
        // A field that is missing from the entry leaves the row's default in place; the entry is
        // not rejected for it.
        if (auto v = Service::readOptionalString(entry, "txid")) row.txid = *v;
        if (auto v = Service::readOptionalString(entry, "category")) row.type = *v;
        if (auto v = Service::readOptionalDouble(entry, "amount")) row.amount = *v;
        if (auto v = Service::readOptionalInt64(entry, "time")) {
            row.time = *v;
        } else if (auto received = Service::readOptionalInt64(entry, "timereceived")) {
            row.time = *received;
        }
        if (auto v = Service::readOptionalInt(entry, "confirmations")) row.confirmations = *v;
        if (auto v = Service::readOptionalString(entry, "address")) row.address = *v;
        // Only receipts are relabelled; a send to a mining address stays a send.
        if (isReceiveTx(row.type) && !row.address.empty() && miningAddresses.count(row.address)) row.type = kTxMined;
        if (!row.txid.empty()) walk.insert(row.txid);
        // No duplicate test here: a transaction listed with several entries gets a row for each.
        // An entry without a txid also gets a row, but is not walked for a view.
        rows.push_back(std::move(row));
    }
}

void TransactionResult::addReceivedNotes(WalkSet& walk, const std::string& address, const json& reply,
                                         const std::set<std::string>& miningAddresses, ReceivedMemos* memos) {
    if (!reply.is_array()) return;
    for (size_t index = 0; index < reply.size(); ++index) {
        const json& entry = reply[index];
        // Taken before the skips below, so the fallback index counts skipped entries too: after a
        // change note at index 0, the next note has position 1.
        const int64_t position = notePosition(entry, index);
        const auto txid = Service::readOptionalString(entry, "txid");
        if (!txid || txid->empty()) continue;
        if (Service::readOptionalBool(entry, "change").value_or(false)) continue;
        const auto memo = Service::readOptionalString(entry, "memoStr");
        // Collected before the duplicate test, so the memo of a second note in the same
        // transaction is kept even though that note gets no row.
        if (memo && !memo->empty() && memos) (*memos)[*txid].emplace_back(position, *memo);
        // One receive row per transaction, whatever the number of its notes.
        if (hasRow(*txid, kTxReceive)) continue;
        TransactionInfo row;
        row.txid = *txid;
        row.type = miningAddresses.count(address) ? kTxMined : kTxReceive;
        row.address = address;
        if (auto v = Service::readOptionalDouble(entry, "amount")) row.amount = *v;
        if (auto v = Service::readOptionalInt(entry, "confirmations")) row.confirmations = *v;
        if (auto v = Service::readOptionalInt64(entry, "time")) row.time = *v;
        if (memo) row.memo = *memo;
        walk.insert(row.txid);
        rows.push_back(std::move(row));
    }
}

void TransactionResult::addTransparentSends(const std::string& txid, const json& entry) {
    if (!entry.is_object()) return;
    const auto sends = entry.find("sends");
    if (sends == entry.end() || !sends->is_object()) return;
    const auto items = sends->find("transparentSends");
    if (items == sends->end() || !items->is_array()) return;
    const int32_t confirmations = Service::readOptionalInt(entry, "confirmations").value_or(0);
    int64_t time = 0;
    // The block time is preferred; a block time of 0 counts as absent and falls through to "time".
    if (auto blocktime = Service::readOptionalInt64(entry, "blocktime"); blocktime && *blocktime != 0) {
        time = *blocktime;
    } else if (auto t = Service::readOptionalInt64(entry, "time")) {
        time = *t;
    }
    for (const auto& item : *items) {
        const auto amount = Service::readOptionalDouble(item, "amount");
        if (!amount) continue;
        const std::string address = Service::readOptionalString(item, "address").value_or("");
        // The sign is dropped here and set again below, so the row is negative whichever sign the
        // node uses.
        const double value = std::fabs(*amount);
        // Looked up again for each item, because the previous pass may have added a row. A send
        // that listtransactions already gave, say -1.5 to the same address, matches the value 1.5
        // here and is not added twice.
        const auto& positions = rowsOf(txid);
        const bool known = std::any_of(positions.begin(), positions.end(), [&](size_t i) {
            return isSendTx(rows[i].type) && rows[i].address == address && sendMatches(rows[i], value);
        });
        if (known) continue;
        TransactionInfo row;
        row.txid = txid;
        row.type = "send";
        row.address = address;
        row.amount = -value;
        row.confirmations = confirmations;
        row.time = time;
        rows.push_back(std::move(row));
    }
}

void TransactionResult::addViewedSends(const std::string& txid, const ViewedTransaction& view) {
    for (const auto& output : view.outputs) {
        const auto& positions = rowsOf(txid);
        // Address and amount must both match an existing send row. This makes the call repeatable:
        // adding the same view a second time adds nothing.
        const bool known = std::any_of(positions.begin(), positions.end(), [&](size_t i) {
            return isSendTx(rows[i].type) && sendMatches(rows[i], output.value) && rows[i].address == output.address;
        });
        if (known) continue;
        TransactionInfo row;
        row.txid = txid;
        row.type = "send";
        row.address = output.address;
        row.amount = -output.value;
        row.memo = output.memo;
        row.fromAddress = view.from_address;
        // Positions only grow, so the smallest is the first row of the transaction.
        const auto& same = rowsOf(txid);
        // Points into rows, so it may be used only until the push_back below, which can move the
        // whole list to new memory.
        const TransactionInfo* first = same.empty() ? nullptr : &rows[*std::min_element(same.begin(), same.end())];
        // The view's own time and confirmations serve only when the transaction has no row yet.
        // Otherwise the new row copies the first one, so rows of one transaction agree.
        row.time = first ? first->time : view.timestamp;
        row.confirmations = first ? first->confirmations : view.confirmations;
        rows.push_back(std::move(row));
    }
}

void TransactionResult::ensureSendRow(const std::string& txid, const json& reply) {
    if (hasRow(txid, kTxSend)) return;
    TransactionInfo row;
    row.txid = txid;
    row.type = "send";
    // With a null reply this changes nothing, and the row carries just its txid and type, enough
    // to show that the send exists.
    fillRowFromTransaction(row, reply, true);
    rows.push_back(std::move(row));
}

void TransactionResult::keepPreviousRows(const std::vector<TransactionInfo>& previous, bool keepAll,
                                         const std::unordered_set<std::string>& keepTxids) {
    for (const auto& row : previous) {
        // A shielded address on either side, or a memo, marks a row that the transparent listing
        // may not bring back. Checking fromAddress covers a send from a shielded address to a
        // transparent one, whose own address does not start with z.
        const bool candidate = keepTxids.count(row.txid) || keepAll || startsWithZ(row.address) ||
                               startsWithZ(row.fromAddress) || !row.memo.empty();
        // Fresh rows win: a previous row is dropped when the new list already has its txid and
        // type.
        if (!candidate || hasRow(row.txid, row.type)) continue;
        rows.push_back(row);
    }
}

ViewedTransaction parseViewedTransaction(const json& reply) {
    ViewedTransaction view;
    if (!reply.is_object()) return view;
    if (const auto spends = reply.find("spends"); spends != reply.end() && spends->is_array()) {
        for (const auto& spend : *spends) {
            if (auto address = Service::readOptionalString(spend, "address")) {
                view.from_address = *address;
                // The first spend that names an address stands for the sender; spends without one
                // are passed over.
                break;
            }
        }
    }
    if (const auto outputs = reply.find("outputs"); outputs != reply.end() && outputs->is_array()) {
        for (const auto& output : *outputs) {
            // An output without the flag is treated as not outgoing and left out.
            if (!Service::readOptionalBool(output, "outgoing").value_or(false)) continue;
            ViewedOutput out;
            out.address = Service::readOptionalString(output, "address").value_or("");
            out.value = Service::readOptionalDouble(output, "value").value_or(0.0);
            out.memo = Service::readOptionalString(output, "memoStr").value_or("");
            view.outputs.push_back(std::move(out));
        }
    }
    // Time and confirmations are still 0 here; collectTransactions sets them from gettransaction
    // when a row needs a time.
    return view;
}

void fillRowFromTransaction(TransactionInfo& row, const json& reply, bool withAmount) {
    // A null reply leaves the row untouched, which lets callers pass one when no reply is at hand.
    if (reply.is_null()) return;
    if (auto time = Service::readOptionalInt64(reply, "time")) {
        row.time = *time;
    } else if (auto received = Service::readOptionalInt64(reply, "timereceived")) {
        row.time = *received;
    }
    if (auto confirmations = Service::readOptionalInt(reply, "confirmations")) row.confirmations = *confirmations;
    if (!withAmount) return;
    // A fallback for replies without a usable send detail. With a total of -3 and details of a
    // receive of 1 and a send of -2, the row first gets -3 and then -2 with the address of that
    // send.
    if (auto amount = Service::readOptionalDouble(reply, "amount")) row.amount = *amount;
    if (!reply.is_object()) return;
    const auto details = reply.find("details");
    if (details == reply.end() || !details->is_array()) return;
    for (const auto& detail : *details) {
        if (!isSendTx(Service::readOptionalString(detail, "category").value_or(""))) continue;
        if (auto amount = Service::readOptionalDouble(detail, "amount")) row.amount = *amount;
        if (auto address = Service::readOptionalString(detail, "address")) row.address = *address;
        // One row can describe only one output, so the first send detail decides.
        break;
    }
}

void sortTransactionRows(std::vector<TransactionInfo>& rows) {
    std::sort(rows.begin(), rows.end(),
              [](const TransactionInfo& a, const TransactionInfo& b) { return a.time > b.time; });
}

}  // namespace zentara::services
