/*
 * Checks how raw wallet transactions become history rows, sent, received and mined totals, list
 * orders, filter results and change keys. Most cases build TransactionInfo records with a small
 * helper, pass them to the row builder or the summary, and compare plain values, so no window is
 * drawn. Rows and totals are worked out separately from the same input and can group one
 * transaction differently, which is why several cases check both. The loaded language is shared by
 * the whole process, so the case that switches it also switches it back.
 */
#include "ui/pages/transaction_rows.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chat/chat_store.h"
#include "i18n/i18n.h"

namespace zentara::ui {
namespace {

// Sets only the fields listed here; fee, memo, sendState and recipientPending keep their defaults
// unless a test assigns them. Records made without a time all get 100, so their order in a list
// then depends on the txid. The default of 3 confirmations keeps a record out of the group still
// waiting for a block.
TransactionInfo record(const std::string& txid, const char* type, double amount, const std::string& address,
                       int64_t time = 100, int32_t confirmations = 3) {
    TransactionInfo tx;
    tx.txid = txid;
    tx.type = type;
    tx.amount = amount;
    tx.address = address;
    tx.time = time;
    tx.confirmations = confirmations;
    return tx;
}

// A send and a receive to a z address under one txid collapse into a single row. It shows the
// amount, address, time, confirmations and memo that the receive carries, and keeps the send's
// address in fromAddress.
TEST(TransactionRowsTest, AShieldingTransferBecomesOneRow) {
    std::vector<TransactionInfo> txs = {record("t1", "send", -1.0001, "a1", 100, 2), record("t1", "receive", 1.0, "z1", 120, 5)};
    txs[1].memo = "to myself";
    const std::vector<TransactionRow> rows = BuildTransactionRows(txs, DateNewest);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].type, "shield");
    EXPECT_TRUE(rows[0].merged);
    EXPECT_DOUBLE_EQ(rows[0].amount, 1.0);
    EXPECT_EQ(rows[0].address, "z1");
    EXPECT_EQ(rows[0].fromAddress, "a1");
    // The indices refer to positions in the input vector, not in the row list: the send is at 0
    // and the receive at 1. They stay meaningful only while that vector keeps its order.
    EXPECT_EQ(rows[0].detailIndex, 0);
    EXPECT_EQ(rows[0].sendIndex, 0);
    EXPECT_EQ(rows[0].receiveIndex, 1);
    EXPECT_EQ(rows[0].time, 120);
    EXPECT_EQ(rows[0].confirmations, 5);
    EXPECT_EQ(rows[0].memo, "to myself");

    // The pair counts as one sent item of 1.0, the amount that arrived. The send's 1.0001 already
    // contains the fee, and no fee field is set here, so nothing is added. The receive is not
    // counted as income, because the coins were the wallet's own.
    const TransactionSummary summary = ComputeTransactionSummary(txs);
    EXPECT_EQ(summary.sentCount, 1);
    EXPECT_DOUBLE_EQ(summary.sentTotal, 1.0);
    EXPECT_EQ(summary.receivedCount, 0);
}

// A move to an own address took only its fee from the wallet: the Sent card counts it with that.
TEST(TransactionRowsTest, AMoveToAnOwnAddressCountsAsSentWithItsFee) {
    // The total is 2 for the send, which has no fee set, plus 0.0001 for the move. The 1.5 that
    // moved is still in the wallet and must not be added.
    TransactionInfo moved = record("m1", "self", 1.5, "zs1own");
    moved.fee = 0.0001;
    const std::vector<TransactionInfo> txs = {moved, record("s1", "send", -2, "zs1peer")};
    const TransactionSummary summary = ComputeTransactionSummary(txs);
    EXPECT_EQ(summary.sentCount, 2);
    EXPECT_DOUBLE_EQ(summary.sentTotal, 2.0001);
    EXPECT_EQ(summary.receivedCount, 0);
    const std::vector<TransactionRow> rows = BuildTransactionRows(txs, DateNewest);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(TransactionRowMatches(rows[0], FilterSent, "", {}));
    EXPECT_FALSE(TransactionRowMatches(rows[0], FilterReceived, "", {}));
}

