/*
 * Covers the exchange list and the price charts without any network: the built-in list, a list
 * parsed from a ticker reply, the candle URL for a market and the bars read from that market's
 * reply. The market id selects both the URL form and the reply format, so builder and parser have
 * to agree on the ids; one they don't know gives an empty result from either.
 */
#include <gtest/gtest.h>

#include "services/exchange_registry.h"
#include "support/test_env.h"
#include "util/service_defaults.h"

namespace zentara::services {
namespace {

TEST(ExchangeRegistry, BuiltInListIsOneObjectWithTheDefaultExchangeFirst) {
    const auto& list = knownExchanges();
    EXPECT_EQ(&list, &knownExchanges());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, util::defaults::kExchangeName);
    EXPECT_EQ(list[0].pairs.at(0).marketId, "nonkyc_io");
    EXPECT_EQ(list[0].pairs.at(0).label, "ZNTA/USDT");
    EXPECT_TRUE(list[0].pairs.at(0).tradeUrl.ends_with("/market/ZNTA_USDT"));
    EXPECT_EQ(list[1].name, "OurBit");
    EXPECT_TRUE(list[1].pairs.at(0).tradeUrl.ends_with("/exchange/ZNTA_USDT"));
}

TEST(ExchangeRegistry, TickersGroupedByMarketFirstPairWins) {
    const auto list = parseExchangeTickers(test::readFile(test::fixturePath("services/tickers_two_markets.json")));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "NonKYC.io");
    EXPECT_EQ(list[0].siteUrl, "https://nonkyc.io");
    ASSERT_EQ(list[0].pairs.size(), 2u);
    EXPECT_EQ(list[0].pairs[0].lastPriceUsd, 0.0123);
    EXPECT_EQ(list[0].pairs[0].volumeUsd, 900);
    EXPECT_EQ(list[0].pairs[1].label, "ZNTA/BTC");
    EXPECT_EQ(list[0].pairs[1].lastPriceUsd, 0);
    EXPECT_EQ(list[1].name, "Xeggex");
    EXPECT_EQ(list[1].siteUrl, "xeggex");
}

TEST(ExchangeRegistry, TickerFailuresEmptyTheWholeList) {
    // A bad ticker is not skipped but voids the whole reply: a base that is a number, a price
    // given as text, or characters after the closing brace. An object in place of the ticker array
    // and an empty body also end as an empty list, without a throw.
    const char* bodies[] = {
        R"({"tickers": []})",
        R"({"tickers": {}})",
        R"({"tickers": [{"base": 1, "target": "USDT", "market": {"name": "A"}}]})",
        R"({"tickers": [{"base": "ZNTA", "target": "USDT", "market": {"name": "A"}, "converted_last": {"usd": "1"}}]})",
        R"({"tickers": [{"base": "ZNTA", "target": "USDT", "market": {"name": "A"}}]} x)",
        "",
    };
    for (const char* body : bodies) EXPECT_TRUE(parseExchangeTickers(body).empty()) << body;
}

TEST(ExchangeRegistry, CandleUrls) {
    // This form asks for a number of bars and ignores the time argument: 576 bars of five minutes
    // are 48 hours, 365 daily bars a year.
    EXPECT_EQ(buildMarketChartUrl("http://h", "ourbit", "ZNTA", "USDT", false, 1000000),
              "http://h/api/v3/klines?symbol=ZNTAUSDT&interval=5m&limit=576");
    EXPECT_EQ(buildMarketChartUrl("http://h", "ourbit", "ZNTA", "USDT", true, 1000000),
              "http://h/api/v3/klines?symbol=ZNTAUSDT&interval=1d&limit=365");
    // This form needs both ends of the range. The long one starts 365 days before the given time:
    // 40000000 - 365 * 86400 = 8464000.
    EXPECT_EQ(buildMarketChartUrl("http://h", "nonkyc_io", "ZNTA", "USDT", true, 40000000),
              "http://h/api/v2/market/candles?symbol=ZNTA_USDT&resolution=1440&from=8464000&to=40000000");
    // The short range is two days, and its start is not held at zero: 100 - 172800 = -172700.
    EXPECT_EQ(buildMarketChartUrl("http://h", "nonkyc_io", "ZNTA", "USDT", false, 100),
              "http://h/api/v2/market/candles?symbol=ZNTA_USDT&resolution=5&from=-172700&to=100");
    EXPECT_EQ(buildMarketChartUrl("http://h", "xeggex", "ZNTA", "USDT", false, 1), "");
    // The overload without a base address puts the market's own host in front, so only the end of
    // the URL is compared.
    EXPECT_TRUE(buildMarketChartUrl("ourbit", "ZNTA", "USDT", false, 1700000000)
                    .ends_with("/api/v3/klines?symbol=ZNTAUSDT&interval=5m&limit=576"));
    EXPECT_TRUE(buildMarketChartUrl("nonkyc_io", "ZNTA", "USDT", true, 1700000000)
                    .ends_with("/api/v2/market/candles?symbol=ZNTA_USDT&resolution=1440&from=1668464000&to=1700000000"));
}

