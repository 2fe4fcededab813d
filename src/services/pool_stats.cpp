/*
 * Pool statistics are fetched over HTTP on a background thread and published as one map that
 * `snapshot` copies out. `refresh` starts a pass unless one is running, and the pass asks the
 * pools in turn. The mutex is held to publish or copy, not during the network calls. `stop_` ends
 * the loop and also serves the HTTP request as its abort flag.
 */
#include "services/pool_stats.h"

#include "util/http_fetch.h"
#include "util/pool_stats_readers.h"

namespace zentara::services {

namespace {

constexpr int64_t kMaxStatsBytes = 1048576;

}  // namespace

std::string fetchPoolStatsJson(const std::string& url, const PoolStatsService& service) {
    if (url.empty()) return {};
    util::HttpGetOptions options;
    options.userAgent = "Mozilla/5.0 (compatible; VantorMorvel)";
    options.timeoutSeconds = service.limits_.timeoutSeconds;
    options.connectTimeoutSeconds = service.limits_.connectTimeoutSeconds;
    options.maxBytes = kMaxStatsBytes;
    options.acceptAnyEncoding = true;
    options.headers = {"Accept: application/json"};
    options.abort = &service.stop_;
    util::HttpResult result = util::httpGet(url, options);
    if (!result.ok || result.status < 200 || result.status > 299) return {};
    return std::move(result.body);
}

PoolStatsService::~PoolStatsService() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

void PoolStatsService::refresh(const std::vector<util::KnownPool>& pools) {
    if (refreshing_.exchange(true)) return;
    // The earlier pass is over, but its thread stays joinable until joined, and assigning over a
    // joinable std::thread ends the program.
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

void PoolStatsService::runFetchPass(const std::vector<util::KnownPool>& pools) {
    std::map<std::string, util::PoolStats> result;
    for (const auto& pool : pools) {
        if (stop_) break;
        util::PoolStats stats{pool.id, 0.0, false, -1.0};
        const std::string body = fetchPoolStatsJson(pool.statsUrl, *this);
        if (!body.empty()) {
            bool found = false;
            const double hashrate = util::parsePoolHashrate(pool.statsFormat, body, pool.statsPoolId, found);
            // Read before the fee is parsed, because `found` is passed on to that call too.
            stats.ok = found;
            stats.hashrate = found ? hashrate : 0.0;
            const double fee = util::parsePoolFee(pool.statsFormat, body, pool.statsPoolId, found);
            // Otherwise the fee stays at -1.0, a value no accepted fee can have: 0.9 replaces it,
            // 250 does not.
            if (found && fee >= 0.0 && fee <= 100.0) stats.feePercent = fee;
        }
        result[pool.id] = stats;
    }
    // A pass cut short by the destructor still publishes what it has.
    std::lock_guard lock(mutex_);
    // The whole map is replaced, so a pool this pass did not reach loses its earlier figures.
    stats_ = std::move(result);
    ready_ = true;
}

}  // namespace zentara::services
