/*
 * Flattens the parts of one light refresh into a single wallet snapshot, together with a verdict
 * on how much of it could be used. Each part is copied behind its own presence flag, so a refresh
 * in which some steps failed still brings what the others read. Nothing is kept between calls: the
 * result depends on the bundle alone, and merging it with an earlier snapshot is left to the
 * caller.
 */
#include "wallet/lite_wallet_snapshot.h"

namespace zentara::wallet {

// A part that is absent leaves its flag and its fields as the new snapshot had them, so a reader
// must test the flag before trusting a zero or an empty list.
LiteStateMapping mapLiteRefreshBundle(const LiteRefreshResult& result) {
    const LiteRefreshBundle& bundle = result.bundle;
    LiteStateMapping mapping;
    LiteWalletSnapshot& s = mapping.snapshot;
    s.bundleComplete = bundle.complete;
    s.succeededSteps = bundle.succeededSteps;
    bool any = false;
    if (bundle.hasInfo) {
        s.hasInfo = any = true;
        s.chainName = bundle.info.chainName;
        s.version = bundle.info.version;
        s.vendor = bundle.info.vendor;
        s.latestBlockHeight = bundle.info.latestBlockHeight;
        s.difficulty = bundle.info.difficulty;
        s.longestChain = bundle.info.longestChain;
        s.notarized = bundle.info.notarized;
    }
    if (bundle.hasHeight) {
        s.hasHeight = any = true;
        s.height = bundle.height;
    }
    if (bundle.hasBalance) {
        s.hasBalances = any = true;
        s.transparentBalance = bundle.balance.transparentBalance;
        s.shieldedBalance = bundle.balance.shieldedBalance;
        s.unconfirmedBalance = bundle.balance.unconfirmedBalance;
        s.verifiedShieldedBalance = bundle.balance.verifiedShieldedBalance;
        s.spendableShieldedBalance = bundle.balance.spendableShieldedBalance;
        // The unconfirmed balance stays out of the total: 5 transparent, 7 shielded and 2
        // unconfirmed give 12.
        s.totalBalance = s.transparentBalance + s.shieldedBalance;
        s.verifiedByAddressKnown = bundle.balance.perAddressKnown;
        s.verifiedByAddress = bundle.balance.verifiedByAddress;
    }
    if (bundle.hasAddresses) {
        s.hasAddresses = any = true;
        // The second value tells the address type, 0 for shielded and 1 for transparent; shielded
        // ones come first in the list.
        for (const auto& a : bundle.addresses.shieldedAddresses) s.addresses.push_back({a, 0, false, false});
        for (const auto& a : bundle.addresses.transparentAddresses) s.addresses.push_back({a, 1, false, false});
    }
    if (bundle.hasNotes) {
        s.hasNotes = any = true;
        for (const auto* list : {&bundle.notes.unspentNotes, &bundle.notes.utxos, &bundle.notes.pendingNotes,
                                 &bundle.notes.pendingUtxos}) {
            s.notes.insert(s.notes.end(), list->begin(), list->end());
        }
    }
    if (bundle.hasList) {
        s.hasTransactions = any = true;
        for (const auto& tx : bundle.transactions) {
            LiteMappedTransaction row;
            row.txid = tx.txid;
            row.datetime = tx.datetime;
            row.blockHeight = tx.blockHeight;
            row.unconfirmed = tx.unconfirmed;
            row.address = tx.address;
            row.amount = tx.amount;
            row.memo = tx.memo;
            row.position = tx.position;
            const auto kind = static_cast<std::int32_t>(tx.kind);
            // A kind outside 0 to 2 is shown as 0, so that readers of the row meet known values
            // only. The fee test below looks at the transaction's own kind, not at this one.
            row.kind = kind >= 0 && kind <= 2 ? kind : 0;
            row.signedAmount =
                row.kind == static_cast<std::int32_t>(LiteTransactionKind::Send) ? -tx.amount : tx.amount;
            row.outgoing = tx.outgoing;
            row.spentAmount = tx.spentAmount;
            row.fullTxRead = tx.fullTxRead;
            row.sendState = tx.sendState;
            row.replacedBy = tx.replacedBy;
            row.expiredEarlier = tx.expiredEarlier;
            // What left the wallet beyond what its recipients got went to the network.
            if (tx.kind == LiteTransactionKind::Send && !tx.outgoing.empty() && tx.spentAmount &&
                -*tx.spentAmount > tx.amount) {
                // The spent amount is negative for a send: -1100 spent with 1000 received by
                // others gives a fee of 100. With -1000 the test fails and the fee stays unset.
                row.fee = -*tx.spentAmount - tx.amount;
            }
            s.transactions.push_back(std::move(row));
        }
    }
    if (bundle.hasSyncStatus) {
        s.hasSync = any = true;
        s.syncedBlocks = bundle.syncStatus.syncedBlocks;
        s.totalBlocks = bundle.syncStatus.totalBlocks;
        s.syncProgress = bundle.syncStatus.progress;
        s.syncComplete = bundle.syncStatus.complete;
    }
    // One part is enough for success; an incomplete bundle then adds an issue but no error text.
    // Only a bundle without any part sets the error.
    if (any) {
        mapping.ok = true;
        if (!bundle.complete) {
            mapping.issues.push_back({LiteMappingIssueKind::IncompleteBundle, "lite refresh bundle is partial"});
        }
    } else {
        mapping.issues.push_back({LiteMappingIssueKind::EmptyBundle, "lite refresh bundle has no mappable fields"});
        mapping.error = mapping.issues.back().message;
    }
    return mapping;
}

}  // namespace zentara::wallet
