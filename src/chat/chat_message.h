#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "chat/memo_format.h"

namespace zentara::chat {

enum class ChatDirection : std::int32_t {
    Incoming = 0,
    Outgoing = 1,
};

enum class ChatDeliveryState : std::int32_t {
    Sent = 0,
    Failed = 1,
    Sending = 2,
};

// One chat message, incoming or outgoing.
struct ChatMessage {
    ChatDirection direction = ChatDirection::Incoming;
    ChatMemoKind kind = ChatMemoKind::Memo;
    std::string txid;              // an outgoing message's local id: "out:" + 16 hex digits
    std::string conversationId;
    std::string peerAddress;       // the peer's reply z-address
    std::string peerPublicKeyHex;  // empty in an outgoing contact request
    std::string body;
    std::int64_t timestamp = 0;    // Unix seconds; what the message shows and sorts by
    std::uint64_t position = 0;    // the payload memo's output position; 0 when outgoing
    ChatDeliveryState delivery = ChatDeliveryState::Sent;  // incoming messages carry Sent
};

// txid + ":" + position: two messages are one exactly when their keys are equal.
std::string dedupKey(const std::string& txid, std::uint64_t position);
inline std::string dedupKey(const ChatMessage& message) { return dedupKey(message.txid, message.position); }

// Zeroes the message text (sodium_memzero): bodies are decrypted texts.
void wipeMessageBody(ChatMessage& message);
void wipeMessageBodies(std::vector<ChatMessage>& messages);

// Replaces ill-formed UTF-8 in every text field with U+FFFD: payloads and decrypted bodies
// may hold any bytes, and the stored form is JSON, which only carries UTF-8.
void repairMessageText(ChatMessage& message);

// The messages of the open wallet, each once, in the order they were taken in. `revision`
// grows with every change a reader would see. Bodies are wiped when the list lets them go
// (clear, destruction); removeConversation hands them to the caller. UI thread only.
class ChatMessageList {
public:
    using ConversationFilter = std::function<bool(const std::string& conversationId)>;
    using LastReadTime = std::function<std::int64_t(const std::string& conversationId)>;

    ChatMessageList() = default;
    ~ChatMessageList();
    ChatMessageList(const ChatMessageList&) = delete;
    ChatMessageList& operator=(const ChatMessageList&) = delete;

    // False, changing nothing, when a message with the same dedup key is held.
    bool insert(const ChatMessage& message);
    bool contains(const std::string& dedupKey) const { return keys_.count(dedupKey) > 0; }
    // The first message with that txid takes the state; null when there is none.
    ChatMessage* setDeliveryState(const std::string& txid, ChatDeliveryState state);
    // Incoming messages newer than their conversation's last-read time, outside the
    // conversations `excluded` names (it may be empty; `lastReadTime` must be set).
    int unreadCount(const ConversationFilter& excluded, const LastReadTime& lastReadTime) const;
    void clear();
    std::vector<ChatMessage> removeConversation(const std::string& conversationId);
    // Each conversation once, in the order of its first message.
    std::vector<std::string> conversationIds() const;
    // Oldest first: by timestamp, then txid, then position; list order among equals.
    std::vector<ChatMessage> conversationMessages(const std::string& conversationId) const;
    // The peer key of the first message of the conversation that carried one; empty when
    // none did. That key is the conversation's: messages under another are not taken in.
    std::string pinnedPeerKey(const std::string& conversationId) const;

    const std::vector<ChatMessage>& messages() const { return messages_; }
    std::uint64_t revision() const { return revision_; }

private:
    std::vector<ChatMessage> messages_;
    std::unordered_set<std::string> keys_;
    std::unordered_map<std::string, std::string> peer_keys_;  // conversation id -> pinned key
    std::uint64_t revision_ = 0;
};

}  // namespace zentara::chat