// The Sent card counts what left the wallet: a send's amount and its fee, a move to an own
// address its fee, a chat message to someone (a send of nothing) its fee. A send of 1.5 and two
// moves paid 1.5 + 3 x 0.0001.
TEST(TransactionRowsTest, TheSentCardCountsWhatLeftTheWalletFeesIncluded) {
    TransactionInfo sent = record("s1", "send", -1.5, "zs1peer");
    TransactionInfo firstMove = record("m1", "self", 2.0, "zs1own");
    TransactionInfo secondMove = record("m2", "self", 0.5, "t1own");
    // The loop goes over pointers because a braced list of the objects would hold copies, and the
    // fee would be lost. It must also run before the vector is built, since the vector copies the
    // three records.
    for (TransactionInfo* tx : {&sent, &firstMove, &secondMove}) tx->fee = 0.0001;
    std::vector<TransactionInfo> txs = {sent, firstMove, secondMove};
    TransactionSummary summary = ComputeTransactionSummary(txs);
    EXPECT_EQ(summary.sentCount, 3);
    // Sums of decimal fractions are not exact in binary, so the total is compared within a small
    // tolerance.
    EXPECT_NEAR(summary.sentTotal, 1.5003, 1e-12);

    // A send of zero still adds its fee and one to the count: 1.5003 becomes 1.5004.
    TransactionInfo chat = record("c1", "send", -0.0, "zs1peer");
    chat.fee = 0.0001;
    txs.push_back(chat);
    // The recipients are unknown, so the fee cannot be told apart from the amount. The whole
    // 5.0001 is added and no fee field is set, bringing the total to 6.5005.
    TransactionInfo unread = record("u1", "send", -5.0001, "");
    unread.recipientPending = true;
    txs.push_back(unread);
    summary = ComputeTransactionSummary(txs);
    EXPECT_EQ(summary.sentCount, 5);
    EXPECT_NEAR(summary.sentTotal, 1.5003 + 0.0001 + 5.0001, 1e-12) << "an unread send's amount holds its fee";

    // The fee appears twice in this input, inside the send's 1.0001 and in the fee field. The
    // total is the received 1.0 plus 0.0001; starting from the send's amount would count the fee
    // twice and give 1.0002.
    TransactionInfo shieldSend = record("h1", "send", -1.0001, "t1own");
    shieldSend.fee = 0.0001;
    summary = ComputeTransactionSummary({shieldSend, record("h1", "receive", 1.0, "zs1own")});
    EXPECT_EQ(summary.sentCount, 1);
    EXPECT_NEAR(summary.sentTotal, 1.0001, 1e-12) << "a shield: what it moved and its fee";
}

// A send that expired unmined took nothing from the wallet: the Sent card leaves it out, and its
// row keeps its state; one whose status is not known may have gone and counts.
TEST(TransactionRowsTest, AnExpiredSendIsNoSentCoinAndItsRowSaysSo) {
    TransactionInfo expired = record("x1", "send", -2.0, "zs1peer", 100, 0);
    expired.fee = 0.0001;
    expired.sendState = TxSendState::Expired;
    TransactionInfo unknown = record("u1", "send", -1.0, "zs1peer", 101, 0);
    unknown.fee = 0.0001;
    unknown.sendState = TxSendState::StatusUnknown;
    const std::vector<TransactionInfo> txs = {expired, unknown};
    // Only the send of unknown status counts, as 1.0 plus 0.0001. The expired one would have added
    // another 2.0001.
    const TransactionSummary summary = ComputeTransactionSummary(txs);
    EXPECT_EQ(summary.sentCount, 1);
    EXPECT_NEAR(summary.sentTotal, 1.0001, 1e-12);
    const std::vector<TransactionRow> rows = BuildTransactionRows(txs, DateNewest);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].sendState, TxSendState::StatusUnknown);
    EXPECT_EQ(rows[1].sendState, TxSendState::Expired);
    // The copy differs from the first list in one sendState, and the second argument is the same,
    // so the state itself must be part of the fingerprint. Otherwise a page that rebuilds its rows
    // on a new fingerprint would go on showing the old state.
    std::vector<TransactionInfo> later = txs;
    later[0].sendState = TxSendState::Normal;
    EXPECT_NE(HistoryFingerprint(txs, 1), HistoryFingerprint(later, 1)) << "an expiry redraws the page";
}

