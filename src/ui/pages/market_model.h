#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/wallet_state.h"

// What the market page shows, worked out from the market record without drawing anything.
namespace zentara::ui {

// "$%.4f" from a cent, "$%.6f" from 0.0001, "$%.8f" below (and for negatives or NaN).
std::string FormatPriceUsd(double value);
// "$1.23B", "$1.23M", "$1.23K" or "$1.23".
std::string FormatCompactUsd(double value);

// Chart intervals and styles as the settings store them.
enum MarketChartInterval { kIntervalLive = 0, kIntervalHour = 1, kIntervalDay = 2, kIntervalWeek = 3, kIntervalMonth = 4 };

// The line series, the candles and the change of one frame.
struct MarketSeries {
    std::vector<double> prices;
    std::vector<int64_t> times;  // parallel to prices
    std::vector<ChartBar> candles;
    double changePercent = 0;
    bool up = true;
    std::string periodLabel;  // "1h", "24h", "7d" or "30d"
};
MarketSeries BuildMarketSeries(const MarketInfo& market, int interval, int64_t now);

// Candles of one hour each: the first open, the highest high, the lowest low, the last close.
std::vector<ChartBar> MergeHourlyCandles(const std::vector<ChartBar>& candles);

// "+1.25% 24h" or "-3.20% 7d".
std::string FormatChangePill(double changePercent, bool up, const std::string& periodLabel);

// The pair the page follows. It is held by the names the settings keep, so it stays on the same
// exchange and pair whatever order a newly arrived list comes in.
struct ExchangeSelection {
    int exchange = 0;
    int pair = 0;
};
// The indices of `exchangeName`/`pairLabel` in `exchanges`; an unknown exchange gives 0/0, a known
// exchange without that pair gives its first pair.
ExchangeSelection ResolveExchangeSelection(const std::vector<ExchangeInfo>& exchanges,
                                           const std::string& exchangeName, const std::string& pairLabel);
// The key of the exchange chart cache: "ourbit:ZNTA/USDT".
std::string MarketChartKey(const ExchangePair& pair);

// What the price header says in place of a price: a title, and a line under it when there is
// something to add (why prices are off, or what the price service did with the last fetch,
// from its `error` and `errorStatus`).
struct MissingPriceText {
    std::string title;
    std::string detail;
    bool detailIsError = false;
};
MissingPriceText DescribeMissingPrice(bool fetchPrices, const MarketInfo& market);

// The price header's height: the price row (h3), or the lines shown in its place when they are
// taller, with the spacing above and below.
float MarketHeaderHeight(float spaceAbove, float spaceBelow, float priceRow, float missingLines);

}  // namespace zentara::ui
