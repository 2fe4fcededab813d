#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "chat/memo_format.h"
#include "util/format/amount_text.h"

// What the chat reads from the full node's replies, apart from the jobs that make the calls.
namespace zentara::chat {

// A chat transaction costs the network fee, so a smaller note cannot carry one.
inline constexpr std::int64_t kChatNoteMinimumMottis = util::kNetworkFeeMottis;

struct ChatNoteCount {
    bool ok = false;            // the reply was a list of notes
    int usable = 0;             // unlocked notes worth at least the minimum
    int verified = 0;           // of those, the ones with enough confirmations
    std::int64_t verifiedMottis = 0;
};

// Counts the notes of a `z_listunspent` reply (asked with 0 minimum confirmations).
// Confirmations are "rawconfirmations" when that is an integer, else "confirmations": the
// raw figure is the plain block count, which is what decides whether a note can be spent.
ChatNoteCount countChatNotes(const nlohmann::json& reply, int minimumConfirmations,
                             std::int64_t minimumMottis = kChatNoteMinimumMottis);

struct ReceivedChatMemos {
    std::vector<TransactionMemos> transactions;  // in the order of their first note
    int memoNotes = 0;                           // notes with both a txid and a memo
};

// Groups the memo notes of a `z_listreceivedbyaddress` reply by transaction. A note's
// position is the first of "position", "outputIndex" and "outindex" that is a
// non-negative integer, else its index in the reply.
ReceivedChatMemos collectReceivedChatMemos(const nlohmann::json& reply);

}  // namespace zentara::chat
