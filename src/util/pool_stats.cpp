#include "util/pool_stats.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "util/http_fetch.h"

namespace zentara::util {

namespace {

using json = nlohmann::json;

constexpr int64_t kMaxStatsBytes = 1048576;

std::optional<double> numberAt(const json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

// Layout 0: the coin's member of "pools", else the first member (in key order) with a number.
std::optional<double> readCoinLayout(const json& root, const char* key) {
    const auto pools = root.find("pools");
    if (pools == root.end() || !pools->is_object()) return std::nullopt;
    if (const auto coin = pools->find("zentara"); coin != pools->end()) {
        if (auto value = numberAt(*coin, key)) return value;
    }
    for (const auto& [name, pool] : pools->items()) {
        if (auto value = numberAt(pool, key)) return value;
    }
    return std::nullopt;
}

const json* chosenArrayPool(const json& root, const std::string& poolId) {
    const auto pools = root.find("pools");
    if (pools == root.end() || !pools->is_array()) return nullptr;
    for (const auto& pool : *pools) {
        if (!pool.is_object()) continue;
        if (poolId.empty()) return &pool;
        // A missing id counts as empty; an id of another type is unreadable.
        const std::string id = pool.contains("id") ? pool.at("id").get<std::string>() : std::string();
        if (id == poolId) return &pool;
    }
    return nullptr;
}

enum class Figure { Hashrate, Fee };

double readFigure(Figure figure, uint32_t layout, const std::string& text, const std::string& poolId, bool& found) {
    found = false;
    try {
        const json root = json::parse(text);
        if (!root.is_object()) return 0.0;
        std::optional<double> value;
        if (layout == 0) {
            value = readCoinLayout(root, figure == Figure::Hashrate ? "hashrate" : "poolFee");
        } else if (const json* pool = chosenArrayPool(root, poolId)) {
            value = figure == Figure::Hashrate ? numberAt(pool->value("poolStats", json()), "poolHashrate")
                                               : numberAt(*pool, "poolFeePercent");
        }
        if (!value) return 0.0;
        found = true;
        return *value;
    } catch (const std::exception&) {
        return 0.0;
    }
}

}  // namespace

double parsePoolHashrate(uint32_t layout, const std::string& json, const std::string& poolId, bool& found) {
    return readFigure(Figure::Hashrate, layout, json, poolId, found);
}

double parsePoolFee(uint32_t layout, const std::string& json, const std::string& poolId, bool& found) {
    return readFigure(Figure::Fee, layout, json, poolId, found);
}

std::string fetchPoolStatsJson(const std::string& url, const PoolStatsService& service) {
    if (url.empty()) return {};
    HttpGetOptions options;
    options.userAgent = "Mozilla/5.0 (compatible; VantorMorvel)";
    options.timeoutSeconds = 8;
    options.connectTimeoutSeconds = 5;
    options.maxBytes = kMaxStatsBytes;
    options.acceptAnyEncoding = true;
    options.headers = {"Accept: application/json"};
    options.abort = &service.stop_;
    HttpResult result = httpGet(url, options);
    if (!result.ok || result.status < 200 || result.status > 299) return {};
    return std::move(result.body);
}

PoolStatsService::~PoolStatsService() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

void PoolStatsService::refresh(const std::vector<KnownPool>& pools) {
    if (refreshing_.exchange(true)) return;
    if (thread_.joinable()) thread_.join();
    thread_ = std::thread([this, pools] {
        runFetchPass(pools);
        refreshing_ = false;
    });
}

PoolStatsSnapshot PoolStatsService::snapshot() const {
    std::lock_guard lock(mutex_);
    return {stats_, ready_};
}

void PoolStatsService::runFetchPass(const std::vector<KnownPool>& pools) {
    std::map<std::string, PoolStats> result;
    for (const auto& pool : pools) {
        if (stop_) break;
        PoolStats stats{pool.id, 0.0, false, -1.0};
        const std::string body = fetchPoolStatsJson(pool.statsUrl, *this);
        if (!body.empty()) {
            bool found = false;
            const double hashrate = parsePoolHashrate(pool.statsFormat, body, pool.statsPoolId, found);
            stats.ok = found;
            stats.hashrate = found ? hashrate : 0.0;
            const double fee = parsePoolFee(pool.statsFormat, body, pool.statsPoolId, found);
            if (found && fee >= 0.0 && fee <= 100.0) stats.feePercent = fee;
        }
        result[pool.id] = stats;
    }
    // A pass cut short by the destructor still publishes what it has.
    std::lock_guard lock(mutex_);
    stats_ = std::move(result);
    ready_ = true;
}

}  // namespace zentara::util