// A send whose recipients are not known yet says so, in the user's language and whole; an
// address is shortened in its middle.
TEST(TransactionRowsTest, ACounterpartNotKnownYetIsSaid) {
    const std::string address = "zs1" + std::string(60, 'q');
    // A limit of 20 leaves 17 characters beside the three dots, 8 on each side after integer
    // division, so the result has 19. A limit of 0 turns shortening off.
    EXPECT_EQ(TransactionCounterpartText(address, false, 20), "zs1qqqqq...qqqqqqqq");
    EXPECT_EQ(TransactionCounterpartText(address, false, 0), address);
    // The sentence has 23 characters and passes a limit of 20 uncut: the limit applies to
    // addresses only, since a sentence cut in its middle could not be read.
    EXPECT_EQ(TransactionCounterpartText("", true, 20), "Recipient not known yet");
    // I18n is a singleton, so English must be loaded again before the test ends, or later tests
    // that compare English texts would fail. The check in between is an EXPECT, which lets the
    // test run on to that step after a mismatch.
    ASSERT_TRUE(I18n::instance().loadLanguage("ru"));
    EXPECT_EQ(TransactionCounterpartText("", true, 5), "Получатель пока неизвестен");
    ASSERT_TRUE(I18n::instance().loadLanguage("en"));

    TransactionInfo unread = record("u1", "send", -5.0001, "");
    unread.recipientPending = true;
    const std::vector<TransactionRow> rows = BuildTransactionRows({unread}, DateNewest);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].recipientPending);
    // Both records have the same txid, type, amount and empty address; only recipientPending
    // differs.
    EXPECT_NE(HistoryFingerprint({unread}, 0), HistoryFingerprint({record("u1", "send", -5.0001, "")}, 0))
        << "the recipients' coming changes the rows";
}

// Merging depends on the address that receives. This one starts with t, so the send and the
// receive remain separate rows and each is counted on its own side.
TEST(TransactionRowsTest, ASendToOnesOwnTransparentAddressStaysTwoRows) {
    const std::vector<TransactionInfo> txs = {record("t1", "send", -2, "t1addr"), record("t1", "receive", 2, "t1addr")};
    EXPECT_EQ(BuildTransactionRows(txs, DateNewest).size(), 2u);
    const TransactionSummary summary = ComputeTransactionSummary(txs);
    EXPECT_EQ(summary.sentCount, 1);
    EXPECT_EQ(summary.receivedCount, 1);
}

// Rows and totals treat this group differently. The row builder looks at the first receive, finds
// a t address and merges nothing, which leaves four rows. The summary pairs the send with the z
// receive and counts 2 as sent, not 3, while the t receive of 1 remains as received.
TEST(TransactionRowsTest, AGroupWhoseFirstReceiveIsTransparentIsNotMergedButCountsThePair) {
    const std::vector<TransactionInfo> txs = {record("t1", "send", -3, "x"), record("t1", "receive", 1, "tADDR"),
                                              record("t1", "receive", 2, "zADDR"), record("m", "mined", 5, "", 50)};
    EXPECT_EQ(BuildTransactionRows(txs, DateNewest).size(), 4u);
    const TransactionSummary summary = ComputeTransactionSummary(txs);
    EXPECT_EQ(summary.sentCount, 1);
    EXPECT_DOUBLE_EQ(summary.sentTotal, 2);
    EXPECT_EQ(summary.receivedCount, 1);
    EXPECT_DOUBLE_EQ(summary.receivedTotal, 1);
    EXPECT_EQ(summary.minedCount, 1);
    EXPECT_DOUBLE_EQ(summary.minedTotal, 5);
}

// Reduces rows to their txids in list order, so an expected order can be written as a plain list
// of names.
std::vector<std::string> txidsOf(const std::vector<TransactionRow>& rows) {
    std::vector<std::string> out;
    for (const TransactionRow& row : rows) out.push_back(row.txid);
    return out;
}

