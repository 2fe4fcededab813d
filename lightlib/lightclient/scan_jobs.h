#pragma once

// The work beside a sync: the per-block handler of a block-range download, the transparent
// address job and the full-transaction job. Each job owns what it needs.

#include <atomic>
#include <cstdint>
#include <deque>
#include <future>
#include <exception>
#include <map>
#include <mutex>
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

// The worker threads of one sync attempt: clamp(hardware threads, 2, 8).
std::size_t sync_pool_size();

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
    // A fault met on a pool thread, raised again on the sync's own thread.
    std::mutex fault_mutex;
    std::exception_ptr fault;
};

// The per-block work of one download. Blocks are trial-decrypted ahead on the pool, up to
// `window` of them, while earlier ones are scanned into the wallet in chain order; the scan of
// the last few waits for `finish`, once the download has returned.
class BlockScanner {
public:
    BlockScanner(std::shared_ptr<WalletCell> wallet, grpcconnector::SubmitJob pool,
                 std::shared_ptr<AttemptState> attempt, std::shared_ptr<PassState> pass, std::size_t window);

    // The download's consumer, once per block in stream order.
    void add(std::vector<std::uint8_t> bytes, std::uint64_t height);
    void finish();
    grpcconnector::BlockHandler handler(const std::shared_ptr<BlockScanner>& self);

private:
    struct Pending {
        std::uint64_t height = 0;
        std::size_t size = 0;
        std::shared_future<std::shared_ptr<const lightwallet::PreparedBlock>> prepared;
    };
    bool stopped() const;
    void scan_front();
    void scan_next();

    std::shared_ptr<WalletCell> wallet_;
    grpcconnector::SubmitJob pool_;
    std::shared_ptr<AttemptState> attempt_;
    std::shared_ptr<PassState> pass_;
    std::size_t window_;
    std::deque<Pending> pending_;  // the consumer's, then (after the download) the sync's
    std::atomic<bool> faulted_{false};
};

std::function<void()> fetch_address_txids_worker(const LightClientConfig& config, std::string address,
                                                 std::uint64_t start, std::uint64_t end,
                                                 std::shared_ptr<PassState> pass, std::shared_ptr<WalletCell> wallet,
                                                 grpcconnector::Sender<Completion> results);

std::function<void()> fetch_full_txs_worker(const LightClientConfig& config, lightwallet::TxId txid,
                                            std::int32_t height, std::shared_ptr<WalletCell> wallet,
                                            grpcconnector::Sender<Completion> results);

}  // namespace lightclient
