#include "ui/pages/explorer_requests.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <stdexcept>
#include <utility>

#include "i18n/i18n.h"
#include "rpc/rpc_client.h"
#include "rpc/rpc_trace.h"
#include "rpc/rpc_worker.h"

namespace zentara::ui {

using json = nlohmann::json;

bool ExplorerConnected(ExplorerPageHost& host) {
    const rpc::RPCClient* client = host.explorerClient();
    return client && client->isConnected();
}

double ExplorerNow() {
    if (const auto& clock = ExplorerState().clock) return clock();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::optional<ExplorerBlockCache::Block> FetchRecentBlock(rpc::RPCClient& client, int height) {
    try {
        rpc::RpcSourceScope source("Explorer tab / Recent blocks");
        const json hash = client.call("getblockhash", json::array({height}));
        if (hash.is_string()) return ParseRecentBlock(client.call("getblock", json::array({hash})), height, hash.get<std::string>());
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

void ApplyRecentBlock(ExplorerPageState& page, int height, const std::optional<ExplorerBlockCache::Block>& row,
                      double now) {
    page.pendingHeights.erase(height);
    if (row && page.cache.upsertBlock(*row)) {
        page.retry.succeeded(height);
    } else {
        page.retry.failed(height, now);
    }
}

ExplorerMempoolSummary FetchMempoolSummary(rpc::RPCClient& client) {
    ExplorerMempoolSummary summary;
    try {
        rpc::RpcSourceScope source("Explorer tab / Mempool summary");
        const json info = client.call("getmempoolinfo", json::array());
        if (info.is_object()) {
            if (info.contains("size") && info["size"].is_number_integer()) summary.size = info["size"].get<int>();
            if (info.contains("bytes") && info["bytes"].is_number_integer()) summary.bytes = info["bytes"].get<int64_t>();
        }
    } catch (const std::exception&) {
    }
    return summary;
}

void ApplyMempoolSummary(ExplorerPageState& page, const ExplorerMempoolSummary& summary) {
    page.mempoolLoading = false;
    page.mempoolSize = summary.size;
    page.mempoolBytes = summary.bytes;
}

std::string FetchBlockHashAt(rpc::RPCClient& client, int height) {
    try {
        rpc::RpcSourceScope source("Explorer tab / Cache validation");
        const json hash = client.call("getblockhash", json::array({height}));
        if (hash.is_string()) return hash.get<std::string>();
    } catch (const std::exception&) {
    }
    return {};
}

void ApplyCacheValidation(ExplorerPageState& page, const ExplorerBlockCache::TipCheck& check,
                          const std::string& nodeHash, int chainHeight, const std::string& bestHash) {
    page.validating = false;
    page.cache.resetForChain(check, nodeHash, chainHeight, bestHash);
    if (!nodeHash.empty() && nodeHash != check.storedHash) page.retry.clear();
}

ExplorerHashLookup LookUpExplorerHash(rpc::RPCClient& client, const std::string& hash) {
    ExplorerHashLookup lookup;
    try {
        rpc::RpcSourceScope source("Explorer tab / Search");
        lookup.block = client.call("getblock", json::array({hash}));
        lookup.blockFound = lookup.block.is_object();
    } catch (const std::exception&) {
        try {
            rpc::RpcSourceScope source("Explorer tab / Search");
            lookup.tx = client.call("getrawtransaction", json::array({hash, 1}));
            lookup.txFound = lookup.tx.is_object();
        } catch (const std::exception&) {
        }
    }
    // A transaction in a block opens that block's detail: its height comes from its hash.
    const json& tx = lookup.tx;
    if (lookup.txFound && tx.contains("blockhash") && tx["blockhash"].is_string()) {
        try {
            rpc::RpcSourceScope source("Explorer tab / Search");
            const json answer = client.call("getblock", json::array({tx["blockhash"]}));
            if (answer.is_object() && answer.contains("height") && answer["height"].is_number_integer()) {
                lookup.owner = ParseBlockDetail(answer, answer["height"].get<int>());
            }
        } catch (const std::exception&) {
        }
    }
    return lookup;
}

void ApplyHashLookup(ExplorerPageState& page, const ExplorerHashLookup& lookup, const std::string& hash) {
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
    const ExplorerBlockDetail& owner = *lookup.owner;
    page.mempoolTx = nullptr;
    page.search.targetHeight = owner.height;
    page.search.pageIndex = 0;
    page.detail = owner;
    page.detailOpen = true;
    const auto it = std::find(owner.txids.begin(), owner.txids.end(), hash);
    page.expandedRow = it == owner.txids.end() ? -1 : static_cast<int>(it - owner.txids.begin());
}

ExplorerBlockDetailReply FetchExplorerBlockDetail(rpc::RPCClient& client, int height) {
    ExplorerBlockDetailReply reply;
    json block;
    try {
        rpc::RpcSourceScope source("Explorer tab / Block detail");
        const json hash = client.call("getblockhash", json::array({height}));
        if (!hash.is_string()) throw std::runtime_error(tr("explorer_invalid_response"));
        block = client.call("getblock", json::array({hash}));
    } catch (const std::exception& e) {
        reply.error = e.what();
        return reply;
    }
    reply.detail = ParseBlockDetail(block, height);
    if (!reply.detail) reply.error = tr("explorer_invalid_response");
    return reply;
}

void ApplyBlockDetail(ExplorerPageState& page, const ExplorerBlockDetailReply& reply) {
    const bool wasLoading = page.detailLoading;
    page.detailLoading = false;
    page.searchBusy = false;
    if (!wasLoading) return;  // dismissed while loading
    if (!reply.detail) {
        page.detailOpen = false;
        page.search.status = reply.error;
        return;
    }
    page.detail = *reply.detail;
    page.detailOpen = true;
    page.expandedRow = -1;
    page.txDetail = nullptr;
    page.search.status.clear();
}

json FetchExplorerTransaction(rpc::RPCClient& client, const std::string& txid) {
    try {
        rpc::RpcSourceScope source("Explorer tab / Transaction detail");
        return client.call("getrawtransaction", json::array({txid, 1}));
    } catch (const std::exception&) {
        return nullptr;
    }
}

void ApplyTransaction(ExplorerPageState& page, const json& tx) {
    page.txLoading = false;
    page.txDetail = tx;
}

bool fetchRecentBlock(ExplorerPageHost& host, int height) {
    ExplorerPageState& page = ExplorerState();
    rpc::RPCWorker* worker = host.explorerWorker();
    rpc::RPCClient* client = host.explorerClient();
    if (height <= 0 || !worker || !client) return false;
    if (page.pendingHeights.contains(height) || !page.retry.due(height, ExplorerNow())) return false;
    page.pendingHeights.insert(height);
    worker->post([client, height]() -> rpc::RPCWorker::MainCallback {
        std::optional<ExplorerBlockCache::Block> row = FetchRecentBlock(*client, height);
        return [height, row = std::move(row)] { ApplyRecentBlock(ExplorerState(), height, row, ExplorerNow()); };
    });
    return true;
}

void fetchMempoolInfo(ExplorerPageHost& host) {
    ExplorerPageState& page = ExplorerState();
    rpc::RPCWorker* worker = host.explorerWorker();
    rpc::RPCClient* client = host.explorerClient();
    if (!worker || !client) return;
    page.mempoolLoading = true;
    worker->post([client]() -> rpc::RPCWorker::MainCallback {
        const ExplorerMempoolSummary summary = FetchMempoolSummary(*client);
        return [summary] { ApplyMempoolSummary(ExplorerState(), summary); };
    });
}

void validateRecentBlockCache(ExplorerPageHost& host, const WalletState& state) {
    ExplorerPageState& page = ExplorerState();
    if (page.validating) return;
    const ExplorerBlockCache::TipCheck check = page.cache.reconcileTip(state.blocks, state.bestBlockHash);
    rpc::RPCWorker* worker = host.explorerWorker();
    rpc::RPCClient* client = host.explorerClient();
    if (!check.needsCheck || !worker || !client || !client->isConnected()) return;
    page.validating = true;
    const int chainHeight = state.blocks;
    const std::string bestHash = state.bestBlockHash;
    worker->post([client, check, chainHeight, bestHash]() -> rpc::RPCWorker::MainCallback {
        std::string answer = FetchBlockHashAt(*client, check.storedHeight);
        return [check, answer = std::move(answer), chainHeight, bestHash] {
            ApplyCacheValidation(ExplorerState(), check, answer, chainHeight, bestHash);
        };
    });
}

void navigateToHash(ExplorerPageHost& host, const std::string& hash) {
    rpc::RPCWorker* worker = host.explorerWorker();
    rpc::RPCClient* client = host.explorerClient();
    if (!worker || !client) return;
    worker->post([client, hash]() -> rpc::RPCWorker::MainCallback {
        ExplorerHashLookup lookup = LookUpExplorerHash(*client, hash);
        return [lookup = std::move(lookup), hash] { ApplyHashLookup(ExplorerState(), lookup, hash); };
    });
}

void fetchBlockDetail(ExplorerPageHost& host, int height) {
    ExplorerPageState& page = ExplorerState();
    rpc::RPCWorker* worker = host.explorerWorker();
    rpc::RPCClient* client = host.explorerClient();
    if (!worker || !client || height <= 0) return;
    page.detailLoading = true;
    page.searchBusy = true;
    worker->post([client, height]() -> rpc::RPCWorker::MainCallback {
        ExplorerBlockDetailReply reply = FetchExplorerBlockDetail(*client, height);
        return [reply = std::move(reply)] { ApplyBlockDetail(ExplorerState(), reply); };
    });
}

void fetchTxDetail(ExplorerPageHost& host, const std::string& txid) {
    rpc::RPCWorker* worker = host.explorerWorker();
    rpc::RPCClient* client = host.explorerClient();
    if (!worker || !client) return;
    ExplorerPageState& page = ExplorerState();
    page.txLoading = true;
    page.txDetail = nullptr;
    worker->post([client, txid]() -> rpc::RPCWorker::MainCallback {
        json tx = FetchExplorerTransaction(*client, txid);
        return [tx = std::move(tx)] { ApplyTransaction(ExplorerState(), tx); };
    });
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
