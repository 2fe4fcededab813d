/*
 * Covers the in-memory message list: what counts as a duplicate, how a conversation is ordered,
 * how unread messages are counted and which peer key a conversation is bound to. Messages enter
 * through insert(), and later calls change, count or remove them. The revision number ties these
 * together: it moves when the list changes and stays put when a call finds nothing to do, with
 * clear() as the exception.
 */
#include "chat/chat_message.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zentara::chat {
namespace {

ChatMessage message(const std::string& txid, std::uint64_t position, const std::string& cid, std::int64_t ts,
                    ChatDirection direction = ChatDirection::Incoming, const std::string& peerKey = "") {
    ChatMessage m;
    m.direction = direction;
    m.txid = txid;
    m.position = position;
    m.conversationId = cid;
    m.timestamp = ts;
    m.peerPublicKeyHex = peerKey;
    return m;
}

// Reduces messages to their dedup keys, so that an expected order can be written as a short list
// of strings.
std::vector<std::string> keys(const std::vector<ChatMessage>& messages) {
    std::vector<std::string> out;
    for (const auto& m : messages) out.push_back(dedupKey(m));
    return out;
}

TEST(DedupKey, TxidColonDecimalPosition) {
    EXPECT_EQ(dedupKey("ab12", 3), "ab12:3");
    EXPECT_EQ(dedupKey("", 0), ":0");
    // The position is printed as an unsigned number, so the largest 64-bit value doesn't turn into
    // -1.
    EXPECT_EQ(dedupKey("t", 18446744073709551615ull), "t:18446744073709551615");
}

TEST(ChatMessageList, InsertDeduplicatesByTxidAndPosition) {
    ChatMessageList list;
    EXPECT_TRUE(list.insert(message("t1", 0, "A", 10)));
    const auto revision = list.revision();
    // Another conversation and time don't help: txid and position alone decide, across the whole
    // list. The refusal leaves the revision alone, while the same txid at position 1 is a new
    // message.
    EXPECT_FALSE(list.insert(message("t1", 0, "B", 99)));
    EXPECT_EQ(list.revision(), revision);
    EXPECT_TRUE(list.insert(message("t1", 1, "A", 10)));
    EXPECT_EQ(list.messages().size(), 2u);
    EXPECT_GT(list.revision(), revision);
}

TEST(ChatMessageList, ConversationOrder) {
    ChatMessageList list;
    EXPECT_TRUE(list.conversationIds().empty());
    list.insert(message("t3", 0, "B", 30));
    list.insert(message("t2", 0, "A", 20));
    list.insert(message("tb", 2, "B", 10));
    list.insert(message("ta", 0, "B", 10));
    list.insert(message("tb", 1, "B", 10));
    list.insert(message("tz", 0, "B", -5));
    EXPECT_EQ(list.conversationIds(), (std::vector<std::string>{"B", "A"}));
    // Sorted by time, then txid, then position, whatever the order of insertion: -5 comes first,
    // the three messages at 10 follow as ta, tb 1 and tb 2, and 30 ends the list.
    EXPECT_EQ(keys(list.conversationMessages("B")),
              (std::vector<std::string>{"tz:0", "ta:0", "tb:1", "tb:2", "t3:0"}));
    EXPECT_TRUE(list.conversationMessages("none").empty());
}

TEST(ChatMessageList, DeliveryStateChangesTheFirstMatchOnly) {
    ChatMessageList list;
    list.insert(message("out:1", 0, "A", 1, ChatDirection::Outgoing));
    list.insert(message("out:1", 1, "A", 2, ChatDirection::Outgoing));
    const auto revision = list.revision();
    EXPECT_EQ(list.setDeliveryState("none", ChatDeliveryState::Failed), nullptr);
    EXPECT_EQ(list.revision(), revision);
    // Both messages share the txid, so the call settles on the one inserted first, at position 0.
    // It returns a pointer to the changed message, and null when no txid matches.
    ChatMessage* changed = list.setDeliveryState("out:1", ChatDeliveryState::Failed);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->position, 0u);
    EXPECT_EQ(list.messages()[0].delivery, ChatDeliveryState::Failed);
    EXPECT_EQ(list.messages()[1].delivery, ChatDeliveryState::Sent);
    EXPECT_EQ(list.revision(), revision + 1);
}

