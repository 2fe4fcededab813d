#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "data/explorer_block_cache.h"
#include "model/wallet_state.h"
#include "ui/schema/color_value.h"
#include "ui/pages/explorer_model.h"

namespace zentara::rpc {
class RPCClient;
class RPCWorker;
}  // namespace zentara::rpc

namespace zentara::ui {

// What the explorer reads from and asks of the application: the node's chain as the refresh
// keeps it, and the RPC worker and client its requests go through (null while there are none).
class ExplorerPageHost {
public:
    virtual ~ExplorerPageHost() = default;
    virtual const WalletState& state() const = 0;
    virtual rpc::RPCWorker* explorerWorker() = 0;
    virtual rpc::RPCClient* explorerClient() = 0;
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
    ExplorerBlockDetail detail;
    int expandedRow = -1;
    bool txLoading = false;
    nlohmann::json txDetail;
    // A transaction found by the search that is in no block yet.
    nlohmann::json mempoolTx;
    // Seconds of a monotonic clock; the retry pauses are measured on it.
    std::function<double()> clock;
};

// One cell of the network card.
struct ExplorerStatRow {
    const char* icon;
    std::string label;
    std::string value;
    std::string sub;
    PackedColor color;
};
ExplorerPageState& ExplorerState();

void RenderExplorerTab(ExplorerPageHost& host);
void RenderExplorerChainStats(ExplorerPageHost& host, float width);
void RenderExplorerSearchBar(ExplorerPageHost& host, float width);
void RenderRecentBlocks(ExplorerPageHost& host, float width);
void RenderBlockDetailModal(ExplorerPageHost& host);

std::string FitTextToWidth(const std::string& text, ImFont* font, float maxWidth);
void RenderCopyIconButton(const char* id, const std::string& text, float x, float y);

}  // namespace zentara::ui
