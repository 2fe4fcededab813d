#include "wallet/lite_send_watch.h"

#include <algorithm>

namespace zentara::wallet {

namespace {

bool isSend(const LiteMappedTransaction& tx) { return tx.kind == static_cast<std::int32_t>(LiteTransactionKind::Send); }

// All that left the wallet: the entry's own amount when it has one (the fee included), else its
// payments and its fee.
std::uint64_t leftTheWallet(const LiteMappedTransaction& tx) {
    const std::int64_t spent = tx.spentAmount ? -*tx.spentAmount : tx.amount + tx.fee;
    return spent > 0 ? static_cast<std::uint64_t>(spent) : 0;
}

}  // namespace

void LiteSendWatch::follow(const std::string& txid) {
    if (!txid.empty()) followed_.insert(txid);
}

std::vector<LiteSendEvent> LiteSendWatch::observe(const std::vector<LiteMappedTransaction>& transactions) {
    std::vector<LiteSendEvent> events;
    for (const LiteMappedTransaction& tx : transactions) {
        if (!isSend(tx)) continue;
        if (tx.sendState == TxSendState::StatusUnknown) follow(tx.txid);
        if (tx.sendState == TxSendState::Expired && toldExpired_.insert(tx.txid).second) {
            followed_.erase(tx.txid);
            events.push_back({LiteSendEvent::Kind::Expired, tx.txid, leftTheWallet(tx)});
        }
    }
    for (auto it = followed_.begin(); it != followed_.end();) {
        const auto mined = std::find_if(transactions.begin(), transactions.end(), [&](const LiteMappedTransaction& tx) {
            return tx.txid == *it && isSend(tx) && !tx.unconfirmed && tx.sendState == TxSendState::Normal;
        });
        if (mined == transactions.end()) {
            ++it;
            continue;
        }
        events.push_back({LiteSendEvent::Kind::Mined, *it, leftTheWallet(*mined)});
        it = followed_.erase(it);
    }
    return events;
}

void LiteSendWatch::clear() {
    followed_.clear();
    toldExpired_.clear();
}

}  // namespace zentara::wallet
