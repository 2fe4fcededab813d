// The mining page's rules: texts, thread cells, payout choice, pool rows, earnings, versions.
#include "ui/pages/mining_rules.h"

#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "i18n/i18n.h"
#include "ui/pages/balance_rules.h"

namespace zentara::ui {
namespace {

// A helper for rows that need only these three fields. `mine` defaults to true, so a watch-only
// row has to be asked for explicitly.
AddressInfo row(const char* address, const char* type, bool mine = true) {
    AddressInfo info;
    info.address = address;
    info.type = type;
    info.isMine = mine;
    return info;
}

// The defaults describe a received entry with one confirmation and a non-empty txid. Tests
// override only the trailing arguments that matter to them, so a change of a default reaches many
// cases below.
TransactionInfo tx(const char* type, double amount, int64_t time, const char* memo = "", int confirmations = 1,
                   const char* txid = "ab") {
    TransactionInfo info;
    info.type = type;
    info.amount = amount;
    info.time = time;
    info.memo = memo;
    info.confirmations = confirmations;
    info.txid = txid;
    return info;
}

TEST(MiningRules, HashRateAndNumberTexts) {
    struct Case {
        double rate;
        const char* text;
    };
    // The unit is chosen from the unrounded rate: 999.999 is still below 1000, so it stays in H/s
    // although two decimals print it as 1000.00. A negative rate is printed unscaled.
    for (const Case& c : {Case{999.999, "1000.00 H/s"}, Case{1000, "1.00 KH/s"}, Case{1e12, "1.00 TH/s"},
                          Case{0, "0.00 H/s"}, Case{-5, "-5.00 H/s"}, Case{2.5e6, "2.50 MH/s"}}) {
        EXPECT_EQ(FormatHashrate(c.rate), c.text) << c.rate;
    }
    // Two decimals are printed first and then trailing zeros are dropped: 0.004 becomes 0.00 and
    // then 0. The zero of 10 stays, because only zeros after the decimal point go.
    EXPECT_EQ(FormatTrimmedNumber(12.50), "12.5");
    EXPECT_EQ(FormatTrimmedNumber(3.00), "3");
    EXPECT_EQ(FormatTrimmedNumber(0.25), "0.25");
    EXPECT_EQ(FormatTrimmedNumber(0.004), "0");
    EXPECT_EQ(FormatTrimmedNumber(10), "10");
}

TEST(MiningRules, TheHashrateChartNeverReachesBelowZero) {
    struct Case {
        std::vector<double> samples;
        double min;
        double max;
    };
    // A miner starting from nothing, a steady one and a flat line.
    for (const Case& c : {Case{{0, 0, 1234.5}, 0, 1357.95}, Case{{2000, 2100}, 1990, 2110}, Case{{5, 5}, 4.9, 6.1},
                          Case{{0, 0}, 0, 1.1}}) {
        // Padding is a tenth of the span on each side, and the lower end stops at 0. For 2000 to
        // 2100 the span is 100, giving 1990 and 2110. A flat line is treated as a span of 1, so 5
        // and 5 give 5 - 0.1 and 6 + 0.1, and the chart never has a zero height.
        const ChartRange range = HashrateChartRange(c.samples);
        EXPECT_NEAR(range.min, c.min, 1e-9) << c.samples.back();
        EXPECT_NEAR(range.max, c.max, 1e-9) << c.samples.back();
    }
}

TEST(MiningRules, BlockTimeEstimates) {
    // Equal arguments mean one block in 1/24 hour, which is 150 seconds.
    EXPECT_DOUBLE_EQ(EstimateHoursPerBlock(100, 100), 1.0 / 24);
    // A zero on either side yields 0 instead of a division by zero or an infinite time.
    // FormatBlockTimeEstimate turns that 0 into N/A, so the two functions share it as the "no
    // estimate" value.
    EXPECT_EQ(EstimateHoursPerBlock(0, 100), 0);
    EXPECT_EQ(EstimateHoursPerBlock(100, 0), 0);
    EXPECT_EQ(FormatBlockTimeEstimate(0.5), "~30 min");
    // The unit depends on the unrounded hours, as with the hash rate: 23.99 prints as 24.0 but
    // stays in hours, and exactly 24 moves on to days. Weeks begin at 7 * 24 = 168.
    EXPECT_EQ(FormatBlockTimeEstimate(23.99), "~24.0 hrs");
    EXPECT_EQ(FormatBlockTimeEstimate(24), "~1.0 days");
    EXPECT_EQ(FormatBlockTimeEstimate(168), "~1.0 weeks");
    EXPECT_EQ(FormatBlockTimeEstimate(0), "N/A");
}

TEST(MiningRules, ThreadLimitsCellsAndMemory) {
    EXPECT_EQ(ClampThreads(0, 16), 1);
    // The lower bound wins over the upper one: a maximum of 0 still gives one thread.
    EXPECT_EQ(ClampThreads(64, 0), 1);
    EXPECT_EQ(ClampThreads(8, 4), 4);
    // The figure depends on the machine running the test, so only the lower bound can be checked.
    EXPECT_GE(MaxMiningThreads(), 1);

    EXPECT_EQ(ThreadCells(1), std::vector<int>{1});
    std::vector<int> sixteen;
    for (int i = 1; i <= 16; ++i) sixteen.push_back(i);
    EXPECT_EQ(ThreadCells(16), sixteen);
    // Above 16 threads the cells are spaced out, with 1 always kept in front. For 32 the step is
    // 2: the 16 even numbers from 2 to 32 plus the leading 1 make 17 cells, so the cell at index
    // 15 is 30.
    const std::vector<int> cells32 = ThreadCells(32);
    // This has to stop the test on failure, since the checks below index up to 16.
    ASSERT_EQ(cells32.size(), 17u);
    EXPECT_EQ(cells32[0], 1);
    EXPECT_EQ(cells32[1], 2);
    EXPECT_EQ(cells32[2], 4);
    EXPECT_EQ(cells32[15], 30);
    EXPECT_EQ(cells32[16], 32);
    const std::vector<int> cells64 = ThreadCells(64);
    EXPECT_EQ(cells64[1], 4);
    EXPECT_EQ(cells64.back(), 64);
    // The step grows with the maximum: 4 for 64 and 8 here, so the last cells are 120 and 128 and
    // the maximum itself stays selectable.
    const std::vector<int> cells128 = ThreadCells(128);
    EXPECT_EQ(cells128[0], 1);
    EXPECT_EQ(cells128[1], 8);
    EXPECT_EQ(cells128[2], 16);
    EXPECT_EQ(cells128[cells128.size() - 2], 120);
    EXPECT_EQ(cells128.back(), 128);

    char text[32];
    // The estimate is compared as text with one decimal, so digits beyond the first decimal do not
    // matter.
    std::snprintf(text, sizeof text, "RAM ~%.1fGB", EstimateMinerRamGb(8, MinerRamFigures{}));
    EXPECT_STREQ(text, "RAM ~2.8GB");
}

TEST(MiningRules, PayoutChoiceSkipsWatchOnlyAddresses) {
    // "x" counts as a placeholder like the empty string, so neither is returned as a worker. The
    // fallback order is shielded, then transparent, then nothing; any other worker text is kept.
    EXPECT_EQ(effectivePoolWorker("x", "", ""), "");
    EXPECT_EQ(effectivePoolWorker("x", "zs1a", "t1b"), "zs1a");
    EXPECT_EQ(effectivePoolWorker("", "", "t1b"), "t1b");
    EXPECT_EQ(effectivePoolWorker("worker1", "zs1a", "t1b"), "worker1");
    EXPECT_TRUE(ShouldAutofillPayout("", false));
    // Only a blank or placeholder worker may be filled in, and a true flag turns that off even for
    // the placeholder. A typed value is never overwritten.
    EXPECT_TRUE(ShouldAutofillPayout("x", false));
    EXPECT_FALSE(ShouldAutofillPayout("x", true));
    EXPECT_FALSE(ShouldAutofillPayout("zs1abc", false));

    // The order of the rows matters: the watch-only shielded row stands before the owned one, so a
    // search by type alone would return the wrong address.
    const std::vector<AddressInfo> rows = {row("t1transparent", "transparent"), row("zs1watchonly", "shielded", false),
                                           row("zs1owned", "shielded")};
    EXPECT_EQ(FirstShieldedAddress(rows), "zs1owned");
    EXPECT_EQ(FirstShieldedAddress({row("t1only", "transparent")}), "");
    // The match is on a whole element: an empty needle is not found, and neither is the "a" inside
    // "ab".
    EXPECT_FALSE(ContainsString({"a", "b"}, ""));
    EXPECT_TRUE(ContainsString({"a", "b"}, "b"));
    EXPECT_FALSE(ContainsString({"ab"}, "a"));
}

TEST(MiningRules, ForeignPayoutWarning) {
    const std::vector<AddressInfo> rows = {row("zs1owned00000", "shielded")};
    EXPECT_FALSE(IsForeignPayout("zs12345678", rows));    // 10 characters: not address-shaped
    EXPECT_TRUE(IsForeignPayout("zs123456789", rows));    // 11
    EXPECT_TRUE(IsForeignPayout("RAbcdefghijk", rows));
    EXPECT_FALSE(IsForeignPayout("zs1owned00000", rows));  // in the wallet
    EXPECT_FALSE(IsForeignPayout("zs123456789", {}));     // no wallet rows
    // At 13 characters this is longer than the 11 that sufficed above, so length alone does not
    // make a text address-shaped; the beginning counts too.
    EXPECT_FALSE(IsForeignPayout("worker-name-1", rows));
    // The placeholder is usable because a start replaces it with an address of the wallet, whereas
    // "abc" would be taken literally.
    EXPECT_TRUE(IsUsablePayout("x"));
    EXPECT_FALSE(IsUsablePayout("abc"));
    EXPECT_FALSE(IsUsablePayout(""));
}

TEST(MiningRules, PoolStartPaysTheWalletsOwnAddressOrRefuses) {
    // The only shielded row is watch-only, so the choice has to pass it by and fall back to the
    // owned transparent address.
    const std::vector<AddressInfo> rows = {row("zs1watchonly", "shielded", false),
                                           row("1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNa", "transparent")};
    // 99 threads are requested with a maximum of 8, and the algorithm passed in differs from the
    // one expected, so this call shows both values being replaced.
    PoolStartChoice choice = ChoosePoolStart("pool.zentara.org:3433", "rx/other", "x", false, true, rows, 99, 8);
    EXPECT_TRUE(choice.ok);
    EXPECT_EQ(choice.payout, "1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNa");  // never the watch-only one
    EXPECT_EQ(choice.threads, 8);
    EXPECT_EQ(choice.algorithm, "rx/pellin");  // the built-in pool's algorithm

    choice = ChoosePoolStart("my.pool:1", "rx/other", "", false, true, {}, 2, 8);
    EXPECT_FALSE(choice.ok);
    EXPECT_EQ(choice.refusal, "No wallet address available \xE2\x80\x94 generate a Z address in the Receive tab");
    // The wallet does have an address of its own here, yet the start is refused: a typed worker
    // that is no address is reported, not silently swapped for the wallet's.
    choice = ChoosePoolStart("my.pool:1", "rx/other", "not-an-address", false, true, rows, 2, 8);
    EXPECT_FALSE(choice.ok);
    EXPECT_EQ(choice.refusal, "Pool payout address is not a valid Zentara address \xE2\x80\x94 mining not started.");
    // A pool other than the built-in one keeps the algorithm it was given, and the choice carries
    // it even when the start is refused.
    EXPECT_EQ(choice.algorithm, "rx/other");
}

// A refused start says why in the user's language.
TEST(MiningRules, APoolStartsRefusalSpeaksTheUsersLanguage) {
    const std::vector<AddressInfo> rows = {row("zs1watchonly", "shielded", false)};
    ASSERT_TRUE(I18n::instance().loadLanguage("ru"));
    EXPECT_EQ(ChoosePoolStart("my.pool:1", "rx/other", "", false, true, {}, 2, 8).refusal,
              "Нет адреса кошелька — создайте Z-адрес на вкладке «Получить»");
    EXPECT_EQ(ChoosePoolStart("my.pool:1", "rx/other", "rig01", false, true, rows, 2, 8).refusal,
              "Адрес выплат пула не является действительным адресом Zentara — майнинг не запущен.");
    ASSERT_TRUE(I18n::instance().loadLanguage("de"));
    EXPECT_EQ(ChoosePoolStart("my.pool:1", "rx/other", "", false, true, {}, 2, 8).refusal,
              "Keine Wallet-Adresse verfügbar – erzeugen Sie im Tab „Empfangen“ eine Z-Adresse");
    // The language lives in a singleton shared by the whole test process. Without this, later
    // tests comparing English texts would see German.
    I18n::instance().loadLanguage("en");
}

// The line shows where a start pays, and the start pays what the line shows.
TEST(MiningRules, TheMiningAddressLineShowsWhatAPoolStartPays) {
    constexpr const char* kShielded = "zs1qpzry9x8gf2tvdw0s3jn54khce6mua7lxaupmu";
    constexpr const char* kTransparent = "1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNa";
    const AddressInfo watchedTransparent = row("1BvBMSEYstWetqTFn5Au4m4GFg7xJaNVN2", "transparent", false);
    struct Case {
        const char* what;
        std::string worker;
        std::vector<AddressInfo> rows;
        // Empty means that no address is shown, and then a start has to be refused as well.
        std::string shown;
    };
    const Case cases[] = {
        {"only a view-only transparent row", "x", {watchedTransparent}, ""},
        {"view-only transparent before an own shielded one", "x",
         {watchedTransparent, row(kShielded, "shielded")}, kShielded},
        {"own shielded beats own transparent", "", {row(kTransparent, "transparent"), row(kShielded, "shielded")},
         kShielded},
        {"own transparent after a view-only one", "x", {watchedTransparent, row(kTransparent, "transparent")},
         kTransparent},
        {"an address typed as worker", kTransparent, {row(kShielded, "shielded")}, kTransparent},
        {"a rig name pays nothing", "rig01", {row(kShielded, "shielded")}, ""},
        {"no rows", "x", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ShownMiningAddress(c.worker, c.rows), c.shown);
        // The same worker and rows go to both functions, so the shown address and the paid one
        // cannot drift apart unnoticed.
        const PoolStartChoice choice = ChoosePoolStart("my.pool:1", "rx/pellin", c.worker, false, true, c.rows, 1, 8);
        EXPECT_EQ(choice.ok, !c.shown.empty());
        if (choice.ok) {
            EXPECT_EQ(choice.payout, c.shown);
        }
    }
}

TEST(MiningRules, UptimeAndPoolRows) {
    // Below an hour the text has minutes and seconds; from 3600 on it has hours and minutes, and
    // the rest is dropped: 3725 is 1 h 2 min 5 s and prints as 1h 2m.
    EXPECT_EQ(FormatUptime(59), "0m 59s");
    EXPECT_EQ(FormatUptime(3600), "1h 0m");
    EXPECT_EQ(FormatUptime(0), "N/A");
    EXPECT_EQ(FormatUptime(3725), "1h 2m");
    // The page says "no value" one way in every language: the uptime as the daily estimate does.
    for (const char* code : {"de", "ru", "en"}) {
        ASSERT_TRUE(I18n::instance().loadLanguage(code)) << code;
        EXPECT_EQ(FormatUptime(0), tr("grpc_na")) << code;
    }
    // This relies on "en" being the last code in the loop above.
    EXPECT_EQ(FormatUptime(0), "N/A");

    // The units are the language's too, as are the idle-mining waits beside them.
    struct Units {
        const char* code;
        const char* minutes;  // 59 s
        const char* hours;    // 3725 s
        const char* wait;     // 30 s
        const char* longer;   // 120 s
    };
    const Units units[] = {
        {"en", "0m 59s", "1h 2m", "30s", "2m"},
        {"ru", "0 мин 59 с", "1 ч 2 мин", "30 с", "2 мин"},
        {"de", "0 min 59 s", "1 h 2 min", "30 s", "2 min"},
    };
    for (const Units& u : units) {
        ASSERT_TRUE(I18n::instance().loadLanguage(u.code)) << u.code;
        EXPECT_EQ(FormatUptime(59), u.minutes) << u.code;
        EXPECT_EQ(FormatUptime(3725), u.hours) << u.code;
        EXPECT_EQ(IdleDelayLabel(30), u.wait) << u.code;
        EXPECT_EQ(IdleDelayLabel(120), u.longer) << u.code;
    }
    I18n::instance().loadLanguage("en");

    util::KnownPool pool;
    pool.id = "p";
    pool.feePercent = 1.0;
    // With the flag false the rate gives way to a dash, while the reported 2% still wins over the
    // pool's own 1%.
    util::PoolStats stats{"p", 0, false, 2.0};
    EXPECT_EQ(PoolRowStatsText(pool, &stats), "\xE2\x80\x94  2% fee");
    stats = {"p", 2500, true, 1.5};
    EXPECT_EQ(PoolRowStatsText(pool, &stats), "2.50 KH/s  1.5% fee");
    stats = {"p", 2500, true, -1};
    EXPECT_EQ(PoolRowStatsText(pool, &stats), "2.50 KH/s  1% fee");  // the pool's own fee
    // A negative fee means unknown. With no stats and no fee from either side, only the dash
    // remains.
    pool.feePercent = -1;
    EXPECT_EQ(PoolRowStatsText(pool, nullptr), "\xE2\x80\x94");
}

TEST(MiningRules, EarningsClassificationSumsAndRecentList) {
    // LocalStartOfDay depends on the time zone, and the expected midnight below holds only in UTC.
    // tzset makes the C library pick up the change.
    setenv("TZ", "UTC", 1);
    tzset();
    // A pool earning needs both the type "receive" and the memo text in this exact case.
    EXPECT_EQ(ClassifyEarning(tx("receive", 1, 0, "Mining Pool payout #7")), EarningKind::Pool);
    EXPECT_EQ(ClassifyEarning(tx("send", -1, 0, "Mining Pool payout #7")), EarningKind::None);
    EXPECT_EQ(ClassifyEarning(tx("receive", 1, 0, "")), EarningKind::None);
    EXPECT_EQ(ClassifyEarning(tx("receive", 1, 0, "mining pool payout")), EarningKind::None);
    EXPECT_EQ(ClassifyEarning(tx("generate", 3, 0)), EarningKind::Solo);
    EXPECT_EQ(ClassifyEarning(tx("immature", 3, 0)), EarningKind::Solo);

    const int64_t now = 1700000000;  // 2023-11-14 22:13:20 UTC
    const int64_t today = LocalStartOfDay(now);
    // 22:13:20 is 80000 seconds into the day, and 1700000000 - 80000 = 1699920000.
    EXPECT_EQ(today, 1699920000);
    std::vector<TransactionInfo> rows;
    // The confirmations run from 99 to 103, so just the first row is below the maturity limit of
    // 100. That row also has an empty txid and must still be counted.
    for (int i = 0; i < 5; ++i) {
        rows.push_back(tx("receive", 0.5, today + 60 * i, "Mining Pool payout", 99 + i, i == 0 ? "" : "t"));
    }
    rows.push_back(tx("generate", 3.125, today - 1));      // 23:59:59 yesterday
    // Yesterday begins at today - 86400, so this row lies one second before it and counts only in
    // the overall total.
    rows.push_back(tx("mined", 3.125, today - 86401));     // the day before yesterday
    // An outgoing row with the pool memo; it must not appear in the counts, which is why the total
    // below is 7 and not 8.
    rows.push_back(tx("send", -2, today, "Mining Pool payout"));

    EarningsSummary all = SummarizeEarnings(rows, 0, true, today);
    EXPECT_EQ(all.todayCount, 5);
    EXPECT_DOUBLE_EQ(all.todaySum, 2.5);
    EXPECT_EQ(all.yesterdayCount, 1);
    EXPECT_EQ(all.allCount, 7);
    EXPECT_DOUBLE_EQ(all.allSum, 2.5 + 6.25);
    ASSERT_EQ(all.recent.size(), 4u);  // five payouts list four, the first in stored order
    EXPECT_EQ(all.recent[0].time, today);
    EXPECT_FALSE(all.recent[0].mature);  // 99 confirmations
    EXPECT_TRUE(all.recent[1].mature);   // 100
    EXPECT_TRUE(all.recent[0].isPool);

    // Filter 1 keeps only the pool payouts, so both solo rows leave the totals, including the one
    // from yesterday.
    EarningsSummary pools = SummarizeEarnings(rows, 1, true, today);
    EXPECT_EQ(pools.allCount, 5);
    EXPECT_EQ(pools.yesterdayCount, 0);

    // The flag selects the kind of earning in the recent list; false leaves the two solo rows.
    EarningsSummary solo = SummarizeEarnings(rows, 0, false, today);
    ASSERT_EQ(solo.recent.size(), 2u);
    EXPECT_FALSE(solo.recent[0].isPool);

    struct Age {
        int64_t seconds;
        const char* text;
    };
    // Ages are cut down to the whole unit, never rounded up: 3599 seconds are 59 minutes and 86399
    // are 23 hours. One of a unit takes the singular.
    for (const Age& a : {Age{1, "1 second ago"}, Age{59, "59 seconds ago"}, Age{60, "1 minute ago"},
                         Age{3599, "59 minutes ago"}, Age{3600, "1 hour ago"}, Age{86399, "23 hours ago"},
                         Age{86400, "1 day ago"}, Age{86400 * 2, "2 days ago"}}) {
        EXPECT_EQ(FormatEarningAge(a.seconds), a.text) << a.seconds;
    }
}

// The count beside each sum is a word of the language, in its plural, never a bare "txn".
TEST(MiningRules, EarningsCountsSpeakTheLanguage) {
    struct Case {
        const char* language;
        int count;
        const char* text;
    };
    // Russian needs three forms, so 0, 1 and 3 are each checked; English and German manage with
    // two.
    const Case cases[] = {
        {"en", 0, "(0 txs)"},          {"en", 1, "(1 tx)"},
        {"de", 0, "(0 Transaktionen)"}, {"de", 1, "(1 Transaktion)"},
        {"ru", 0, "(0 транзакций)"},    {"ru", 1, "(1 транзакция)"},  {"ru", 3, "(3 транзакции)"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(I18n::instance().loadLanguage(c.language));
        EXPECT_EQ(FormatEarningsCount(c.count), c.text) << c.language << " " << c.count;
    }
    ASSERT_TRUE(I18n::instance().loadLanguage("en"));
}

TEST(MiningRules, VersionsAndTheUpdateButton) {
    // A leading v or V is skipped and a suffix such as "-mo1" is ignored. The result is never
    // empty: text without a number gives a single 0, and a trailing dot adds one.
    EXPECT_EQ(ParseVersionNumbers("v6.22.2"), (std::vector<int>{6, 22, 2}));
    EXPECT_EQ(ParseVersionNumbers("6.21.0-mo1"), (std::vector<int>{6, 21, 0}));
    EXPECT_EQ(ParseVersionNumbers("V7"), (std::vector<int>{7}));
    EXPECT_EQ(ParseVersionNumbers(""), (std::vector<int>{0}));
    EXPECT_EQ(ParseVersionNumbers("1.2."), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(ParseVersionNumbers("beta"), (std::vector<int>{0}));
    // Missing parts count as 0. Parts are compared as numbers, so 9 comes before 10, which a text
    // comparison would reverse.
    EXPECT_EQ(CompareVersionNumbers({6, 22}, {6, 22, 0}), 0);
    EXPECT_EQ(CompareVersionNumbers({6, 9}, {6, 10}), -1);

    // This variable hides the row() helper for the rest of the test. The installed version comes
    // first and the latest release second.
    MinerVersionRow row = DescribeMinerVersion("6.21.0", "v6.22.1");
    EXPECT_EQ(row.buttonLabel, "Update v6.22.1");
    EXPECT_EQ(row.currentText, "Current: 6.21.0");
    EXPECT_TRUE(row.updateAvailable);
    row = DescribeMinerVersion("6.22.1", "v6.22.1");
    EXPECT_EQ(row.buttonLabel, "xmrig releases");
    EXPECT_TRUE(row.upToDate);
    EXPECT_TRUE(DescribeMinerVersion("6.22.1-beta", "6.22.1").upToDate);
    // An installed version newer than the release counts as up to date, not as an update.
    EXPECT_TRUE(DescribeMinerVersion("6.23", "6.22.9").upToDate);
    row = DescribeMinerVersion("", "v6.22.1");
    EXPECT_EQ(row.buttonLabel, "Update v6.22.1");
    EXPECT_EQ(row.currentText, "Current: none");
    // With nothing installed neither flag is set, although the button already names the release.
    EXPECT_FALSE(row.updateAvailable || row.upToDate);
    row = DescribeMinerVersion("6.21.0", "");
    EXPECT_EQ(row.buttonLabel, "Update miner\xE2\x80\xA6");
}

// The header row of the controls card: the middle group centred, slid left to make room for the
// right-hand group, or the right-hand group on a row of its own; never the two over each other.
TEST(MiningRules, TheHeaderRowMakesRoomForItsRightHandGroup) {
    struct Case {
        float rightGroupWidth;
        float stepperLeft;
        bool below;
    };
    // A card from 0 to 900, its title and counts ending at 200, a middle group of 100, gaps of 12.
    const Case cases[] = {
        {300, 400, false},  // room beside the centred group
        {480, 308, false},  // the group slides left: its end (408) keeps one gap from 420
        {576, 212, false},  // slid as far as the title allows: 212 + 100 + 12 = 900 - 576
        {577, 400, true},   // one pixel more and the right-hand group takes the row below
        {2000, 400, true},
    };
    for (const Case& c : cases) {
        // Centred, the group starts at (900 - 100) / 2 = 400. For a right-hand width of 480 that
        // group begins at 420, so the middle one moves to 420 - 12 - 100 = 308. It may not go
        // below 200 + 12 = 212; past that the right-hand group drops a row and the middle returns
        // to 400.
        const MiningHeaderPlacement placement = PlaceMiningHeader(0, 900, 200, 100, c.rightGroupWidth, 12);
        EXPECT_FLOAT_EQ(placement.stepperLeft, c.stepperLeft) << c.rightGroupWidth;
        EXPECT_EQ(placement.rightGroupBelow, c.below) << c.rightGroupWidth;
        if (!placement.rightGroupBelow) {
            EXPECT_LE(placement.stepperLeft + 100 + 12, 900 - c.rightGroupWidth) << c.rightGroupWidth;
        }
        EXPECT_GE(placement.stepperLeft, 212) << c.rightGroupWidth;
    }
    // A title longer than half the card pushes the centred group right of it.
    EXPECT_FLOAT_EQ(PlaceMiningHeader(0, 900, 500, 100, 100, 12).stepperLeft, 512);
}

}  // namespace
}  // namespace zentara::ui
