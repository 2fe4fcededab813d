/*
 * Checks how chat memos are read, in three stages: one header text is parsed, the memos of a
 * transaction are paired into header and payload, and the pairs are copied out as messages under
 * their txid. Most inputs start from header(), a valid message header in which a test changes the
 * members it cares about. The pairing tests add positions through records() and then account for
 * what was not paired, either as a reported error or as an ignored memo.
 */
#include "chat/memo_format.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace zentara::chat {
namespace {

// 64 hex digits stand for a 32 byte key and 48 for a 24 byte stream header. The parser checks just
// the form, so repeated letters will do.
const std::string kKey(64, 'a');
const std::string kStreamHeader(48, 'b');

// A header text with the given members replaced (or, with a null value, removed).
std::string header(const nlohmann::json& changes = nlohmann::json::object()) {
    nlohmann::json h = {{"h", 1}, {"v", 0}, {"z", "zs1reply"}, {"cid", "c1"}, {"t", "Memo"},
                        {"e", kStreamHeader}, {"p", kKey}};
    // A null removes the member, so a field that is present with a JSON null cannot be made this
    // way.
    for (const auto& [key, value] : changes.items()) {
        if (value.is_null()) {
            h.erase(key);
        } else {
            h[key] = value;
        }
    }
    return h.dump();
}

// A contact request carries no stream header, yet "e" must still be there as an empty string;
// leaving it out is a missing field.
std::string contactHeader() { return header({{"t", "Cont"}, {"e", ""}}); }

TEST(ParseChatHeader, ReadsEveryField) {
    // Any positive header number is accepted, not just 1, and the unknown member "x" is passed
    // over. "ts" is optional and reads as 0 when absent, as the contact header below shows.
    const auto result = parseChatHeader(header({{"ts", 1700000000}, {"h", 3}, {"x", "ignored"}}));
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.header.number, 3);
    EXPECT_EQ(result.header.version, 0);
    EXPECT_EQ(result.header.replyAddress, "zs1reply");
    EXPECT_EQ(result.header.conversationId, "c1");
    EXPECT_EQ(result.header.kind, ChatMemoKind::Memo);
    EXPECT_EQ(result.header.streamHeaderHex, kStreamHeader);
    EXPECT_EQ(result.header.senderPublicKeyHex, kKey);
    EXPECT_EQ(result.header.timestamp, 1700000000);

    const auto contact = parseChatHeader(contactHeader());
    ASSERT_TRUE(contact.ok) << contact.error;
    EXPECT_EQ(contact.header.kind, ChatMemoKind::Cont);
    EXPECT_EQ(contact.header.timestamp, 0);
}

TEST(ParseChatHeader, ByteLimitCountsTheWholeMemo) {
    // The ignored member "x" serves as padding. 'y' needs no JSON escape, so adding 512 -
    // base.size() of them gives exactly 512 bytes, the largest memo allowed, and one more goes
    // over.
    const std::string base = header({{"x", ""}});
    const std::string exact = header({{"x", std::string(512 - base.size(), 'y')}});
    ASSERT_EQ(exact.size(), 512u);
    EXPECT_TRUE(parseChatHeader(exact).ok);

    const std::string over = header({{"x", std::string(513 - base.size(), 'y')}});
    const auto result = parseChatHeader(over);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "memo exceeds PellinChat memo byte limit");
}

