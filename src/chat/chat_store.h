#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "chat/chat_crypto.h"
#include "chat/chat_message.h"
#include "chat/memo_format.h"
#include "chat/outgoing_memos.h"

namespace zentara::chat {

class ChatDatabase;

// The chat of the open wallet in memory: the chat identity, the messages, and the way in
// and out of the encrypted database when one is attached (without one everything works on
// memory alone). The one entry through which messages are taken in, changed and removed.
// UI thread only; no lock.
class ChatStore {
public:
    using BlockedFilter = std::function<bool(const std::string& conversationId)>;
    using LogSink = std::function<void(const std::string& line)>;

    ChatStore() = default;
    ~ChatStore();
    ChatStore(const ChatStore&) = delete;
    ChatStore& operator=(const ChatStore&) = delete;

    // Copies the key pair; the caller wipes its own copy.
    void setIdentity(const ChatIdentity& identity);
    void clearIdentity();
    bool hasIdentity() const { return identity_ready_; }
    // Empty without an identity.
    std::string publicKeyHex() const;

    ChatMessageList& messages() { return messages_; }
    const ChatMessageList& messages() const { return messages_; }
    // Not owned; null keeps the chat in memory only.
    void setDatabase(ChatDatabase* database) { database_ = database; }
    void setBlockedFilter(BlockedFilter filter) { blocked_ = std::move(filter); }
    // Where the store's "chat: " lines go (the light log); none when empty.
    void setLogSink(LogSink sink) { log_ = std::move(sink); }

    // MissingInput without an identity; otherwise the composer's status. Neither adds a
    // message: the caller stores the outgoing one with upsertMessage.
    ChatComposeStatus composeMessage(const std::string& ownReplyAddress, const std::string& peerPublicKeyHex,
                                     const std::string& peerAddress, const std::string& conversationId,
                                     const std::string& text, OutgoingChatMemos& out) const;
    ChatComposeStatus composeContactRequest(const std::string& ownReplyAddress, const std::string& peerAddress,
                                            const std::string& conversationId, const std::string& note,
                                            OutgoingChatMemos& out) const;

    // Each takes the message in when its dedup key is new (writing it to the database
    // then) and says whether it was new. Ill-formed UTF-8 is stored as U+FFFD.
    bool addMessage(ChatMessage message);
    bool upsertMessage(ChatMessage message);
    void setDeliveryState(const std::string& txid, ChatDeliveryState state);
    // The stored messages of the wallet, less those of blocked conversations.
    void loadFromDatabase();
    // Removes the conversation's messages from memory and the database; without
    // `skipTombstones` they are also remembered as deleted. False, changing nothing, when
    // the database refused.
    bool deleteConversation(const std::string& conversationId, bool skipTombstones);

    // Turns received memo pairs into messages and returns how many were new. Skipped: the
    // wallet's own messages, blocked or deleted conversations, bodies that don't decrypt,
    // and messages under another sender key than the one the conversation is pinned to.
    // The header time is shown only within an hour of the transaction time (`txTimes`,
    // else `fallbackTime`). `newConversationIds` (may be null) gets one id per new message.
    int ingestParsedMemos(const std::vector<ParsedChatMemo>& memos,
                          const std::unordered_map<std::string, std::int64_t>& txTimes, std::int64_t fallbackTime,
                          std::vector<std::string>* newConversationIds);

private:
    void log(const std::string& line) const;

    ChatIdentity identity_;
    bool identity_ready_ = false;
    ChatMessageList messages_;
    ChatDatabase* database_ = nullptr;
    BlockedFilter blocked_;
    LogSink log_;
    // Dedup keys refused for a changed sender key, so each is logged once.
    std::unordered_set<std::string> refused_keys_;
};

// The time a received message shows: the sender's header time when it is positive and
// within an hour either side of the transaction time (any, when that is not positive),
// else the transaction time.
std::int64_t chooseMessageTime(std::int64_t headerTime, std::int64_t transactionTime);

}  // namespace zentara::chat
