#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "wallet/lite_wallet_snapshot.h"

// The light wallet's own sends as its history tells of them after the broadcast: one whose status
// was not known, once it is mined, and any that left the mempool unmined (its coins back, or
// spent by another transaction), each told once; one an earlier run told of is not told again. Plain logic; the App turns the events into alerts.
namespace zentara::wallet {

struct LiteSendEvent {
    // Expired: its coins are back. Replaced: it expired, but a mined transaction (`replacedBy`)
    // spent its inputs, so nothing came back.
    enum class Kind { Mined, Expired, Replaced };
    Kind kind = Kind::Mined;
    std::string txid;
    std::uint64_t mottis = 0;  // what left the wallet (mined), or came back (expired), the fee included
    std::string replacedBy;
};

class LiteSendWatch {
public:
    // A send whose broadcast left its fate open: told once the history shows it mined.
    void follow(const std::string& txid);
    // What the history `transactions` tells since the last look. A send the history itself marks
    // as not known is followed too (a console's send, or one this run heard of no other way).
    std::vector<LiteSendEvent> observe(const std::vector<LiteMappedTransaction>& transactions);
    // Another wallet: nothing it did is followed or told.
    void clear();
    bool following(const std::string& txid) const { return followed_.count(txid) > 0; }

private:
    std::unordered_set<std::string> followed_;
    std::unordered_set<std::string> toldExpired_;
};

}  // namespace zentara::wallet