TEST(TransactionRowsTest, FourOrders) {
    const std::vector<TransactionInfo> txs = {record("aa", "receive", 3, "z", 100), record("ab", "receive", -5, "z", 100),
                                              record("p", "send", -1, "z", 50, 0), record("old", "receive", 0.5, "z", 10)};
    // With newest first, p leads despite its time of 50 because it has no confirmations. The two
    // rows at time 100 are ordered by txid, the larger first, so ab precedes aa.
    EXPECT_EQ(txidsOf(BuildTransactionRows(txs, DateNewest)), (std::vector<std::string>{"p", "ab", "aa", "old"}));
    // Oldest first goes by time alone: the unconfirmed p gets no special place, and ties run from
    // the smaller txid up.
    EXPECT_EQ(txidsOf(BuildTransactionRows(txs, DateOldest)), (std::vector<std::string>{"old", "p", "aa", "ab"}));
    // Amounts are compared by size without their sign, so -5 ranks above 3, and -1 above 0.5.
    EXPECT_EQ(txidsOf(BuildTransactionRows(txs, AmountHigh)), (std::vector<std::string>{"ab", "aa", "p", "old"}));
    EXPECT_EQ(txidsOf(BuildTransactionRows(txs, AmountLow)), (std::vector<std::string>{"old", "p", "aa", "ab"}));

    TransactionRow a;
    a.txid = "abc";
    TransactionRow b;
    b.txid = "ab";
    EXPECT_TRUE(CompareTransactionRows(DateNewest, a, b));  // equal times: a prefix goes after
    EXPECT_TRUE(CompareTransactionRows(DateOldest, b, a));
}

