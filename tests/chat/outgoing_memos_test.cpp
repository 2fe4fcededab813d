/*
 * Checks the sending side: the JSON text of a header, the encrypted message pair, the plain
 * contact request pair, and the form in which a pair is handed on for sending. What is composed is
 * read back with parseChatHeader and decryptChatBody, so both directions have to agree on the
 * format. Refused input must give the right status and leave the caller's output as it was.
 */
#include "chat/outgoing_memos.h"

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "chat/memo_format.h"

namespace zentara::chat {
namespace {

// Marker texts placed in the output before a call, so that even a partly written result shows up.
const OutgoingChatMemos kUntouched{"keep-recipient", "keep-header", "keep-payload"};

void expectUntouched(const OutgoingChatMemos& out) {
    EXPECT_EQ(out.recipient, kUntouched.recipient);
    EXPECT_EQ(out.headerMemo, kUntouched.headerMemo);
    EXPECT_EQ(out.payloadMemo, kUntouched.payloadMemo);
}

ChatIdentity derive(const std::string& secret) {
    ChatIdentity identity;
    deriveChatIdentity(secret, identity, true);
    return identity;
}

std::int64_t now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

TEST(BuildHeaderJson, CompactWithKeysInByteOrder) {
    // The keys come out sorted, without spaces. "e" stays even when empty, but "ts" is written
    // just for a positive time, so 0 and -5 both leave it out.
    EXPECT_EQ(buildHeaderJson("zs1peer", "c1", "Cont", "", std::string(64, 'a'), 0),
              R"({"cid":"c1","e":"","h":1,"p":")" + std::string(64, 'a') + R"(","t":"Cont","v":0,"z":"zs1peer"})");
    EXPECT_EQ(buildHeaderJson("z", "c", "Memo", "e", "p", 1700000000),
              R"({"cid":"c","e":"e","h":1,"p":"p","t":"Memo","ts":1700000000,"v":0,"z":"z"})");
    EXPECT_EQ(buildHeaderJson("z", "c", "Memo", "e", "p", -5).find("ts"), std::string::npos);
    // Quotes and line breaks in a value are escaped and cannot end the string early.
    EXPECT_NE(buildHeaderJson("z\"\n", "c", "Memo", "e", "p", 0).find(R"("z":"z\"\n")"), std::string::npos);
}

TEST(BuildMessageMemos, ComposesAPairTheParserReads) {
    const auto alice = derive("alice");
    const auto bob = derive("bob");
    OutgoingChatMemos out;
    ASSERT_EQ(buildMessageMemos(alice, publicKeyHex(alice), "zs1alice", publicKeyHex(bob), "zs1bob", "c1", "hi", out),
              ChatComposeStatus::Ok);
    EXPECT_EQ(out.recipient, "zs1bob");
    EXPECT_EQ(out.headerMemo.rfind(R"({"cid":"c1",)", 0), 0u);
    EXPECT_EQ(out.headerMemo.back(), '}');
    EXPECT_EQ(out.headerMemo.find(' '), std::string::npos);
    // Two bytes of text plus 17 that the encryption adds make 19 bytes, and hex doubles that to 38
    // characters.
    EXPECT_EQ(out.payloadMemo.size(), 2u * (2 + 17));

    const auto parsed = parseChatHeader(out.headerMemo);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.header.kind, ChatMemoKind::Memo);
    EXPECT_EQ(parsed.header.replyAddress, "zs1alice");
    EXPECT_EQ(parsed.header.senderPublicKeyHex, publicKeyHex(alice));
    // The clock is read once while composing and again here, so a few seconds of difference are
    // allowed.
    EXPECT_NEAR(static_cast<double>(parsed.header.timestamp), static_cast<double>(now()), 5.0);

    std::string body;
    ASSERT_EQ(decryptChatBody(bob, parsed.header.senderPublicKeyHex, parsed.header.streamHeaderHex, out.payloadMemo,
                              body),
              ChatCryptoStatus::Ok);
    EXPECT_EQ(body, "hi");
}

TEST(BuildMessageMemos, RefusalsLeaveTheOutputAlone) {
    const auto alice = derive("alice");
    const std::string own = publicKeyHex(alice);
    const std::string peer = publicKeyHex(derive("bob"));
    struct Case {
        std::string ownKey, reply, peerKey, recipient, cid, text;
        ChatComposeStatus status;
    };
    // The longest message is 239 bytes: 239 + 17 is 256, or 512 hex digits, which fills a memo,
    // and 240 would need 514. Empty text is reported ahead of missing fields, as the third row
    // lacks both. A peer key of 63 digits fails the form check, while 64 'g's have the right
    // length and fail later, on encryption.
    const std::vector<Case> cases = {
        {own, "zs1a", peer, "zs1b", "c1", std::string(239, 'x'), ChatComposeStatus::Ok},
        {own, "zs1a", peer, "zs1b", "c1", std::string(240, 'x'), ChatComposeStatus::MemoTooLong},
        {"", "", peer, "", "", "", ChatComposeStatus::EmptyText},
        {own, "zs1a", peer, "zs1b", "", "text", ChatComposeStatus::MissingInput},
        {"", "zs1a", peer, "zs1b", "c1", "text", ChatComposeStatus::MissingInput},
        {own, "", peer, "zs1b", "c1", "text", ChatComposeStatus::MissingInput},
        {own, "zs1a", peer, "", "c1", "text", ChatComposeStatus::MissingInput},
        {own, "zs1a", peer.substr(1), "zs1b", "c1", "text", ChatComposeStatus::BadPeerKey},
        {own, "zs1a", std::string(64, 'g'), "zs1b", "c1", "text", ChatComposeStatus::EncryptFailed},
    };
    for (const auto& c : cases) {
        OutgoingChatMemos out = kUntouched;
        EXPECT_EQ(buildMessageMemos(alice, c.ownKey, c.reply, c.peerKey, c.recipient, c.cid, c.text, out), c.status)
            << c.text.size();
        if (c.status == ChatComposeStatus::Ok) {
            EXPECT_EQ(out.payloadMemo.size(), 512u);
        } else {
            expectUntouched(out);
        }
    }
}

TEST(BuildContactRequestMemos, PlainTextPayload) {
    const std::string own = publicKeyHex(derive("alice"));
    struct Case {
        std::string text;
        std::string cid;
        ChatComposeStatus status;
    };
    // Request text is sent as it is, so it may use the full 512 bytes. A leading '{' is refused
    // because the receiver would read the memo as a header; a space before it is enough to avoid
    // that. This check comes before the one for missing fields, as the "{hi" row with no id shows.
    const std::vector<Case> cases = {
        {std::string(512, 'r'), "c1", ChatComposeStatus::Ok},
        {std::string(513, 'r'), "c1", ChatComposeStatus::MemoTooLong},
        {"{hi", "c1", ChatComposeStatus::TextLooksLikeHeader},
        {"{hi", "", ChatComposeStatus::TextLooksLikeHeader},
        {" {hi", "c1", ChatComposeStatus::Ok},
        {"", "", ChatComposeStatus::EmptyText},
        {"hello", "", ChatComposeStatus::MissingInput},
    };
    for (const auto& c : cases) {
        OutgoingChatMemos out = kUntouched;
        EXPECT_EQ(buildContactRequestMemos(own, "zs1a", "zs1b", c.cid, c.text, out), c.status) << c.text.substr(0, 8);
        if (c.status != ChatComposeStatus::Ok) {
            expectUntouched(out);
            continue;
        }
        EXPECT_EQ(out.payloadMemo, c.text);
        const auto parsed = parseChatHeader(out.headerMemo);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        EXPECT_EQ(parsed.header.kind, ChatMemoKind::Cont);
        // The parser insists that "e" is present, even though a request has nothing to put in it.
        EXPECT_NE(out.headerMemo.find(R"("e":"")"), std::string::npos);
    }
}

TEST(ToRecipientMemos, HeaderFirstWithOptionalPrefix) {
    // Both memos go to the same address with the header first. The flag decides whether "utf8:" is
    // put in front, and it applies to both or to neither.
    const OutgoingChatMemos memos{"zs1b", "{h}", "payload"};
    const auto node = toRecipientMemos(memos, true);
    EXPECT_EQ(node[0].address, "zs1b");
    EXPECT_EQ(node[0].memo, "utf8:{h}");
    EXPECT_EQ(node[1].address, "zs1b");
    EXPECT_EQ(node[1].memo, "utf8:payload");
    const auto light = toRecipientMemos(memos, false);
    EXPECT_EQ(light[0].memo, "{h}");
    EXPECT_EQ(light[1].memo, "payload");
}

}  // namespace
}  // namespace zentara::chat