TEST(ParseChatHeader, EachCheckHasItsOwnText) {
    struct Case {
        std::string memo;
        std::string error;
    };
    // Each altered header breaks a single rule, so the text it gets can come from no other check.
    // The space in " {}" matters because a header must begin with '{' at its first byte. 1.0 is
    // written out as a float and so is no integer, and the type is case-sensitive, so "memo" is
    // unknown.
    const std::vector<Case> cases = {
        {"", "empty memo"},
        {" {}", "memo is not a PellinChat header JSON object"},
        {"[1]", "memo is not a PellinChat header JSON object"},
        {header({{"h", nullptr}}), "missing field: h"},
        {header({{"h", 1.0}}), "field is not an integer: h"},
        {header({{"v", "0"}}), "field is not an integer: v"},
        {header({{"z", 5}}), "field is not a string: z"},
        {header({{"cid", nullptr}}), "missing field: cid"},
        {header({{"t", "Cont"}, {"e", nullptr}}), "missing field: e"},
        {header({{"p", nullptr}}), "missing field: p"},
        {header({{"h", 0}}), "header number must be positive"},
        {header({{"h", -1}}), "header number must be positive"},
        {header({{"v", 1}}), "unsupported PellinChat version"},
        {header({{"z", ""}}), "reply z-address is empty"},
        {header({{"cid", ""}}), "conversation id is empty"},
        {header({{"t", "memo"}}), "unknown PellinChat header type"},
        {header({{"p", std::string(63, 'a')}}), "public key must be 32 bytes encoded as hex"},
        {header({{"p", std::string(63, 'a') + "g"}}), "public key must be 32 bytes encoded as hex"},
        {header({{"t", "Cont"}, {"e", kStreamHeader}}),
         "contact request header must not include a secretstream header"},
        {header({{"e", ""}}), "message header must include a 24 byte secretstream header encoded as hex"},
        {header({{"e", std::string(47, 'b') + "x"}}),
         "message header must include a 24 byte secretstream header encoded as hex"},
    };
    for (const auto& c : cases) {
        const auto result = parseChatHeader(c.memo);
        EXPECT_FALSE(result.ok) << c.memo;
        EXPECT_EQ(result.error, c.error) << c.memo;
        // Most of these memos do carry "c1" and a number, so empty fields show that nothing is
        // copied before every check has passed.
        EXPECT_EQ(result.header.conversationId, "") << "a failed parse fills nothing";
        EXPECT_EQ(result.header.number, 0);
    }
}

TEST(ParseChatHeader, TrailingBytesAreInvalidJson) {
    // Zero bytes after the object are not stripped by the parser. Whoever reads memos from a
    // zero-padded field has to cut them off first.
    std::string padded = header();
    padded.append(3, '\0');
    for (const std::string& memo : {padded, header() + " x", header() + "{}", std::string("{\"h\":1,}")}) {
        const auto result = parseChatHeader(memo);
        EXPECT_FALSE(result.ok);
        // The wording after the prefix is left open and just has to be there.
        EXPECT_EQ(result.error.rfind("invalid JSON: ", 0), 0u) << result.error;
        EXPECT_GT(result.error.size(), std::string("invalid JSON: ").size());
    }
    EXPECT_TRUE(parseChatHeader(header() + " \n\t").ok) << "JSON white space may follow";
}

TEST(ParseChatHeader, LenientWhereTheFormatIs) {
    const std::string upper(64, 'A');
    EXPECT_TRUE(parseChatHeader(header({{"p", upper}})).ok);
    // A timestamp of the wrong type is treated as absent and does not fail the header; a negative
    // integer is passed on as it is.
    EXPECT_EQ(parseChatHeader(header({{"ts", "1700000000"}})).header.timestamp, 0);
    EXPECT_EQ(parseChatHeader(header({{"ts", 17.5}})).header.timestamp, 0);
    EXPECT_EQ(parseChatHeader(header({{"ts", -4}})).header.timestamp, -4);
    // An unsigned JSON integer counts; the low 32 bits are taken.
    EXPECT_EQ(parseChatHeader(header({{"h", 4294967297ull}})).header.number, 1);
    // 4294967296 is 2^32, whose low 32 bits are 0, so it fails the check for a positive number,
    // while 2^32 + 1 above becomes 1.
    EXPECT_EQ(parseChatHeader(header({{"h", 4294967296ull}})).error, "header number must be positive");
}

// Keeps the order of the list apart from the positions, so a test can list memos out of order or
// give several the same position.
std::vector<MemoRecord> records(std::vector<std::pair<std::uint64_t, std::string>> memos) {
    std::vector<MemoRecord> out;
    for (auto& [position, memo] : memos) {
        out.push_back({position, memo});
    }
    return out;
}

// An even number of hex digits, as a message payload must have.
const std::string kCipher = std::string(40, 'c');

