#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "data/explorer_block_cache.h"
#include "model/wallet_state.h"
#include "services/explorer_calls.h"
#include "ui/pages/explorer_model.h"
#include "ui/pages/explorer_state.h"

// The explorer's requests, apart from its drawing. Each is three parts: what the node service
// asks the node and reads from the answers (services/explorer_calls.h), what the answer does to
// the page state on the UI thread (Apply...), and the glue that asks the service and hands its
// answer to the other.
namespace zentara::ui {

// Whether the explorer's client is there and connected.
bool ExplorerConnected(ExplorerPageHost& host);

// A row that came is cached and its retries forgotten; one that did not waits before it is asked again.
void ApplyRecentBlock(ExplorerPageState& page, int height, const std::optional<ExplorerBlockCache::Block>& row,
                      double now);
void ApplyMempoolSummary(ExplorerPageState& page, const services::ExplorerMempoolSummary& summary);
// The cache is kept, cut back or emptied by what the node says of its newest stored block.
void ApplyCacheValidation(ExplorerPageState& page, const ExplorerBlockCache::TipCheck& check,
                          const std::string& nodeHash, int chainHeight, const std::string& bestHash);
void ApplyHashLookup(ExplorerPageState& page, const services::ExplorerHashLookup& lookup, const std::string& hash);
// Shown unless the dialog was dismissed while it loaded.
void ApplyBlockDetail(ExplorerPageState& page, const services::ExplorerBlockDetailReply& reply);
void ApplyTransaction(ExplorerPageState& page, const nlohmann::json& tx);

// The glue; each asks the explorer's node and answers whether it asked.
bool fetchRecentBlock(ExplorerPageHost& host, int height);
void fetchMempoolInfo(ExplorerPageHost& host);
void validateRecentBlockCache(ExplorerPageHost& host, const WalletState& state);
void navigateToHash(ExplorerPageHost& host, const std::string& hash);
void fetchBlockDetail(ExplorerPageHost& host, int height);
void fetchTxDetail(ExplorerPageHost& host, const std::string& txid);

// The heights the list asks the node for this frame (the page, or the next older one when the
// page is complete); asks what is due. Called by the panel every frame.
void FetchMissingBlocks(ExplorerPageHost& host, const ExplorerPage& page);

}  // namespace zentara::ui
