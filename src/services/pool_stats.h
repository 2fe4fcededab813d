#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "util/pool_catalog.h"

namespace zentara::services {

struct PoolStatsSnapshot {
    std::map<std::string, util::PoolStats> stats;  // the latest completed pass, by pool id
    bool ready = false;  // a pass has completed since the service was made
};

class PoolStatsService;

// The answer of one statistics interface (2xx, at most 1 MiB), or an empty text. Ends early
// once the service is being destroyed.
std::string fetchPoolStatsJson(const std::string& url, const PoolStatsService& service);

// How long one pool's answer may take.
struct PoolStatsLimits {
    long timeoutSeconds = 8;
    long connectTimeoutSeconds = 5;
};

// Asks each pool of a list for its hash rate and fee on a thread of its own; the UI thread
// reads the latest whole pass through snapshot().
class PoolStatsService {
public:
    PoolStatsService() = default;
    explicit PoolStatsService(PoolStatsLimits limits) : limits_(limits) {}
    ~PoolStatsService();
    PoolStatsService(const PoolStatsService&) = delete;
    PoolStatsService& operator=(const PoolStatsService&) = delete;

    // Starts one pass over a copy of `pools`; does nothing while a pass runs.
    void refresh(const std::vector<util::KnownPool>& pools);
    PoolStatsSnapshot snapshot() const;
    bool isRefreshing() const { return refreshing_.load(); }

private:
    friend std::string fetchPoolStatsJson(const std::string& url, const PoolStatsService& service);
    void runFetchPass(const std::vector<util::KnownPool>& pools);

    const PoolStatsLimits limits_{};
    mutable std::mutex mutex_;  // guards stats_ and ready_; never held across a transfer
    std::map<std::string, util::PoolStats> stats_;
    bool ready_ = false;
    std::atomic<bool> refreshing_{false};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace zentara::services
