#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// The receiving half of the PellinChat wire format: one chat item is one shielded
// transaction whose memos hold a small JSON header and a payload (ciphertext hex, or the
// plain text of a contact request). Free functions without state; bad input comes back as
// error records, never as an exception.
namespace zentara::chat {

// Both memos of a pair are limited to the shielded memo field, counted in bytes.
inline constexpr std::size_t kMaxMemoBytes = 512;

enum class ChatMemoKind : std::int32_t {
    Memo = 0,  // encrypted message
    Cont = 1,  // contact request
};

enum class MemoPairingError : std::int32_t {
    InvalidHeader = 0,
    MissingPayload = 1,
    DuplicateHeader = 2,
    OversizedMemo = 3,
};

const char* toString(ChatMemoKind kind);
const char* toString(MemoPairingError error);

struct ChatHeader {
    std::int32_t number = 0;         // "h"
    std::int32_t version = 0;        // "v"
    std::string replyAddress;        // "z"
    std::string conversationId;      // "cid"
    ChatMemoKind kind = ChatMemoKind::Memo;  // "t"
    std::string streamHeaderHex;     // "e"
    std::string senderPublicKeyHex;  // "p"
    std::int64_t timestamp = 0;      // "ts", 0 when absent
};

struct ChatHeaderParseResult {
    bool ok = false;
    ChatHeader header;
    std::string error;
};

// One memo of a transaction as the back-end reports it.
struct MemoRecord {
    std::uint64_t position = 0;
    std::string memo;
};

struct TransactionMemos {
    std::string txid;
    std::vector<MemoRecord> memos;  // any order
};

struct PairedChatMemo {
    ChatHeader header;
    std::uint64_t headerPosition = 0;
    std::uint64_t payloadPosition = 0;
    std::string payload;
};

struct MemoError {
    MemoPairingError code = MemoPairingError::InvalidHeader;
    std::uint64_t position = 0;
    std::string text;
};

struct MemoPairingResult {
    std::vector<PairedChatMemo> pairs;
    std::vector<MemoError> errors;
    std::uint64_t ignoredMemos = 0;
};

// One received header and payload pair, ready for the chat store.
struct ParsedChatMemo {
    std::string txid;
    ChatMemoKind kind = ChatMemoKind::Memo;
    std::string conversationId;
    std::string replyAddress;
    std::uint64_t headerPosition = 0;
    std::uint64_t payloadPosition = 0;
    std::uint64_t payloadSize = 0;
    std::string senderPublicKeyHex;
    std::string streamHeaderHex;
    std::string payload;
    std::int64_t timestamp = 0;
};

struct ChatExtractionResult {
    bool enabled = false;
    std::vector<ParsedChatMemo> memos;
    std::vector<MemoError> errors;  // texts are the code names only
    std::uint64_t ignoredMemos = 0;
};

// Checks one candidate header memo; the first failed check gives the error text.
ChatHeaderParseResult parseChatHeader(const std::string& memo);

// Pairs one transaction's header memos with payload memos, in position order.
MemoPairingResult pairChatMemos(const std::vector<MemoRecord>& memos);

// The entry of the receive paths: the chat pairs of one transaction (nothing when
// `enabled` is false or the txid is empty).
ChatExtractionResult extractChatMessages(const TransactionMemos& transaction, bool enabled);

// True when every byte is a hex digit of either case; true for length 0.
bool isHexString(const char* text, std::size_t length);

// The parser's member readers: true on success, else `error` says why.
bool readHeaderInt(const nlohmann::json& object, const char* key, std::int32_t& out, std::string& error);
bool readHeaderString(const nlohmann::json& object, const char* key, std::string& out, std::string& error);

}  // namespace zentara::chat
