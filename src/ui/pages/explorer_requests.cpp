#include "ui/pages/explorer_requests.h"

#include <algorithm>
#include <utility>

#include "i18n/i18n.h"

namespace zentara::ui {

using json = nlohmann::json;

bool ExplorerConnected(ExplorerPageHost& host) { return host.explorerNode().connected(); }

void ApplyRecentBlock(ExplorerPageState& page, int height, const std::optional<ExplorerBlockCache::Block>& row,
                      double now) {
    page.pendingHeights.erase(height);
    if (row && page.cache.upsertBlock(*row)) {
        page.retry.succeeded(height);
    } else {
        page.retry.failed(height, now);
    }
}

void ApplyMempoolSummary(ExplorerPageState& page, const services::ExplorerMempoolSummary& summary) {
    page.mempoolLoading = false;
    page.mempoolSize = summary.size;
    page.mempoolBytes = summary.bytes;
}

void ApplyCacheValidation(ExplorerPageState& page, const ExplorerBlockCache::TipCheck& check,
                          const std::string& nodeHash, int chainHeight, const std::string& bestHash) {
    page.validating = false;
    page.cache.resetForChain(check, nodeHash, chainHeight, bestHash);
    if (!nodeHash.empty() && nodeHash != check.storedHash) page.retry.clear();
}

void ApplyHashLookup(ExplorerPageState& page, const services::ExplorerHashLookup& lookup, const std::string& hash) {
    page.searchBusy = false;
    if (lookup.blockFound) {
        const auto height = lookup.block.find("height");
        if (height != lookup.block.end() && height->is_number_integer() && height->get<int>() > 0) {
            page.search.targetHeight = height->get<int>();
            page.search.pageIndex = 0;
        }
        page.detailOpen = false;
        return;
    }
    if (!lookup.txFound) {
        page.search.status = "explorer_hash_not_found";
        return;
    }
    page.txLoading = false;
    page.txDetail = lookup.tx;
    page.search.status.clear();
    if (!lookup.owner) {
        // Not in a block yet: shown under the search row.
        page.mempoolTx = lookup.tx;
        page.detailOpen = false;
        return;
    }
    const services::ExplorerBlockDetail& owner = *lookup.owner;
    page.mempoolTx = nullptr;
    page.search.targetHeight = owner.height;
    page.search.pageIndex = 0;
    page.detail = owner;
    page.detailOpen = true;
    const auto it = std::find(owner.txids.begin(), owner.txids.end(), hash);
    page.expandedRow = it == owner.txids.end() ? -1 : static_cast<int>(it - owner.txids.begin());
}

void ApplyBlockDetail(ExplorerPageState& page, const services::ExplorerBlockDetailReply& reply) {
    const bool wasLoading = page.detailLoading;
    page.detailLoading = false;
    page.searchBusy = false;
    if (!wasLoading) return;  // dismissed while loading
    if (!reply.detail) {
        page.detailOpen = false;
        page.search.status = reply.invalidAnswer ? std::string(tr("explorer_invalid_response")) : reply.error;
        return;
    }
    page.detail = *reply.detail;
    page.detailOpen = true;
    page.expandedRow = -1;
    page.txDetail = nullptr;
    page.search.status.clear();
}

void ApplyTransaction(ExplorerPageState& page, const json& tx) {
    page.txLoading = false;
    page.txDetail = tx;
}

namespace {

// The explorer asks only where both the worker and the client are there.
bool canAsk(const services::NodeRequests& node) { return node.hasWorker() && node.hasClient(); }

}  // namespace

bool fetchRecentBlock(ExplorerPageHost& host, int height) {
    ExplorerPageState& page = ExplorerState();
    const services::NodeRequests node = host.explorerNode();
    if (height <= 0 || !canAsk(node)) return false;
    if (page.pendingHeights.contains(height) || !page.retry.due(height, ExplorerNow())) return false;
    page.pendingHeights.insert(height);
    node.recentBlock(height, [height](const std::optional<ExplorerBlockCache::Block>& row) {
        ApplyRecentBlock(ExplorerState(), height, row, ExplorerNow());
    });
    return true;
}

void fetchMempoolInfo(ExplorerPageHost& host) {
    ExplorerPageState& page = ExplorerState();
    const services::NodeRequests node = host.explorerNode();
    if (!canAsk(node)) return;
    page.mempoolLoading = true;
    node.mempoolSummary([](const services::ExplorerMempoolSummary& summary) {
        ApplyMempoolSummary(ExplorerState(), summary);
    });
}

void validateRecentBlockCache(ExplorerPageHost& host, const WalletState& state) {
    ExplorerPageState& page = ExplorerState();
    if (page.validating) return;
    const ExplorerBlockCache::TipCheck check = page.cache.reconcileTip(state.blocks, state.bestBlockHash);
    const services::NodeRequests node = host.explorerNode();
    if (!check.needsCheck || !canAsk(node) || !node.connected()) return;
    page.validating = true;
    const int chainHeight = state.blocks;
    const std::string bestHash = state.bestBlockHash;
    node.blockHashAt(check.storedHeight, [check, chainHeight, bestHash](const std::string& answer) {
        ApplyCacheValidation(ExplorerState(), check, answer, chainHeight, bestHash);
    });
}

void navigateToHash(ExplorerPageHost& host, const std::string& hash) {
    host.explorerNode().lookUpHash(hash, [hash](const services::ExplorerHashLookup& lookup) {
        ApplyHashLookup(ExplorerState(), lookup, hash);
    });
}

void fetchBlockDetail(ExplorerPageHost& host, int height) {
    ExplorerPageState& page = ExplorerState();
    const services::NodeRequests node = host.explorerNode();
    if (!canAsk(node) || height <= 0) return;
    page.detailLoading = true;
    page.searchBusy = true;
    node.blockDetail(height, [](const services::ExplorerBlockDetailReply& reply) {
        ApplyBlockDetail(ExplorerState(), reply);
    });
}

void fetchTxDetail(ExplorerPageHost& host, const std::string& txid) {
    const services::NodeRequests node = host.explorerNode();
    if (!canAsk(node)) return;
    ExplorerPageState& page = ExplorerState();
    page.txLoading = true;
    page.txDetail = nullptr;
    node.transaction(txid, [](const json& tx) { ApplyTransaction(ExplorerState(), tx); });
}

void FetchMissingBlocks(ExplorerPageHost& host, const ExplorerPage& page) {
    ExplorerPageState& state = ExplorerState();
    if (page.heights.empty() || state.detailOpen || state.detailLoading || state.txLoading || !ExplorerConnected(host)) {
        return;
    }
    bool posted = false;
    bool missing = false;
    const auto cached = state.cache.getRange(page.heights.back(), page.heights.front());
    for (int height : page.heights) {
        if (cached.contains(height)) continue;
        missing = true;
        posted = fetchRecentBlock(host, height) || posted;
    }
    if (!missing && !page.prefetchHeights.empty()) {
        const auto next = state.cache.getRange(page.prefetchHeights.back(), page.prefetchHeights.front());
        for (int height : page.prefetchHeights) {
            if (!next.contains(height)) posted = fetchRecentBlock(host, height) || posted;
        }
    }
    if (posted && !state.mempoolLoading) fetchMempoolInfo(host);
}

}  // namespace zentara::ui