TEST(PairChatMemos, PayloadMayComeBeforeItsHeader) {
    // The list has the header first, but by position the payload at 0 precedes the header at 1. It
    // must be held until the header turns up.
    const auto result = pairChatMemos(records({{1, header()}, {0, kCipher}}));
    ASSERT_EQ(result.pairs.size(), 1u);
    EXPECT_EQ(result.pairs[0].headerPosition, 1u);
    EXPECT_EQ(result.pairs[0].payloadPosition, 0u);
    EXPECT_EQ(result.pairs[0].payload, kCipher);
    EXPECT_TRUE(result.errors.empty());
    EXPECT_EQ(result.ignoredMemos, 0u);
}

TEST(PairChatMemos, SecondHeaderReplacesAnUnansweredOne) {
    const std::string second = header({{"cid", "c2"}});
    const auto result = pairChatMemos(records({{0, header()}, {1, second}, {2, kCipher}}));
    // One replaced header yields two errors: the duplicate is reported at the new header's
    // position 1, the missing payload at the old one's position 0. The payload at 2 then belongs
    // to "c2".
    ASSERT_EQ(result.errors.size(), 2u);
    EXPECT_EQ(result.errors[0].code, MemoPairingError::DuplicateHeader);
    EXPECT_EQ(result.errors[0].position, 1u);
    EXPECT_EQ(result.errors[0].text, "encountered another PellinChat header before a payload");
    EXPECT_EQ(result.errors[1].code, MemoPairingError::MissingPayload);
    EXPECT_EQ(result.errors[1].position, 0u);
    EXPECT_EQ(result.errors[1].text, "header did not have a matching payload memo");
    ASSERT_EQ(result.pairs.size(), 1u);
    EXPECT_EQ(result.pairs[0].header.conversationId, "c2");
    EXPECT_EQ(result.pairs[0].payloadPosition, 2u);
}

TEST(PairChatMemos, MessagePayloadMustBeEvenHex) {
    // A memo that cannot be ciphertext does not use up the waiting header. "not hex" has other
    // characters and "abc" an odd length, so both are ignored and the header waits for position 3.
    // A contact header takes any text.
    const auto result = pairChatMemos(records({{0, header()}, {1, "not hex"}, {2, "abc"}, {3, kCipher}}));
    ASSERT_EQ(result.pairs.size(), 1u);
    EXPECT_EQ(result.pairs[0].payloadPosition, 3u);
    EXPECT_EQ(result.ignoredMemos, 2u);

    const auto contact = pairChatMemos(records({{0, contactHeader()}, {1, "hello there"}}));
    ASSERT_EQ(contact.pairs.size(), 1u);
    EXPECT_EQ(contact.pairs[0].payload, "hello there");
}

TEST(PairChatMemos, EqualPositionsKeepInputOrder) {
    // With equal positions the list order decides. kCipher is held, the header takes it, and the
    // eight 'd's find no header waiting; another order could pair the wrong payload.
    const auto result = pairChatMemos(records({{5, kCipher}, {5, header()}, {5, std::string(8, 'd')}}));
    ASSERT_EQ(result.pairs.size(), 1u);
    EXPECT_EQ(result.pairs[0].payload, kCipher) << "the first listed payload was held early";
    EXPECT_EQ(result.ignoredMemos, 1u);
}

