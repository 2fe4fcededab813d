/*
 * Turns the memos of one received transaction into chat items. extractChatMessages is the outer
 * call: it hands the memos to pairChatMemos, which sorts them by position, gives those that begin
 * with a brace to parseChatHeader, and joins valid headers to memos that can serve as their
 * payload. What cannot be used ends up as an error record or in the ignored count. Nothing is kept
 * between calls, so transactions never mix.
 */
#include "chat/memo_format.h"

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "util/ascii.h"

namespace zentara::chat {

namespace {

using nlohmann::json;

constexpr const char* kOversizedText = "memo exceeds PellinChat memo byte limit";
// Two hex digits stand for one byte, so 32 key bytes take 64 characters and the 24 byte stream
// header takes 48.
constexpr std::size_t kPublicKeyHexChars = 64;
constexpr std::size_t kStreamHeaderHexChars = 48;

bool isHex(const std::string& text) { return isHexString(text.data(), text.size()); }

// Whether a non-header memo can carry the payload of a header of this kind.
bool fitsKind(ChatMemoKind kind, const std::string& memo) {
    // A Memo payload is ciphertext in hex, two digits per byte: "abc" fails on its odd length and
    // "zz" on its digits, while "ab12" passes. The payload of a Cont header is free text, so
    // anything fits, hex included.
    if (kind == ChatMemoKind::Memo) {
        return memo.size() % 2 == 0 && isHex(memo);
    }
    return true;
}

// The JSON reader stops at a zero byte as if the text ended there, so a header padded with
// the memo field's zero bytes would pass; the format wants the exact text.
std::optional<std::string> zeroByteError(const std::string& memo) {
    const auto at = memo.find('\0');
    if (at == std::string::npos) {
        return std::nullopt;
    }
    return "invalid JSON: unexpected zero byte at offset " + std::to_string(at) + "; expected end of input";
}

}  // namespace

const char* toString(ChatMemoKind kind) {
    switch (kind) {
        case ChatMemoKind::Memo: return "Memo";
        case ChatMemoKind::Cont: return "Cont";
    }
    return "Unknown";
}

const char* toString(MemoPairingError error) {
    switch (error) {
        case MemoPairingError::InvalidHeader: return "InvalidHeader";
        case MemoPairingError::MissingPayload: return "MissingPayload";
        case MemoPairingError::DuplicateHeader: return "DuplicateHeader";
        case MemoPairingError::OversizedMemo: return "OversizedMemo";
    }
    return "Unknown";
}

bool isHexString(const char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        if (util::hexDigitValue(text[i]) < 0) {
            return false;
        }
    }
    return true;
}

bool readHeaderInt(const json& object, const char* key, std::int32_t& out, std::string& error) {
    const auto it = object.find(key);
    if (it == object.end()) {
        error = std::string("missing field: ") + key;
        return false;
    }
    if (!it->is_number_integer()) {
        error = std::string("field is not an integer: ") + key;
        return false;
    }
    const std::uint64_t raw = it->is_number_unsigned() ? it->get<std::uint64_t>()
                                                        : static_cast<std::uint64_t>(it->get<std::int64_t>());
    out = static_cast<std::int32_t>(static_cast<std::uint32_t>(raw));
    return true;
}

bool readHeaderString(const json& object, const char* key, std::string& out, std::string& error) {
    const auto it = object.find(key);
    if (it == object.end()) {
        error = std::string("missing field: ") + key;
        return false;
    }
    if (!it->is_string()) {
        error = std::string("field is not a string: ") + key;
        return false;
    }
    out = it->get<std::string>();
    return true;
}

