/*
 * Pins the JSON text in which a chat message is stored and the leniency of its reader. The writer
 * is compared byte for byte, then writer and reader are run against each other, and a table of
 * texts shows which values are converted and which make the reader refuse.
 */
#include "chat/chat_message_json.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zentara::chat {
namespace {

TEST(ChatMessageJson, CompactSortedUtf8) {
    ChatMessage m;
    m.direction = ChatDirection::Outgoing;
    m.kind = ChatMemoKind::Cont;
    m.txid = "out:00";
    m.conversationId = "c1";
    m.peerAddress = "zs1";
    m.peerPublicKeyHex = "";
    m.body = "h\xC3\xA9" "llo \xFF";
    m.timestamp = -3;
    // The largest unsigned 64-bit value must be written in full, neither as a negative number nor
    // rounded as a double. The stray byte FF in the body comes out as U+FFFD.
    m.position = 18446744073709551615ull;
    m.delivery = ChatDeliveryState::Sending;
    EXPECT_EQ(chatMessageToJson(m),
              "{\"b\":\"h\xC3\xA9llo \xEF\xBF\xBD\",\"cid\":\"c1\",\"d\":1,\"dl\":2,\"k\":1,\"p\":\"\","
              "\"pos\":18446744073709551615,\"ts\":-3,\"txid\":\"out:00\",\"z\":\"zs1\"}");
}

TEST(ChatMessageJson, RoundTrip) {
    ChatMessage m;
    m.direction = ChatDirection::Incoming;
    m.txid = "tx";
    m.conversationId = "c";
    m.body = "line\nquote\"";
    m.timestamp = 1700000000;
    m.position = 7;
    // Failed is used because Sending wouldn't survive the trip: the reader turns it into Failed.
    m.delivery = ChatDeliveryState::Failed;
    ChatMessage back;
    ASSERT_TRUE(chatMessageFromJson(chatMessageToJson(m), back));
    EXPECT_EQ(chatMessageToJson(back), chatMessageToJson(m));
}

TEST(ChatMessageJson, ReaderRules) {
    struct Case {
        std::string text;
        bool ok;
        // The defaults are what a missing field must read as, so a row names only what differs.
        std::int64_t ts = 0;
        ChatDeliveryState delivery = ChatDeliveryState::Sent;
        std::string body = "";
    };
    // Fractions are cut towards zero, so -12.9 gives -12 and not -13, and 1e300 is held at
    // INT64_MAX. Strings in number fields, numbers in text fields, null and trailing comments are
    // refused.
    const std::vector<Case> cases = {
        {R"({"ts":12.9})", true, 12},
        {R"({"ts":-12.9})", true, -12},
        {R"({"ts":true})", true, 1},
        {R"({"ts":1e300})", true, INT64_MAX},
        {R"({"dl":2})", true, 0, ChatDeliveryState::Failed},
        {R"({"dl":1.7})", true, 0, ChatDeliveryState::Failed},
        {R"({"dl":0,"b":"x"})", true, 0, ChatDeliveryState::Sent, "x"},
        {R"({})", true},
        {R"([1,2])", false},
        {R"({"b":5})", false},
        {R"({"ts":"5"})", false},
        {R"({"d":null})", false},
        {R"({"b":"x"} // note)", false},
        {"not json", false},
    };
    for (const auto& c : cases) {
        ChatMessage m;
        EXPECT_EQ(chatMessageFromJson(c.text, m), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(m.timestamp, c.ts) << c.text;
            EXPECT_EQ(m.delivery, c.delivery) << c.text;
            EXPECT_EQ(m.body, c.body) << c.text;
        }
    }
    ChatMessage m;
    ASSERT_TRUE(chatMessageFromJson(R"({"pos":-4,"d":1,"k":1})", m));
    // A negative position becomes 0 instead of wrapping round to a huge unsigned number.
    EXPECT_EQ(m.position, 0u);
    EXPECT_EQ(m.direction, ChatDirection::Outgoing);
    EXPECT_EQ(m.kind, ChatMemoKind::Cont);
}

}  // namespace
}  // namespace zentara::chat
