#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/wallet_state.h"
#include "services/exchange_registry.h"
#include "services/network_refresh_service.h"

namespace zentara {
class Settings;
}
namespace zentara::rpc {
class RPCWorker;
}

namespace zentara::services {

// Where the market data comes from: scheme, host and port of each service.
struct MarketEndpoints {
    std::string priceApi;
    std::string nonkycApi;
    std::string ourbitApi;

    static MarketEndpoints defaults();
};

struct ExchangeChartCacheEntry {
    std::vector<ChartPoint> intradayLine;
    std::vector<ChartPoint> dailyLine;
    std::vector<ChartBar> intradayBars;
    std::vector<ChartBar> dailyBars;
    int64_t fetchedAt = 0;  // steady-clock ns
};

// The market page's data: price, the two price charts, the exchanges that trade the coin and
// one exchange pair's candles. The five refresh methods run on the UI thread and borrow the RPC
// worker for their transfers; each has its own gate, so the page may call them every frame.
// Nothing here talks to the node, and nothing runs while `fetch_prices` is off.
class MarketDataJobs {
public:
    using Clock = std::function<int64_t()>;  // steady-clock ns

    static constexpr int64_t kFreshNs = 1'799'999'999'999;      // under 30 minutes
    static constexpr int64_t kRetryAfterFailureNs = 60'000'000'000;
    static constexpr size_t kChartCacheLimit = 15;

    MarketDataJobs(NetworkRefreshService& refresh, WalletState& state);

    // A trailing "/" of a configured base is dropped.
    void setEndpoints(MarketEndpoints endpoints);
    const MarketEndpoints& endpoints() const { return endpoints_; }
    void setClock(Clock clock) { clock_ = std::move(clock); }

    void refreshPrice(const Settings* settings, rpc::RPCWorker* worker);
    void refreshMarketChart(const Settings* settings, rpc::RPCWorker* worker);
    void refreshExchanges(const Settings* settings, rpc::RPCWorker* worker);
    void refreshExchangeChart(const Settings* settings, rpc::RPCWorker* worker);
    void refreshMarket(const Settings* settings, rpc::RPCWorker* worker);

    // The live list from the tickers reply; empty until one arrived.
    const std::vector<ExchangeInfo>& exchanges() const { return exchanges_; }
    // The live list, or the built-in registry while there is none.
    const std::vector<ExchangeInfo>& exchangeList() const;

    // A price job was posted in this run.
    bool priceRequested() const { return priceRequested_; }
    bool exchangesRequested() const { return exchangesRequested_; }
    bool marketChartInFlight() const { return marketChartInFlight_; }
    bool exchangeChartInFlight() const { return exchangeChartInFlight_; }
    const std::string& exchangeChartKey() const { return exchangeChartKey_; }
    size_t exchangeChartCacheSize() const { return exchangeChartCache_.size(); }

    static std::string pairKey(const ExchangePair& pair);

private:
    bool enabled(const Settings* settings, rpc::RPCWorker* worker) const;
    int64_t now() const { return clock_(); }
    void clearExchangeChart();
    void showExchangeChart(const std::string& key, const ExchangeChartCacheEntry& entry);
    std::string endpointOf(const std::string& exchangeId) const;

    NetworkRefreshService& refresh_;
    WalletState& state_;
    MarketEndpoints endpoints_;
    Clock clock_;

    bool priceRequested_ = false;
    bool exchangesRequested_ = false;
    bool marketChartInFlight_ = false;
    bool exchangeChartInFlight_ = false;
    std::string exchangeChartKey_;
    int64_t exchangeChartShownAt_ = 0;
    std::unordered_map<std::string, ExchangeChartCacheEntry> exchangeChartCache_;
    std::vector<ExchangeInfo> exchanges_;

    // A service that just failed is asked again no sooner than a minute later, so a page that
    // calls every frame does not queue a transfer per frame while the service is down.
    int64_t tickersRetryAt_ = 0;
    int64_t marketChartRetryAt_ = 0;
    std::map<std::string, int64_t> exchangeRetryAt_;  // by exchange id
};

}  // namespace zentara::services
