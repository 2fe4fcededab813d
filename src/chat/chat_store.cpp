/*
 * Brings messages into memory and, when a database is attached, into its rows: the list in memory
 * decides whether a message is new, and a repeat is not written. Received memos pass a chain of
 * filters before any decryption, so the costly step is spared for those that would be dropped
 * anyway. New messages have their text repaired before they are inserted, and the working copies
 * are wiped afterwards. Composing and taking in received memos need an identity set first; loading
 * and deleting do not.
 */
#include "chat/chat_store.h"

#include <algorithm>
#include <utility>

#include "chat/chat_database.h"
#include "util/ascii.h"

namespace zentara::chat {

namespace {

// A sender's clock may be off, but a header time further from the transaction than this
// would file the message among old history or ahead of everything else.
constexpr std::int64_t kHeaderTimeWindow = 3600;

// Hex digits match in either case, so "AB12" equals "ab12". The size test must come first, as the
// comparison walks `b` for the length of `a`.
bool sameKey(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return util::asciiLower(x) == util::asciiLower(y); });
}

}  // namespace

std::int64_t chooseMessageTime(std::int64_t headerTime, std::int64_t transactionTime) {
    if (headerTime <= 0) {
        return transactionTime;
    }
    if (transactionTime <= 0) {
        return headerTime;
    }
    // Both are positive, so the difference cannot overflow.
    const std::int64_t gap = headerTime > transactionTime ? headerTime - transactionTime : transactionTime - headerTime;
    // With a transaction at 10000, a header time of 13600 is kept and one of 13601 gives way to
    // 10000.
    return gap <= kHeaderTimeWindow ? headerTime : transactionTime;
}

ChatStore::~ChatStore() { clearIdentity(); }

void ChatStore::setIdentity(const ChatIdentity& identity) {
    identity_ = identity;
    identity_ready_ = true;
}

void ChatStore::clearIdentity() {
    wipeChatIdentity(identity_);
    identity_ready_ = false;
    refused_keys_.clear();
}

std::string ChatStore::publicKeyHex() const { return identity_ready_ ? chat::publicKeyHex(identity_) : std::string(); }

void ChatStore::log(const std::string& line) const {
    if (log_) {
        log_(line);
    }
}

ChatComposeStatus ChatStore::composeMessage(const std::string& ownReplyAddress, const std::string& peerPublicKeyHex,
                                            const std::string& peerAddress, const std::string& conversationId,
                                            const std::string& text, OutgoingChatMemos& out) const {
    if (!identity_ready_) {
        return ChatComposeStatus::MissingInput;
    }
    return buildMessageMemos(identity_, publicKeyHex(), ownReplyAddress, peerPublicKeyHex, peerAddress,
                             conversationId, text, out);
}

ChatComposeStatus ChatStore::composeContactRequest(const std::string& ownReplyAddress, const std::string& peerAddress,
                                                   const std::string& conversationId, const std::string& note,
                                                   OutgoingChatMemos& out) const {
    if (!identity_ready_) {
        return ChatComposeStatus::MissingInput;
    }
    return buildContactRequestMemos(publicKeyHex(), ownReplyAddress, peerAddress, conversationId, note, out);
}

bool ChatStore::addMessage(ChatMessage message) {
    // The txid is part of the dedup key, so the repair has to come before the insert; memory and
    // row then get the same text. The result tells what the list did, not whether the row was
    // written.
    repairMessageText(message);
    const bool added = messages_.insert(message);
    if (added && database_) {
        database_->insertMessage(message);
    }
    wipeMessageBody(message);
    return added;
}

bool ChatStore::upsertMessage(ChatMessage message) {
    repairMessageText(message);
    const bool added = messages_.insert(message);
    if (added && database_) {
        // A row already stored is resealed here, where addMessage leaves it; a message held in
        // memory is neither changed nor written.
        database_->upsertMessage(message);
    }
    wipeMessageBody(message);
    return added;
}

