/*
 * Works out the card from the form's flags and result text, and rewrites those fields when the
 * matching history row tells something else. The kind is never stored: SendCardKindOf derives it
 * anew on each call, so the fields FollowSendCard sets must read back as the kind it chose.
 */
#include "ui/pages/send_card.h"

#include <algorithm>

#include "i18n/i18n.h"

namespace zentara::ui {

namespace {

SendCardKind kindOfRow(const TransactionInfo& row) {
    switch (row.sendState) {
        case TxSendState::Expired:
            return SendCardKind::Expired;
        case TxSendState::StatusUnknown:
            return SendCardKind::NotKnown;
        case TxSendState::Normal:
            break;
    }
    // Confirmations count only for a row in the normal state; the expired and unknown states have
    // returned above whatever the count is.
    return row.confirmations > 0 ? SendCardKind::Mined : SendCardKind::Sent;
}

const char* textOf(SendCardKind kind) {
    switch (kind) {
        case SendCardKind::Mined:
            return "send_tx_mined";
        case SendCardKind::NotKnown:
            return "send_status_unconfirmed";
        case SendCardKind::Expired:
            return "send_tx_expired";
        default:
            return "send_tx_sent";
    }
}

bool followsRows(SendCardKind kind) {
    return kind == SendCardKind::Sent || kind == SendCardKind::Mined || kind == SendCardKind::NotKnown ||
           kind == SendCardKind::Expired;
}

}  // namespace

SendCardKind SendCardKindOf(const SendFormState& form) {
    // Tested first, so a result still held from an earlier send does not show while a new one is
    // being made.
    if (form.sendInFlight) return SendCardKind::InFlight;
    // An empty text means no card, whatever the flags below still hold.
    if (form.resultText.empty()) return SendCardKind::None;
    if (form.lastSendExpired) return SendCardKind::Expired;
    if (form.lastSendUnknown) return SendCardKind::NotKnown;
    if (form.lastSendOk) return form.lastSendMined ? SendCardKind::Mined : SendCardKind::Sent;
    return SendCardKind::Failed;
}

bool FollowSendCard(SendFormState& form, const std::vector<TransactionInfo>& rows, double now) {
    const SendCardKind shown = SendCardKindOf(form);
    // A failed or in-flight card has no row to follow, and an empty id must not be matched against
    // rows.
    if (!followsRows(shown) || form.lastTxid.empty()) return false;
    // A shielding move lists a send and a receipt under one id: the send tells its fate.
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const TransactionInfo& tx) {
        return tx.txid == form.lastTxid && isOutgoingTx(tx.type);
    });
    if (row == rows.end()) return false;
    const SendCardKind follows = kindOfRow(*row);
    // Leaving here keeps resultTime as it was; otherwise repeated calls would keep restarting the
    // card's time.
    if (follows == shown) return false;
    // All four flags are set from the one kind, so none is left from the old state. Going from
    // sent to mined gives ok and mined true, unknown and expired false.
    form.lastSendOk = follows == SendCardKind::Sent || follows == SendCardKind::Mined;
    form.lastSendMined = follows == SendCardKind::Mined;
    form.lastSendUnknown = follows == SendCardKind::NotKnown;
    form.lastSendExpired = follows == SendCardKind::Expired;
    form.resultText = tr(textOf(follows));
    form.resultTime = now;
    return true;
}

void DismissSendCard(SendFormState& form) {
    // The empty text hides the card, and the empty id stops FollowSendCard from changing it again.
    form.resultText.clear();
    form.lastTxid.clear();
    form.lastSendUnknown = false;
    form.lastSendExpired = false;
    form.lastSendMined = false;
    form.resultTime = 0;
}

}  // namespace zentara::ui
