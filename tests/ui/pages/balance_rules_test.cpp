/*
 * Tests the balance page's rules as plain functions, without drawing: the gliding figures,
 * sparkline points, card grid, price and hashrate texts, refresh age, sync progress and the recent
 * transaction rows. Most tests build a small wallet or transaction with `walletWith` or `tx` and
 * compare exact results, often on both sides of a threshold. The transaction rows take their words
 * from the process-wide language, so tests that change it must load "en" again before they end.
 */
#include "ui/pages/balance_rules.h"

#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "i18n/i18n.h"

namespace zentara::ui {
namespace {

// The total is derived from the two parts and so cannot disagree with them; the unconfirmed 0.5 is
// fixed, so that figure also has somewhere to glide to.
WalletState walletWith(double shielded, double transparent) {
    WalletState state;
    state.shieldedBalance = shielded;
    state.transparentBalance = transparent;
    state.totalBalance = shielded + transparent;
    state.unconfirmedBalance = 0.5;
    return state;
}

TEST(BalanceLerpTest, ReducedMotionShowsTheNewFiguresOnTheNextFrame) {
    DisplayedBalances shown;
    // Speed times frame time is 999 / 60 = 16.65, which is capped at 1, so a single step covers
    // the whole distance.
    StepBalanceLerp(shown, walletWith(3, 1), 999.0f, 1.0f / 60);
    EXPECT_DOUBLE_EQ(shown.total, 4);
    EXPECT_DOUBLE_EQ(shown.shielded, 3);
    EXPECT_DOUBLE_EQ(shown.transparent, 1);
    EXPECT_DOUBLE_EQ(shown.unconfirmed, 0.5);
}

TEST(BalanceLerpTest, FiguresGlideByTheFrameFactorAndALongFrameNeverOvershoots) {
    DisplayedBalances shown;
    // 8 × 0.0625 = 0.5, so the figure goes half of the way from 0 to 8 and shows 4.
    StepBalanceLerp(shown, walletWith(8, 0), 8.0f, 0.0625f);  // factor 0.5
    EXPECT_DOUBLE_EQ(shown.shielded, 4);
    // 8 × 2 would be 16, which without the cap would throw the figure from 4 far past 8.
    StepBalanceLerp(shown, walletWith(8, 0), 8.0f, 2.0f);  // a 2-second idle frame: factor capped at 1
    EXPECT_DOUBLE_EQ(shown.shielded, 8);
    EXPECT_DOUBLE_EQ(shown.total, 8);

    // The factor is only 0.008 here, so reaching the target in one step can only come from the
    // snap.
    StepBalanceLerp(shown, walletWith(8 + 5e-10, 0), 8.0f, 0.001f);  // within 1e-9: snaps
    EXPECT_DOUBLE_EQ(shown.shielded, 8 + 5e-10);
    // Half of the way from 8 to 0, by the same factor as the first step: falling figures glide as
    // rising ones do.
    StepBalanceLerp(shown, walletWith(0, 0), 8.0f, 0.0625f);  // a lost connection glides down
    EXPECT_GT(shown.shielded, 0);
    EXPECT_LT(shown.shielded, 8);
}

TEST(BalanceLerpTest, TheCounterLandsOnTheExactBalanceAndSaysWhenItHas) {
    // The targets include a sum that binary floating point cannot hold exactly, a very large
    // balance and one of a single last decimal, since the landing must be exact for each.
    for (const double target : {125.5, 0.1 + 0.2, 21000000.0, 0.00000001}) {
        DisplayedBalances shown;
        const WalletState wallet = walletWith(target, 0);
        // Each step leaves 1 - 8/60, about 0.867, of the distance. From 125.5 down to the 1e-9
        // snap takes some 180 steps, and from 21000000 some 263. The bound of 100000 in the loop
        // keeps a counter that never lands from hanging the test.
        int frames = 0;
        while (StepBalanceLerp(shown, wallet, 8.0f, 1.0f / 60) && frames < 100000) ++frames;
        EXPECT_LT(frames, 600) << target << ": about three seconds at 60 frames a second";
        EXPECT_EQ(shown.total, wallet.totalBalance) << target;
        EXPECT_EQ(FormatCoins(shown.total), FormatCoins(wallet.totalBalance));
        EXPECT_FALSE(StepBalanceLerp(shown, wallet, 8.0f, 1.0f / 60)) << "a landed counter asks for no frame";
    }
    DisplayedBalances shown;
    // The gap of 1e-8 is wider than the 1e-9 snap, and a frame time of 0 moves nothing, so the
    // step must still report that the figure is on its way.
    shown.total = shown.shielded = 125.49999999;
    EXPECT_TRUE(StepBalanceLerp(shown, walletWith(125.5, 0), 8.0f, 0.0f)) << "a frame without time still waits to land";
}

TEST(SparklineTest, SamplesSpanTheBoxOldestLeftLowestAtTheBottom) {
    // Three samples across a width of 100 sit at x 0, 50 and 100. Screen y grows downwards, so the
    // minimum 1 is at y 10, the maximum 3 at y 0, and 2, halfway between them, at y 5.
    const std::vector<ImVec2> points = SparklinePoints(ImVec2(0, 0), ImVec2(100, 10), {1, 3, 2});
    ASSERT_EQ(points.size(), 3u);
    EXPECT_FLOAT_EQ(points[0].x, 0);
    EXPECT_FLOAT_EQ(points[0].y, 10);
    EXPECT_FLOAT_EQ(points[1].x, 50);
    EXPECT_FLOAT_EQ(points[1].y, 0);
    EXPECT_FLOAT_EQ(points[2].x, 100);
    EXPECT_FLOAT_EQ(points[2].y, 5);

    // One sample makes no line, so no points come back and not a lone one.
    EXPECT_TRUE(SparklinePoints(ImVec2(0, 0), ImVec2(100, 10), {0.05}).empty());
    // Equal samples have a range of zero, which cannot be divided by; the line lies on the bottom
    // edge instead.
    for (const ImVec2& p : SparklinePoints(ImVec2(0, 0), ImVec2(100, 10), {2, 2, 2})) EXPECT_FLOAT_EQ(p.y, 10);
}

TEST(ClassicGridTest, ColumnsFollowTheWindowSize) {
    const ClassicGridRule rule;  // the carried schema's values
    struct Case {
        float width;
        float height;
        int columns;
    };
    // A narrow width gives 1 or 2 columns, and a height of 399 brings even a width of 1000 down to
    // 2. The values stand close to the limits so that a moved limit shows up.
    for (const Case& c : {Case{399, 650, 1}, Case{450, 650, 2}, Case{500, 650, 4}, Case{1000, 399, 2},
                          Case{1000, 650, 4}}) {
        EXPECT_EQ(ClassicColumnCount(rule, c.width, c.height, 1.0f), c.columns) << c.width << "x" << c.height;
    }
    ClassicGridRule zero;
    // A schema value of 0 is raised to 1, because the column count is later used to divide up the
    // cards.
    zero.columns = 0;
    EXPECT_EQ(ClassicColumnCount(zero, 1000, 650, 1.0f), 1);
    // Four cards are spread over the columns: 4 / 4 = 1 row, 4 / 2 = 2 rows, 4 / 1 = 4 rows.
    EXPECT_EQ(CardGridRows(4), 1);
    EXPECT_EQ(CardGridRows(2), 2);
    EXPECT_EQ(CardGridRows(1), 4);
}

TEST(PriceTextTest, PricesChangesAndFiatValuesByTheirSize) {
    struct Case {
        double price;
        const char* market;
        const char* shortForm;
    };
    // Smaller prices get more decimals so that digits remain visible: 4 for 0.02, and for 0.005
    // the market form shows 6 while the short form goes straight to 8. A price of 0 shows dashes
    // and not a real-looking zero.
    for (const Case& c : {Case{0.005, "$0.005000", "$0.00500000"}, Case{0.00005, "$0.00005000", "$0.00005000"},
                          Case{1.5, "$1.5000", "$1.5000"}, Case{0.02, "$0.0200", "$0.0200"}, Case{0, "$--.--", "$--.--"}}) {
        EXPECT_EQ(FormatMarketPrice(c.price), c.market) << c.price;
        EXPECT_EQ(FormatPriceShort(c.price), c.shortForm) << c.price;
    }
    // The sign is written out for gains as well, and no change counts as "+"; the flag only adds
    // the " 24h" ending.
    EXPECT_EQ(FormatChange24h(-3.3, true), "-3.3% 24h");
    EXPECT_EQ(FormatChange24h(0, true), "+0.0% 24h");
    EXPECT_EQ(FormatChange24h(2.34, false), "+2.3%");
    EXPECT_EQ(FormatFiatTotal(246.9), "$246.90 USD");
    // The two zero placeholders differ: the total has one dash before the point and a currency
    // code, the short form has two dashes and no code.
    EXPECT_EQ(FormatFiatTotal(0), "$-.-- USD");
    EXPECT_EQ(FormatFiatShort(0), "$--.--");

    struct Fiat {
        double balance;
        double price;
        const char* text;
    };
    // The decimals follow the product and not the price: 10 × 0.5 = 5 gets two, 0.02 gets four and
    // 0.005 gets six. A balance or price of zero, or a negative balance, gives an empty text.
    for (const Fiat& f : {Fiat{10, 0.5, "$5.00"}, Fiat{1, 0.02, "$0.0200"}, Fiat{1, 0.005, "$0.005000"}, Fiat{0, 1, ""},
                          Fiat{1, 0, ""}, Fiat{-1, 1, ""}}) {
        EXPECT_EQ(FormatFiatValue(f.balance, f.price), f.text) << f.balance << " at " << f.price;
    }
}

TEST(HashrateTextTest, UnitsStepByThousands) {
    EXPECT_EQ(FormatHashrate(999), "999.00 H/s");
    // 1250 / 1000 = 1.25, so the unit goes up one step; 999 above stays in the lowest one.
    EXPECT_EQ(FormatHashrate(1250), "1.25 KH/s");
    EXPECT_EQ(FormatHashrate(3.5e6), "3.50 MH/s");
    EXPECT_EQ(FormatHashrate(2e9), "2.00 GH/s");
    EXPECT_EQ(FormatHashrate(7e12), "7.00 TH/s");
}

TEST(StaleDataTest, TheRefreshAgePillWarnsFrom45SecondsAndAlarmsFrom180) {
    // A fixed time passed in as "now" keeps the limits exact to the second. Both are inclusive: an
    // age of 45 already warns and 180 is already an error.
    const int64_t now = 1'800'000'000;
    EXPECT_EQ(StaleDataLevel(true, now - 44, now), StaleLevel::None);
    EXPECT_EQ(StaleDataLevel(true, now - 45, now), StaleLevel::Warning);
    EXPECT_EQ(StaleDataLevel(true, now - 179, now), StaleLevel::Warning);
    EXPECT_EQ(StaleDataLevel(true, now - 180, now), StaleLevel::Error);
    // With the first argument false there is no warning at any age; a refresh time of 0 gives none
    // either, although its computed age would be enormous.
    EXPECT_EQ(StaleDataLevel(false, now - 500, now), StaleLevel::None);
    EXPECT_EQ(StaleDataLevel(true, 0, now), StaleLevel::None);
}

TEST(SyncProgressTest, TheLightWalletsChainTipCountsAsTheHeaderHeight) {
    WalletState state;
    state.syncing = true;
    // Syncing alone is not enough: with neither height known there is no tip to measure progress
    // against.
    EXPECT_FALSE(ShowsSyncProgress(state));
    state.longestChain = 1200;  // the light snapshot fills this, never `headers`
    EXPECT_TRUE(ShowsSyncProgress(state));
    EXPECT_EQ(SyncTipHeight(state), 1200);
    // With both heights filled, the tip is the 1300 from `headers`.
    state.headers = 1300;
    EXPECT_EQ(SyncTipHeight(state), 1300);
    state.syncing = false;
    EXPECT_FALSE(ShowsSyncProgress(state));
}

TEST(SharesTest, AnEmptyWalletTakesTheGivenShare) {
    EXPECT_DOUBLE_EQ(ShieldedShare(3, 4, 0.5), 0.75);
    // Both parts are zero, so a division would be 0 / 0; the third argument is returned instead.
    EXPECT_DOUBLE_EQ(ShieldedShare(0, 0, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(ShieldedShare(0, 1e-10, 0), 0);
}

// Fills just the fields the row rules read and leaves the others at their defaults. The default
// address is short enough to be shown whole at the limit of 20 used below.
TransactionInfo tx(const char* type, double amount, int64_t time, std::string address = "zs1short") {
    TransactionInfo row;
    row.type = type;
    row.amount = amount;
    row.time = time;
    row.address = std::move(address);
    return row;
}

TEST(RecentTransactionsTest, RowsCarryTheSignedAmountAShortAddressAndTheAge) {
    // The real clock is needed because `BuildRecentTxRow` is given no time of its own. At 120
    // seconds the age is cut down to whole minutes, so a second passing during the test still
    // reads 2m.
    const int64_t now = std::time(nullptr);
    const RecentTxRow received = BuildRecentTxRow(tx("receive", 1.5, now - 120), 20);
    EXPECT_EQ(received.typeLabel, "Received");
    EXPECT_EQ(received.amountText, "+1.5000 ZNTA");
    EXPECT_EQ(received.address, "zs1short");
    EXPECT_EQ(received.timeText, "2m ago");

    // Forty characters exceed the limit of 20: 8 + 3 dots + 8 = 19 fits. The time 0 stands for no
    // known time and leaves the age empty.
    const RecentTxRow sent = BuildRecentTxRow(tx("send", -0.25, 0, std::string(40, 'a') + ""), 20);
    EXPECT_EQ(sent.typeLabel, "Sent");
    EXPECT_EQ(sent.amountText, "-0.2500 ZNTA");
    EXPECT_EQ(sent.address, std::string(8, 'a') + "..." + std::string(8, 'a'));
    EXPECT_EQ(sent.timeText, "");

    EXPECT_EQ(BuildRecentTxRow(tx("mined", 3.0, 0), 20).amountText, "+3.0000 ZNTA");
    EXPECT_EQ(BuildRecentTxRow(tx("mined", 3.0, 0), 20).typeLabel, "Mined");
}

TEST(RecentTransactionsTest, TheTypeIsNamedInTheUsersLanguage) {
    ASSERT_TRUE(I18n::instance().loadLanguage("ru"));
    EXPECT_EQ(BuildRecentTxRow(tx("send", -0.25, 0), 20).typeLabel, "Отправлено");
    EXPECT_EQ(BuildRecentTxRow(tx("receive", 1, 0), 20).typeLabel, "Получено");
    EXPECT_EQ(BuildRecentTxRow(tx("generate", 1, 0), 20).typeLabel, "Добыто");
    // Type names are matched with their case, so "Send" is not "send" and appears untranslated.
    EXPECT_EQ(BuildRecentTxRow(tx("Send", 1, 0), 20).typeLabel, "Send") << "a type the model does not know stays";
    ASSERT_TRUE(I18n::instance().loadLanguage("en"));
}

// A send's state as History says it: one that expired unmined reads "Expired — not mined" with
// its amount struck through, one whose fate is not known never reads "Sent"; the Send page's rows
// say the same, and a plain send or move keeps its word there, in every language shipped.
TEST(RecentTransactionsTest, ASendsStateIsSaidInPlaceOfSent) {
    // One row of the table: a type and send state in, the text key and strike-through out. Holding
    // a key and not a text lets the same table serve each language.
    struct Case {
        const char* type;
        TxSendState state;
        const char* key;  // the state's words, or the type's
        bool struckOut;
    };
    // "send", "self" and "shield" are mixed with the states to show that an expired or unknown
    // state replaces the type's word whatever the type, and that only the expired one strikes the
    // amount out.
    const Case cases[] = {
        {"send", TxSendState::Normal, "sent_type", false},
        {"send", TxSendState::Expired, "tx_status_expired", true},
        {"send", TxSendState::StatusUnknown, "tx_status_unknown", false},
        {"self", TxSendState::Normal, "self_type", false},
        {"self", TxSendState::Expired, "tx_status_expired", true},
        {"shield", TxSendState::StatusUnknown, "tx_status_unknown", false},
    };
    for (const char* language : {"en", "ru", "de", "zh"}) {
        ASSERT_TRUE(I18n::instance().loadLanguage(language));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + " " + c.type + " " + c.key);
            TransactionInfo row = tx(c.type, -4, 0);
            row.sendState = c.state;
            const RecentTxRow recent = BuildRecentTxRow(row, 20);
            EXPECT_EQ(recent.typeLabel, tr(c.key));
            // The Send page's label is checked beside the recent row's, so the two cannot drift
            // apart.
            EXPECT_EQ(RecentSendLabel(row), tr(c.key));
            EXPECT_EQ(recent.struckOut, c.struckOut);
            // A transfer to oneself shows the amount without a sign, so -4 reads "4.0000"; other
            // sends keep the minus.
            EXPECT_EQ(recent.amountText, isSelfTx(c.type) ? "4.0000 ZNTA" : "-4.0000 ZNTA");
        }
    }
    ASSERT_TRUE(I18n::instance().loadLanguage("ru"));
    TransactionInfo expired = tx("send", -4, 0);
    expired.sendState = TxSendState::Expired;
    // The loop compares with `tr`, which would also agree if a translation were wrong on both
    // sides; a literal text pins the real wording.
    EXPECT_EQ(BuildRecentTxRow(expired, 20).typeLabel, "Истекла — не в блоке");
    ASSERT_TRUE(I18n::instance().loadLanguage("en"));
}

// The amount sits at the layout's margin from the right unless a long time text (Russian
// "1 мин назад") reaches into that margin: then it moves left of the time.
TEST(RecentTransactionsTest, TheAmountKeepsClearOfTheTime) {
    struct Case {
        float timeLeft;
        float expected;
    };
    constexpr float kRight = 500;
    constexpr float kMargin = 80;
    constexpr float kGap = 8;
    // The result is the smaller of 500 - 80 = 420 and the time's left edge minus the gap of 8. For
    // 400 that is 392; at 428 both give 420.
    const Case cases[] = {
        {450, 420},  // a short time inside the margin
        {428, 420},  // exactly touching, gap kept
        {400, 392},  // a longer time pushes the amount left
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(RecentAmountRight(kRight, kMargin, c.timeLeft, kGap), c.expected) << c.timeLeft;
}

TEST(RecentTransactionsTest, TheNewestShowWhateverTheModelsOrder) {
    std::vector<TransactionInfo> oldestFirst;
    // Time rises with the index, so index 9 is the newest. The results are positions in the given
    // list, newest first, not copies of the rows.
    for (int i = 0; i < 10; ++i) oldestFirst.push_back(tx("receive", i, 1000 + i));
    EXPECT_EQ(NewestTransactions(oldestFirst, 4), (std::vector<std::size_t>{9, 8, 7, 6}));

    std::vector<TransactionInfo> newestFirst(oldestFirst.rbegin(), oldestFirst.rend());
    EXPECT_EQ(NewestTransactions(newestFirst, 2), (std::vector<std::size_t>{0, 1}));

    // Indexes 1 and 2 share the time 7 and keep their order in the list. Asking for 4 of 3 rows
    // gives just the 3.
    std::vector<TransactionInfo> ties = {tx("receive", 1, 5), tx("send", 2, 7), tx("receive", 3, 7)};
    EXPECT_EQ(NewestTransactions(ties, 4), (std::vector<std::size_t>{1, 2, 0}));
    EXPECT_TRUE(NewestTransactions({}, 4).empty());
}

TEST(RecentTransactionsTest, RowCountIsBetweenOneAndFourAndNeverAboveTheList) {
    EXPECT_EQ(RecentRowCount(200, 20, 22, 2), 2);   // room for four, two transactions
    // (50 - 20) / 22 is about 1.4, so one whole row fits; at a height of 10 the room is negative
    // and the minimum of one applies.
    EXPECT_EQ(RecentRowCount(50, 20, 22, 10), 1);   // room for one
    EXPECT_EQ(RecentRowCount(500, 20, 22, 10), 4);  // never more than four
    EXPECT_EQ(RecentRowCount(10, 20, 22, 10), 1);   // at least one
    // The minimum of one gives way to an empty list, so no row is read that does not exist.
    EXPECT_EQ(RecentRowCount(500, 20, 22, 0), 0);
}

}  // namespace
}  // namespace zentara::ui