ChatHeaderParseResult parseChatHeader(const std::string& memo) {
    ChatHeaderParseResult result;
    if (memo.empty()) {
        result.error = "empty memo";
        return result;
    }
    if (memo.size() > kMaxMemoBytes) {
        result.error = kOversizedText;
        return result;
    }
    // No leading blanks are skipped. A text that starts with a brace can only parse to an object,
    // which is what the member readers below search in.
    if (memo.front() != '{') {
        result.error = "memo is not a PellinChat header JSON object";
        return result;
    }
    if (auto error = zeroByteError(memo)) {
        result.error = std::move(*error);
        return result;
    }
    json object;
    try {
        object = json::parse(memo, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/false);
    } catch (const json::parse_error& e) {
        result.error = std::string("invalid JSON: ") + e.what();
        return result;
    }

    ChatHeader header;
    std::string kindText;
    // An alias, so the readers and the checks below write straight into the result; an empty
    // string means that nothing has failed so far.
    std::string& error = result.error;
    // The chain stops at the first reader that fails, so its text is not overwritten by a later
    // one. All seven members must be present, even "e" in a contact request, where it has to be
    // empty.
    if (!readHeaderInt(object, "h", header.number, error) || !readHeaderInt(object, "v", header.version, error) ||
        !readHeaderString(object, "z", header.replyAddress, error) ||
        !readHeaderString(object, "cid", header.conversationId, error) ||
        !readHeaderString(object, "t", kindText, error) ||
        !readHeaderString(object, "e", header.streamHeaderHex, error) ||
        !readHeaderString(object, "p", header.senderPublicKeyHex, error)) {
        return result;
    }
    // The timestamp is optional: when it is missing or not an integer, the header stays valid and
    // keeps 0.
    if (const auto ts = object.find("ts"); ts != object.end() && ts->is_number_integer()) {
        header.timestamp = ts->is_number_unsigned() ? static_cast<std::int64_t>(ts->get<std::uint64_t>())
                                                    : ts->get<std::int64_t>();
    }

    // Only the first broken rule is reported. What "e" must hold depends on the kind: nothing for
    // Cont, exactly 48 hex digits for Memo.
    if (header.number < 1) {
        error = "header number must be positive";
    } else if (header.version != 0) {
        error = "unsupported PellinChat version";
    } else if (header.replyAddress.empty()) {
        error = "reply z-address is empty";
    } else if (header.conversationId.empty()) {
        error = "conversation id is empty";
    } else if (kindText != "Memo" && kindText != "Cont") {
        error = "unknown PellinChat header type";
    } else if (header.senderPublicKeyHex.size() != kPublicKeyHexChars || !isHex(header.senderPublicKeyHex)) {
        error = "public key must be 32 bytes encoded as hex";
    } else if (kindText == "Cont" && !header.streamHeaderHex.empty()) {
        error = "contact request header must not include a secretstream header";
    } else if (kindText == "Memo" &&
               (header.streamHeaderHex.size() != kStreamHeaderHexChars || !isHex(header.streamHeaderHex))) {
        error = "message header must include a 24 byte secretstream header encoded as hex";
    }
    // The header stays local until every check has passed, so a failed result carries a default
    // one.
    if (!error.empty()) {
        return result;
    }
    header.kind = kindText == "Memo" ? ChatMemoKind::Memo : ChatMemoKind::Cont;
    result.ok = true;
    result.header = std::move(header);
    return result;
}