TEST(PairChatMemos, LeftoversAreCountedOrReported) {
    const auto lone = pairChatMemos(records({{0, kCipher}, {1, header()}}));
    EXPECT_EQ(lone.pairs.size(), 1u);

    // A second early payload is not saved for a later header. One of the two ciphers answers the
    // contact header and the other is ignored, so the header at 3 goes without.
    const auto last = pairChatMemos(records({{0, kCipher}, {1, kCipher}, {2, contactHeader()}, {3, header()}}));
    ASSERT_EQ(last.pairs.size(), 1u) << "the early payload answers the contact header";
    ASSERT_EQ(last.errors.size(), 1u);
    EXPECT_EQ(last.errors[0].code, MemoPairingError::MissingPayload);
    EXPECT_EQ(last.errors[0].position, 3u);
    EXPECT_EQ(last.ignoredMemos, 1u);

    const auto payloads = pairChatMemos(records({{0, "one"}, {1, "two"}}));
    EXPECT_TRUE(payloads.pairs.empty());
    EXPECT_TRUE(payloads.errors.empty());
    EXPECT_EQ(payloads.ignoredMemos, 2u);

    // Broken memos become errors and are not counted as ignored as well. Text starting with '{'
    // has to parse as a header, whereas " {x" is taken for a payload because of its leading space.
    const auto odd = pairChatMemos(records({{0, "", }, {1, std::string(513, 'a')}, {2, "{bad"}, {3, " {x"}}));
    ASSERT_EQ(odd.errors.size(), 2u);
    EXPECT_EQ(odd.errors[0].code, MemoPairingError::OversizedMemo);
    EXPECT_EQ(odd.errors[0].text, "memo exceeds PellinChat memo byte limit");
    EXPECT_EQ(odd.errors[1].code, MemoPairingError::InvalidHeader);
    EXPECT_EQ(odd.errors[1].position, 2u);
    EXPECT_EQ(odd.errors[1].text.rfind("invalid JSON: ", 0), 0u);
    EXPECT_EQ(odd.ignoredMemos, 2u) << "the empty memo and the held ' {x'";
}

TEST(ExtractChatMessages, CopiesPairsAndNamesErrorsByCode) {
    // Gives one complete pair and one header without payload, so both the copying of fields and
    // the naming of errors are exercised.
    TransactionMemos tx{"txid1", records({{3, header({{"ts", 99}})}, {4, kCipher}, {7, header()}})};
    const auto result = extractChatMessages(tx, true);
    EXPECT_TRUE(result.enabled);
    ASSERT_EQ(result.memos.size(), 1u);
    const auto& m = result.memos[0];
    EXPECT_EQ(m.txid, "txid1");
    EXPECT_EQ(m.kind, ChatMemoKind::Memo);
    EXPECT_EQ(m.conversationId, "c1");
    EXPECT_EQ(m.replyAddress, "zs1reply");
    EXPECT_EQ(m.headerPosition, 3u);
    EXPECT_EQ(m.payloadPosition, 4u);
    EXPECT_EQ(m.payloadSize, kCipher.size());
    EXPECT_EQ(m.senderPublicKeyHex, kKey);
    EXPECT_EQ(m.streamHeaderHex, kStreamHeader);
    EXPECT_EQ(m.payload, kCipher);
    EXPECT_EQ(m.timestamp, 99);
    ASSERT_EQ(result.errors.size(), 1u);
    // Extraction reports the name of the code, not the sentence that pairing wrote for it.
    EXPECT_EQ(result.errors[0].text, "MissingPayload");
    EXPECT_EQ(result.errors[0].position, 7u);

    EXPECT_TRUE(extractChatMessages(tx, false).memos.empty());
    EXPECT_FALSE(extractChatMessages(tx, false).enabled);
    // The same memos yield nothing at all without a txid, not even the error for position 7.
    const auto noTxid = extractChatMessages({"", tx.memos}, true);
    EXPECT_TRUE(noTxid.memos.empty());
    EXPECT_TRUE(noTxid.errors.empty());
    EXPECT_EQ(noTxid.ignoredMemos, 0u);
}

TEST(MemoFormatNames, Texts) {
    EXPECT_STREQ(toString(ChatMemoKind::Memo), "Memo");
    EXPECT_STREQ(toString(ChatMemoKind::Cont), "Cont");
    // A value outside the enumeration still gets a printable name.
    EXPECT_STREQ(toString(static_cast<ChatMemoKind>(9)), "Unknown");
    EXPECT_STREQ(toString(MemoPairingError::OversizedMemo), "OversizedMemo");
    EXPECT_STREQ(toString(static_cast<MemoPairingError>(-1)), "Unknown");
    EXPECT_TRUE(isHexString("", 0));
    EXPECT_TRUE(isHexString("09afAF", 6));
    // The number matches the length of the text, so it is the 'x' that fails.
    EXPECT_FALSE(isHexString("0x", 2));
}

}  // namespace
}  // namespace zentara::chat
