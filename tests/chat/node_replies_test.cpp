/*
 * Feeds literal JSON replies to two readers: one counts the notes that can pay for a chat message,
 * the other gathers memo texts by transaction. Unusable entries are skipped one at a time, while a
 * reply that is not a list yields no notes or memos.
 */
#include "chat/node_replies.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace zentara::chat {
namespace {

using nlohmann::json;

TEST(CountChatNotes, OnlyUnlockedNotesThatPayTheFee) {
    // One coin is 100000000 mottis, so 0.0001 is 10000 and just enough, while 0.00009999 is 9999
    // and falls short.
    const auto reply = json::parse(R"([
        {"amount": 0.0001, "confirmations": 1},
        {"amount": 0.00009999, "confirmations": 9},
        {"amount": 0.5, "locked": true, "confirmations": 9}
    ])");
    const auto count = countChatNotes(reply, 1);
    EXPECT_TRUE(count.ok);
    EXPECT_EQ(count.usable, 1);
    EXPECT_EQ(count.verified, 1);
    EXPECT_EQ(count.verifiedMottis, 10000);
}

TEST(CountChatNotes, RawConfirmationsWinWhenPresent) {
    // The first note has 0 raw confirmations, which overrides its 3, so it is usable but not
    // verified, like the third, which has no count. The second and fourth are verified: 2 + 0.25
    // coins make 225000000 mottis.
    const auto reply = json::parse(R"([
        {"amount": 1, "rawconfirmations": 0, "confirmations": 3},
        {"amount": 2, "rawconfirmations": "5", "confirmations": 2},
        {"amount": 3},
        {"amount": 0.25, "locked": false, "rawconfirmations": 1},
        "not a note",
        {"amount": "1", "confirmations": 5}
    ])");
    const auto count = countChatNotes(reply, 1);
    EXPECT_TRUE(count.ok);
    EXPECT_EQ(count.usable, 4);
    EXPECT_EQ(count.verified, 2);
    EXPECT_EQ(count.verifiedMottis, 225000000);
}

TEST(CountChatNotes, AnythingButAListIsAFailure) {
    for (const char* text : {"{}", "null", "\"error\""}) {
        const auto count = countChatNotes(json::parse(text), 1);
        EXPECT_FALSE(count.ok) << text;
        EXPECT_EQ(count.usable, 0);
    }
    // An empty list is a valid answer, unlike a reply of another type.
    EXPECT_TRUE(countChatNotes(json::array(), 1).ok);
    // Far too large for a 64-bit amount, so the note is not counted.
    EXPECT_EQ(countChatNotes(json::parse(R"([{"amount": 1e300, "confirmations": 5}])"), 1).usable, 0);
}

TEST(CollectReceivedChatMemos, GroupsMemoNotesByTransaction) {
    const auto reply = json::parse(R"([
        {"txid": "t1", "memoStr": "header", "outindex": 3},
        {"txid": "t2", "memoStr": "solo"},
        {"txid": "t1", "memoStr": "payload", "position": -1, "outputIndex": 2},
        {"txid": "t1", "memoStr": ""},
        {"txid": "", "memoStr": "no txid"},
        {"memoStr": "no txid either"},
        7,
        {"txid": "t2", "memoStr": "second", "position": 0}
    ])");
    // Transactions and their memos keep the order of the reply and are not sorted by position. The
    // negative "position" is passed over in favour of "outputIndex" 2.
    const auto result = collectReceivedChatMemos(reply);
    EXPECT_EQ(result.memoNotes, 4);
    ASSERT_EQ(result.transactions.size(), 2u);
    EXPECT_EQ(result.transactions[0].txid, "t1");
    ASSERT_EQ(result.transactions[0].memos.size(), 2u);
    EXPECT_EQ(result.transactions[0].memos[0].position, 3u);
    EXPECT_EQ(result.transactions[0].memos[0].memo, "header");
    EXPECT_EQ(result.transactions[0].memos[1].position, 2u);
    EXPECT_EQ(result.transactions[1].txid, "t2");
    ASSERT_EQ(result.transactions[1].memos.size(), 2u);
    EXPECT_EQ(result.transactions[1].memos[0].position, 1u) << "its index in the reply";
    EXPECT_EQ(result.transactions[1].memos[1].position, 0u);

    EXPECT_EQ(collectReceivedChatMemos(json::object()).memoNotes, 0);
    EXPECT_TRUE(collectReceivedChatMemos(json::object()).transactions.empty());
}

}  // namespace
}  // namespace zentara::chat
