#include "wallet/lite_send_watch.h"

#include <gtest/gtest.h>

namespace zentara::wallet {
namespace {

LiteMappedTransaction send(const std::string& txid, TxSendState state, bool unconfirmed, std::int64_t spent = -60000) {
    LiteMappedTransaction tx;
    tx.txid = txid;
    tx.kind = static_cast<std::int32_t>(LiteTransactionKind::Send);
    tx.amount = 50000;
    tx.spentAmount = spent;
    tx.unconfirmed = unconfirmed;
    tx.sendState = state;
    return tx;
}

LiteMappedTransaction receipt(const std::string& txid) {
    LiteMappedTransaction tx;
    tx.txid = txid;
    tx.kind = static_cast<std::int32_t>(LiteTransactionKind::Receive);
    tx.amount = 9000;
    return tx;
}

// A send whose status was not known is told once when the history shows it mined; an expired one
// once, whether or not it was followed; a send taken as it should be is told of by nobody here.
TEST(LiteSendWatch, ASendNotKnownIsToldOnceMinedAndAnExpiredOneOnce) {
    LiteSendWatch watch;
    watch.follow("a");
    EXPECT_TRUE(watch.observe({send("a", TxSendState::StatusUnknown, true)}).empty()) << "still pending";
    EXPECT_TRUE(watch.observe({receipt("a")}).empty()) << "a receipt of it is not its send";
    EXPECT_TRUE(watch.observe({}).empty()) << "gone from the list for a while (a rescan): still followed";
    EXPECT_TRUE(watch.following("a"));

    const auto mined = watch.observe({send("a", TxSendState::Normal, false, -60000), send("b", TxSendState::Normal, false)});
    ASSERT_EQ(mined.size(), 1u) << "only the followed send";
    EXPECT_EQ(mined[0].kind, LiteSendEvent::Kind::Mined);
    EXPECT_EQ(mined[0].txid, "a");
    EXPECT_EQ(mined[0].mottis, 60000u) << "all that left the wallet, the fee included";
    EXPECT_TRUE(watch.observe({send("a", TxSendState::Normal, false)}).empty()) << "told once";
    EXPECT_FALSE(watch.following("a"));

    // The history itself marks a send not known (one the console made): it is followed too.
    EXPECT_TRUE(watch.observe({send("c", TxSendState::StatusUnknown, true)}).empty());
    EXPECT_TRUE(watch.following("c"));
    const auto expired = watch.observe({send("c", TxSendState::Expired, true, -70000)});
    ASSERT_EQ(expired.size(), 1u);
    EXPECT_EQ(expired[0].kind, LiteSendEvent::Kind::Expired);
    EXPECT_EQ(expired[0].mottis, 70000u) << "what came back";
    EXPECT_FALSE(watch.following("c")) << "an expired send is mined never";
    EXPECT_TRUE(watch.observe({send("c", TxSendState::Expired, true)}).empty()) << "told once";

    const auto sentThenExpired = watch.observe({send("d", TxSendState::Expired, true)});
    ASSERT_EQ(sentThenExpired.size(), 1u) << "a send told as sent that expired after all";
    EXPECT_EQ(sentThenExpired[0].txid, "d");

    watch.follow("");
    EXPECT_FALSE(watch.following(""));
    watch.follow("e");
    watch.clear();
    EXPECT_FALSE(watch.following("e"));
    EXPECT_EQ(watch.observe({send("d", TxSendState::Expired, true)}).size(), 1u) << "another wallet's list";
}

// An expired send whose inputs a mined transaction spent brought nothing back: it is told as
// replaced by that transaction. One an earlier run read as expired already is not news.
TEST(LiteSendWatch, AnExpiredSendIsToldReplacedWhenItsInputsWentElsewhereAndNeverTwiceAcrossRuns) {
    LiteSendWatch watch;
    auto replaced = send("r", TxSendState::Expired, true, -70000);
    replaced.replacedBy = "m";
    auto earlier = send("o", TxSendState::Expired, true);
    earlier.expiredEarlier = true;
    watch.follow("o");
    const auto events = watch.observe({replaced, earlier});
    ASSERT_EQ(events.size(), 1u) << "the one told by an earlier run stays quiet";
    EXPECT_EQ(events[0].kind, LiteSendEvent::Kind::Replaced);
    EXPECT_EQ(events[0].txid, "r");
    EXPECT_EQ(events[0].replacedBy, "m");
    EXPECT_EQ(events[0].mottis, 0u) << "nothing came back";
    EXPECT_FALSE(watch.following("o")) << "an expired send is followed no longer";
    EXPECT_TRUE(watch.observe({replaced, earlier}).empty());

    // A block holds the one told expired after all: told once as mined.
    const auto minedAfterAll = watch.observe({send("r", TxSendState::Normal, false, -70000)});
    ASSERT_EQ(minedAfterAll.size(), 1u);
    EXPECT_EQ(minedAfterAll[0].kind, LiteSendEvent::Kind::Mined);
    EXPECT_EQ(minedAfterAll[0].mottis, 70000u);
    EXPECT_TRUE(watch.observe({send("r", TxSendState::Normal, false, -70000)}).empty());
}

}  // namespace
}  // namespace zentara::wallet
