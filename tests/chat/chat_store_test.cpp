/*
 * Runs a ChatStore against memos composed, encrypted and extracted by the real chat code, or put
 * together by hand where the text must be arbitrary. ChatStoreTest keeps a store in memory with
 * its identity already set, and its tests hand memos to ingest() and inspect what the store then
 * holds. ChatStoreDatabaseTest puts an open database under the same store, and its reload() reads
 * the file back through a second store, so a test can tell what was written from what is merely in
 * memory. The tests rely on txids to tell messages apart, so a repeated txid is a deliberate
 * repeat.
 */
#include "chat/chat_store.h"

#include <string>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "chat/chat_database.h"
#include "support/test_env.h"

namespace zentara::chat {
namespace {

// U+FFFD, the Unicode replacement character, as its three UTF-8 bytes.
const std::string kReplacement = "\xEF\xBF\xBD";

ChatIdentity derive(const std::string& secret) {
    ChatIdentity identity;
    deriveChatIdentity(secret, identity, true);
    return identity;
}

// What a peer's wallet would send, read back through the receive path's extraction.
ParsedChatMemo received(const ChatIdentity& sender, const ChatIdentity& recipient, const std::string& txid,
                        const std::string& cid, const std::string& text, std::int64_t headerTime = 0) {
    OutgoingChatMemos out;
    EXPECT_EQ(buildMessageMemos(sender, publicKeyHex(sender), "zs1sender", publicKeyHex(recipient), "zs1me", cid,
                                text, out),
              ChatComposeStatus::Ok);
    // The header sits at position 0 and the payload at 1, which is why an ingested message later
    // reports position 1.
    auto memos = extractChatMessages({txid, {{0, out.headerMemo}, {1, out.payloadMemo}}}, true).memos;
    EXPECT_EQ(memos.size(), 1u);
    // Composing stamps the header with the current clock, so it is overwritten here to keep
    // results repeatable. The default 0 counts as no header time and leaves the choice to the
    // transaction time.
    memos[0].timestamp = headerTime;
    return memos[0];
}

// Skips composing and extraction, so a test can pass in text that is not valid UTF-8 or sign a
// request with a key that does not belong to the conversation. The payload is plain text because
// contact requests are not encrypted.
ParsedChatMemo request(const ChatIdentity& sender, const std::string& txid, const std::string& cid,
                       const std::string& note) {
    ParsedChatMemo memo;
    memo.txid = txid;
    memo.kind = ChatMemoKind::Cont;
    memo.conversationId = cid;
    memo.replyAddress = "zs1sender";
    memo.senderPublicKeyHex = publicKeyHex(sender);
    memo.payload = note;
    memo.payloadPosition = 1;
    memo.payloadSize = note.size();
    return memo;
}

class ChatStoreTest : public ::testing::Test {
protected:
    ChatStoreTest() { store_.setIdentity(me_); }

    // Returns how many messages were newly stored. While times_ is empty, the transaction time of
    // each memo is the fallback.
    int ingest(const std::vector<ParsedChatMemo>& memos, std::int64_t fallback = 5000,
               std::vector<std::string>* ids = nullptr) {
        return store_.ingestParsedMemos(memos, times_, fallback, ids);
    }