MemoPairingResult pairChatMemos(const std::vector<MemoRecord>& memos) {
    // Points into the caller's vector, which must stay unchanged during the call; sorting then
    // moves small entries and no memo text.
    struct Entry {
        std::uint64_t position;
        const std::string* memo;
    };
    struct PendingHeader {
        std::uint64_t position;
        ChatHeader header;
    };

    std::vector<Entry> entries;
    entries.reserve(memos.size());
    for (const auto& record : memos) {
        entries.push_back({record.position, &record.memo});
    }
    // Stable, so memos that report the same position keep the order in which they came in.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.position < b.position; });

    MemoPairingResult result;
    std::optional<PendingHeader> pending;
    // One non-header memo seen while no header was pending; null when none is held.
    const std::string* earlyMemo = nullptr;
    std::uint64_t earlyPosition = 0;

    // May be called only while a header is pending. The reset has to come last, because the pair
    // is built from the pending header and its position.
    auto complete = [&](std::uint64_t payloadPosition, const std::string& payload) {
        result.pairs.push_back({std::move(pending->header), pending->position, payloadPosition, payload});
        pending.reset();
    };

    for (const auto& entry : entries) {
        const std::string& memo = *entry.memo;
        if (memo.size() > kMaxMemoBytes) {
            result.errors.push_back({MemoPairingError::OversizedMemo, entry.position, kOversizedText});
            continue;
        }
        if (memo.empty()) {
            ++result.ignoredMemos;
            continue;
        }
        // The first character alone decides the role: a memo that starts with a brace is never
        // taken as a payload, even when it fails to parse. A broken header leaves an already
        // pending one waiting.
        if (memo.front() == '{') {
            auto parsed = parseChatHeader(memo);
            if (!parsed.ok) {
                result.errors.push_back({MemoPairingError::InvalidHeader, entry.position, std::move(parsed.error)});
                continue;
            }
            // The newer header wins: Memo headers at 0 and 1 with a hex payload at 2 give
            // DuplicateHeader for 1, MissingPayload for 0, and a pair of 1 and 2.
            if (pending) {
                result.errors.push_back({MemoPairingError::DuplicateHeader, entry.position,
                                         "encountered another PellinChat header before a payload"});
                result.errors.push_back({MemoPairingError::MissingPayload, pending->position,
                                         "header did not have a matching payload memo"});
            }
            pending = PendingHeader{entry.position, std::move(parsed.header)};
            // A payload may come before its header: with hex at 0 and a Memo header at 1, the pair
            // has header 1 and payload 0. A held memo that does not fit this header stays held for
            // a later one.
            if (earlyMemo && fitsKind(pending->header.kind, *earlyMemo)) {
                complete(earlyPosition, *earlyMemo);
                earlyMemo = nullptr;
            }
            continue;
        }
        if (pending) {
            // A memo that does not fit is counted and passed over, and the header goes on waiting.
            if (fitsKind(pending->header.kind, memo)) {
                complete(entry.position, memo);
            } else {
                ++result.ignoredMemos;
            }
        } else if (!earlyMemo) {
            // Only one early memo is held at a time; while it is held, others that arrive without
            // a pending header are ignored, whether they would have fitted or not.
            earlyMemo = &memo;
            earlyPosition = entry.position;
        } else {
            ++result.ignoredMemos;
        }
    }
    if (pending) {
        result.errors.push_back(
            {MemoPairingError::MissingPayload, pending->position, "header did not have a matching payload memo"});
    }
    // A held memo is not counted when it is stored, so one that was never used is added here.
    if (earlyMemo) {
        ++result.ignoredMemos;
    }
    return result;
}

ChatExtractionResult extractChatMessages(const TransactionMemos& transaction, bool enabled) {
    ChatExtractionResult result;
    result.enabled = enabled;
    // With an empty txid the lists stay empty too, but the enabled field still mirrors the
    // argument.
    if (!enabled || transaction.txid.empty()) {
        return result;
    }
    auto paired = pairChatMemos(transaction.memos);
    result.ignoredMemos = paired.ignoredMemos;
    // The pairing text is replaced by the code name. It can contain pieces of the memo, since the
    // JSON library quotes what it last read.
    for (const auto& error : paired.errors) {
        result.errors.push_back({error.code, error.position, toString(error.code)});
    }
    for (auto& pair : paired.pairs) {
        ParsedChatMemo memo;
        memo.txid = transaction.txid;
        memo.kind = pair.header.kind;
        memo.conversationId = std::move(pair.header.conversationId);
        memo.replyAddress = std::move(pair.header.replyAddress);
        memo.headerPosition = pair.headerPosition;
        memo.payloadPosition = pair.payloadPosition;
        // Has to be read before the payload is moved out of the pair below.
        memo.payloadSize = pair.payload.size();
        memo.senderPublicKeyHex = std::move(pair.header.senderPublicKeyHex);
        memo.streamHeaderHex = std::move(pair.header.streamHeaderHex);
        memo.payload = std::move(pair.payload);
        memo.timestamp = pair.header.timestamp;
        result.memos.push_back(std::move(memo));
    }
    return result;
}

}  // namespace zentara::chat
