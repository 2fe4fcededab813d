/*
 * Checks that both transaction collections recognise a received chat message among ordinary note
 * memos. Real memos are composed with a derived identity, a fake gateway serves them as two notes
 * of one transaction, and the two collections have to report the same chat details from them.
 */
#include <gtest/gtest.h>

#include "chat/chat_crypto.h"
#include "chat/outgoing_memos.h"
#include "services/transaction_refresh.h"

namespace zentara::services {
namespace {

// A node whose one shielded address received a chat message: header and payload notes of one
// transaction, plus an ordinary memo elsewhere.
class ChatNode : public NetworkRefreshService::RefreshRpcGateway {
public:
    explicit ChatNode(const chat::OutgoingChatMemos& memos) {
        // The payload note is listed before the header note although its output index is higher,
        // so pairing them can't rely on list order. The headerPosition of 0 expected below is the
        // header note's outindex.
        notes_ = json::array({
            {{"txid", "chat-tx"}, {"amount", 0.0001}, {"outindex", 1}, {"memoStr", memos.payloadMemo}, {"time", 50}},
            {{"txid", "chat-tx"}, {"amount", 0.0001}, {"outindex", 0}, {"memoStr", memos.headerMemo}, {"time", 50}},
            {{"txid", "plain-tx"}, {"amount", 1.0}, {"outindex", 0}, {"memoStr", "thanks"}, {"time", 40}},
        });
    }
    json call(const std::string& method, const json&) override {
        if (method == "z_listreceivedbyaddress") return notes_;
        // Other methods get an empty list, so the notes are the only source of rows.
        return json::array();
    }

private:
    json notes_;
};

TEST(ChatMemos, BothCollectionsHandReceivedChatMessagesOn) {
    chat::ChatIdentity sender;
    ASSERT_EQ(chat::deriveChatIdentity("sender secret", sender, true).state, chat::ChatIdentityState::Ready);
    chat::OutgoingChatMemos memos;
    ASSERT_EQ(chat::buildContactRequestMemos(chat::publicKeyHex(sender), "zs1sender", "zs1me", "conv-1", "hello",
                                             memos),
              chat::ChatComposeStatus::Ok);
    ChatNode node(memos);
    TransactionInput input;
    input.z_addresses = {"zs1me"};

    for (const auto& result : {collectTransactions(node, input, 100, 25), collectRecentTransactions(node, input, 100, 100)}) {
        // The "thanks" memo must not be taken for chat: three notes give one message.
        ASSERT_EQ(result.chat_memos.size(), 1u);
        EXPECT_EQ(result.chat_memos[0].txid, "chat-tx");
        EXPECT_EQ(result.chat_memos[0].conversationId, "conv-1");
        EXPECT_EQ(result.chat_memos[0].kind, chat::ChatMemoKind::Cont);
        EXPECT_EQ(result.chat_memos[0].headerPosition, 0u);
        EXPECT_EQ(result.rows.size(), 2u);  // one receive row per transaction
    }
}

}  // namespace
}  // namespace zentara::services