    ChatIdentity me_ = derive("my wallet");
    ChatIdentity peer_ = derive("peer wallet");
    ChatIdentity stranger_ = derive("stranger wallet");
    ChatStore store_;
    std::unordered_map<std::string, std::int64_t> times_;
};

// The header time is shown when it is positive and at most 3600 seconds from the transaction time,
// in either direction: 4600 against 1000 is kept, 4601 gives 1000. Without a positive transaction
// time there is nothing to compare with, so a header time of 5 stands. The INT64_MAX rows would
// overflow if the window were found by adding 3600 to the later time.
TEST(ChooseMessageTime, HeaderTimeWithinAnHourOfTheTransaction) {
    struct Case {
        std::int64_t header;
        std::int64_t transaction;
        std::int64_t shown;
    };
    const std::vector<Case> cases = {
        {0, 1000, 1000},      {-5, 1000, 1000},     {4600, 1000, 4600},   {4601, 1000, 1000},
        {6400, 10000, 6400},  {6399, 10000, 10000}, {5, 0, 5},            {5, -1, 5},
        {0, 0, 0},            {INT64_MAX, 1, 1},    {1, INT64_MAX, INT64_MAX},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chooseMessageTime(c.header, c.transaction), c.shown) << c.header << " / " << c.transaction;
    }
}

TEST_F(ChatStoreTest, IngestTakesTheTransactionTimeFromTheMapOrTheFallback) {
    times_["tx-known"] = 1000;
    // "tx-known" is in the map, and 4600 lies exactly 3600 after its 1000. "tx-far" is not, so it
    // is measured against the fallback 8201, which is exactly 3600 after 4601. Both header times
    // sit on the edge and are kept.
    EXPECT_EQ(ingest({received(peer_, me_, "tx-known", "c1", "a", 4600), received(peer_, me_, "tx-far", "c1", "b", 4601)},
                     /*fallback=*/4600 + 3600 + 1),
              2);
    const auto thread = store_.messages().conversationMessages("c1");
    ASSERT_EQ(thread.size(), 2u);
    EXPECT_EQ(thread[0].timestamp, 4600);
    EXPECT_EQ(thread[1].timestamp, 4601) << "within an hour of the fallback time";
    // Here 10000 - 6399 is 3601, one second too far, so the transaction time replaces the header
    // time.
    times_["tx-late"] = 10000;
    ingest({received(peer_, me_, "tx-late", "c1", "c", 6399)});
    EXPECT_EQ(store_.messages().conversationMessages("c1").back().timestamp, 10000);
}

TEST_F(ChatStoreTest, IngestBuildsIncomingMessages) {
    std::vector<std::string> ids;
    const auto memo = received(peer_, me_, "tx1", "c1", "hello there");
    ASSERT_EQ(ingest({memo, request(peer_, "tx2", "c1", "  plain {request}\n")}, 5000, &ids), 2);
    // One id is reported per stored message, not per conversation, so "c1" appears twice.
    EXPECT_EQ(ids, (std::vector<std::string>{"c1", "c1"}));
    const auto& messages = store_.messages().messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].direction, ChatDirection::Incoming);
    EXPECT_EQ(messages[0].kind, ChatMemoKind::Memo);
    EXPECT_EQ(messages[0].body, "hello there");
    EXPECT_EQ(messages[0].peerAddress, "zs1sender");
    EXPECT_EQ(messages[0].peerPublicKeyHex, publicKeyHex(peer_));
    // This is the payload's position in the transaction, not the header's.
    EXPECT_EQ(messages[0].position, 1u);
    EXPECT_EQ(messages[0].delivery, ChatDeliveryState::Sent);
    EXPECT_EQ(messages[1].kind, ChatMemoKind::Cont);
    // Request text is kept byte for byte, with its leading spaces, braces and final newline.
    EXPECT_EQ(messages[1].body, "  plain {request}\n");

    const auto revision = store_.messages().revision();
    // Emptied first, so that ids left from the first call cannot hide what the second one reports.
    ids.clear();
    EXPECT_EQ(ingest({memo, request(peer_, "tx2", "c1", "  plain {request}\n")}, 5000, &ids), 0);
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(store_.messages().revision(), revision) << "handing the same transactions over again is harmless";
}

TEST_F(ChatStoreTest, IngestSkipsOwnBlockedAndUndecryptable) {
    store_.setBlockedFilter([](const std::string& cid) { return cid == "blocked"; });
    auto garbled = received(peer_, me_, "tx4", "c1", "garbled");
    // Swaps the first hex digit for another valid one. The payload still passes as hex and fails
    // only when it is decrypted.
    garbled.payload[0] = garbled.payload[0] == '0' ? '1' : '0';
    // Every memo has its own txid, so none of them is dropped as a repeat: the first is skipped
    // for its sender, the second by the filter, and the last two because this identity cannot
    // decrypt them.
    EXPECT_EQ(ingest({received(me_, peer_, "tx1", "c1", "my own, seen on the chain"),
                      received(peer_, me_, "tx2", "blocked", "new but blocked"),
                      received(stranger_, peer_, "tx3", "c3", "meant for someone else"), garbled}),
              0);
    EXPECT_TRUE(store_.messages().messages().empty());
}