void ChatStore::setDeliveryState(const std::string& txid, ChatDeliveryState state) {
    const ChatMessage* changed = messages_.setDeliveryState(txid, state);
    if (changed && database_) {
        // The state is part of the sealed document, so the whole message is written again. The
        // store's own upsertMessage would not do: it finds the key held and writes nothing.
        database_->upsertMessage(*changed);
    }
}

void ChatStore::loadFromDatabase() {
    if (!database_) {
        return;
    }
    auto stored = database_->loadMessages();
    // Rows come oldest first, so in an empty list the oldest one with a key sets the pin. They go
    // straight to the list, as they need no second write.
    for (const auto& message : stored) {
        if (!blocked_ || !blocked_(message.conversationId)) {
            messages_.insert(message);
        }
    }
    wipeMessageBodies(stored);
}

bool ChatStore::deleteConversation(const std::string& conversationId, bool skipTombstones) {
    // The database goes first: if it refuses, memory still holds the conversation and the call can
    // be repeated.
    if (database_ && !database_->deleteMessages(messages_.conversationMessages(conversationId), !skipTombstones)) {
        return false;
    }
    auto removed = messages_.removeConversation(conversationId);
    wipeMessageBodies(removed);
    return true;
}

int ChatStore::ingestParsedMemos(const std::vector<ParsedChatMemo>& memos,
                                 const std::unordered_map<std::string, std::int64_t>& txTimes,
                                 std::int64_t fallbackTime, std::vector<std::string>* newConversationIds) {
    // A message taken in while the file is closed would count as held from then on, so no later
    // call would write its row.
    if (!identity_ready_ || (database_ && !database_->isOpen())) {
        return 0;
    }
    const std::string ownKey = publicKeyHex();
    int added = 0;
    for (const auto& memo : memos) {
        // The wallet's own messages are held under a local id, so their memos would pass the dedup
        // test and show up as incoming.
        if (!ownKey.empty() && ownKey == memo.senderPublicKeyHex) {
            continue;
        }
        ChatMessage message;
        message.direction = ChatDirection::Incoming;
        message.txid = memo.txid;
        message.conversationId = memo.conversationId;
        message.peerAddress = memo.replyAddress;
        message.peerPublicKeyHex = memo.senderPublicKeyHex;
        message.position = memo.payloadPosition;
        message.delivery = ChatDeliveryState::Sent;
        const auto txTime = txTimes.find(memo.txid);
        message.timestamp = chooseMessageTime(memo.timestamp, txTime != txTimes.end() ? txTime->second : fallbackTime);
        // Every snapshot hands the whole history over again; a held message needs no
        // second decryption.
        if (messages_.contains(dedupKey(message))) {
            continue;
        }
        if (blocked_ && blocked_(message.conversationId)) {
            continue;
        }
        if (database_ && database_->isDeleted(message)) {
            continue;
        }
        // Whoever knows a conversation id could otherwise speak in it under a key of
        // their own and redirect the replies.
        const std::string pinned = messages_.pinnedPeerKey(message.conversationId);
        // An outgoing contact request without a key pins nothing, so the first answer that carries
        // one sets the pin.
        if (!pinned.empty() && !sameKey(pinned, message.peerPublicKeyHex)) {
            if (refused_keys_.insert(dedupKey(message)).second) {
                log("chat: ignored message with a changed sender key");
            }
            continue;
        }
        if (memo.kind == ChatMemoKind::Cont) {
            message.kind = ChatMemoKind::Cont;
            message.body = memo.payload;
        } else {
            message.kind = ChatMemoKind::Memo;
            if (decryptChatBody(identity_, memo.senderPublicKeyHex, memo.streamHeaderHex, memo.payload,
                                message.body) != ChatCryptoStatus::Ok) {
                continue;
            }
        }
        repairMessageText(message);
        // The repair may have changed the txid, so this key can differ from the one tested above
        // and the insert has the last word.
        const bool inserted = messages_.insert(message);
        if (inserted && database_) {
            database_->insertMessage(message);
        }
        wipeMessageBody(message);
        if (!inserted) {
            continue;
        }
        ++added;
        if (newConversationIds) {
            newConversationIds->push_back(message.conversationId);
        }
    }
    return added;
}

}  // namespace zentara::chat
