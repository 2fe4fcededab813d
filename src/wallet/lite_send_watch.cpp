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

// Tells, once, each id of `ids` that the history shows as a mined send, and forgets it.
void tellMined(std::unordered_set<std::string>& ids, const std::vector<LiteMappedTransaction>& transactions,
               std::vector<LiteSendEvent>& events) {
    for (auto it = ids.begin(); it != ids.end();) {
        const auto mined = std::find_if(transactions.begin(), transactions.end(), [&](const LiteMappedTransaction& tx) {
            return tx.txid == *it && isSend(tx) && !tx.unconfirmed && tx.sendState == TxSendState::Normal;
        });
        if (mined == transactions.end()) {
            ++it;
            continue;
        }
        events.push_back({LiteSendEvent::Kind::Mined, *it, leftTheWallet(*mined), {}});
        it = ids.erase(it);
    }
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
            if (tx.expiredEarlier) continue;
            if (tx.replacedBy.empty()) {
                events.push_back({LiteSendEvent::Kind::Expired, tx.txid, leftTheWallet(tx), {}});
            } else {
                events.push_back({LiteSendEvent::Kind::Replaced, tx.txid, 0, tx.replacedBy});
            }
        }
    }
    // One told expired that a block holds after all (a server that kept to no expiry height):
    // it went, and is told so once.
    tellMined(toldExpired_, transactions, events);
    tellMined(followed_, transactions, events);
    return events;
}

void LiteSendWatch::clear() {
    followed_.clear();
    toldExpired_.clear();
}

}  // namespace zentara::wallet