TEST_F(ChatStoreTest, FirstPeerKeyPinsTheConversation) {
    std::vector<std::string> lines;
    store_.setLogSink([&](const std::string& line) { lines.push_back(line); });
    ASSERT_EQ(ingest({request(peer_, "tx1", "c1", "hi, it's me")}), 1);

    // The impostor's message is encrypted correctly for this wallet and would decrypt, so the key
    // remembered from "tx1" is what stops it. The forged request shows that unencrypted memos are
    // held to the same key.
    const auto impostor = received(stranger_, me_, "tx2", "c1", "send replies to me instead");
    const auto forgedRequest = request(stranger_, "tx3", "c1", "new address");
    EXPECT_EQ(ingest({impostor, forgedRequest}), 0);
    EXPECT_EQ(ingest({impostor, forgedRequest}), 0);
    EXPECT_EQ(lines, (std::vector<std::string>{"chat: ignored message with a changed sender key",
                                               "chat: ignored message with a changed sender key"}))
        << "once per message, however often it is handed over";

    // The sender key is hex text, and the pin must compare it without regard to case, or a peer
    // writing upper case would be locked out of the conversation.
    auto upperKey = received(peer_, me_, "tx4", "c1", "same key, other case");
    for (auto& c : upperKey.senderPublicKeyHex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(ingest({received(peer_, me_, "tx5", "c1", "still me"), upperKey}), 2);
    // The pin belongs to one conversation, so the key refused in "c1" may open "c2".
    EXPECT_EQ(ingest({received(stranger_, me_, "tx6", "c2", "a conversation of its own")}), 1);
}

// Bytes are replaced one by one. 0xFF never occurs in UTF-8 and gives one replacement; C0 AF is an
// overlong form of '/' and gives two. The first arrives as plain text and the second through
// decryption, so both routes are repaired.
TEST_F(ChatStoreTest, IllFormedUtf8BecomesReplacementCharacters) {
    ASSERT_EQ(ingest({request(peer_, "tx1", "c1", "bad \xFF byte"), received(peer_, me_, "tx2", "c1", "\xC0\xAF")}), 2);
    EXPECT_EQ(store_.messages().messages()[0].body, "bad " + kReplacement + " byte");
    EXPECT_EQ(store_.messages().messages()[1].body, kReplacement + kReplacement);

    // Messages written on this side go through the same repair in upsertMessage.
    ChatMessage outgoing;
    outgoing.direction = ChatDirection::Outgoing;
    outgoing.txid = "out:1";
    outgoing.conversationId = "c1";
    outgoing.body = "typed \xFE";
    EXPECT_TRUE(store_.upsertMessage(outgoing));
    EXPECT_EQ(store_.messages().messages().back().body, "typed " + kReplacement);
}

TEST_F(ChatStoreTest, NothingWithoutIdentityOrWithAClosedDatabase) {
    // Known values in the output make any write by a refused compose call visible.
    OutgoingChatMemos out{"keep", "keep", "keep"};
    ChatStore empty;
    EXPECT_FALSE(empty.hasIdentity());
    EXPECT_EQ(empty.publicKeyHex(), "");
    EXPECT_EQ(empty.composeMessage("zs1me", publicKeyHex(peer_), "zs1peer", "c1", "hi", out),
              ChatComposeStatus::MissingInput);
    EXPECT_EQ(empty.composeContactRequest("zs1me", "zs1peer", "c1", "hi", out), ChatComposeStatus::MissingInput);
    EXPECT_EQ(out.headerMemo, "keep");
    EXPECT_EQ(empty.ingestParsedMemos({request(peer_, "tx1", "c1", "hi")}, {}, 1, nullptr), 0);

    // Never opened. A store with a closed database must not take in messages it cannot write, so
    // ingest stores nothing, and a delete fails and leaves the message in memory.
    ChatDatabase closed((test::makeTempDir("closed") / "chat.sqlite").string());
    store_.setDatabase(&closed);
    EXPECT_EQ(ingest({request(peer_, "tx1", "c1", "hi")}), 0);
    ChatMessage held;
    held.txid = "out:1";
    held.conversationId = "c1";
    EXPECT_TRUE(store_.upsertMessage(held)) << "outgoing messages still live in memory";
    EXPECT_FALSE(store_.deleteConversation("c1", false));
    EXPECT_EQ(store_.messages().messages().size(), 1u);

    store_.clearIdentity();
    EXPECT_FALSE(store_.hasIdentity());
    EXPECT_EQ(store_.publicKeyHex(), "");
}

TEST_F(ChatStoreTest, ComposeUsesTheIdentity) {
    OutgoingChatMemos out;
    ASSERT_EQ(store_.composeMessage("zs1me", publicKeyHex(peer_), "zs1peer", "c1", "hello", out), ChatComposeStatus::Ok);
    const auto header = parseChatHeader(out.headerMemo);
    ASSERT_TRUE(header.ok);
    EXPECT_EQ(header.header.senderPublicKeyHex, store_.publicKeyHex());
    std::string body;
    // Decrypting as the peer, with the store's own public key as sender, proves that the message
    // was encrypted under the store's identity and not just labelled with its key.
    EXPECT_EQ(decryptChatBody(peer_, store_.publicKeyHex(), header.header.streamHeaderHex, out.payloadMemo, body),
              ChatCryptoStatus::Ok);
    EXPECT_EQ(body, "hello");
    EXPECT_EQ(store_.composeContactRequest("zs1me", "zs1peer", "c2", "{x", out), ChatComposeStatus::TextLooksLikeHeader);
    EXPECT_TRUE(store_.messages().messages().empty()) << "composing stores nothing";
}

TEST_F(ChatStoreTest, MemoryOnlyDeleteAndDeliveryState) {
    ingest({request(peer_, "tx1", "c1", "hi"), request(peer_, "tx2", "c2", "hey")});
    // No message has this txid; the call must pass without disturbing the two that exist.
    store_.setDeliveryState("none", ChatDeliveryState::Failed);
    EXPECT_TRUE(store_.deleteConversation("c1", false));
    EXPECT_EQ(store_.messages().conversationIds(), (std::vector<std::string>{"c2"}));
}

// The base constructor has set the identity by the time the database is opened and attached, so
// tests start with a store that is ready to write.
class ChatStoreDatabaseTest : public ChatStoreTest {
protected:
    ChatStoreDatabaseTest() {
        EXPECT_TRUE(database_.open("my wallet"));
        store_.setDatabase(&database_);
    }

    // A second run of the program: a new store over the same file.
    std::vector<ChatMessage> reload(const ChatStore::BlockedFilter& blocked = {}) {
        // The filter has to be in place before loadFromDatabase, which leaves blocked
        // conversations out as it loads. database_ is still open on the same file, so this sees
        // just what the first store has already written. The messages are returned as a copy
        // because the local store ends here.
        ChatDatabase database(path_);
        EXPECT_TRUE(database.open("my wallet"));
        ChatStore store;
        store.setIdentity(me_);
        store.setBlockedFilter(blocked);
        store.setDatabase(&database);
        store.loadFromDatabase();
        return store.messages().messages();
    }

    // Must stay declared before database_, which is built from it; members are initialised in
    // declaration order.
    std::string path_ = (test::makeTempDir("store") / "chat_messages.sqlite").string();
    ChatDatabase database_{path_};
};

TEST_F(ChatStoreDatabaseTest, IngestedMessagesReloadRepairedAndUnblocked) {
    ASSERT_EQ(ingest({request(peer_, "tx1", "c1", "bad \xFF byte"), received(peer_, me_, "tx2", "c2", "hi")}), 2);
    const auto all = reload();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].body, "bad " + kReplacement + " byte");
    EXPECT_EQ(all[1].body, "hi");
    const auto unblocked = reload([](const std::string& cid) { return cid == "c1"; });
    ASSERT_EQ(unblocked.size(), 1u);
    EXPECT_EQ(unblocked[0].conversationId, "c2");
}

