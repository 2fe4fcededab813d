// Any memos: the header parser and the pairing walk never throw, a parsed header written
// again reads back the same, every pair is a valid header with one payload, and a stored
// message document that reads is written and read back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "chat/chat_message_json.h"
#include "chat/memo_format.h"
#include "chat/outgoing_memos.h"
#include "fuzz_check.h"

namespace {

using zentara::fuzz::require;
using namespace zentara::chat;

// The input as one transaction's memos: records split at 0x1E, each record's first byte
// its position (so positions repeat and come out of order).
std::vector<MemoRecord> splitMemos(const std::string& text) {
    std::vector<MemoRecord> memos;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\x1E', start);
        if (end == std::string::npos) end = text.size();
        const std::string record = text.substr(start, end - start);
        if (!record.empty()) {
            memos.push_back({static_cast<unsigned char>(record[0]) % 8u, record.substr(1)});
        }
        start = end + 1;
    }
    return memos;
}

void checkHeader(const std::string& memo) {
    const ChatHeaderParseResult parsed = parseChatHeader(memo);
    require(parsed.ok == parsed.error.empty());
    if (!parsed.ok) return;
    const ChatHeader& h = parsed.header;
    const std::string written = buildHeaderJson(h.replyAddress, h.conversationId, toString(h.kind), h.streamHeaderHex,
                                                h.senderPublicKeyHex, h.timestamp);
    // The writer's own header may exceed 512 bytes when the input used short escapes.
    if (written.size() > kMaxMemoBytes) return;
    const ChatHeaderParseResult again = parseChatHeader(written);
    require(again.ok);
    require(again.header.replyAddress == h.replyAddress && again.header.conversationId == h.conversationId);
    require(again.header.kind == h.kind && again.header.streamHeaderHex == h.streamHeaderHex);
    require(again.header.senderPublicKeyHex == h.senderPublicKeyHex);
    require(again.header.timestamp == (h.timestamp > 0 ? h.timestamp : 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkHeader(text);

    const std::vector<MemoRecord> memos = splitMemos(text);
    for (const auto& memo : memos) checkHeader(memo.memo);
    const MemoPairingResult paired = pairChatMemos(memos);
    require(paired.pairs.size() * 2 <= memos.size());
    for (const auto& pair : paired.pairs) {
        require(pair.header.number >= 1 && pair.header.version == 0);
        require(!pair.payload.empty() && pair.payload.front() != '{' && pair.payload.size() <= kMaxMemoBytes);
        if (pair.header.kind == ChatMemoKind::Memo) require(pair.payload.size() % 2 == 0);
    }
    const ChatExtractionResult extracted = extractChatMessages({"txid", memos}, true);
    require(extracted.memos.size() == paired.pairs.size());
    require(extracted.errors.size() == paired.errors.size());

    ChatMessage message;
    if (chatMessageFromJson(text, message)) {
        ChatMessage again;
        require(chatMessageFromJson(chatMessageToJson(message), again));
        require(chatMessageToJson(again) == chatMessageToJson(message));
    }
    return 0;
}
