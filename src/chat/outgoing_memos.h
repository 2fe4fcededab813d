#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "chat/chat_crypto.h"

// The sending half of the PellinChat wire format: a message or a contact request composed
// into the header and payload memos of one chat transaction.
namespace zentara::chat {

struct OutgoingChatMemos {
    std::string recipient;    // the peer's z-address; both outputs go there
    std::string headerMemo;   // JSON header
    std::string payloadMemo;  // ciphertext hex, or the contact request text
};

// One output of a send request.
struct RecipientMemo {
    std::string address;
    std::string memo;
};

enum class ChatComposeStatus : std::int32_t {
    Ok = 0,
    EmptyText = 1,
    MissingInput = 2,
    BadPeerKey = 3,
    TextLooksLikeHeader = 4,
    EncryptFailed = 5,
    MemoTooLong = 6,
};

// The header memo: compact JSON with the keys in byte order ("cid", "e", "h", "p", "t",
// "ts", "v", "z"); "ts" only when positive. Throws for text that is not valid UTF-8.
std::string buildHeaderJson(const std::string& replyAddress, const std::string& conversationId,
                            const std::string& kindText, const std::string& streamHeaderHex,
                            const std::string& senderPublicKeyHex, std::int64_t timestamp);

// `out` is filled only on Ok. Bodies of up to 239 bytes fit the 512-byte payload memo.
ChatComposeStatus buildMessageMemos(const ChatIdentity& identity, const std::string& ownPublicKeyHex,
                                    const std::string& ownReplyAddress, const std::string& peerPublicKeyHex,
                                    const std::string& recipient, const std::string& conversationId,
                                    const std::string& text, OutgoingChatMemos& out);

// A contact request travels in the clear (only the shielded transaction protects it).
ChatComposeStatus buildContactRequestMemos(const std::string& ownPublicKeyHex, const std::string& ownReplyAddress,
                                           const std::string& recipient, const std::string& conversationId,
                                           const std::string& text, OutgoingChatMemos& out);

// Header output first. The node's z_sendmany wants "utf8:" before each memo text; the
// light wallet takes them bare.
std::array<RecipientMemo, 2> toRecipientMemos(const OutgoingChatMemos& memos, bool utf8Prefix);

}  // namespace zentara::chat
