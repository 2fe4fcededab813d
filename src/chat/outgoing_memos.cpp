/*
 * Composes the two memos of one chat transaction. Both builders check their input, prepare the
 * payload, put the sender's details into a JSON header through buildHeaderJson, and fill the
 * output only once both memos are known to fit. toRecipientMemos then turns the result into two
 * outputs for the same address. What is written here has to satisfy parseChatHeader and
 * pairChatMemos on the receiving side.
 */
#include "chat/outgoing_memos.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "chat/memo_format.h"

namespace zentara::chat {

namespace {

std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool fitsMemo(const std::string& memo) { return memo.size() <= kMaxMemoBytes; }

}  // namespace

std::string buildHeaderJson(const std::string& replyAddress, const std::string& conversationId,
                            const std::string& kindText, const std::string& streamHeaderHex,
                            const std::string& senderPublicKeyHex, std::int64_t timestamp) {
    // nlohmann::json keeps its members in a std::map, so the text lists them in key order.
    nlohmann::json header = {
        {"h", 1},
        {"v", 0},
        {"z", replyAddress},
        {"cid", conversationId},
        {"t", kindText},
        {"e", streamHeaderHex},
        {"p", senderPublicKeyHex},
    };
    // parseChatHeader reads a missing "ts" as 0, so an unset time needs no member.
    if (timestamp > 0) {
        header["ts"] = timestamp;
    }
    return header.dump();
}

ChatComposeStatus buildMessageMemos(const ChatIdentity& identity, const std::string& ownPublicKeyHex,
                                    const std::string& ownReplyAddress, const std::string& peerPublicKeyHex,
                                    const std::string& recipient, const std::string& conversationId,
                                    const std::string& text, OutgoingChatMemos& out) {
    if (text.empty()) {
        return ChatComposeStatus::EmptyText;
    }
    if (ownPublicKeyHex.empty() || ownReplyAddress.empty() || recipient.empty() || conversationId.empty()) {
        return ChatComposeStatus::MissingInput;
    }
    if (peerPublicKeyHex.size() != 64) {
        return ChatComposeStatus::BadPeerKey;
    }
    std::string streamHeaderHex;
    std::string ciphertextHex;
    // Has to run before the header is built, because the header carries the stream header that
    // encryption produces.
    if (encryptChatBody(identity, peerPublicKeyHex, text, streamHeaderHex, ciphertextHex) != ChatCryptoStatus::Ok) {
        return ChatComposeStatus::EncryptFailed;
    }
    std::string header =
        buildHeaderJson(ownReplyAddress, conversationId, "Memo", streamHeaderHex, ownPublicKeyHex, nowSeconds());
    // 512 hex characters hold 256 bytes, so a 239 byte text leaves 17 for what encryption adds.
    // The header is measured too, since the address and conversation id have no fixed length here.
    if (!fitsMemo(header) || !fitsMemo(ciphertextHex)) {
        return ChatComposeStatus::MemoTooLong;
    }
    out.recipient = recipient;
    out.headerMemo = std::move(header);
    out.payloadMemo = std::move(ciphertextHex);
    return ChatComposeStatus::Ok;
}

ChatComposeStatus buildContactRequestMemos(const std::string& ownPublicKeyHex, const std::string& ownReplyAddress,
                                           const std::string& recipient, const std::string& conversationId,
                                           const std::string& text, OutgoingChatMemos& out) {
    if (text.empty()) {
        return ChatComposeStatus::EmptyText;
    }
    // pairChatMemos takes a memo that starts with a brace for a header, so such a text would never
    // arrive as a payload. The empty test must come first, since front() needs a character.
    // Encrypted messages skip this test because their payload is hex.
    if (text.front() == '{') {
        return ChatComposeStatus::TextLooksLikeHeader;
    }
    if (ownPublicKeyHex.empty() || ownReplyAddress.empty() || recipient.empty() || conversationId.empty()) {
        return ChatComposeStatus::MissingInput;
    }
    // The empty stream header is required: parseChatHeader refuses a Cont header with anything in
    // "e".
    std::string header = buildHeaderJson(ownReplyAddress, conversationId, "Cont", "", ownPublicKeyHex, nowSeconds());
    if (!fitsMemo(header) || !fitsMemo(text)) {
        return ChatComposeStatus::MemoTooLong;
    }
    out.recipient = recipient;
    out.headerMemo = std::move(header);
    out.payloadMemo = text;
    return ChatComposeStatus::Ok;
}

std::array<RecipientMemo, 2> toRecipientMemos(const OutgoingChatMemos& memos, bool utf8Prefix) {
    // Added after the builders' size checks, which count the bare memo.
    const std::string prefix = utf8Prefix ? "utf8:" : "";
    return {RecipientMemo{memos.recipient, prefix + memos.headerMemo},
            RecipientMemo{memos.recipient, prefix + memos.payloadMemo}};
}

}  // namespace zentara::chat
