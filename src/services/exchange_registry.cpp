// The exchanges that trade the coin: the built-in registry, the tickers reply, and the two
// exchanges' candle requests and replies.
#include "services/exchange_registry.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <stdexcept>

#include "util/service_defaults.h"
#include "util/url_encoding.h"

namespace zentara::services {

using nlohmann::json;

// Built on first use and kept until the program ends, so the reference stays valid; C++ makes that
// first use thread-safe. The identifiers "nonkyc_io" and "ourbit" are the keys that the chart
// functions below compare against. The two zeros are the last price and volume, which a tickers
// reply fills in.
const std::vector<ExchangeInfo>& knownExchanges() {
    static const std::vector<ExchangeInfo> registry = [] {
        const std::string nonkyc(util::defaults::kNonkycSiteUrl);
        const std::string ourbit(util::defaults::kOurbitSiteUrl);
        return std::vector<ExchangeInfo>{
            {std::string(util::defaults::kExchangeName), nonkyc,
             {{"ZNTA", "USDT", "ZNTA/USDT", nonkyc + "/market/ZNTA_USDT", "nonkyc_io", 0, 0}}},
            {"OurBit", ourbit, {{"ZNTA", "USDT", "ZNTA/USDT", ourbit + "/exchange/ZNTA_USDT", "ourbit", 0, 0}}},
        };
    }();
    return registry;
}

namespace {

// A string member, empty when missing; any other type is a type error.
std::string text(const json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? std::string() : it->get<std::string>();
}

// A missing price counts as 0, but a "usd" that is present and not a number throws.
// parseExchangeTickers catches that and gives up the whole reply, not just this ticker.
double usdOf(const json& ticker, const char* key) {
    const auto it = ticker.find(key);
    if (it == ticker.end() || !it->is_object()) return 0.0;
    const auto usd = it->find("usd");
    if (usd == it->end()) return 0.0;
    if (!usd->is_number()) throw std::invalid_argument("usd is not a number");
    return usd->get<double>();
}

std::string siteOf(const std::string& tradeUrl) {
    const size_t scheme = tradeUrl.find("://");
    if (scheme == std::string::npos) return tradeUrl;
    const size_t slash = tradeUrl.find('/', scheme + 3);
    return slash == std::string::npos ? tradeUrl : tradeUrl.substr(0, slash);
}

}  // namespace

// Groups the flat ticker list by market name, in order of first appearance. Malformed JSON, a
// wrong outer shape or a member of the wrong type all give an empty list, so the caller cannot
// tell them from a reply without tickers.
std::vector<ExchangeInfo> parseExchangeTickers(const std::string& body) {
    try {
        const json root = json::parse(body);
        if (!root.is_object()) return {};
        const auto tickers = root.find("tickers");
        if (tickers == root.end() || !tickers->is_array()) return {};
        std::vector<ExchangeInfo> exchanges;
        // Holds positions and not pointers, because the vector may move its elements as it grows.
        std::map<std::string, size_t> byName;
        for (const auto& ticker : *tickers) {
            if (!ticker.is_object()) continue;
            const std::string base = text(ticker, "base");
            const std::string target = text(ticker, "target");
            const std::string tradeUrl = text(ticker, "trade_url");
            std::string marketName;
            std::string identifier;
            if (const auto market = ticker.find("market"); market != ticker.end() && market->is_object()) {
                marketName = text(*market, "name");
                identifier = text(*market, "identifier");
            }
            // A ticker lacking one of these is skipped alone, unlike a wrongly typed member, which
            // ends the parse.
            if (base.empty() || target.empty() || marketName.empty()) continue;
            const double last = usdOf(ticker, "converted_last");
            const double volume = usdOf(ticker, "converted_volume");
            // emplace inserts only a new name. The first ticker of an exchange stores the index
            // its entry is about to get; later ones find that index and add to the same entry.
            auto [it, fresh] = byName.emplace(marketName, exchanges.size());
            if (fresh) exchanges.push_back({marketName, siteOf(tradeUrl), {}});
            // Taken after the push_back, which may reallocate and would leave an earlier reference
            // dangling.
            ExchangeInfo& exchange = exchanges[it->second];
            const std::string label = base + "/" + target;
            // The first ticker for a pair wins; a repeat of "ZNTA/USDT" on the same exchange is
            // dropped together with its price and volume.
            const bool known = std::any_of(exchange.pairs.begin(), exchange.pairs.end(),
                                           [&](const ExchangePair& pair) { return pair.label == label; });
            if (!known) exchange.pairs.push_back({base, target, label, tradeUrl, identifier, last, volume});
        }
        std::erase_if(exchanges, [](const ExchangeInfo& exchange) { return exchange.pairs.empty(); });
        return exchanges;
    } catch (const std::exception&) {
        return {};
    }
}

// Each exchange has its own path, symbol form and way to limit the span. An unknown identifier
// gives an empty string, which callers must take as no chart available.
std::string buildMarketChartUrl(const std::string& endpoint, const std::string& exchangeId, const std::string& base,
                                const std::string& quote, bool daily, int64_t now) {
    // Live tickers name base and quote; escaped, a "&", "#" or "/" in them cannot reshape the request.
    if (exchangeId == "ourbit") {
        // The symbol is joined without a separator, as in "ZNTAUSDT". The span follows from the
        // count: 576 candles of 5 minutes are 48 hours, and 365 daily ones a year.
        return endpoint + "/api/v3/klines?symbol=" + util::urlEncode(base + quote) + "&interval=" + (daily ? "1d" : "5m") +
               "&limit=" + (daily ? "365" : "576");
    }
    if (exchangeId == "nonkyc_io") {
        // The same spans in seconds, 365 days or 2 days back, so `now` must be Unix time in
        // seconds. Resolution is in minutes: 1440 makes a day.
        const int64_t from = now - (daily ? 31536000 : 172800);
        return endpoint + "/api/v2/market/candles?symbol=" + util::urlEncode(base + "_" + quote) + "&resolution=" +
               (daily ? "1440" : "5") + "&from=" + std::to_string(from) + "&to=" + std::to_string(now);
    }
    return {};
}

std::string buildMarketChartUrl(const std::string& exchangeId, const std::string& base, const std::string& quote,
                                bool daily, int64_t now) {
    // An unknown identifier also picks the second endpoint, but harmlessly: the call below returns
    // an empty string for it.
    const std::string endpoint(exchangeId == "ourbit" ? util::defaults::kOurbitApiUrl : util::defaults::kNonkycApiUrl);
    return buildMarketChartUrl(endpoint, exchangeId, base, quote, daily, now);
}

// Takes numbers sent as JSON numbers or as strings. Whatever cannot be read becomes 0, which the
// bar parser then filters out for times and closing prices. strtod stops at the first foreign
// character, so "12.5x" reads as 12.5.
double jsonToDouble(const json& value) {
    if (value.is_number()) return value.get<double>();
    if (!value.is_string()) return 0.0;
    const std::string& textValue = value.get_ref<const std::string&>();
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it, so an old value would make a good
    // number look out of range.
    errno = 0;
    const double number = std::strtod(textValue.c_str(), &end);
    if (end == textValue.c_str() || errno == ERANGE || !std::isfinite(number)) return 0.0;
    return number;
}

namespace {

// Fractions of a second are cut off: 1700000000999 gives 1700000000. Converting a double outside
// the range of int64_t is undefined, so such values, and infinities or NaN, become 0, which the
// callers drop.
int64_t secondsOf(double milliseconds) {
    const double seconds = std::trunc(milliseconds / 1000.0);
    if (!std::isfinite(seconds) || std::fabs(seconds) >= 9.2e18) return 0;
    return static_cast<int64_t>(seconds);
}

}  // namespace

// Turns either exchange's reply into bars with times in seconds, oldest first. An empty body, bad
// JSON, an unexpected outer shape or an unknown identifier gives an empty list.
std::vector<ChartBar> parseMarketChartBars(const std::string& exchangeId, const std::string& body) {
    if (body.empty()) return {};
    std::vector<ChartBar> bars;
    try {
        const json root = json::parse(body);
        if (exchangeId == "ourbit") {
            if (!root.is_array()) return {};
            bars.reserve(root.size());
            for (const auto& row : root) {
                // Fields are taken by position: time, open, high, low, close. Further columns are
                // ignored, and a shorter row is skipped before an index could run past its end.
                if (!row.is_array() || row.size() < 5) continue;
                ChartBar bar;
                bar.time = secondsOf(jsonToDouble(row[0]));
                bar.open = jsonToDouble(row[1]);
                bar.high = jsonToDouble(row[2]);
                bar.low = jsonToDouble(row[3]);
                bar.close = jsonToDouble(row[4]);
                // Unreadable values arrive here as 0, so this drops bars without a usable time or
                // closing price. Open, high and low are not tested and may be 0.
                if (bar.time > 0 && bar.close > 0) bars.push_back(bar);
            }
        } else if (exchangeId == "nonkyc_io") {
            if (!root.is_object()) return {};
            const auto list = root.find("bars");
            if (list == root.end() || !list->is_array()) return {};
            bars.reserve(list->size());
            for (const auto& element : *list) {
                // Time and close are the two required members. The test also protects the reads
                // below, since indexing a const json object with a missing key is undefined.
                if (!element.is_object() || !element.contains("time") || !element.contains("close")) continue;
                ChartBar bar;
                bar.time = secondsOf(jsonToDouble(element["time"]));
                bar.close = jsonToDouble(element["close"]);
                // A missing open, high or low takes the closing price, so a bar with only a close
                // of 2.5 becomes a flat candle at 2.5 and does not reach down to 0.
                bar.open = element.contains("open") ? jsonToDouble(element["open"]) : bar.close;
                bar.high = element.contains("high") ? jsonToDouble(element["high"]) : bar.close;
                bar.low = element.contains("low") ? jsonToDouble(element["low"]) : bar.close;
                if (bar.time > 0 && bar.close > 0) bars.push_back(bar);
            }
        } else {
            return {};
        }
    } catch (const std::exception&) {
        return {};
    }
    // Replies may come in any order. Bars with the same time are all kept, and std::sort does not
    // promise their order among themselves.
    std::sort(bars.begin(), bars.end(), [](const ChartBar& a, const ChartBar& b) { return a.time < b.time; });
    return bars;
}

}  // namespace zentara::services
