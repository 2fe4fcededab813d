/*
 * Checks the price and chart parsing of NetworkRefreshService and how price results enter
 * WalletState, without any network. buildPriceResult turns an HTTP reply into either a market
 * record or an error text with a status. beginPriceFetch raises the loading flag, and applyPrice
 * or applyPriceError must follow to lower it.
 */
#include <gtest/gtest.h>

#include "services/network_refresh_service.h"
#include "support/test_env.h"

namespace zentara::services {
namespace {

using Service = NetworkRefreshService;

TEST(PriceParsing, FiguresOfAGoodReply) {
    const std::string body = test::readFile(test::fixturePath("services/price_simple_ok.json"));
    // An unreadable fixture stops the test here instead of showing up as a parsing failure.
    ASSERT_FALSE(body.empty());
    // The reply's fields are, in order, whether the transfer succeeded, the HTTP status, the body
    // and the transfer's error text.
    const auto result = Service::buildPriceResult({true, 200, body, ""}, 1700000000);
    ASSERT_TRUE(result.market.has_value());
    EXPECT_EQ(result.market->priceUsd, 0.0123);
    EXPECT_EQ(result.market->priceBtc, 2.1e-7);
    EXPECT_EQ(result.market->change24h, -3.5);
    EXPECT_EQ(result.market->volume24h, 1500);
    EXPECT_EQ(result.market->marketCap, 250000);
    EXPECT_EQ(result.market->updatedText, "2023-11-14 22:13:20");  // TZ=UTC

    // A price given as text is not converted. The reply is still recognised, so a record comes
    // back with a price of 0.
    const auto text = Service::parsePriceResponse(R"({"zentara-2": {"usd": "0.01"}})", 0);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->priceUsd, 0);
}

TEST(PriceParsing, FailureTexts) {
    // The logged text, and the status the service answered with (0: it gave no answer) for the
    // page's own words.
    struct Case {
        Service::HttpReply reply;
        const char* error;
        int answered;
    };
    // A good body paired with status 201 shows that the status is checked too: only 200 leads to
    // parsing.
    const std::string good = R"({"zentara-2": {"usd": 1}})";
    // When the transfer breaks after a status of 200 has come in, the text still shows HTTP 200,
    // but the answered status is 0, as no full answer arrived.
    const Case cases[] = {
        {{true, 201, good, ""}, "Price fetch failed: OK (HTTP 201)", 201},
        {{true, 503, "", ""}, "Price fetch failed: OK (HTTP 503)", 503},
        {{false, 0, "", "Couldn't connect to server"}, "Price fetch failed: Couldn't connect to server (HTTP 0)", 0},
        {{false, 200, "", "Failure when receiving data from the peer"},
         "Price fetch failed: Failure when receiving data from the peer (HTTP 200)", 0},
        {{true, 200, "{}", ""}, "Price fetch returned an unrecognized response", 200},
        {{true, 200, "[]", ""}, "Price fetch returned an unrecognized response", 200},
        {{true, 200, "Service Unavailable", ""}, "Price fetch returned an unrecognized response", 200},
    };
    for (const auto& c : cases) {
        const auto result = Service::buildPriceResult(c.reply, 0);
        EXPECT_FALSE(result.market.has_value());
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.answeredStatus, c.answered) << c.error;
    }
}

TEST(PriceParsing, HistoryAndErrorsInTheMarketRecord) {
    WalletState state;
    MarketInfo market;
    // 25 prices go into a history limited to 24, so the first one, 1, drops out and 2 becomes the
    // front.
    for (int i = 1; i <= 25; ++i) {
        market.priceUsd = i;
        Service::beginPriceFetch(state);
        EXPECT_TRUE(state.market.loading);
        Service::applyPrice(state, market, i);
    }
    EXPECT_EQ(state.market.priceHistory.size(), 24u);
    EXPECT_EQ(state.market.priceHistory.front(), 2);
    EXPECT_FALSE(state.market.loading);
    EXPECT_EQ(state.market.updatedAt, 25);

    Service::beginPriceFetch(state);
    // With no error text given, a general one is filled in, and the last price of 25 stays on
    // record.
    Service::applyPriceError(state, "", 0);
    EXPECT_EQ(state.market.error, "Price fetch failed");
    EXPECT_EQ(state.market.errorStatus, 0);
    EXPECT_EQ(state.market.priceUsd, 25);
    EXPECT_FALSE(state.market.loading);
}

TEST(PriceParsing, ChartRows) {
    // Times come in milliseconds and lose their fraction: 1700000000999 becomes 1700000000. Rows
    // that are too short, null or have a text as time are skipped, while a surplus third element
    // is ignored.
    const auto series = Service::parseMarketChart(
        R"({"prices": [[1700000000999, 2.5], [1700000300000], ["1700000600000", 3], null, [1700000900000, 4, 9]]})");
    ASSERT_EQ(series.size(), 2u);
    EXPECT_EQ(series[0], ChartPoint(1700000000, 2.5));
    EXPECT_EQ(series[1], ChartPoint(1700000900, 4.0));
    // If "prices" is not an array, or the body is not JSON at all, the series is empty and nothing
    // is thrown.
    EXPECT_TRUE(Service::parseMarketChart(R"({"prices": {"a": 1}})").empty());
    EXPECT_TRUE(Service::parseMarketChart("not json").empty());
}

}  // namespace
}  // namespace zentara::services
