/*
 * Checks how a portfolio group travels between the edit form and the settings, and what its
 * addresses are worth. The edit tests load a PortfolioEditState, change it and commit it, so
 * refusal, trimming and cutting show in what is stored. The value, scope and sparkline tests work
 * on hand-built data. Each test builds its own Settings or MarketInfo, so none relies on another
 * having run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ui/pages/portfolio_model.h"

namespace zentara::ui {
namespace {

TEST(PortfolioModel, CommitTrimsTheNameAndDefaultsTheCurrency) {
    Settings settings;
    PortfolioEditState edit;
    // Index -1 starts a group that is not stored yet; the commit below appends it and moves
    // edit.selected to its index, 0.
    LoadPortfolioEdit(edit, settings, -1);
    std::snprintf(edit.name, sizeof edit.name, "  Savings  ");
    edit.addresses = {"zs1a"};
    edit.basis = static_cast<int>(PortfolioPriceBasis::Manual);
    edit.currency[0] = '\0';
    EXPECT_EQ(PortfolioEditRefusal(edit), "portfolio_save_need_price");
    EXPECT_FALSE(CommitPortfolioEdit(edit, settings, "hash"));
    edit.manualPrice = 0.5;
    ASSERT_TRUE(CommitPortfolioEdit(edit, settings, "hash"));
    ASSERT_EQ(settings.portfolio_entries.size(), 1u);
    const auto& stored = settings.portfolio_entries[0];
    EXPECT_EQ(stored.label, "Savings");
    EXPECT_EQ(stored.manual_currency, "USD");
    EXPECT_EQ(stored.scope, "hash");
    EXPECT_EQ(edit.selected, 0);
    EXPECT_TRUE(PortfolioEditMatches(edit, stored));
    EXPECT_FALSE(CommitPortfolioEdit(edit, settings, "hash"));  // unchanged: nothing stored

    std::snprintf(edit.name, sizeof edit.name, "   ");
    EXPECT_EQ(PortfolioEditRefusal(edit), "portfolio_save_need_name");
    edit.addresses.clear();
    std::snprintf(edit.name, sizeof edit.name, "x");
    EXPECT_EQ(PortfolioEditRefusal(edit), "portfolio_save_need_address");
}

TEST(PortfolioModel, LoadCutsLongTextsAtACharacterBoundary) {
    Settings settings;
    Settings::PortfolioEntry entry;
    // The b's stand in a literal of their own because b is a hex digit: written straight after
    // \xAC it would be read as part of that escape.
    entry.label = std::string(62, 'a') + "\xE2\x82\xAC" + "bbbbb";  // the euro sign at bytes 62-64
    entry.manual_currency = "EURO\xE2\x82\xAC\xE2\x82\xAC";       // 10 bytes, then one more character
    entry.manual_currency += "x";
    entry.addresses = {"zs1a"};
    settings.portfolio_entries = {entry};
    PortfolioEditState edit;
    LoadPortfolioEdit(edit, settings, 0);
    EXPECT_EQ(std::string(edit.name), std::string(62, 'a'));
    EXPECT_EQ(std::string(edit.currency), "EURO\xE2\x82\xAC\xE2\x82\xAC" "x");
    // Four bytes would end inside the three-byte sign, so the cut falls back to 2; five bytes hold
    // it whole.
    EXPECT_EQ(CutAtCharacterBoundary("ab\xE2\x82\xAC", 4), "ab");
    EXPECT_EQ(CutAtCharacterBoundary("ab\xE2\x82\xAC", 5), "ab\xE2\x82\xAC");

    // The commit on closing stores the cut name, and the settings still save afterwards.
    ASSERT_TRUE(CommitPortfolioEdit(edit, settings, ""));
    const std::string path = (std::filesystem::temp_directory_path() / "portfolio_cut_settings.json").string();
    EXPECT_TRUE(settings.saveTo(path));
    std::filesystem::remove(path);
}

TEST(PortfolioModel, ValuesByBasis) {
    MarketInfo market;
    market.priceUsd = 0.5;
    market.priceBtc = 0.00001;
    Settings::PortfolioEntry entry;
    entry.addresses = {"a", "b", "gone"};
    std::vector<AddressInfo> rows(3);
    rows[0].address = "a";
    rows[0].balance = 2;
    rows[1].address = "b";
    rows[1].balance = 1;
    rows[2].address = "c";
    rows[2].balance = 9;
    // Addresses a and b hold 2 + 1 = 3; "gone" has no row and adds nothing, and row c is not in
    // the group.
    const double total = PortfolioGroupTotal(entry, rows);
    EXPECT_EQ(total, 3);
    EXPECT_EQ(PortfolioValueText(entry, total, market).value_or(""), "$1.50");
    entry.price_basis = 1;
    EXPECT_EQ(PortfolioValueText(entry, total, market).value_or(""), "0.00003000 BTC");
    entry.price_basis = 2;
    EXPECT_FALSE(PortfolioValueText(entry, total, market));
    EXPECT_FALSE(PortfolioShowsMarketExtras(entry));
    entry.price_basis = 3;
    entry.manual_price = 2;
    entry.manual_currency = "EUR";
    EXPECT_EQ(PortfolioValueText(entry, total, market).value_or(""), "6.00 EUR");
    EXPECT_EQ(PortfolioSummaryValueText(0.5), "$0.500000 USD");
    EXPECT_EQ(PortfolioSummaryValueText(1.5), "$1.50 USD");
}

TEST(PortfolioModel, ScopeAndPruning) {
    Settings settings;
    Settings::PortfolioEntry mine, other, empty;
    mine.label = "mine";
    mine.scope = "h1";
    mine.addresses = {"a"};
    other.label = "other";
    other.scope = "h2";
    other.addresses = {"b"};
    empty.label = "empty";
    settings.portfolio_entries = {other, mine, empty};
    // Entry 0 belongs to h2, so h1 first sees index 1. An empty scope skips both scoped entries
    // and reaches index 2.
    EXPECT_EQ(FirstVisiblePortfolioEntry(settings, "h1"), 1);
    EXPECT_EQ(FirstVisiblePortfolioEntry(settings, ""), 2);
    // The entry without addresses goes, while the groups of both scopes stay; a second pass has
    // nothing to remove and returns false.
    EXPECT_TRUE(PrunePortfolioEntries(settings));
    EXPECT_EQ(settings.portfolio_entries.size(), 2u);
    EXPECT_FALSE(PrunePortfolioEntries(settings));
}

TEST(PortfolioModel, SparklineSeries) {
    MarketInfo market;
    // 288 points 300 seconds apart cover a day and start on a full hour, so each hour holds 12.
    // The first hour's prices, 1 to 12, average 6.5.
    for (int i = 0; i < 288; ++i) market.chartSeries.push_back({86400 * 10 + i * 300, 1.0 + i});
    const auto hourly = downsampleChartSeries(market, 1);
    EXPECT_EQ(hourly.size(), 24u);
    EXPECT_DOUBLE_EQ(hourly[0], 6.5);
    market.chartSeries.clear();
    market.priceHistory = std::vector<double>(24, 1.0);
    // Without a chart series the price history is used: interval 1 folds its 24 values into one,
    // while 0 and 9 give 24 back.
    EXPECT_EQ(downsampleChartSeries(market, 1).size(), 1u);
    EXPECT_EQ(downsampleChartSeries(market, 0).size(), 24u);
    EXPECT_EQ(downsampleChartSeries(market, 9).size(), 24u);
}

}  // namespace
}  // namespace zentara::ui