TEST_F(ChatStoreDatabaseTest, UpsertWritesOnceAndDeliveryStatesPersist) {
    ChatMessage outgoing;
    outgoing.direction = ChatDirection::Outgoing;
    outgoing.txid = "out:00112233";
    outgoing.conversationId = "c1";
    outgoing.body = "first";
    outgoing.delivery = ChatDeliveryState::Sending;
    EXPECT_TRUE(store_.upsertMessage(outgoing));
    // The txid is unchanged, so the second write is refused both by upsertMessage and by
    // addMessage, and the first text stays.
    outgoing.body = "changed";
    EXPECT_FALSE(store_.upsertMessage(outgoing));
    EXPECT_FALSE(store_.addMessage(outgoing));
    // A message still marked Sending when the program ended comes back as Failed, since nothing is
    // left running that could finish it.
    auto stored = reload();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].body, "first");
    EXPECT_EQ(stored[0].delivery, ChatDeliveryState::Failed) << "it never left in that run";

    store_.setDeliveryState("out:00112233", ChatDeliveryState::Sent);
    stored = reload();
    EXPECT_EQ(stored[0].delivery, ChatDeliveryState::Sent);
}

TEST_F(ChatStoreDatabaseTest, DeletedConversationsStayDeletedUntilThePeerWritesAgain) {
    const auto first = received(peer_, me_, "tx1", "c1", "one");
    const auto other = request(peer_, "tx2", "c2", "blocked later");
    ASSERT_EQ(ingest({first, other}), 2);

    // With skipTombstones false the deletion is remembered per message; with true the rows go and
    // leave no trace. That decides what happens when the same transactions are handed over again
    // below.
    EXPECT_TRUE(store_.deleteConversation("c1", /*skipTombstones=*/false));
    EXPECT_TRUE(store_.deleteConversation("c2", /*skipTombstones=*/true));
    EXPECT_TRUE(store_.messages().messages().empty());
    EXPECT_TRUE(reload().empty());

    EXPECT_EQ(ingest({first, other}), 1) << "the deleted message is tombstoned, the blocked one is not";
    EXPECT_EQ(store_.messages().messages()[0].conversationId, "c2");
    // "tx3" has no tombstone. Deletion bars the old messages, not the conversation id.
    EXPECT_EQ(ingest({received(peer_, me_, "tx3", "c1", "two")}), 1) << "a new message brings the conversation back";
}

}  // namespace
}  // namespace zentara::chat
