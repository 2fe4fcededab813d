// How a light wallet snapshot is written into the wallet picture the pages draw.
#include <algorithm>
#include <chrono>
#include <unordered_map>
#include <unordered_set>

#include "model/wallet_state.h"
#include "util/format/amount_text.h"
#include "wallet/lite_wallet_snapshot.h"

namespace zentara::wallet {

namespace {

std::int32_t confirmationsOf(const LiteMappedTransaction& tx, std::uint64_t referenceHeight) {
    if (tx.unconfirmed) return 0;
    if (tx.blockHeight && referenceHeight != 0) {
        const std::int64_t c = static_cast<std::int64_t>(referenceHeight) - *tx.blockHeight + 1;
        return c < 0 ? 0 : static_cast<std::int32_t>(c);
    }
    return 1;
}

TransactionInfo plainRow(const LiteMappedTransaction& tx, std::uint64_t reference) {
    TransactionInfo row;
    row.txid = tx.txid;
    if (tx.kind == static_cast<std::int32_t>(LiteTransactionKind::Send)) {
        row.type = kTxSend;
    } else if (tx.kind == static_cast<std::int32_t>(LiteTransactionKind::Receive)) {
        row.type = kTxReceive;
    } else {
        row.type = tx.signedAmount < 0 ? kTxSend : kTxReceive;
    }
    // Signed as the node lists them: the pages colour, sign and total by it.
    row.amount = util::mottisToCoins(tx.signedAmount);
    row.time = tx.datetime;
    row.address = tx.address;
    row.memo = tx.memo;
    if (isSendTx(row.type) && row.address.empty() && !tx.outgoing.empty()) {
        row.address = tx.outgoing.front().address;
        if (row.memo.empty()) row.memo = tx.outgoing.front().memo;
    }
    row.confirmations = confirmationsOf(tx, reference);
    row.fee = util::mottisToCoins(tx.fee);
    return row;
}

// The send `send` of a transfer to the wallet's own addresses, with the receipts of the same
// transaction (`back`), as one row. Nothing left the wallet but the fee: what the send took out
// beyond the receipts. What was moved is what came back as receipts and as own payments the list
// names (those with a text memo), or, when the wallet counted all of it as change (a shield takes
// a note along when it has one), what this run's send or shield asked for, or else the single
// note the transaction made.
TransactionInfo selfRow(const LiteWalletSnapshot& snapshot, const LiteMappedTransaction& send,
                        const std::vector<const LiteMappedTransaction*>& back, std::uint64_t reference) {
    TransactionInfo row;
    row.txid = send.txid;
    row.type = kTxSelf;
    row.time = send.datetime;
    row.confirmations = confirmationsOf(send, reference);
    std::int64_t moved = 0;
    std::int64_t received = 0;
    for (const LiteMappedTransaction* receipt : back) {
        moved += receipt->amount;
        received += receipt->amount;
        if (row.address.empty()) row.address = receipt->address;
        if (row.memo.empty()) row.memo = receipt->memo;
        row.time = std::max(row.time, receipt->datetime);
        row.confirmations = std::max(row.confirmations, confirmationsOf(*receipt, reference));
    }
    for (const LiteOutgoingMetadata& paid : send.outgoing) {
        const bool listed = std::any_of(back.begin(), back.end(), [&](const LiteMappedTransaction* receipt) {
            return receipt->address == paid.address && receipt->amount == paid.value;
        });
        if (listed) continue;
        moved += paid.value;
        if (row.address.empty()) row.address = paid.address;
        if (row.memo.empty()) row.memo = paid.memo;
    }
    if (moved == 0) {
        for (const LiteSentPayment& paid : snapshot.sentPayments) {
            if (paid.txid != send.txid) continue;
            moved += static_cast<std::int64_t>(paid.value);
            if (row.address.empty()) row.address = paid.address;
        }
    }
    if (snapshot.hasNotes && (moved == 0 || row.address.empty())) {
        // Several notes may be the move and its change, which the list cannot tell apart: then
        // only the address is known, when they share one.
        const LiteNote* made = nullptr;
        int count = 0;
        bool oneAddress = true;
        for (const LiteNote& note : snapshot.notes) {
            if (note.txid != send.txid) continue;
            oneAddress = oneAddress && (!made || made->address == note.address);
            made = &note;
            ++count;
        }
        if (count == 1 && moved == 0) moved = static_cast<std::int64_t>(made->value);
        if (made && oneAddress && row.address.empty()) row.address = made->address;
    }
    row.amount = util::mottisToCoins(moved);
    if (send.spentAmount && -(*send.spentAmount + received) > 0) {
        row.fee = util::mottisToCoins(-(*send.spentAmount + received));
    } else {
        row.fee = util::mottisToCoins(send.fee);
    }
    return row;
}

// A send whose full transaction the light library has not read: its outgoing list names none of
// its payments yet, so where the coins went is not known, only that they left the wallet, the
// fee among them. What came back to the wallet's own addresses in it (`back`) is taken off.
TransactionInfo unreadSendRow(const LiteMappedTransaction& send, const std::vector<const LiteMappedTransaction*>& back,
                              std::uint64_t reference) {
    TransactionInfo row;
    row.txid = send.txid;
    row.type = kTxSend;
    row.time = send.datetime;
    row.confirmations = confirmationsOf(send, reference);
    row.recipientPending = true;
    std::int64_t left = send.spentAmount ? -*send.spentAmount : send.amount;
    for (const LiteMappedTransaction* receipt : back) {
        left -= receipt->amount;
        row.time = std::max(row.time, receipt->datetime);
        row.confirmations = std::max(row.confirmations, confirmationsOf(*receipt, reference));
    }
    row.amount = -util::mottisToCoins(std::max<std::int64_t>(left, 0));
    return row;
}

}  // namespace

std::vector<TransactionInfo> liteTransactionRows(const LiteWalletSnapshot& snapshot,
                                                 const std::vector<std::string>& own) {
    const std::unordered_set<std::string> mine(own.begin(), own.end());
    // Confirmations count from the last block the wallet scanned: a tip the server names may
    // never come (a server that names one above its chain), and a block not scanned confirms
    // nothing the wallet has seen.
    // The sync's position is read after the list, the height before it: the later of the two
    // has seen every block the list has.
    std::uint64_t reference = snapshot.hasSync ? snapshot.syncedBlocks : 0;
    if (snapshot.hasHeight && snapshot.height > 0) {
        reference = std::max(reference, static_cast<std::uint64_t>(snapshot.height));
    }
    const auto& txs = snapshot.transactions;
    std::unordered_map<std::string, std::vector<std::size_t>> byTxid;
    for (std::size_t i = 0; i < txs.size(); ++i) byTxid[txs[i].txid].push_back(i);
    std::vector<bool> taken(txs.size(), false);
    std::vector<TransactionInfo> rows;
    rows.reserve(txs.size());
    for (std::size_t i = 0; i < txs.size(); ++i) {
        if (taken[i]) continue;
        const LiteMappedTransaction& tx = txs[i];
        taken[i] = true;
        const bool send = tx.kind == static_cast<std::int32_t>(LiteTransactionKind::Send);
        const bool toOthers = std::any_of(tx.outgoing.begin(), tx.outgoing.end(),
                                          [&](const LiteOutgoingMetadata& paid) { return !mine.count(paid.address); });
        const auto isReceipt = [&](std::size_t j) {
            return txs[j].kind == static_cast<std::int32_t>(LiteTransactionKind::Receive);
        };
        if (!send || (toOthers && tx.fullTxRead)) {
            TransactionInfo row = plainRow(tx, reference);
            if (send && tx.spentAmount) {
                // The same transaction's payments to the wallet's own addresses are its receipts'
                // rows, never a part of the fee.
                std::int64_t fee = -*tx.spentAmount - tx.amount;
                for (std::size_t j : byTxid[tx.txid]) {
                    if (isReceipt(j)) fee -= txs[j].amount;
                }
                row.fee = util::mottisToCoins(std::max<std::int64_t>(fee, 0));
            }
            row.sendState = tx.sendState;
            rows.push_back(std::move(row));
            continue;
        }
        std::vector<const LiteMappedTransaction*> back;
        for (std::size_t j : byTxid[tx.txid]) {
            if (taken[j] || !isReceipt(j)) continue;
            taken[j] = true;
            back.push_back(&txs[j]);
        }
        // Only a send read whole is known to have paid nobody else.
        rows.push_back(tx.fullTxRead ? selfRow(snapshot, tx, back, reference) : unreadSendRow(tx, back, reference));
        rows.back().sendState = tx.sendState;
    }
    return rows;
}

void LiteWalletSnapshot::applyTo(WalletState& state) const {
    if (hasBalances) {
        state.shieldedBalance = util::mottisToCoins(shieldedBalance);
        state.transparentBalance = util::mottisToCoins(transparentBalance);
        state.totalBalance = util::mottisToCoins(totalBalance);
        state.unconfirmedBalance = util::mottisToCoins(unconfirmedBalance);
        state.shieldedConfirmed = state.shieldedBalance;
        state.transparentConfirmed = state.transparentBalance;
        state.totalConfirmed = state.totalBalance;
    }
    if (hasAddresses) {
        std::unordered_map<std::string, std::uint64_t> noteSums;
        std::unordered_map<std::string, double> previous;
        std::unordered_map<std::string, double> previousSpendable;
        for (const auto& row : state.addresses) previousSpendable[row.address] = row.spendable;
        if (hasNotes) {
            for (const auto& note : notes) {
                if (!note.spent && !note.unconfirmedSpent && !note.pending) noteSums[note.address] += note.value;
            }
            // What is on its way to an address counts in its row as it does in the total: the
            // change of a send not yet mined stays with its address, not nowhere.
            if (hasBalances && verifiedByAddressKnown) {
                for (const auto& entry : verifiedByAddress) {
                    if (entry.unconfirmed > 0) noteSums[entry.address] += entry.unconfirmed;
                }
            }
        } else {
            for (const auto& row : state.addresses) previous[row.address] = row.balance;
        }
        // What a send can take now: shielded notes the library counts as verified (deep enough
        // below the tip for the anchor a send uses), never the ones still confirming. Without
        // the balance reply's list, the notes' own spendable marks stand in (one block stricter).
        std::unordered_map<std::string, std::uint64_t> verified;
        const bool verifiedKnown = (hasBalances && verifiedByAddressKnown) || hasNotes;
        if (hasBalances && verifiedByAddressKnown) {
            for (const auto& entry : verifiedByAddress) verified[entry.address] += entry.verified;
        } else if (hasNotes) {
            for (const auto& note : notes) {
                if (note.kind == LiteNoteKind::UnspentNote && note.spendable && !note.spent && !note.unconfirmedSpent &&
                    !note.pending) {
                    verified[note.address] += note.value;
                }
            }
        }
        state.addresses.clear();
        state.shieldedAddresses.clear();
        state.transparentAddresses.clear();
        for (const auto& a : addresses) {
            AddressInfo row;
            row.address = a.address;
            row.type = a.type == 0 ? "shielded" : "transparent";
            row.isMine = a.isMineKnown ? a.isMine : true;
            if (auto it = noteSums.find(a.address); it != noteSums.end()) {
                row.balance = util::mottisToCoins(it->second);
            } else if (auto p = previous.find(a.address); p != previous.end()) {
                row.balance = p->second;
            }
            if (a.type != 0) {
                row.spendable = row.balance;  // a transparent output can be spent as soon as it is mined
            } else if (verifiedKnown) {
                const auto it = verified.find(a.address);
                row.spendable = std::min(row.balance, it == verified.end() ? 0.0 : util::mottisToCoins(it->second));
            } else if (auto p = previousSpendable.find(a.address); p != previousSpendable.end()) {
                row.spendable = std::min(row.balance, p->second);
            }
            (a.type == 0 ? state.shieldedAddresses : state.transparentAddresses).push_back(row);
            state.addresses.push_back(std::move(row));
        }
    }
    if (hasTransactions) {
        std::vector<std::string> own;
        for (const AddressInfo& row : state.addresses) own.push_back(row.address);
        std::vector<TransactionInfo> rows = liteTransactionRows(*this, own);
        // A row that changes in place (mined, expired) is a change of the list for whoever counts it.
        const auto same = [](const TransactionInfo& a, const TransactionInfo& b) {
            return a.txid == b.txid && a.type == b.type && a.confirmations == b.confirmations &&
                   a.sendState == b.sendState && a.amount == b.amount;
        };
        if (!std::equal(rows.begin(), rows.end(), state.transactions.begin(), state.transactions.end(), same)) {
            const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
            state.transactionsUpdatedAt = std::max<std::int64_t>(now, state.transactionsUpdatedAt + 1);
        }
        state.transactions = std::move(rows);
    }
    if (!hasSync && hasHeight && height > 0) {
        // The server's tip is not known (it did not answer): the wallet's own height is the
        // block it stands on.
        state.blocks = static_cast<std::int32_t>(height);
    }
    if (hasSync) {
        state.blocks = static_cast<std::int32_t>(static_cast<std::uint32_t>(syncedBlocks));
        state.longestChain = static_cast<std::int32_t>(static_cast<std::uint32_t>(totalBlocks));
        state.verificationProgress = syncProgress;
        state.syncing = !syncComplete;
    }
    if (hasEncryption) {
        state.encrypted = encrypted;
        state.locked = locked;
    }
    if (hasServerCheck) {
        state.connecting = !serverReachable;
        state.warmupText = serverReachable ? std::string() : std::string(kLiteServerUnreachableText);
    }
}

}  // namespace zentara::wallet
