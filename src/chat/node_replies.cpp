/*
 * Reads two kinds of note lists from the node's JSON replies. countChatNotes works out how many
 * notes could pay for a chat transaction, and collectReceivedChatMemos groups memos by transaction
 * in the form extractChatMessages takes. Both tolerate loosely shaped input: the small readers
 * fall back to a default for a missing or mistyped member, and entries that are not objects are
 * skipped.
 */
#include "chat/node_replies.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "util/format/amount_text.h"

namespace zentara::chat {

namespace {

using nlohmann::json;

std::int64_t toMottis(const json& amount) {
    if (!amount.is_number()) {
        return 0;
    }
    // A decimal amount is seldom exact as a double, so a product may land just under the whole
    // number, and a plain cast would then lose one unit.
    const double mottis = std::round(amount.get<double>() * static_cast<double>(util::kMottisPerCoin));
    // Anything beyond the coin's supply is no note of ours; keep the conversion defined.
    if (!(mottis > -9.0e18 && mottis < 9.0e18)) {
        return 0;
    }
    return static_cast<std::int64_t>(mottis);
}

std::int64_t integerOr(const json& object, const char* key, std::int64_t fallback) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) {
        return fallback;
    }
    // Unsigned values above the int64 maximum are clamped to it, so they cannot turn negative.
    return it->is_number_unsigned() ? static_cast<std::int64_t>(std::min<std::uint64_t>(it->get<std::uint64_t>(), std::numeric_limits<std::int64_t>::max()))
                                    : it->get<std::int64_t>();
}

std::string stringOr(const json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

ChatNoteCount countChatNotes(const json& reply, int minimumConfirmations, std::int64_t minimumMottis) {
    ChatNoteCount count;
    if (!reply.is_array()) {
        return count;
    }
    for (const auto& note : reply) {
        if (!note.is_object()) {
            continue;
        }
        // Only a boolean true excludes the note; a missing or mistyped "locked" counts as
        // unlocked.
        if (const auto locked = note.find("locked"); locked != note.end() && locked->is_boolean() && locked->get<bool>()) {
            continue;
        }
        const auto amount = note.find("amount");
        const std::int64_t value = amount == note.end() ? 0 : toMottis(*amount);
        if (value < minimumMottis) {
            continue;
        }
        ++count.usable;
        const std::int64_t confirmations = integerOr(note, "rawconfirmations", integerOr(note, "confirmations", 0));
        if (confirmations >= minimumConfirmations) {
            ++count.verified;
            count.verifiedMottis += value;
        }
    }
    // Set after the loop, so an empty list is ok with zero counts, unlike a reply that is not a
    // list.
    count.ok = true;
    return count;
}

ReceivedChatMemos collectReceivedChatMemos(const json& reply) {
    ReceivedChatMemos result;
    if (!reply.is_array()) {
        return result;
    }
    std::unordered_map<std::string, std::size_t> slots;
    for (std::size_t i = 0; i < reply.size(); ++i) {
        const json& note = reply[i];
        if (!note.is_object()) {
            continue;
        }
        std::string txid = stringOr(note, "txid");
        std::string memo = stringOr(note, "memoStr");
        if (txid.empty() || memo.empty()) {
            continue;
        }
        ++result.memoNotes;
        std::uint64_t position = i;
        for (const char* key : {"position", "outputIndex", "outindex"}) {
            // The fallback of -1 makes absent and negative members look alike: "position" -1 with
            // "outputIndex" 2 gives 2.
            const std::int64_t value = integerOr(note, key, -1);
            if (value >= 0) {
                position = static_cast<std::uint64_t>(value);
                break;
            }
        }
        // The map holds indexes because growing the vector would invalidate pointers into it.
        // try_emplace copies txid for the key, so the string can still be moved below.
        const auto [slot, added] = slots.try_emplace(txid, result.transactions.size());
        if (added) {
            result.transactions.push_back({std::move(txid), {}});
        }
        result.transactions[slot->second].memos.push_back({position, std::move(memo)});
    }
    return result;
}

}  // namespace zentara::chat
