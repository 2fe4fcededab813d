// Price, price charts, exchanges and exchange candles for the market page.
#include "services/market_data.h"

#include <chrono>
#include <ctime>

#include "data/settings.h"
#include "rpc/rpc_worker.h"
#include "util/http_fetch.h"
#include "util/logger.h"
#include "util/service_defaults.h"

namespace zentara::services {

namespace {

constexpr const char* kPricePath =
    "/api/v3/simple/price?ids=zentara-2&vs_currencies=usd,btc&include_24hr_change=true&include_24hr_vol=true"
    "&include_market_cap=true";
constexpr const char* kTickersPath = "/api/v3/coins/zentara-2/tickers";
constexpr const char* kChartDayPath = "/api/v3/coins/zentara-2/market_chart?vs_currency=usd&days=1";
constexpr const char* kChartYearPath = "/api/v3/coins/zentara-2/market_chart?vs_currency=usd&days=365";
constexpr const char* kUserAgent = "Zentara-Wallet/1.0";

int64_t steadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::vector<ChartPoint> closesOf(const std::vector<ChartBar>& bars) {
    std::vector<ChartPoint> line;
    line.reserve(bars.size());
    for (const auto& bar : bars) line.emplace_back(bar.time, bar.close);
    return line;
}

// The price service's own transfers: its user agent and time-outs.
util::HttpResult serviceGet(const std::string& url, long timeoutSeconds) {
    util::HttpGetOptions options;
    options.userAgent = kUserAgent;
    options.timeoutSeconds = timeoutSeconds;
    options.connectTimeoutSeconds = 5;
    return util::httpGet(url, options);
}

NetworkRefreshService::PriceResult fetchPrice(const std::string& url) {
    auto& log = util::Logger::instance();
    NetworkRefreshService::PriceResult result;
    try {
        const util::HttpResult transfer = serviceGet(url, 10);
        if (transfer.noHandle) {
            log.log("Failed to initialize curl for price fetch");
            result.error = "Price fetch failed: failed to initialize curl";
        } else {
            const NetworkRefreshService::HttpReply reply{transfer.ok, static_cast<int>(transfer.status), transfer.body,
                                                         transfer.error};
            result = NetworkRefreshService::buildPriceResult(reply, std::time(nullptr));
        }
    } catch (const std::exception& error) {
        log.log("Price fetch error: %s", error.what());
        result = {std::nullopt, std::string("Price fetch error: ") + error.what()};
    } catch (...) {
        log.log("Price fetch error: unknown exception");
        result = {std::nullopt, "Price fetch error: unknown exception"};
    }
    if (result.market) {
        log.log("Price updated: $%.6f USD", result.market->priceUsd);
    } else {
        log.write(result.error);
    }
    return result;
}

std::vector<ExchangeInfo> fetchTickers(const std::string& url) {
    try {
        const util::HttpResult transfer = serviceGet(url, 12);
        if (!transfer.ok || transfer.status < 200 || transfer.status > 299) return {};
        return services::parseExchangeTickers(transfer.body);
    } catch (...) {
        return {};
    }
}

}  // namespace

MarketEndpoints MarketEndpoints::defaults() {
    return {std::string(util::defaults::kPriceApiUrl), std::string(util::defaults::kNonkycApiUrl),
            std::string(util::defaults::kOurbitApiUrl)};
}

MarketDataJobs::MarketDataJobs(NetworkRefreshService& refresh, WalletState& state)
    : refresh_(refresh), state_(state), endpoints_(MarketEndpoints::defaults()), clock_(steadyNowNs) {}

void MarketDataJobs::setEndpoints(MarketEndpoints endpoints) {
    for (std::string* base : {&endpoints.priceApi, &endpoints.nonkycApi, &endpoints.ourbitApi}) {
        while (!base->empty() && base->back() == '/') base->pop_back();
    }
    endpoints_ = std::move(endpoints);
}

bool MarketDataJobs::enabled(const Settings* settings, rpc::RPCWorker* worker) const {
    return settings && settings->fetch_prices && worker;
}

const std::vector<ExchangeInfo>& MarketDataJobs::exchangeList() const {
    return exchanges_.empty() ? services::knownExchanges() : exchanges_;
}

std::string MarketDataJobs::pairKey(const ExchangePair& pair) {
    return pair.marketId + ":" + pair.base + "/" + pair.quote;
}

std::string MarketDataJobs::endpointOf(const std::string& exchangeId) const {
    return exchangeId == "ourbit" ? endpoints_.ourbitApi : endpoints_.nonkycApi;
}

void MarketDataJobs::refreshPrice(const Settings* settings, rpc::RPCWorker* worker) {
    if (!enabled(settings, worker)) return;
    const std::string url = endpoints_.priceApi + kPricePath;
    auto job = [this, url]() -> std::function<void()> {
        auto result = std::make_shared<NetworkRefreshService::PriceResult>(fetchPrice(url));
        return [this, result] {
            if (result->market) {
                NetworkRefreshService::applyPrice(state_, *result->market, now());
            } else {
                NetworkRefreshService::applyPriceError(state_, result->error, result->answeredStatus);
            }
        };
    };
    const auto ticket = refresh_.enqueue(NetworkRefreshService::Price, *worker, std::move(job), 0);
    if (!ticket.accepted) return;
    priceRequested_ = true;
    NetworkRefreshService::beginPriceFetch(state_);
}

void MarketDataJobs::refreshMarketChart(const Settings* settings, rpc::RPCWorker* worker) {
    if (!enabled(settings, worker) || marketChartInFlight_) return;
    MarketInfo& market = state_.market;
    const int64_t fetchedAt = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                  market.chartFetchedAt.time_since_epoch()).count();
    if (market.chartLoaded && now() - fetchedAt <= kFreshNs) return;
    if (now() < marketChartRetryAt_) return;
    marketChartInFlight_ = true;
    const std::string day = endpoints_.priceApi + kChartDayPath;
    const std::string year = endpoints_.priceApi + kChartYearPath;
    worker->post([this, day, year]() -> std::function<void()> {
        auto dayLine = NetworkRefreshService::parseMarketChart(util::httpGetString(day, "[market-chart]"));
        auto yearLine = NetworkRefreshService::parseMarketChart(util::httpGetString(year, "[market-chart]"));
        return [this, dayLine = std::move(dayLine), yearLine = std::move(yearLine)]() mutable {
            marketChartInFlight_ = false;
            MarketInfo& market = state_.market;
            const bool arrived = !dayLine.empty() || !yearLine.empty();
            if (!dayLine.empty()) market.chartSeries = std::move(dayLine);
            if (!yearLine.empty()) market.chartSeries2 = std::move(yearLine);
            if (!arrived) {
                marketChartRetryAt_ = now() + kRetryAfterFailureNs;
                return;
            }
            market.chartLoaded = true;
            market.chartFetchedAt = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(now()));
        };
    });
}

