#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "data/explorer_block_cache.h"
#include "model/wallet_state.h"
#include "ui/pages/explorer_model.h"
#include "ui/pages/explorer_page.h"

namespace zentara::rpc {
class RPCClient;
}

// The explorer's node work, apart from its drawing. Each request is three parts: what the RPC
// worker asks the node and reads from the answers (Fetch..., any thread, never touching the page
// state), what the answer does to the page state on the UI thread (Apply...), and the glue that
// posts the one and hands its result to the other.
namespace zentara::ui {

// Whether the explorer's client is there and connected.
bool ExplorerConnected(ExplorerPageHost& host);
// Seconds of the page's clock (a monotonic one unless a test set its own).
double ExplorerNow();

// One row of the recent-blocks list: getblockhash, then getblock of that hash.
std::optional<ExplorerBlockCache::Block> FetchRecentBlock(rpc::RPCClient& client, int height);
// A row that came is cached and its retries forgotten; one that did not waits before it is asked again.
void ApplyRecentBlock(ExplorerPageState& page, int height, const std::optional<ExplorerBlockCache::Block>& row,
                      double now);

struct ExplorerMempoolSummary {
    int size = 0;
    int64_t bytes = 0;
};
// getmempoolinfo's "size" and "bytes" where they are integers; zeros otherwise.
ExplorerMempoolSummary FetchMempoolSummary(rpc::RPCClient& client);
void ApplyMempoolSummary(ExplorerPageState& page, const ExplorerMempoolSummary& summary);

// The node's hash at `height`; empty when it gave none.
std::string FetchBlockHashAt(rpc::RPCClient& client, int height);
// The cache is kept, cut back or emptied by what the node says of its newest stored block.
void ApplyCacheValidation(ExplorerPageState& page, const ExplorerBlockCache::TipCheck& check,
                          const std::string& nodeHash, int chainHeight, const std::string& bestHash);

// A searched hash: a block, else a transaction with the block it is in (its detail) when mined.
struct ExplorerHashLookup {
    nlohmann::json block;
    nlohmann::json tx;
    bool blockFound = false;
    bool txFound = false;
    std::optional<ExplorerBlockDetail> owner;
};
ExplorerHashLookup LookUpExplorerHash(rpc::RPCClient& client, const std::string& hash);
void ApplyHashLookup(ExplorerPageState& page, const ExplorerHashLookup& lookup, const std::string& hash);

struct ExplorerBlockDetailReply {
    std::optional<ExplorerBlockDetail> detail;
    std::string error;  // the node's text, or the invalid-answer text
};
ExplorerBlockDetailReply FetchExplorerBlockDetail(rpc::RPCClient& client, int height);
// Shown unless the dialog was dismissed while it loaded.
void ApplyBlockDetail(ExplorerPageState& page, const ExplorerBlockDetailReply& reply);

// getrawtransaction verbose; null when the node refused.
nlohmann::json FetchExplorerTransaction(rpc::RPCClient& client, const std::string& txid);
void ApplyTransaction(ExplorerPageState& page, const nlohmann::json& tx);

// The glue; each posts on the explorer's worker and answers whether it posted.
bool fetchRecentBlock(ExplorerPageHost& host, int height);
void fetchMempoolInfo(ExplorerPageHost& host);
void validateRecentBlockCache(ExplorerPageHost& host, const WalletState& state);
void navigateToHash(ExplorerPageHost& host, const std::string& hash);
void fetchBlockDetail(ExplorerPageHost& host, int height);
void fetchTxDetail(ExplorerPageHost& host, const std::string& txid);

// The heights the list asks the node for this frame (the page, or the next older one when the
// page is complete); posts what is due. Called by the panel every frame.
void FetchMissingBlocks(ExplorerPageHost& host, const ExplorerPage& page);

}  // namespace zentara::ui
