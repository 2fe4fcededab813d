// The price service's replies into records, and the price outcome into the market record.
#include <cmath>

#include "services/network_refresh_service.h"

namespace zentara::services {

namespace {

// Key under which the reply holds the coin's prices. parsePriceResponse treats a reply without it
// as unrecognized.
constexpr const char* kCoinId = "zentara-2";

}  // namespace

// Separates three outcomes: a 200 reply that parses fills the market, a 200 reply that does not
// gets its own error text, and the rest become a failure with the HTTP status in the text.
// answeredStatus stays 0 when no reply came, so a caller can tell a refused request from a
// transport failure.
NetworkRefreshService::PriceResult NetworkRefreshService::buildPriceResult(const HttpReply& reply,
                                                                           std::time_t wallClock) {
    PriceResult result;
    result.answeredStatus = reply.ok ? reply.status : 0;
    if (reply.ok && reply.status == 200) {
        result.market = parsePriceResponse(reply.body, wallClock);
        if (!result.market) result.error = "Price fetch returned an unrecognized response";
        return result;
    }
    // A reply can arrive and still not be a 200, and then there is no transport error to quote: a
    // 404 reads "Price fetch failed: OK (HTTP 404)".
    const std::string reason = reply.ok ? "OK" : reply.error;
    result.error = "Price fetch failed: " + reason + " (HTTP " + std::to_string(reply.status) + ")";
    return result;
}

// Returns nothing for text that is not JSON or lacks the coin. A missing or non-numeric field does
// not reject the reply; readNumber turns it into 0.0.
std::optional<MarketInfo> NetworkRefreshService::parsePriceResponse(const std::string& body, std::time_t wallClock) {
    try {
        const json root = json::parse(body);
        if (!root.is_object() || !root.contains(kCoinId)) return std::nullopt;
        const json& coin = root[kCoinId];
        MarketInfo market;
        market.priceUsd = readNumber(coin, "usd");
        market.priceBtc = readNumber(coin, "btc");
        market.change24h = readNumber(coin, "usd_24h_change");
        market.volume24h = readNumber(coin, "usd_24h_vol");
        market.marketCap = readNumber(coin, "usd_market_cap");
        std::tm local{};
        char text[64];
        // Both calls can fail, and text is only read after strftime reports written characters,
        // since the buffer's content is not defined otherwise.
        if (localtime_r(&wallClock, &local) && std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) > 0) {
            market.updatedText = text;
        }
        return market;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Malformed rows are skipped one by one, so the series can be shorter than the array. A body that
// fails to parse or has no "prices" array gives an empty series.
std::vector<ChartPoint> NetworkRefreshService::parseMarketChart(const std::string& body) {
    std::vector<ChartPoint> series;
    try {
        const json root = json::parse(body);
        if (!root.is_object()) return {};
        const auto prices = root.find("prices");
        if (prices == root.end() || !prices->is_array()) return {};
        series.reserve(prices->size());
        for (const auto& row : *prices) {
            if (!row.is_array() || row.size() < 2 || !row[0].is_number() || !row[1].is_number()) continue;
            // Row times are divided by 1000 and cut to whole seconds: 1700000000999 becomes
            // 1700000000.
            const double seconds = std::trunc(row[0].get<double>() / 1000.0);
            // The cast below is undefined for a value outside int64_t, so infinities, NaN and
            // magnitudes near 2^63 (about 9.22e18) are dropped first.
            if (!std::isfinite(seconds) || std::fabs(seconds) >= 9.2e18) continue;
            series.emplace_back(static_cast<int64_t>(seconds), row[1].get<double>());
        }
    } catch (const std::exception&) {
        return {};
    }
    return series;
}

double NetworkRefreshService::readNumber(const json& value, const char* key) {
    if (!value.is_object()) return 0.0;
    const auto it = value.find(key);
    if (it == value.end() || !it->is_number()) return 0.0;
    return it->get<double>();
}

void NetworkRefreshService::beginPriceFetch(WalletState& state) {
    state.market.loading = true;
    state.market.error.clear();
}

void NetworkRefreshService::applyPrice(WalletState& state, const MarketInfo& market, int64_t steadyNowNs) {
    MarketInfo& target = state.market;
    target.priceUsd = market.priceUsd;
    target.priceBtc = market.priceBtc;
    target.volume24h = market.volume24h;
    target.change24h = market.change24h;
    target.marketCap = market.marketCap;
    target.updatedText = market.updatedText;
    target.updatedAt = steadyNowNs;
    target.loading = false;
    target.error.clear();
    target.priceHistory.push_back(market.priceUsd);
    // One point is added per call, so removing the single oldest one is enough to hold the cap.
    if (target.priceHistory.size() > WalletState::kPriceHistoryCap) target.priceHistory.erase(target.priceHistory.begin());
}

// Leaves the last prices and their update time in place, so a failed fetch does not blank what was
// known.
void NetworkRefreshService::applyPriceError(WalletState& state, const std::string& error, int answeredStatus) {
    state.market.loading = false;
    state.market.error = error.empty() ? "Price fetch failed" : error;
    state.market.errorStatus = answeredStatus;
}

}  // namespace zentara::services