void MarketDataJobs::refreshExchanges(const Settings* settings, rpc::RPCWorker* worker) {
    if (!enabled(settings, worker) || exchangesRequested_) return;
    if (now() < tickersRetryAt_) return;
    exchangesRequested_ = true;
    const std::string url = endpoints_.priceApi + kTickersPath;
    worker->post([this, url]() -> std::function<void()> {
        auto list = fetchTickers(url);
        return [this, list = std::move(list)]() mutable {
            if (list.empty()) {
                exchangesRequested_ = false;
                tickersRetryAt_ = now() + kRetryAfterFailureNs;
                return;
            }
            exchanges_ = std::move(list);
            state_.market.exchanges = exchanges_;
        };
    });
}

void MarketDataJobs::clearExchangeChart() {
    exchangeChartKey_.clear();
    state_.market.exchangeChartLoaded = false;
}

void MarketDataJobs::showExchangeChart(const std::string& key, const ExchangeChartCacheEntry& entry) {
    MarketInfo& market = state_.market;
    market.exchangePoints = entry.intradayLine;
    market.exchangePoints2 = entry.dailyLine;
    market.exchangeBars = entry.intradayBars;
    market.exchangeBars2 = entry.dailyBars;
    market.exchangeChartLoaded = true;
    exchangeChartKey_ = key;
    exchangeChartShownAt_ = entry.fetchedAt;
}