TEST(ExchangeRegistry, CandleUrlsEscapeTickerNames) {
    EXPECT_EQ(buildMarketChartUrl("http://h", "ourbit", "ZN TA", "USDT", false, 1),
              "http://h/api/v3/klines?symbol=ZN%20TAUSDT&interval=5m&limit=576");
    // Unescaped, this base would add a second limit parameter, and everything after the "#" would
    // be lost as a fragment.
    EXPECT_EQ(buildMarketChartUrl("http://h", "ourbit", "A&limit=1#", "B/C", true, 1),
              "http://h/api/v3/klines?symbol=A%26limit%3D1%23B%2FC&interval=1d&limit=365");
    // Each name is escaped by itself before they are joined, so the underscore between them stays.
    // The start is 200000 - 172800 = 27200.
    EXPECT_EQ(buildMarketChartUrl("http://h", "nonkyc_io", "ZNTA", "US DT&x", false, 200000),
              "http://h/api/v2/market/candles?symbol=ZNTA_US%20DT%26x&resolution=5&from=27200&to=200000");
    EXPECT_TRUE(buildMarketChartUrl("ourbit", "ZNTA", "USDT", false, 1).starts_with(util::defaults::kOurbitApiUrl));
}

TEST(ExchangeRegistry, CandleReplies) {
    // Two of six entries survive: the row of four fields, the bare text, the row with time 0 and
    // the one with close 0 are dropped. A fifth field is enough, so the volume may be missing, and
    // prices may be numbers or text. Milliseconds are cut to seconds (1700000000999 becomes
    // 1700000000), and the bars come out in order of time.
    const auto ourbit = parseMarketChartBars(
        "ourbit", R"([[1700000600000, "1", "2", "0.5", "1.5", "10"], [1700000000999, 1, 1, 1, 1.25],
                      [1700000300000, 1, 1, 1], "x", [0, 1, 1, 1, 1], [1700000900000, 1, 1, 1, "0"]])");
    ASSERT_EQ(ourbit.size(), 2u);
    EXPECT_EQ(ourbit[0].time, 1700000000);
    EXPECT_EQ(ourbit[0].close, 1.25);
    EXPECT_EQ(ourbit[1].high, 2);

    // Here the bars are objects and are sorted by time as well. The one without a time and the
    // bare 7 are dropped, and "2.5abc" counts as 2.5.
    const auto nonkyc = parseMarketChartBars(
        "nonkyc_io", R"({"bars": [{"time": 1700000300000, "close": "2.5abc"}, {"time": 1700000000000, "close": 1,
                         "open": 0.5, "high": 3, "low": 0.25}, {"close": 1}, 7]})");
    ASSERT_EQ(nonkyc.size(), 2u);
    EXPECT_EQ(nonkyc[0].low, 0.25);
    EXPECT_EQ(nonkyc[1].open, 2.5);  // missing prices take the close
    EXPECT_TRUE(parseMarketChartBars("nonkyc_io", R"({"bars": {}})").empty());
    EXPECT_TRUE(parseMarketChartBars("xeggex", "[]").empty());
    EXPECT_TRUE(parseMarketChartBars("ourbit", "").empty());
    // Leading blanks are skipped and reading stops at the first character that is no part of the
    // number. Text without a number gives 0, and so does a boolean.
    EXPECT_EQ(jsonToDouble(nlohmann::json("  7.5kg")), 7.5);
    EXPECT_EQ(jsonToDouble(nlohmann::json("kg")), 0);
    EXPECT_EQ(jsonToDouble(nlohmann::json(true)), 0);
}

}  // namespace
}  // namespace zentara::services
