#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/explorer_block_cache.h"
#include "model/wallet_state.h"
#include "services/explorer_calls.h"
#include "services/node_requests.h"
#include "ui/pages/explorer_model.h"

namespace zentara::ui {

// What the explorer reads from and asks of the application: the node's chain as the refresh
// keeps it, and the node its requests go to (over the App's worker and client, either of which
// may be absent).
class ExplorerPageHost {
public:
    virtual ~ExplorerPageHost() = default;
    virtual const WalletState& state() const = 0;
    virtual services::NodeRequests explorerNode() = 0;
};

// The page's state for the life of its window (PageStates); requests in flight finish into it
// even on another page.
struct ExplorerPageState {
    char searchBuffer[128] = {};
    std::string query;
    ExplorerSearch search;
    int lastPageIndex = 0;
    bool searchBusy = false;

    ExplorerBlockCache cache;
    std::set<int> pendingHeights;
    ExplorerRetrySchedule retry;
    bool validating = false;
    std::string cacheSearchQuery;
    std::vector<ExplorerBlockCache::Block> cacheSearchResults;

    bool mempoolLoading = false;
    int mempoolSize = 0;
    int64_t mempoolBytes = 0;

    bool detailLoading = false;
    bool detailOpen = false;
    services::ExplorerBlockDetail detail;
    int expandedRow = -1;
    bool txLoading = false;
    nlohmann::json txDetail;
    // A transaction found by the search that is in no block yet.
    nlohmann::json mempoolTx;
    // Seconds of a monotonic clock; the retry pauses are measured on it.
    std::function<double()> clock;
};
ExplorerPageState& ExplorerState();

// Seconds of the page's clock (a monotonic one unless a test set its own).
double ExplorerNow();

}  // namespace zentara::ui
