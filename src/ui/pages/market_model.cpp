/*
 * Turns the market record into what the page shows: price and volume strings, one frame's chart
 * series, the exchange and pair indices, and the text that stands in for a missing price.
 * BuildMarketSeries is the centre: it picks a point source by interval, cuts it to the time
 * window, falls back to the price history, and derives candles, change and label from the result.
 * FormatChangePill takes the change, sign and label computed there. No function here keeps state
 * between calls; the current time is passed in, while texts come from the shared I18n instance.
 */
#include "ui/pages/market_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "i18n/i18n.h"

namespace zentara::ui {

std::string FormatPriceUsd(double value) {
    char buffer[64];
    if (value >= 0.01) {
        std::snprintf(buffer, sizeof buffer, "$%.4f", value);
    } else if (value >= 0.0001) {
        std::snprintf(buffer, sizeof buffer, "$%.6f", value);
    } else {
        std::snprintf(buffer, sizeof buffer, "$%.8f", value);
    }
    return buffer;
}

// The largest unit is tested first, so 2,500,000 stops at the second branch and gives "$2.50M".
// Negative values fall through to the last branch and are printed unscaled.
std::string FormatCompactUsd(double value) {
    char buffer[64];
    if (value >= 1e9) {
        std::snprintf(buffer, sizeof buffer, "$%.2fB", value / 1e9);
    } else if (value >= 1e6) {
        std::snprintf(buffer, sizeof buffer, "$%.2fM", value / 1e6);
    } else if (value >= 1000) {
        std::snprintf(buffer, sizeof buffer, "$%.2fK", value / 1000);
    } else {
        std::snprintf(buffer, sizeof buffer, "$%.2f", value);
    }
    return buffer;
}

namespace {

int64_t windowSeconds(int interval) {
    switch (interval) {
        case kIntervalHour: return 3600;
        case kIntervalDay: return 86400;
        case kIntervalWeek: return 604800;
        case kIntervalMonth: return 2592000;
        // Live has no window. BuildMarketSeries checks the interval range before it filters, so
        // this 0 never cuts off any rows.
        default: return 0;
    }
}

// Keeps rows at or after `from`, boundary included, in their original order.
template <typename Row, typename TimeOf>
std::vector<Row> since(const std::vector<Row>& rows, int64_t from, TimeOf timeOf) {
    std::vector<Row> kept;
    for (const Row& row : rows) {
        if (timeOf(row) >= from) kept.push_back(row);
    }
    return kept;
}

// The failed fetch in the user's words; the record's own text is the log's.
std::string priceFailureText(const I18n& texts, int status) {
    if (status == 0) return texts.translate("market_price_err_unreachable");
    // 429 has to be tested before the general 400 range, or a rate limit would read as a refusal.
    // What reaches the last return is a status such as 200, where an answer came but the fetch
    // still failed.
    if (status == 429 || status >= 500) return formatText(texts.translate("market_price_err_busy"), status);
    if (status >= 400) return formatText(texts.translate("market_price_err_refused"), status);
    return texts.translate("market_price_err_unreadable");
}

}  // namespace

// Only neighbouring candles are compared, so the input must be in time order; an hour that comes
// back later would start a second bar. A candle at 7260 has key 2 and opens the bar stamped 7200.
std::vector<ChartBar> MergeHourlyCandles(const std::vector<ChartBar>& candles) {
    std::vector<ChartBar> hourly;
    int64_t currentKey = 0;
    for (const ChartBar& candle : candles) {
        const int64_t key = candle.time / 3600;
        // The empty check matters for key 0, which equals the initial currentKey while there is no
        // bar to merge into yet.
        if (hourly.empty() || key != currentKey) {
            currentKey = key;
            hourly.push_back(candle);
            hourly.back().time = key * 3600;
            continue;
        }
        ChartBar& merged = hourly.back();
        if (candle.high > merged.high) merged.high = candle.high;
        if (candle.low < merged.low) merged.low = candle.low;
        merged.close = candle.close;
    }
    return hourly;
}

MarketSeries BuildMarketSeries(const MarketInfo& market, int interval, int64_t now) {
    MarketSeries series;
    const bool exchange = market.exchangeChartLoaded;
    const std::vector<ChartPoint>& shortSource = exchange ? market.exchangePoints : market.chartSeries;
    const std::vector<ChartPoint>& longSource = exchange ? market.exchangePoints2 : market.chartSeries2;
    const int64_t from = now - windowSeconds(interval);

    if (interval >= kIntervalHour && interval <= kIntervalMonth) {
        const auto& source = interval <= kIntervalDay ? shortSource : longSource;
        for (const ChartPoint& point : source) {
            if (point.first < from) continue;
            series.times.push_back(point.first);
            series.prices.push_back(point.second);
        }
    }
    // One point makes neither a line nor a change, so the history replaces it. Live always lands
    // here, because no source was read for it. History entries carry no times, so they are spaced
    // one minute apart ending at `now`: three entries get now-120, now-60 and now.
    if (series.prices.size() <= 1) {
        series.prices.clear();
        series.times.clear();
        const auto count = static_cast<int64_t>(market.priceHistory.size());
        for (int64_t i = 0; i < count; ++i) {
            series.prices.push_back(market.priceHistory[static_cast<std::size_t>(i)]);
            series.times.push_back(now - (count - 1 - i) * 60);
        }
    }

    if (exchange && interval >= kIntervalHour && interval <= kIntervalMonth) {
        const auto timeOf = [](const ChartBar& bar) { return bar.time; };
        const auto& bars = interval <= kIntervalDay ? market.exchangeBars : market.exchangeBars2;
        series.candles = since(bars, from, timeOf);
        // Merging follows the window cut, so the first bar may cover only part of its hour, and
        // its rounded-down time can lie before `from`.
        if (interval == kIntervalDay) series.candles = MergeHourlyCandles(series.candles);
    }

    series.changePercent = market.change24h;
    // The change follows the line actually shown, fallback included: from 2.0 to 2.5 is 25%. Live,
    // a short series or a non-positive first price keeps the record's 24-hour change; the front
    // check also prevents division by zero.
    if (interval != kIntervalLive && series.prices.size() >= 2 && series.prices.front() > 0) {
        series.changePercent = (series.prices.back() - series.prices.front()) / series.prices.front() * 100.0;
    }
    series.up = series.changePercent >= 0;
    switch (interval) {
        case kIntervalHour: series.periodLabel = tr("market_1h"); break;
        case kIntervalWeek: series.periodLabel = tr("market_7d"); break;
        case kIntervalMonth: series.periodLabel = tr("market_30d"); break;
        default: series.periodLabel = tr("market_24h"); break;
    }
    return series;
}

std::string FormatChangePill(double changePercent, bool up, const std::string& periodLabel) {
    char buffer[64];
    // The minus sign comes from the number itself, so only the plus is added; a zero change with
    // `up` set reads "+0.00% 24h".
    std::snprintf(buffer, sizeof buffer, "%s%.2f%% %s", up ? "+" : "", changePercent, periodLabel.c_str());
    return buffer;
}

ExchangeSelection ResolveExchangeSelection(const std::vector<ExchangeInfo>& exchanges,
                                           const std::string& exchangeName, const std::string& pairLabel) {
    // Starts at 0/0, which is also the result for an empty list, so a caller must check the sizes
    // before indexing.
    ExchangeSelection selection;
    for (std::size_t e = 0; e < exchanges.size(); ++e) {
        if (exchanges[e].name != exchangeName) continue;
        selection.exchange = static_cast<int>(e);
        const auto& pairs = exchanges[e].pairs;
        for (std::size_t p = 0; p < pairs.size(); ++p) {
            if (pairs[p].label == pairLabel) {
                selection.pair = static_cast<int>(p);
                break;
            }
        }
        break;
    }
    return selection;
}

std::string MarketChartKey(const ExchangePair& pair) { return pair.marketId + ":" + pair.base + "/" + pair.quote; }

MissingPriceText DescribeMissingPrice(bool fetchPrices, const MarketInfo& market) {
    const I18n& texts = I18n::instance();
    MissingPriceText text;
    if (!fetchPrices) {
        // Nothing is fetched, so no error either: say where prices are turned on, and that the
        // checkbox does nothing until the settings are saved.
        text.title = texts.translate("market_prices_off");
        text.detail = formatText(texts.translate("market_prices_off_hint"), texts.translate("fetch_prices"),
                                 texts.translate("grpa_tab_explorer"), texts.translate("save_settings"));
        return text;
    }
    text.title = texts.translate(market.loading ? "market_price_loading" : "market_price_unavailable");
    // While a new fetch is loading, an earlier error stays hidden. The status is read only when
    // there is error text, since status 0 alone would otherwise read as unreachable.
    if (!market.loading && !market.error.empty()) {
        text.detail = priceFailureText(texts, market.errorStatus);
        text.detailIsError = true;
    }
    return text;
}

float MarketHeaderHeight(float spaceAbove, float spaceBelow, float priceRow, float missingLines) {
    // The taller block decides: 8 above, a 30 price row, 44 of text and 8 below give 60.
    return spaceAbove + std::max(priceRow, missingLines) + spaceBelow;
}

}  // namespace zentara::ui