TEST(ChatMessageList, UnreadCountsNewerIncomingOutsideExcluded) {
    ChatMessageList list;
    list.insert(message("a1", 0, "A", 100));  // equal to last read: read
    list.insert(message("a2", 0, "A", 101));
    list.insert(message("a3", 0, "A", 200, ChatDirection::Outgoing));
    list.insert(message("m1", 0, "M", 500));
    list.insert(message("n1", 0, "N", 1));
    const std::map<std::string, std::int64_t> lastRead = {{"A", 100}};
    const auto readTime = [&](const std::string& cid) {
        const auto it = lastRead.find(cid);
        return it == lastRead.end() ? std::int64_t{0} : it->second;
    };
    // a2 (101 > 100), m1 (500 > 0) and n1 (1 > 0) make three; conversations without a read time
    // fall back to 0. An empty exclusion function excludes nothing, and leaving out M brings the
    // count to two.
    EXPECT_EQ(list.unreadCount({}, readTime), 3);
    EXPECT_EQ(list.unreadCount([](const std::string& cid) { return cid == "M"; }, readTime), 2);
    // Unlike the exclusion, the read time function is required: calling an empty std::function
    // throws.
    EXPECT_THROW(list.unreadCount({}, {}), std::bad_function_call);
}

TEST(ChatMessageList, RemoveAndClear) {
    ChatMessageList list;
    list.insert(message("a1", 0, "A", 1, ChatDirection::Incoming, "keyA"));
    list.insert(message("b1", 0, "B", 2));
    list.insert(message("a2", 0, "A", 3));
    EXPECT_EQ(list.pinnedPeerKey("A"), "keyA");
    const auto revision = list.revision();
    // An unknown conversation gives an empty result and no new revision.
    EXPECT_TRUE(list.removeConversation("none").empty());
    EXPECT_EQ(list.revision(), revision);

    const auto removed = list.removeConversation("A");
    // The removed messages are handed back in list order, and the two of them together raise the
    // revision by one only.
    EXPECT_EQ(keys(removed), (std::vector<std::string>{"a1:0", "a2:0"}));
    EXPECT_EQ(list.revision(), revision + 1);
    EXPECT_EQ(keys(list.messages()), (std::vector<std::string>{"b1:0"}));
    EXPECT_EQ(list.pinnedPeerKey("A"), "");
    // Removal forgets the dedup key and the pinned peer key too, so the same message may return
    // and a different key can take the conversation.
    EXPECT_TRUE(list.insert(message("a1", 0, "A", 1, ChatDirection::Incoming, "keyA2"))) << "its key went too";
    EXPECT_EQ(list.pinnedPeerKey("A"), "keyA2");

    list.clear();
    EXPECT_TRUE(list.messages().empty());
    EXPECT_EQ(list.pinnedPeerKey("A"), "");
    const auto cleared = list.revision();
    list.clear();
    // clear() raises the revision even when the list is already empty.
    EXPECT_EQ(list.revision(), cleared + 1);
}

TEST(ChatMessageList, FirstPeerKeyPinsTheConversation) {
    ChatMessageList list;
    list.insert(message("own", 0, "A", 1, ChatDirection::Outgoing, ""));  // own contact request
    // An empty key pins nothing, so the slot stays open for the first message that brings one. The
    // later key "second" doesn't replace it, though its message is inserted.
    EXPECT_EQ(list.pinnedPeerKey("A"), "");
    list.insert(message("r1", 0, "A", 2, ChatDirection::Incoming, "first"));
    list.insert(message("r2", 0, "A", 3, ChatDirection::Incoming, "second"));
    EXPECT_EQ(list.pinnedPeerKey("A"), "first");
}

TEST(RepairMessageText, EveryTextField) {
    // The byte FF can't occur in UTF-8, so each one must become U+FFFD, while the valid two-byte
    // character in the body stays as it is.
    ChatMessage m = message("t\xFF", 0, "c\xFF", 1, ChatDirection::Incoming, "k\xFF");
    m.peerAddress = "z\xFF";
    m.body = "ok \xC3\xA9 \xFF";
    repairMessageText(m);
    EXPECT_EQ(m.txid, "t\xEF\xBF\xBD");
    EXPECT_EQ(m.conversationId, "c\xEF\xBF\xBD");
    EXPECT_EQ(m.peerAddress, "z\xEF\xBF\xBD");
    EXPECT_EQ(m.peerPublicKeyHex, "k\xEF\xBF\xBD");
    EXPECT_EQ(m.body, "ok \xC3\xA9 \xEF\xBF\xBD");
}

}  // namespace
}  // namespace zentara::chat
