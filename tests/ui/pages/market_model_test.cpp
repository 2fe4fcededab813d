/*
 * Checks the functions behind the market page's texts, chart series and exchange choice by calling
 * them directly, without a window or host. Each series test passes its own fixed timestamp as the
 * current time, so range edges and hourly buckets come out the same on every run. Two small
 * builders supply a week of prices and a two-exchange list, and the tests read the derived values
 * back. The language is shared through the I18n singleton, so the test that switches it loads
 * English again before it ends; the other expected texts here are English.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "i18n/i18n.h"
#include "ui/pages/market_model.h"

namespace zentara::ui {
namespace {

TEST(MarketTexts, PricesAndCompactDollars) {
    // Decimals grow as the price shrinks: 0.01 still gets four, 0.005 and 0.0001 get six, 0.00005
    // gets eight. The rows at 0.01 and 0.0001 pin those values to the shorter form. A negative
    // price comes out with eight decimals like the smallest ones, and NaN is printed rather than
    // replaced.
    const std::pair<double, const char*> prices[] = {
        {0.5, "$0.5000"}, {0.01, "$0.0100"}, {0.005, "$0.005000"}, {0.0001, "$0.000100"},
        {0.00005, "$0.00005000"}, {-1, "$-1.00000000"}, {NAN, "$nan"},
    };
    for (const auto& [value, text] : prices) EXPECT_EQ(FormatPriceUsd(value), text) << value;
    // The suffix starts at exactly 1000, so 999.5 stays a plain amount. The value is scaled and
    // then rounded to two decimals: 1234567 / 1e6 = 1.234567 gives 1.23M.
    const std::pair<double, const char*> compact[] = {
        {1234567, "$1.23M"}, {2.5e9, "$2.50B"}, {1000, "$1.00K"}, {999.5, "$999.50"}, {0, "$0.00"},
    };
    for (const auto& [value, text] : compact) EXPECT_EQ(FormatCompactUsd(value), text) << value;
    EXPECT_EQ(FormatChangePill(1.254, true, "24h"), "+1.25% 24h");
}

// The 24-hour change of 5 matches nothing the points could yield, so a test can tell which of the
// two sources a result came from. The first point lies eight days back, outside the week but
// inside the month.
MarketInfo weekOfPrices(int64_t now) {
    MarketInfo market;
    market.change24h = 5;
    market.chartSeries2 = {{now - 8 * 86400, 200}, {now - 6 * 86400, 100}, {now - 3 * 86400, 98}, {now - 100, 96.8}};
    return market;
}

TEST(MarketSeries, WeekChangeComesFromTheSeries) {
    const int64_t now = 1700000000;
    const MarketSeries week = BuildMarketSeries(weekOfPrices(now), kIntervalWeek, now);
    ASSERT_EQ(week.prices.size(), 3u);  // the point before the week is left out
    EXPECT_FALSE(week.up);
    // The change runs from the first point inside the week to the last: (96.8 - 100) / 100 = -3.2
    // %. Had the eight-day-old 200 counted, it would be -51.6 %.
    EXPECT_EQ(FormatChangePill(week.changePercent, week.up, week.periodLabel), "-3.20% 7d");
    const MarketSeries live = BuildMarketSeries(weekOfPrices(now), kIntervalLive, now);
    // The live interval takes the market's own 24-hour figure instead of working one out from the
    // points.
    EXPECT_EQ(live.changePercent, 5);
    EXPECT_EQ(live.periodLabel, "24h");
    // The period of the change reads in the user's language.
    ASSERT_TRUE(I18n::instance().loadLanguage("ru"));
    EXPECT_EQ(BuildMarketSeries(weekOfPrices(now), kIntervalMonth, now).periodLabel, "30д");
    EXPECT_EQ(BuildMarketSeries(weekOfPrices(now), kIntervalWeek, now).periodLabel, "7д");
    EXPECT_EQ(BuildMarketSeries(weekOfPrices(now), kIntervalLive, now).periodLabel, "24ч");
    I18n::instance().loadLanguage("en");
}

TEST(MarketSeries, TooFewPointsFallBackToTheLivePrices) {
    const int64_t now = 1700000000;
    MarketInfo market;
    // One point is too few for a chart, so the hour view uses priceHistory instead.
    market.chartSeries = {{now - 100, 1.0}};
    market.priceHistory = {1.0, 1.1, 1.2};
    const MarketSeries hour = BuildMarketSeries(market, kIntervalHour, now);
    ASSERT_EQ(hour.prices, market.priceHistory);
    // The price history carries no times of its own. They are laid out one minute apart and end at
    // now, so three prices get now - 120, now - 60 and now.
    EXPECT_EQ(hour.times, (std::vector<int64_t>{now - 120, now - 60, now}));
    EXPECT_TRUE(hour.candles.empty());
    // With neither points nor history the series is empty, which callers must be ready for.
    EXPECT_TRUE(BuildMarketSeries(MarketInfo{}, kIntervalMonth, now).prices.empty());
}

TEST(MarketSeries, ExchangeCandlesAreMergedHourlyForADay) {
    // A multiple of 3600, so now - 7200 falls exactly on an hour and the bars at now - 7200 and
    // now - 6900 share one bucket.
    const int64_t now = 36000 * 100;
    MarketInfo market;
    market.exchangeChartLoaded = true;
    market.exchangePoints = {{now - 7300, 1}, {now - 10, 2}};
    market.exchangeBars = {
        {now - 90000, 9, 9, 9, 9, 0},            // older than a day
        {now - 7200, 1.0, 1.5, 0.9, 1.2, 0},     // hour A
        {now - 6900, 1.2, 2.0, 1.1, 1.3, 0},
        {now - 3600 + 300, 1.3, 1.4, 0.5, 1.0, 0},  // hour B
    };
    const MarketSeries day = BuildMarketSeries(market, kIntervalDay, now);
    ASSERT_EQ(day.candles.size(), 2u);
    // The integer division cuts the time down to the start of its hour: 3592800 here.
    EXPECT_EQ(day.candles[0].time, (now - 7200) / 3600 * 3600);
    EXPECT_EQ(day.candles[0].open, 1.0);
    // A merged candle keeps the first bar's open and the last bar's close, with the highest high
    // and lowest low of both: max(1.5, 2.0) = 2.0 and min(0.9, 1.1) = 0.9.
    EXPECT_EQ(day.candles[0].high, 2.0);
    EXPECT_EQ(day.candles[0].low, 0.9);
    EXPECT_EQ(day.candles[0].close, 1.3);
    EXPECT_EQ(day.candles[1].low, 0.5);
    // Just the bar at now - 3300 lies within the last hour.
    EXPECT_EQ(BuildMarketSeries(market, kIntervalHour, now).candles.size(), 1u);
    EXPECT_TRUE(BuildMarketSeries(market, kIntervalLive, now).candles.empty());
    // The line's prices come from exchangePoints, not from the candles, whose closes are 1.3 and
    // 1.0.
    EXPECT_EQ(day.prices, (std::vector<double>{1, 2}));
}

// Both exchanges offer ZNTA/USDT, and at OurBit it is the second pair. A lookup by pair name
// alone, or one that stops at the first pair, would therefore pick the wrong entry in one of the
// orders.
std::vector<ExchangeInfo> exchanges(bool reversed) {
    ExchangeInfo nonkyc{"NonKYC", "https://nonkyc.example", {}};
    nonkyc.pairs = {{"ZNTA", "USDT", "ZNTA/USDT", "https://nonkyc.example/market/ZNTA_USDT", "nonkyc_io", 0.4, 0}};
    ExchangeInfo ourbit{"OurBit", "https://ourbit.example", {}};
    ourbit.pairs = {{"ZNTA", "BTC", "ZNTA/BTC", "", "ourbit", 0.1, 0},
                    {"ZNTA", "USDT", "ZNTA/USDT", "https://ourbit.example/exchange/ZNTA_USDT", "ourbit", 0.5, 0}};
    return reversed ? std::vector{ourbit, nonkyc} : std::vector{nonkyc, ourbit};
}

TEST(MarketSelection, FollowsTheSavedNamesWhateverTheListOrder) {
    for (const bool reversed : {false, true}) {
        const auto list = exchanges(reversed);
        const ExchangeSelection chosen = ResolveExchangeSelection(list, "OurBit", "ZNTA/USDT");
        const auto& exchange = list[static_cast<std::size_t>(chosen.exchange)];
        const auto& pair = exchange.pairs[static_cast<std::size_t>(chosen.pair)];
        EXPECT_EQ(exchange.name, "OurBit");
        EXPECT_EQ(pair.tradeUrl, "https://ourbit.example/exchange/ZNTA_USDT");
        EXPECT_EQ(MarketChartKey(pair), "ourbit:ZNTA/USDT");
    }
    const auto list = exchanges(true);
    // The list starts with OurBit, where ZNTA/USDT has index 1. The result is still pair 0: once
    // the exchange is unknown, the saved pair name is not looked up in the one that replaces it.
    const ExchangeSelection unknown = ResolveExchangeSelection(list, "Gone", "ZNTA/USDT");
    EXPECT_EQ(unknown.exchange, 0);
    EXPECT_EQ(unknown.pair, 0);
    EXPECT_EQ(ResolveExchangeSelection(list, "OurBit", "ZNTA/EUR").pair, 0);
}

// Without a price the header says why: prices turned off (and where to turn them on), a fetch
// under way, or what the price service did with the last fetch, in plain words.
TEST(MarketTexts, WhatTheHeaderSaysWithoutAPrice) {
    MarketInfo market;
    // The error stays set through the next two cases to show the order of precedence: prices
    // turned off come first, then a running fetch, and an error counts after both.
    market.error = "stale error";
    const MissingPriceText off = DescribeMissingPrice(false, market);
    EXPECT_EQ(off.title, "Price data is turned off");
    // The literals are split after \x9C because a hex escape takes in every hex digit that
    // follows, and the F of "Fetch" would be read as part of it.
    EXPECT_EQ(off.detail,
              "Turn on \xE2\x80\x9C" "Fetch prices from CoinGecko and exchange charts from NonKYC.io and OurBit\xE2\x80\x9D in Settings "
              "\xE2\x86\x92 Explorer, then press \xE2\x80\x9C" "Save Settings\xE2\x80\x9D in the bar at the top of Settings.");
    EXPECT_FALSE(off.detailIsError);
    market.loading = true;
    const MissingPriceText loading = DescribeMissingPrice(true, market);
    EXPECT_EQ(loading.title, "Loading price data...");
    EXPECT_TRUE(loading.detail.empty());
    market.loading = false;
    market.error.clear();
    const MissingPriceText none = DescribeMissingPrice(true, market);
    EXPECT_EQ(none.title, "Price data unavailable");
    EXPECT_TRUE(none.detail.empty()) << "nothing failed yet";

    struct Case {
        const char* error;
        int status;
        const char* detail;
    };
    // The status picks the sentence: 503 and 429 mean unavailable for now, 404 a refusal, 0 no
    // answer at all, and 200 or 204 an answer without prices. The raw error text never reaches the
    // user.
    const Case failures[] = {
        {"Price fetch failed: OK (HTTP 503)", 503, "The price service is not available right now (it answered HTTP 503)."},
        {"Price fetch failed: OK (HTTP 429)", 429, "The price service is not available right now (it answered HTTP 429)."},
        {"Price fetch failed: OK (HTTP 404)", 404, "The price service refused the request (it answered HTTP 404)."},
        {"Price fetch failed: Timeout (HTTP 0)", 0, "The price service could not be reached."},
        {"Price fetch failed", 0, "The price service could not be reached."},
        {"Price fetch returned an unrecognized response", 200, "The price service answered, but not with prices."},
        {"Price fetch failed: OK (HTTP 204)", 204, "The price service answered, but not with prices."},
    };
    for (const Case& c : failures) {
        market.error = c.error;
        market.errorStatus = c.status;
        const MissingPriceText failed = DescribeMissingPrice(true, market);
        EXPECT_EQ(failed.title, "Price data unavailable") << c.error;
        EXPECT_EQ(failed.detail, c.detail) << c.error;
        EXPECT_TRUE(failed.detailIsError) << c.error;
    }
    // The header grows only when the lines are taller than the price row.
    EXPECT_EQ(MarketHeaderHeight(12, 2, 34, 30), 48);
    // The taller of the two columns counts: 12 + 2 + 40 = 54 here, against 12 + 2 + 34 = 48 above,
    // where lines of 30 fit beside the row of 34.
    EXPECT_EQ(MarketHeaderHeight(12, 2, 34, 40), 54);
}

}  // namespace
}  // namespace zentara::ui
