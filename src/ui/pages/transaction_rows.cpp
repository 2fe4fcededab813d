/*
 * Turns the wallet's flat transaction list into sorted display rows and summary totals, without
 * touching any UI. Both BuildTransactionRows and ComputeTransactionSummary group entries by txid
 * and treat a send with a z-address receive as one shielding transfer, marking consumed entries in
 * a local used vector so that they are not taken twice. HistoryFingerprint and TransactionRowsKey
 * condense the input into numbers that a caller can compare to decide whether a rebuild is due.
 * Rows refer back to the input by index, so they fit only the list they were built from.
 */
#include "ui/pages/transaction_rows.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "address/key_kinds.h"
#include "chat/chat_store.h"
#include "i18n/i18n.h"
#include "model/wallet_rows.h"
#include "util/format/text_format.h"

namespace zentara::ui {

namespace {

constexpr uint64_t kPrime = 0x100000001B3ull;
constexpr uint64_t kBasis = 0x14650FB0739D0383ull;

// One hash step. The multiplication wraps modulo 2^64, which is well defined for unsigned types,
// and the order of the calls affects the result.
uint64_t mix(uint64_t h, uint64_t value) { return (h ^ value) * kPrime; }

uint64_t mixText(uint64_t h, const std::string& text) {
    // The length goes in first so that neighbouring texts cannot run together: "ab" followed by
    // "c" is hashed differently from "a" followed by "bc".
    h = mix(h, text.size());
    for (unsigned char c : text) h = mix(h, c);
    return h;
}

using Groups = std::unordered_map<std::string, std::vector<std::size_t>>;

// Indices are added in list order, so each group is ascending and the first match found in a group
// is the earliest in the list.
Groups groupByTxid(const std::vector<TransactionInfo>& transactions) {
    Groups groups;
    for (std::size_t i = 0; i < transactions.size(); ++i) groups[transactions[i].txid].push_back(i);
    return groups;
}

TransactionRow plainRow(const TransactionInfo& tx, std::size_t index) {
    TransactionRow row;
    row.txid = tx.txid;
    row.type = tx.type;
    row.amount = signedTxAmount(tx);
    row.time = tx.time;
    row.confirmations = tx.confirmations;
    row.address = tx.address;
    row.fromAddress = tx.fromAddress;
    row.memo = tx.memo;
    row.fee = tx.fee;
    row.recipientPending = tx.recipientPending;
    row.sendState = tx.sendState;
    // Points into the list given to BuildTransactionRows. sendIndex and receiveIndex keep their
    // default of -1, which together with merged = false marks a row made from one entry.
    row.detailIndex = static_cast<int32_t>(index);
    return row;
}

// Joins a send and a receive of one txid. Amount and address come from the receiving side, fee and
// send state from the sending side.
TransactionRow mergedRow(const std::vector<TransactionInfo>& transactions, std::size_t visited, std::size_t send,
                         std::size_t receive) {
    const TransactionInfo& s = transactions[send];
    const TransactionInfo& r = transactions[receive];
    TransactionRow row;
    row.txid = transactions[visited].txid;
    row.type = kTxShield;
    row.amount = r.amount;
    // The later time and the higher confirmation count win, so a half that was updated later
    // decides: times 100 and 105 give 105.
    row.time = std::max(s.time, r.time);
    row.confirmations = std::max(s.confirmations, r.confirmations);
    row.address = r.address;
    // The send's own address is preferred as the source, with its fromAddress as the fallback. The
    // memo below works the same way, preferring the receive's.
    row.fromAddress = !s.address.empty() ? s.address : s.fromAddress;
    row.memo = !r.memo.empty() ? r.memo : s.memo;
    row.fee = s.fee;
    row.sendState = s.sendState;
    row.detailIndex = static_cast<int32_t>(send);
    row.sendIndex = static_cast<int32_t>(send);
    row.receiveIndex = static_cast<int32_t>(receive);
    row.merged = true;
    return row;
}


// Byte-wise, the shorter first when one is a prefix of the other.
bool txidLess(const std::string& a, const std::string& b) {
    // The casts make the order independent of whether char is signed on the platform; otherwise
    // bytes from 0x80 up could sort before ASCII.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
}

// Newer first, and for equal times the larger txid first, which is why the arguments are swapped.
// Rows equal in both return false in either direction, as std::sort requires.
bool tieBreak(const TransactionRow& a, const TransactionRow& b) {
    if (a.time != b.time) return a.time > b.time;
    return txidLess(b.txid, a.txid);
}

}  // namespace

uint64_t HistoryFingerprint(const std::vector<TransactionInfo>& transactions, int64_t lastTransactionRefresh) {
    uint64_t h = mix(kBasis, transactions.size());
    // Including the refresh value lets the fingerprint change after a refresh even if the fields
    // hashed below stayed the same.
    h = mix(h, static_cast<uint64_t>(lastTransactionRefresh));
    for (const TransactionInfo& tx : transactions) {
        h = mixText(h, tx.txid);
        // Hashes the bits of the double instead of a rounded number, so the smallest change of an
        // amount counts.
        h = mix(h, std::bit_cast<uint64_t>(tx.amount));
        // Widening to int64_t first gives a negative count a fixed, sign-extended pattern before
        // it becomes unsigned.
        h = mix(h, static_cast<uint64_t>(static_cast<int64_t>(tx.confirmations)));
        h = mix(h, static_cast<uint64_t>(tx.time));
        h = mixText(h, tx.type);
        h = mixText(h, tx.address);
        // The Sent card counts the fees, and a send's recipients may come later.
        h = mix(h, std::bit_cast<uint64_t>(tx.fee));
        h = mix(h, tx.recipientPending ? 1 : 0);
        h = mix(h, static_cast<uint64_t>(tx.sendState));
    }
    return h;
}

uint64_t TransactionRowsKey(uint64_t fingerprint, int sortMode) {
    // For one fingerprint, different sort modes give different keys: the xor keeps them apart, and
    // multiplying by an odd number modulo 2^64 cannot make two values coincide.
    return mix(fingerprint, static_cast<uint64_t>(static_cast<int64_t>(sortMode)) + 0x9E3779B97F4A7C15ull);
}

std::unordered_set<std::string> CollectChatTxids(const chat::ChatStore& store) {
    std::unordered_set<std::string> txids;
    for (const chat::ChatMessage& message : store.messages().messages()) {
        // Messages without a txid are left out; otherwise the empty string would be in the set and
        // match a row whose txid is empty.
        if (!message.txid.empty()) txids.insert(message.txid);
    }
    return txids;
}

// Works in two passes: shielding pairs first, then the entries that no pair has used. The
// fingerprint field is not set here and stays 0.
TransactionSummary ComputeTransactionSummary(const std::vector<TransactionInfo>& transactions) {
    TransactionSummary summary;
    std::vector<bool> used(transactions.size(), false);
    for (const auto& [txid, indices] : groupByTxid(transactions)) {
        if (indices.size() < 2) continue;
        std::ptrdiff_t send = -1;
        std::ptrdiff_t receive = -1;
        for (std::size_t i : indices) {
            if (send < 0 && isSendTx(transactions[i].type)) send = static_cast<std::ptrdiff_t>(i);
            // Takes the first receive that goes to a z-address and passes over receives to other
            // kinds of address.
            if (receive < 0 && isReceiveTx(transactions[i].type) && address::isZAddress(transactions[i].address)) {
                receive = static_cast<std::ptrdiff_t>(i);
            }
        }
        if (send < 0 || receive < 0) continue;
        used[static_cast<std::size_t>(send)] = true;
        used[static_cast<std::size_t>(receive)] = true;
        ++summary.sentCount;
        // The pair counts as one outgoing transfer worth what arrived plus the fee. A receive of
        // 2.5 with a fee of 0.5 adds 3.0 to sentTotal, and nothing is added to the received side.
        summary.sentTotal += std::fabs(transactions[static_cast<std::size_t>(receive)].amount) +
                             transactions[static_cast<std::size_t>(send)].fee;
    }
    for (std::size_t i = 0; i < transactions.size(); ++i) {
        if (used[i]) continue;
        const TransactionInfo& tx = transactions[i];
        if (tx.sendState == TxSendState::Expired) continue;
        // The totals are sums of magnitudes, so the sign an amount carries does not matter.
        const double amount = std::fabs(tx.amount);
        if (isReceiveTx(tx.type)) {
            ++summary.receivedCount;
            summary.receivedTotal += amount;
        } else if (isSendTx(tx.type)) {
            ++summary.sentCount;
            summary.sentTotal += amount + tx.fee;
        } else if (isSelfTx(tx.type)) {
            // What a move to an own address took from the wallet is its fee.
            ++summary.sentCount;
            summary.sentTotal += tx.fee;
        } else if (isMinedTx(tx.type)) {
            ++summary.minedCount;
            summary.minedTotal += amount;
        }
    }
    return summary;
}

std::vector<TransactionRow> BuildTransactionRows(const std::vector<TransactionInfo>& transactions, int sortMode) {
    std::vector<TransactionRow> rows;
    // An upper bound, since one pass of the loop adds at most one row and a merged row stands for
    // two entries.
    rows.reserve(transactions.size());
    const Groups groups = groupByTxid(transactions);
    std::vector<bool> used(transactions.size(), false);
    for (std::size_t i = 0; i < transactions.size(); ++i) {
        if (used[i]) continue;
        const std::vector<std::size_t>& group = groups.at(transactions[i].txid);
        if (group.size() >= 2) {
            std::ptrdiff_t send = -1;
            std::ptrdiff_t receive = -1;
            for (std::size_t j : group) {
                if (used[j]) continue;
                if (send < 0 && isSendTx(transactions[j].type)) {
                    send = static_cast<std::ptrdiff_t>(j);
                } else if (receive < 0 && isReceiveTx(transactions[j].type)) {
                    receive = static_cast<std::ptrdiff_t>(j);
                }
            }
            if (send >= 0 && receive >= 0 && address::isZAddress(transactions[static_cast<std::size_t>(receive)].address)) {
                rows.push_back(mergedRow(transactions, i, static_cast<std::size_t>(send), static_cast<std::size_t>(receive)));
                // Marks both halves, so the loop does not produce a second row when it reaches the
                // other one.
                used[static_cast<std::size_t>(send)] = true;
                used[static_cast<std::size_t>(receive)] = true;
                continue;
            }
        }
        used[i] = true;
        rows.push_back(plainRow(transactions[i], i));
    }
    // std::sort is not stable, so the order of rows that compare equal is unspecified; the txid
    // tie-break keeps such cases rare.
    std::sort(rows.begin(), rows.end(),
              [sortMode](const TransactionRow& a, const TransactionRow& b) { return CompareTransactionRows(sortMode, a, b); });
    return rows;
}

bool CompareTransactionRows(int sortMode, const TransactionRow& a, const TransactionRow& b) {
    // Sorting by amount ignores the direction: with AmountHigh, -5 comes before 3.
    const double magA = std::fabs(a.amount);
    const double magB = std::fabs(b.amount);
    switch (sortMode) {
        case AmountHigh:
            if (magA != magB) return magA > magB;
            return tieBreak(a, b);
        case AmountLow:
            if (magA != magB) return magA < magB;
            return tieBreak(a, b);
        case DateOldest:
            // The exact reverse of tieBreak, with older times and smaller txids first.
            if (a.time != b.time) return a.time < b.time;
            return txidLess(a.txid, b.txid);
        default:
            // Covers DateNewest and any unknown mode. Rows that still wait for a block come before
            // the others whatever their time, and within both sets the newest leads.
            if (txAwaitsBlock(a.confirmations, a.sendState) != txAwaitsBlock(b.confirmations, b.sendState)) {
                return txAwaitsBlock(a.confirmations, a.sendState);
            }
            return tieBreak(a, b);
    }
}

// The kind filter and the search text must both hold. An unknown filter value behaves like
// FilterAll.
bool TransactionRowMatches(const TransactionRow& row, int filter, std::string_view search,
                           const std::unordered_set<std::string>& chatTxids) {
    switch (filter) {
        case FilterSent:
            if (!isOutgoingTx(row.type)) return false;
            break;
        case FilterReceived:
            if (!isReceiveTx(row.type)) return false;
            break;
        case FilterMined:
            if (!isMinedTx(row.type)) return false;
            break;
        case FilterChat:
            if (chatTxids.count(row.txid) == 0) return false;
            break;
        default:
            break;
    }
    // The view may span a fixed-size text buffer, so it is cut at the first NUL: "abc" followed by
    // zero bytes searches for "abc". Without a NUL, find returns npos and the whole view is used.
    const std::string needle(search.substr(0, search.find('\0')));
    if (needle.empty()) return true;
    // Merged rows can also be found by a part of the word "shielded", such as "shield", in any
    // case. This word is fixed and does not follow the user's language.
    return util::containsIgnoreCase(row.address, needle) || util::containsIgnoreCase(row.txid, needle) ||
           util::containsIgnoreCase(row.memo, needle) || (row.merged && util::containsIgnoreCase("shielded", needle));
}

std::string TransactionCounterpartText(const std::string& address, bool recipientPending, int chars) {
    // The pending flag is tested first, so the text replaces the address even if one is present.
    if (recipientPending) return tr("tx_recipient_not_known");
    return chars > 0 ? util::truncateMiddle(address, chars) : address;
}

}  // namespace zentara::ui