void MarketDataJobs::refreshExchangeChart(const Settings* settings, rpc::RPCWorker* worker) {
    if (!enabled(settings, worker) || exchangeChartInFlight_) return;
    const std::vector<ExchangeInfo>& list = exchangeList();
    const std::string selectedExchange = settings->selected_exchange;
    const std::string selectedPair = settings->selected_pair;
    if (list.empty()) return clearExchangeChart();

    const ExchangePair* chosen = nullptr;
    for (const auto& exchange : list) {
        if (!selectedExchange.empty() && exchange.name != selectedExchange) continue;
        for (const auto& pair : exchange.pairs) {
            if (pair.label == selectedPair) {
                chosen = &pair;
                break;
            }
        }
        if (chosen) break;
    }
    if (!chosen) {
        if (list.front().pairs.empty()) return clearExchangeChart();
        chosen = &list.front().pairs.front();
    }
    const ExchangePair pair = *chosen;
    const std::string key = pairKey(pair);
    if (pair.marketId != "ourbit" && pair.marketId != "nonkyc_io") return clearExchangeChart();

    const int64_t current = now();
    if (key == exchangeChartKey_ && state_.market.exchangeChartLoaded && current - exchangeChartShownAt_ <= kFreshNs) {
        return;
    }
    if (const auto cached = exchangeChartCache_.find(key);
        cached != exchangeChartCache_.end() && current - cached->second.fetchedAt <= kFreshNs) {
        return showExchangeChart(key, cached->second);
    }
    if (const auto retry = exchangeRetryAt_.find(pair.marketId); retry != exchangeRetryAt_.end() && current < retry->second) {
        return;
    }

    if (key != exchangeChartKey_) state_.market.exchangeChartLoaded = false;
    exchangeChartInFlight_ = true;
    const int64_t wallClock = static_cast<int64_t>(std::time(nullptr));
    const std::string endpoint = endpointOf(pair.marketId);
    const std::string intradayUrl = services::buildMarketChartUrl(endpoint, pair.marketId, pair.base, pair.quote, false, wallClock);
    const std::string dailyUrl = services::buildMarketChartUrl(endpoint, pair.marketId, pair.base, pair.quote, true, wallClock);
    const std::string exchangeId = pair.marketId;
    worker->post([this, exchangeId, key, intradayUrl, dailyUrl]() -> std::function<void()> {
        auto intraday = services::parseMarketChartBars(exchangeId, util::httpGetString(intradayUrl, "[exch-chart]"));
        auto daily = services::parseMarketChartBars(exchangeId, util::httpGetString(dailyUrl, "[exch-chart]"));
        return [this, exchangeId, key, intraday = std::move(intraday), daily = std::move(daily)]() mutable {
            exchangeChartInFlight_ = false;
            if (intraday.empty() && daily.empty()) {
                clearExchangeChart();
                exchangeRetryAt_[exchangeId] = now() + kRetryAfterFailureNs;
                return;
            }
            ExchangeChartCacheEntry entry;
            entry.intradayLine = closesOf(intraday);
            entry.dailyLine = closesOf(daily);
            entry.intradayBars = std::move(intraday);
            entry.dailyBars = std::move(daily);
            entry.fetchedAt = now();
            showExchangeChart(key, entry);
            if (exchangeChartCache_.size() > kChartCacheLimit) exchangeChartCache_.clear();
            exchangeChartCache_[key] = std::move(entry);
        };
    });
}

void MarketDataJobs::refreshMarket(const Settings* settings, rpc::RPCWorker* worker) {
    refreshPrice(settings, worker);
    refreshExchanges(settings, worker);
    refreshMarketChart(settings, worker);
    refreshExchangeChart(settings, worker);
}

}  // namespace zentara::services
