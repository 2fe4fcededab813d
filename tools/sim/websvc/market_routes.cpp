// The price service and the two exchanges: deterministic figures around one price, so tests
// can assert exact values, with times that follow the clock as the real services' do.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include <httplib.h>

#include "web_server.h"

namespace websvc {

namespace {

// The tickers and market_chart paths in addMarketRoutes spell this id out again, so they change
// together.
constexpr const char* kCoinId = "zentara-2";
constexpr double kPriceUsd = 0.0123;

int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A smooth price path: the same time always gives the same price.
double priceAt(int64_t seconds) {
    // The price swings by 5 percent around the base, between 0.011685 and 0.012915, and repeats
    // about every 12.6 hours.
    return kPriceUsd * (1.0 + 0.05 * std::sin(static_cast<double>(seconds) / 7200.0));
}

std::string decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.8f", value);
    return text;
}

// The empty last field is the redirect target; the server sends no Location header for it.
Reply jsonReply(const json& value, int status = 200) { return {status, value.dump(), "application/json", ""}; }

// The fallback also covers text that is no number and values too large for long long. Digits
// followed by other text count up to the first other character, so "12x" gives 12.
long long intParam(const httplib::Request& req, const char* key, long long fallback) {
    if (!req.has_param(key)) return fallback;
    try {
        return std::stoll(req.get_param_value(key));
    } catch (const std::exception&) {
        return fallback;
    }
}

// Ids and currencies are looked for as substrings, which accepts comma-separated lists. A request
// without our coin gets an empty object with status 200. The figures here are fixed and do not
// follow priceAt.
Reply simplePrice(const httplib::Request& req) {
    json out = json::object();
    const std::string ids = req.get_param_value("ids");
    if (ids.find(kCoinId) == std::string::npos) return jsonReply(out);
    json coin = json::object();
    const std::string currencies = req.get_param_value("vs_currencies");
    if (currencies.find("usd") != std::string::npos) coin["usd"] = kPriceUsd;
    if (currencies.find("btc") != std::string::npos) coin["btc"] = 2.1e-7;
    if (req.get_param_value("include_market_cap") == "true") coin["usd_market_cap"] = 250000.0;
    if (req.get_param_value("include_24hr_vol") == "true") coin["usd_24h_vol"] = 1500.0;
    if (req.get_param_value("include_24hr_change") == "true") coin["usd_24h_change"] = -3.5;
    out[kCoinId] = coin;
    return jsonReply(out);
}

// Volume comes in as a dollar amount and is divided by the last price to count coins: 900 at
// 0.0123 is about 73171 coins.
json ticker(const char* market, const char* identifier, const char* site, const char* path, const char* target,
            double last, double volume) {
    return {{"base", "ZNTA"},
            {"target", target},
            {"market", {{"name", market}, {"identifier", identifier}, {"has_trading_incentive", false}}},
            {"last", last},
            {"volume", volume / last},
            {"converted_last", {{"btc", last * 1.7e-5}, {"eth", last * 4e-4}, {"usd", last}}},
            {"converted_volume", {{"btc", volume * 1.7e-5}, {"eth", volume * 4e-4}, {"usd", volume}}},
            {"trust_score", "green"},
            {"trade_url", std::string(site) + path},
            {"coin_id", kCoinId}};
}

Reply tickers(const httplib::Request&) {
    return jsonReply({{"name", "Zentara"},
                      {"tickers",
                       {ticker("NonKYC.io", "nonkyc_io", "https://nonkyc.io", "/market/ZNTA_USDT", "USDT", 0.0123, 900),
                        ticker("OurBit", "ourbit", "https://www.ourbit.com", "/exchange/ZNTA_USDT", "USDT", 0.0124, 600),
                        ticker("NonKYC.io", "nonkyc_io", "https://nonkyc.io", "/market/ZNTA_BTC", "BTC", 0.0122, 40),
                        ticker("Xeggex", "xeggex", "https://xeggex.com", "/market/ZNTA_USDT", "USDT", 0.0121, 75)}}});
}

Reply marketChart(const httplib::Request& req) {
    if (req.get_param_value("vs_currency") != "usd") return jsonReply({{"error", "invalid vs_currency"}}, 400);
    // A missing or non-numeric value such as "max" becomes 0 and is refused below.
    const long long days = intParam(req, "days", 0);
    if (days <= 0) return jsonReply({{"error", "invalid days"}}, 400);
    // The service answers five-minute samples for a day and daily ones beyond 90 days.
    const int64_t step = days <= 1 ? 300 : days <= 90 ? 3600 : 86400;
    const int64_t end = nowSeconds();
    const int64_t start = end - days * 86400;
    json prices = json::array();
    json caps = json::array();
    json volumes = json::array();
    // Samples sit on multiples of the step, beginning with the first one after start: with start
    // 1000 and step 300 that is 1200. A start already on a multiple is left out, so one day gives
    // exactly 288 samples.
    for (int64_t t = start - start % step + step; t <= end; t += step) {
        const int64_t ms = t * 1000 + 123;  // the service's times are not whole seconds
        prices.push_back({ms, priceAt(t)});
        caps.push_back({ms, priceAt(t) * 2.0e7});
        volumes.push_back({ms, 1500.0});
    }
    return jsonReply({{"prices", prices}, {"market_caps", caps}, {"total_volumes", volumes}});
}

Reply ourbitKlines(const httplib::Request& req) {
    if (req.get_param_value("symbol") != "ZNTAUSDT") return jsonReply({{"code", -1121}, {"msg", "Invalid symbol."}}, 400);
    const std::string interval = req.get_param_value("interval");
    const int64_t step = interval == "5m" ? 300 : interval == "1d" ? 86400 : 0;
    if (step == 0) return jsonReply({{"code", -1120}, {"msg", "Invalid interval."}}, 400);
    // At most 1000 rows are sent; a limit of zero or less gives an empty array, since the loop
    // below never starts.
    const long long limit = std::min<long long>(intParam(req, "limit", 500), 1000);
    // Rounded down to the opening time of the candle now in progress, which becomes the last row.
    const int64_t last = nowSeconds() / step * step;
    json rows = json::array();
    for (long long i = limit - 1; i >= 0; --i) {
        const int64_t open = last - i * step;
        const double o = priceAt(open);
        // The close is the price at the next candle's opening, so neighbouring candles join
        // without a gap. Even the unfinished candle has its final close, because priceAt can be
        // asked about the future.
        const double c = priceAt(open + step);
        // High and low lie 1 percent outside the open and close, so they always enclose both. The
        // closing time is one millisecond before the next opening: an open of 1200 with a step of
        // 300 gives 1200000 to 1499999.
        rows.push_back({open * 1000, decimal(o), decimal(std::max(o, c) * 1.01), decimal(std::min(o, c) * 0.99),
                        decimal(c), "1234.5", (open + step) * 1000 - 1, "15.2"});
    }
    return jsonReply(rows);
}

// Resolution is in minutes, from and to are in seconds, and bar times go out in milliseconds.
// Unlike the klines above, prices are JSON numbers.
Reply nonkycCandles(const httplib::Request& req) {
    if (req.get_param_value("symbol") != "ZNTA_USDT") return jsonReply({{"error", "Market not found"}}, 404);
    const long long resolution = intParam(req, "resolution", 0);
    const long long from = intParam(req, "from", -1);
    const long long to = intParam(req, "to", -1);
    if (resolution <= 0 || from < 0 || to < from) return jsonReply({{"error", "Bad parameters"}}, 400);
    const int64_t step = resolution * 60;
    json bars = json::array();
    // With resolution 5, from 1000 and to 1600, the bars open at 1200 and 1500. A bar opening
    // exactly at to is included, one opening exactly at from is not.
    for (int64_t t = from - from % step + step; t <= to; t += step) {
        const double o = priceAt(t);
        const double c = priceAt(t + step);
        bars.push_back({{"time", t * 1000},
                        {"open", o},
                        {"high", std::max(o, c) * 1.01},
                        {"low", std::min(o, c) * 0.99},
                        {"close", c},
                        {"volume", 250.0}});
    }
    return jsonReply({{"symbol", "ZNTA_USDT"}, {"resolution", resolution}, {"bars", bars}});
}

}  // namespace

// The handlers use only the request, constants and the clock, so they need neither a lock nor a
// reset.
void addMarketRoutes(WebServer& server) {
    server.addRoute("/api/v3/simple/price", simplePrice);
    server.addRoute("/api/v3/coins/zentara-2/tickers", tickers);
    server.addRoute("/api/v3/coins/zentara-2/market_chart", marketChart);
    server.addRoute("/api/v3/klines", ourbitKlines);
    server.addRoute("/api/v2/market/candles", nonkycCandles);
}

}  // namespace websvc
