#pragma once

#include <cstdint>
#include <string>

#include "lightlib/lightwallet/config.h"

// What a refusal of the light library's send means. The library words its refusals for a
// console (mottis, "Amount(...)", its own confirmation note); the program shows them to a user,
// so it reads them here into what they say and words them itself.
namespace zentara::wallet {

// The confirmation from which received funds can be spent: the library spends a note with its
// witness at the anchor, which stays this many blocks behind the last scanned block, plus one.
inline constexpr int kLiteSpendConfirmations = static_cast<int>(lightclient::kSpendConfirmations);

enum class LiteSendRefusal {
    Other,              // anything else; `text` holds the library's words
    InsufficientFunds,  // `have` and `need` in mottis (need: amount and fee)
    Locked,             // the spending keys are sealed
    NotScanned,         // no block scanned yet
    MemoTooLong,
    InvalidRecipient,
    InvalidAmount,      // an amount or a fee outside what can be sent
    PendingElsewhere,   // the same payment is still followed from another address
};

struct LiteSendError {
    LiteSendRefusal kind = LiteSendRefusal::Other;
    std::uint64_t have = 0;
    std::uint64_t need = 0;
    std::string text;
};

LiteSendError classifyLiteSendError(const std::string& text);

// Whether the network refused a broadcast send for its shielded requirements (an anchor the
// chain never had, or a note it has seen spent): the wallet's view of the chain may be wrong,
// which a rescan mends. The refusal reaches the library from the light server in the node's
// words ("bad-txns-shielded-requirements-not-met").
bool refusedForTheChainView(const std::string& text);

}  // namespace zentara::wallet
