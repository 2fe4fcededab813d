/*
 * Covers the transaction page from its small rules up to whole drawn frames. The first cases call
 * paging, amount, fiat and status functions directly with fixed values. Others send one record
 * through both the history rows and the overview's recent list, which must agree on its sign. The
 * last ones draw the tab in a headless ImGui context and then inspect the shared page state, which
 * outlives a single draw and has to be reset before each test.
 */
#include "ui/pages/transactions_page.h"

#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "ui/pages/balance_rules.h"
#include "ui/pages/fake_pages_host.h"
#include "ui/schema/ui_schema.h"
#include "ui/widgets/imgui_headless.h"
#include "util/config_setup.h"

namespace zentara::ui {
namespace {

TEST(TransactionPagingTest, PagesOfFiftyAndTheFooterRange) {
    TransactionsPageState page;
    // The page state remembers the match count and search length of the previous call, and a
    // change in either sends the user back to the first page. Here 120 matches at 50 a page make 3
    // pages, and end is exclusive.
    TransactionPaging paging = PageTransactions(page, 120, 50, 0);
    EXPECT_EQ(paging.pages, 3);
    EXPECT_EQ(paging.first, 0);
    EXPECT_EQ(paging.end, 50);
    page.currentPage = 7;  // beyond the end with the same key: the last page
    paging = PageTransactions(page, 120, 50, 0);
    EXPECT_EQ(page.currentPage, 2);
    // Page 2 starts at 2 x 50 = 100, and its end is cut from 150 to the 120 matches. The footer
    // counts from 1, so it adds one to first and uses end unchanged.
    EXPECT_EQ(paging.first, 100);
    EXPECT_EQ(paging.end, 120);
    const std::string footer = formatText(I18n::instance().translate("showing_transactions"), paging.first + 1,
                                          paging.end, 120, std::size_t{120});
    // The literal is split because a hex escape takes in every hex digit that follows; joined, the
    // digits of 120 would become part of the escape.
    EXPECT_EQ(footer, "Showing 101\xE2\x80\x93" "120 of 120 transactions (total: 120)");

    paging = PageTransactions(page, 121, 50, 0);  // one more match: back to the first page
    EXPECT_EQ(page.currentPage, 0);
    page.currentPage = 1;
    PageTransactions(page, 121, 50, 1);  // one more search character
    EXPECT_EQ(page.currentPage, 0);
    // No matches give zero pages and an empty range, so a loop from first to end draws nothing.
    paging = PageTransactions(page, 0, 50, 1);
    EXPECT_EQ(paging.pages, 0);
    EXPECT_EQ(paging.end, 0);

    // Too small a setting is raised to 10, while a negative one falls back to 50.
    EXPECT_EQ(TransactionRowsPerPage(5), 10);
    EXPECT_EQ(TransactionRowsPerPage(-1), 50);
    EXPECT_EQ(TransactionRowsPerPage(50), 50);
}

TEST(TransactionRowTextTest, AmountsFiatAndStatus) {
    EXPECT_EQ(FormatTransactionAmount(1.5), "+1.50000000");
    EXPECT_EQ(FormatTransactionAmount(-0.25), "-0.25000000");
    // Negative zero prints as a gain when only the amount is given, because its sign cannot be
    // seen by comparing it with zero. The form that also takes a flow is needed to show a zero
    // send as money out.
    EXPECT_EQ(FormatTransactionAmount(-0.0), "+0.00000000") << "never \"+-\"";
    struct Flowed {
        double amount;
        TxFlow flow;
        const char* text;
    };
    // The flow alone decides the sign, so 2.5 and -2.5 print alike as outgoing. A move carries no
    // sign, and a move of zero shows a placeholder instead of a number.
    for (const Flowed& c : {Flowed{0.0, TxFlow::Out, "-0.00000000"}, Flowed{-0.0, TxFlow::Out, "-0.00000000"},
                            Flowed{2.5, TxFlow::Out, "-2.50000000"}, Flowed{-2.5, TxFlow::Out, "-2.50000000"},
                            Flowed{1.0, TxFlow::In, "+1.00000000"}, Flowed{1.5, TxFlow::Moved, "1.50000000"},
                            Flowed{0.0, TxFlow::Moved, "\xE2\x80\x94"}}) {
        EXPECT_EQ(FormatTransactionAmount(c.amount, c.flow), c.text) << c.amount;
    }
    EXPECT_EQ(FormatMovedAmount(1.5), "1.50000000");
    EXPECT_EQ(FormatMovedAmount(0), "\xE2\x80\x94") << "a move the wallet cannot size";
    // The number of decimals grows as the value shrinks: 5.00 has two, 0.0300 four and zero six.
    // The sign is dropped, and a price of 0 gives an empty text instead of a worthless amount.
    EXPECT_EQ(FormatTransactionFiat(1.5, 0.02), "$0.0300");
    EXPECT_EQ(FormatTransactionFiat(1.5, 0), "");
    EXPECT_EQ(FormatTransactionFiat(0, 0.5), "$0.000000");
    EXPECT_EQ(FormatTransactionFiat(-10, 0.5), "$5.00");

    struct Case {
        int confirmations;
        const char* type;
        const char* text;
        bool settled;
    };
    // Five confirmations are still counted out, while ten read as Confirmed and settled. Only
    // mined and generate rows go on to Mature, at 100 and not at 99; a receive with 100 stays
    // Confirmed. None of these rows has a special send state, so none gets a fate note.
    for (const Case& c : {Case{0, "receive", "Pending", false}, Case{5, "receive", "5 conf", false},
                          Case{-1, "receive", "-1 conf", false}, Case{10, "send", "Confirmed", true},
                          Case{99, "mined", "Confirmed", true}, Case{100, "mined", "Mature", true},
                          Case{100, "generate", "Mature", true}, Case{100, "receive", "Confirmed", true}}) {
        TransactionRow row;
        row.confirmations = c.confirmations;
        row.type = c.type;
        const TransactionStatus status = TransactionStatusOf(row);
        EXPECT_EQ(status.text, c.text) << c.confirmations << " " << c.type;
        EXPECT_EQ(status.settled, c.settled) << c.confirmations << " " << c.type;
        EXPECT_EQ(TransactionFateNote(row), nullptr);
    }
    // An own send not known to be taken, or expired unmined: its state, never "Pending".
    TransactionRow expired;
    expired.type = "send";
    expired.sendState = TxSendState::Expired;
    EXPECT_EQ(TransactionStatusOf(expired).text, "Expired \xE2\x80\x94 not mined");
    EXPECT_FALSE(TransactionStatusOf(expired).settled);
    // The note is a C string, so its text is compared, not its pointer.
    EXPECT_STREQ(TransactionFateNote(expired), "tx_expired_coins_back");
    TransactionRow unknown = expired;
    unknown.sendState = TxSendState::StatusUnknown;
    EXPECT_EQ(TransactionStatusOf(unknown).text, "Status not known");
    EXPECT_STREQ(TransactionFateNote(unknown), "tx_status_unknown_note");
}

// The caller always passes the card's sign, and the formatter drops it for a zero total. Totals
// have four decimals; a fee has eight, since 0.0001 is too close to the last place of the shorter
// form.
TEST(TransactionRowTextTest, ASummaryCardSignsOnlyATotalAboveZero) {
    EXPECT_EQ(FormatSummaryTotal("-", 0.0), "0.0000 ZNTA") << "nothing sent yet";
    EXPECT_EQ(FormatSummaryTotal("-", 2.5), "-2.5000 ZNTA");
    EXPECT_EQ(FormatSummaryTotal("+", 10.0), "+10.0000 ZNTA");
    EXPECT_EQ(FormatTransactionFee(0.0001), "0.00010000 ZNTA");
}

// Every page shows money out with a minus, whatever sign the back end stored: the screenshot
// sweep's demo wallet stores its send of 2.5 as a positive amount.
TEST(TransactionRowTextTest, ASendIsMoneyOutOnEveryPage) {
    TransactionInfo sent;
    sent.txid = "a1b2";
    sent.type = "send";
    // Both amounts are stored with the wrong sign for their type: a positive send and a negative
    // receive. The type has to win over the stored sign.
    sent.amount = 2.5;
    sent.fee = 0.0001;
    TransactionInfo received = sent;
    received.txid = "c3d4";
    received.type = "receive";
    received.amount = -1.0;
    const std::vector<TransactionRow> rows = BuildTransactionRows({sent, received}, DateNewest);
    ASSERT_EQ(rows.size(), 2u);
    // The two records have equal times, so the loop picks its expectation by type and does not
    // rely on their order.
    for (const TransactionRow& row : rows) {
        if (row.type == "send") {
            EXPECT_EQ(FormatTransactionAmount(row.amount), "-2.50000000");
            EXPECT_DOUBLE_EQ(row.fee, 0.0001);
        } else {
            EXPECT_EQ(FormatTransactionAmount(row.amount), "+1.00000000");
        }
    }
    // The recent list is built straight from the TransactionInfo and not from the rows, so it has
    // to correct the sign by itself.
    EXPECT_EQ(BuildRecentTxRow(sent, 20).amountText, "-2.5000 ZNTA");
    EXPECT_EQ(BuildRecentTxRow(received, 20).amountText, "+1.0000 ZNTA");
}

// A chat message to someone is a send of nothing but its fee: money out all the same, never a
// gain of "+0" in green, in the history and in the overview's recent list.
TEST(TransactionRowTextTest, ASendOfNothingIsStillMoneyOut) {
    TransactionInfo chat;
    chat.txid = "c1";
    chat.type = "send";
    chat.amount = -0.0;
    chat.fee = 0.0001;
    chat.address = "zs1peer";
    const std::vector<TransactionRow> rows = BuildTransactionRows({chat}, DateNewest);
    ASSERT_EQ(rows.size(), 1u);
    // The amount is zero and tells nothing about direction, so the flow has to come from the type.
    EXPECT_EQ(txFlow(rows[0].type, rows[0].amount), TxFlow::Out);
    EXPECT_EQ(FormatTransactionAmount(rows[0].amount, txFlow(rows[0].type, rows[0].amount)), "-0.00000000");
    const RecentTxRow recent = BuildRecentTxRow(chat, 20);
    EXPECT_EQ(recent.amountText, "-0.0000 ZNTA");
    // With both flags false the recent row is outgoing, which matches the minus in its text.
    EXPECT_FALSE(recent.incoming);
    EXPECT_FALSE(recent.moved);

    TransactionInfo unread = chat;
    unread.amount = -5.0001;
    unread.address.clear();
    unread.recipientPending = true;
    EXPECT_EQ(BuildRecentTxRow(unread, 20).address, "Recipient not known yet");
}

// Every test gets a new fixture and host, but the page state is shared by the process and is reset
// in SetUp; otherwise a filter, page or expanded row would carry over into the next test.
class TransactionsPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(UISchema::instance().loadFromString(util::builtInUiSchema(), "ui.toml"));
        SharedTransactionsPage() = TransactionsPageState{};
        host.wallet.connected = true;
        // Even entries are sends and odd ones receives, 30 of each with distinct txids, so nothing
        // merges. Times fall by a minute per entry, and entry 0 has no confirmations and is
        // therefore pending. Sixty rows are enough to need a second page of fifty.
        for (int i = 0; i < 60; ++i) {
            TransactionInfo tx;
            tx.txid = "tx" + std::to_string(100 + i);
            tx.type = i % 2 ? "receive" : "send";
            tx.amount = i % 2 ? 1.0 : -0.5;
            tx.time = std::time(nullptr) - i * 60;
            tx.confirmations = i;
            tx.address = "zs1counterpart" + std::to_string(i);
            host.wallet.transactions.push_back(tx);
        }
    }
    void draw() { imgui.inWindow(ImVec2(1000, 650), [&] { RenderTransactionsTab(&host); }); }
    test::HeadlessImGui imgui;
    test::FakePagesHost host;
};

