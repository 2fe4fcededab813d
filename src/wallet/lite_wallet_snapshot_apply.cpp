// How a light wallet snapshot is written into the wallet picture the pages draw.
#include <algorithm>
#include <unordered_map>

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

}  // namespace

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
        state.transactions.clear();
        const std::uint64_t reference = hasSync ? totalBlocks : 0;
        for (const auto& tx : transactions) {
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
            state.transactions.push_back(std::move(row));
        }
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
