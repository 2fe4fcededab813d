/*
 * Keeps the chat messages in a vector, with a set of dedup keys beside it that turns repeats away
 * and a map that remembers the first peer key seen in a conversation. Inserting, removing and
 * clearing must keep the three in step, or a message could be refused though it is gone. The
 * revision only grows, even when the list is cleared, so a reader can compare it to notice a
 * change.
 */
#include "chat/chat_message.h"

#include <algorithm>
#include <tuple>

#include <sodium.h>

#include "chat/utf8_repair.h"

namespace zentara::chat {

// The position is written as plain digits, so the last colon splits the key: txid "ab" at position
// 3 gives "ab:3", and no other pair gives the same.
std::string dedupKey(const std::string& txid, std::uint64_t position) {
    return txid + ":" + std::to_string(position);
}

void wipeMessageBody(ChatMessage& message) {
    sodium_memzero(message.body.data(), message.body.size());
    message.body.clear();
}

void wipeMessageBodies(std::vector<ChatMessage>& messages) {
    for (auto& message : messages) {
        wipeMessageBody(message);
    }
}

void repairMessageText(ChatMessage& message) {
    for (std::string* field : {&message.txid, &message.conversationId, &message.peerAddress,
                               &message.peerPublicKeyHex, &message.body}) {
        if (!isValidUtf8(*field)) {
            std::string repaired = replaceInvalidUtf8(*field);
            // The old bytes may be decrypted text, so they are zeroed before the assignment lets
            // their buffer go.
            sodium_memzero(field->data(), field->size());
            *field = std::move(repaired);
        }
    }
}

ChatMessageList::~ChatMessageList() { wipeMessageBodies(messages_); }

bool ChatMessageList::insert(const ChatMessage& message) {
    if (!keys_.insert(dedupKey(message)).second) {
        return false;
    }
    messages_.push_back(message);
    if (!message.peerPublicKeyHex.empty()) {
        // try_emplace leaves an existing entry alone: after a first message with key "k1", one
        // with "k2" does not move the pin.
        peer_keys_.try_emplace(message.conversationId, message.peerPublicKeyHex);
    }
    ++revision_;
    return true;
}

// The pointer leads into the vector, so it holds only until the next insert or removal.
ChatMessage* ChatMessageList::setDeliveryState(const std::string& txid, ChatDeliveryState state) {
    const auto it = std::find_if(messages_.begin(), messages_.end(),
                                 [&](const ChatMessage& m) { return m.txid == txid; });
    if (it == messages_.end()) {
        return nullptr;
    }
    it->delivery = state;
    ++revision_;
    return &*it;
}

int ChatMessageList::unreadCount(const ConversationFilter& excluded, const LastReadTime& lastReadTime) const {
    int count = 0;
    for (const auto& message : messages_) {
        if (message.direction != ChatDirection::Incoming) {
            continue;
        }
        if (excluded && excluded(message.conversationId)) {
            continue;
        }
        // Strictly newer: with a last-read time of 100, a message at 100 counts as read and one at
        // 101 as unread.
        if (message.timestamp > lastReadTime(message.conversationId)) {
            ++count;
        }
    }
    return count;
}

void ChatMessageList::clear() {
    wipeMessageBodies(messages_);
    messages_.clear();
    keys_.clear();
    peer_keys_.clear();
    ++revision_;
}

std::vector<ChatMessage> ChatMessageList::removeConversation(const std::string& conversationId) {
    std::vector<ChatMessage> removed;
    std::vector<ChatMessage> kept;
    kept.reserve(messages_.size());
    for (auto& message : messages_) {
        if (message.conversationId == conversationId) {
            // The key is built from the txid, so it must be erased before the move below takes the
            // txid away.
            keys_.erase(dedupKey(message));
            removed.push_back(std::move(message));
        } else {
            kept.push_back(std::move(message));
        }
    }
    messages_ = std::move(kept);
    if (!removed.empty()) {
        // With the pin gone, the next message that carries a key pins the conversation anew.
        peer_keys_.erase(conversationId);
        ++revision_;
    }
    return removed;
}

std::vector<std::string> ChatMessageList::conversationIds() const {
    std::vector<std::string> ids;
    std::unordered_set<std::string> seen;
    for (const auto& message : messages_) {
        if (seen.insert(message.conversationId).second) {
            ids.push_back(message.conversationId);
        }
    }
    return ids;
}

std::vector<ChatMessage> ChatMessageList::conversationMessages(const std::string& conversationId) const {
    std::vector<ChatMessage> thread;
    for (const auto& message : messages_) {
        if (message.conversationId == conversationId) {
            thread.push_back(message);
        }
    }
    std::stable_sort(thread.begin(), thread.end(), [](const ChatMessage& a, const ChatMessage& b) {
        return std::tie(a.timestamp, a.txid, a.position) < std::tie(b.timestamp, b.txid, b.position);
    });
    return thread;
}

std::string ChatMessageList::pinnedPeerKey(const std::string& conversationId) const {
    const auto it = peer_keys_.find(conversationId);
    return it == peer_keys_.end() ? std::string() : it->second;
}

}  // namespace zentara::chat