TEST_F(TransactionsPageTest, AnExpandedRowStaysOnItsTransactionWhenNewHistoryArrives) {
    draw();
    TransactionsPageState& page = SharedTransactionsPage();
    ASSERT_EQ(page.rows.size(), 60u);
    page.expandedKey = TransactionRowKey(page.rows[3]);
    // The txid is copied because the next draw rebuilds the rows; a reference into the old row
    // would not survive that.
    const std::string expandedTxid = page.rows[3].txid;
    TransactionInfo fresh;
    fresh.txid = "newest";
    fresh.type = "receive";
    // The new receive is the latest by time but has one confirmation, so it goes in second, below
    // the pending tx100. Row 3 therefore moves to 4, and the expanded row must be followed by its
    // key, not its index.
    fresh.time = std::time(nullptr) + 10;
    fresh.confirmations = 1;
    host.wallet.transactions.insert(host.wallet.transactions.begin(), fresh);
    host.wallet.transactionsUpdatedAt = 5;
    draw();
    ASSERT_EQ(page.rows.size(), 61u);
    EXPECT_EQ(page.rows[4].txid, expandedTxid);  // it moved one place down
    EXPECT_EQ(page.expandedKey, TransactionRowKey(page.rows[4]));
    EXPECT_EQ(page.summary.receivedCount, 31);
    EXPECT_EQ(page.summary.sentCount, 30);
}

TEST_F(TransactionsPageTest, AFilterChangeReturnsToTheFirstPage) {
    draw();
    TransactionsPageState& page = SharedTransactionsPage();
    page.currentPage = 1;
    // This draw changes nothing and must leave the user on the second page. Only the filter change
    // after it may reset the page.
    draw();
    EXPECT_EQ(page.currentPage, 1);
    page.typeFilter = FilterReceived;
    draw();
    EXPECT_EQ(page.currentPage, 0);
}

}  // namespace
}  // namespace zentara::ui
