#pragma once

// The work beside a sync: the per-block handler of a block-range download, the transparent
// address job and the full-transaction job. Each job owns what it needs.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

#include "lightlib/grpcconnector/channel.h"
#include "lightlib/grpcconnector/fetch.h"
#include "lightlib/grpcconnector/scan_completions.h"
#include "lightlib/lightclient/client.h"

namespace lightclient {

// Shared by one attempt's passes.
struct AttemptState {
    std::atomic<std::uint64_t> downloaded_bytes{0};
    std::shared_mutex decoys_mutex;
    std::vector<std::pair<lightwallet::TxId, std::int32_t>> decoy_txids;
};

// New for every pass.
struct PassState {
    std::shared_mutex times_mutex;
    std::map<std::uint64_t, std::uint32_t> block_time_by_height;
    // The height a chain mismatch was reported at, 0 for none.
    std::atomic<std::int32_t> invalid_height{0};
    // The first block the wallet could not decode, 0 for none.
    std::atomic<std::uint64_t> unscannable_height{0};
};

grpcconnector::BlockHandler scan_block_callback(std::shared_ptr<WalletCell> wallet,
                                                grpcconnector::SubmitJob pool,
                                                std::shared_ptr<AttemptState> attempt,
                                                std::shared_ptr<PassState> pass);

std::function<void()> fetch_address_txids_worker(const LightClientConfig& config, std::string address,
                                                 std::uint64_t start, std::uint64_t end,
                                                 std::shared_ptr<PassState> pass, std::shared_ptr<WalletCell> wallet,
                                                 grpcconnector::Sender<Completion> results);

std::function<void()> fetch_full_txs_worker(const LightClientConfig& config, lightwallet::TxId txid,
                                            std::int32_t height, std::shared_ptr<WalletCell> wallet,
                                            grpcconnector::Sender<Completion> results);

}  // namespace lightclient