// "Newest first" lists what still waits for a block on top, a send whose status is not known
// among it (it may still be mined); a send that expired unmined waits for nothing and keeps its
// place by its time, below the rows that came after it.
TEST(TransactionRowsTest, AnExpiredSendKeepsItsPlaceByItsTime) {
    // Zero confirmations would normally put a send in the waiting group, so the state passed in is
    // what decides its place in these cases.
    const auto send = [](const char* txid, int64_t time, TxSendState state) {
        TransactionInfo tx = record(txid, "send", -4, "zs1peer", time, 0);
        tx.sendState = state;
        return tx;
    };
    struct Case {
        const char* name;
        std::vector<TransactionInfo> txs;
        std::vector<std::string> newest;
        std::vector<std::string> oldest;
    };
    // In the second case the two waiting sends lead although their times, 100 and 50, are the
    // earliest, and they are newest first among themselves. The expired one at 500 follows by
    // time, above the row mined at 400. In the third case the halves still merge into one row, and
    // that row keeps the expired state, so it stays below the later receive.
    const Case cases[] = {
        {"expired between mined rows",
         {record("old", "receive", 20, "zs1own", 100), send("exp", 200, TxSendState::Expired),
          record("new", "receive", 1, "zs1own", 300), record("newer", "send", -1, "zs1peer", 400)},
         {"newer", "new", "exp", "old"},
         {"old", "exp", "new", "newer"}},
        {"expired below a pending and a not-known send",
         {send("exp", 500, TxSendState::Expired), send("unk", 100, TxSendState::StatusUnknown),
          send("pend", 50, TxSendState::Normal), record("mined", "receive", 1, "zs1own", 400)},
         {"unk", "pend", "exp", "mined"},
         {"pend", "unk", "mined", "exp"}},
        {"a shielding move that expired",
         {send("sh", 200, TxSendState::Expired), record("sh", "receive", 4, "zs1own", 200, 0),
          record("later", "receive", 1, "zs1own", 300)},
         {"later", "sh"},
         {"sh", "later"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(txidsOf(BuildTransactionRows(c.txs, DateNewest)), c.newest);
        EXPECT_EQ(txidsOf(BuildTransactionRows(c.txs, DateOldest)), c.oldest);
    }
}

TEST(TransactionRowsTest, FiltersAndSearch) {
    const std::vector<TransactionInfo> txs = {record("s1", "send", -1.0001, "a1"), record("s1", "receive", 1, "zs1abc"),
                                              record("r1", "receive", 2, "zs1DEF"), record("g1", "generate", 3, ""),
                                              record("u1", "weird", 1, "x"), record("c1", "receive", 1, "zs1chat")};
    std::vector<TransactionRow> rows = BuildTransactionRows(txs, DateNewest);
    rows[0].memo = "";
    // The second entry matches no transaction here and must not add anything to the result.
    const std::unordered_set<std::string> chat = {"c1", "out:0123456789abcdef"};
    // Collects the txids that pass and sorts them, so the checks below do not depend on the row
    // order.
    const auto listed = [&](int filter, std::string_view search) {
        std::vector<std::string> out;
        for (const TransactionRow& row : rows) {
            if (TransactionRowMatches(row, filter, search, chat)) out.push_back(row.txid);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(listed(FilterAll, ""), (std::vector<std::string>{"c1", "g1", "r1", "s1", "u1"}));
    // The merged s1 row belongs to Sent and not to Received. The unknown type of u1 shows up only
    // under All, and c1 is listed under both Received and Chat.
    EXPECT_EQ(listed(FilterSent, ""), (std::vector<std::string>{"s1"}));
    EXPECT_EQ(listed(FilterReceived, ""), (std::vector<std::string>{"c1", "r1"}));
    EXPECT_EQ(listed(FilterMined, ""), (std::vector<std::string>{"g1"}));
    EXPECT_EQ(listed(FilterChat, ""), (std::vector<std::string>{"c1"}));
    // The search ignores case on both sides and looks inside the address; the next one finds s1
    // through its merged type, shield.
    EXPECT_EQ(listed(FilterAll, "ZS1def"), (std::vector<std::string>{"r1"}));
    EXPECT_EQ(listed(FilterAll, "shi"), (std::vector<std::string>{"s1"}));
    // The explicit length of 7 keeps the zero byte and the text after it in the view. The match
    // must stop at that zero, as it would in a fixed text buffer; with all 7 bytes compared, no
    // row would be found.
    EXPECT_EQ(listed(FilterAll, std::string_view("r1\0junk", 7)), (std::vector<std::string>{"r1"}));
}

TEST(TransactionRowsTest, FingerprintAndRowsKeyOfAnEmptyHistory) {
    // Both values are pinned exactly, so any change in how the fingerprint or the key is computed
    // fails here, even one that still tells different histories apart.
    const uint64_t fingerprint = HistoryFingerprint({}, 0);
    EXPECT_EQ(fingerprint, 0x9a691300c548b8fbull);
    EXPECT_EQ(TransactionRowsKey(fingerprint, DateNewest), 0x6f34479712b4a06aull);

    std::vector<TransactionInfo> txs = {record("t1", "receive", 1, "z")};
    // The second argument, a confirmation count and the sort order must each change the result on
    // their own, since any of them can change what the list shows.
    const uint64_t one = HistoryFingerprint(txs, 5);
    EXPECT_NE(one, HistoryFingerprint(txs, 6));
    txs[0].confirmations = 4;
    EXPECT_NE(one, HistoryFingerprint(txs, 5));
    EXPECT_NE(TransactionRowsKey(one, DateNewest), TransactionRowsKey(one, DateOldest));
}

TEST(TransactionRowsTest, ChatTxidsComeFromEveryStoredMessage) {
    chat::ChatStore store;
    EXPECT_TRUE(CollectChatTxids(store).empty());
    chat::ChatMessage incoming;
    incoming.txid = "c1";
    chat::ChatMessage pending;
    pending.txid = "out:0123456789abcdef";
    chat::ChatMessage unknown;
    // This message has a position but no txid. It is stored like the others, yet adds no empty
    // entry to the set, so two entries come from three messages.
    unknown.position = 7;
    for (const chat::ChatMessage* message : {&incoming, &pending, &unknown}) ASSERT_TRUE(store.messages().insert(*message));
    EXPECT_EQ(CollectChatTxids(store), (std::unordered_set<std::string>{"c1", "out:0123456789abcdef"}));
}

}  // namespace
}  // namespace zentara::ui
