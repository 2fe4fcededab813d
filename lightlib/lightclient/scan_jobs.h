#pragma once

// The work beside a sync: the per-block handler of a block-range download, the transparent
// address job and the full-transaction job. Each job owns what it needs.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <exception>
#include <map>
#include <mutex>
#include <memory>
#include <set>
#include <shared_mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "lightlib/grpcconnector/channel.h"
#include "lightlib/grpcconnector/connection.h"
#include "lightlib/grpcconnector/fetch.h"
#include "lightlib/grpcconnector/scan_completions.h"
#include "lightlib/lightclient/client.h"

namespace lightclient {

// The worker threads of one sync attempt: one a hardware thread, at least two.
std::size_t sync_pool_size();

// A SyncTimes filled in from several threads: nanoseconds.
struct SyncClock {
    std::atomic<std::uint64_t> download{0};
    std::atomic<std::uint64_t> trial_decryption{0};
    std::atomic<std::uint64_t> tree{0};
    std::atomic<std::uint64_t> witnesses{0};
    std::atomic<std::uint64_t> wallet{0};
    std::atomic<std::uint64_t> waiting{0};
    std::atomic<std::uint64_t> transparent{0};
    std::atomic<std::uint64_t> transactions{0};
    std::atomic<std::uint64_t> blocks{0};
    std::atomic<std::uint64_t> batches{0};

    static void add(std::atomic<std::uint64_t>& to, std::chrono::steady_clock::duration d) {
        to.fetch_add(static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count()));
    }
    SyncTimes times(std::size_t threads) const;
};

// Shared by one attempt's passes.
struct AttemptState {
    std::atomic<std::uint64_t> downloaded_bytes{0};
    SyncClock clock;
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

// The blocks of one download into the wallet. Each block is decoded and trial-decrypted on the
// pool as it arrives; a thread of the scanner's own takes the prepared blocks in chain order,
// many at once, into the wallet, whose tree and witnesses then cost one pass per batch instead of
// one per block. The download waits while `window` blocks are ahead of the scan.
class BlockScanner {
public:
    struct Limits {
        // Blocks scanned together while more are coming.
        std::size_t batch = 2000;
        // Blocks received and not yet scanned.
        std::size_t window = 4000;
        // How long prepared blocks wait for their batch to fill before they are scanned anyway
        // (a slow server's blocks still show as they come).
        std::chrono::milliseconds linger{250};
    };

    // `pool` prepares the blocks; `urgent` takes the scan's own parallel work, which goes
    // before the blocks queued for preparing.
    BlockScanner(std::shared_ptr<WalletCell> wallet, grpcconnector::SubmitJob pool, grpcconnector::SubmitJob urgent,
                 std::shared_ptr<AttemptState> attempt, std::shared_ptr<PassState> pass, Limits limits);
    BlockScanner(std::shared_ptr<WalletCell> wallet, grpcconnector::SubmitJob pool, grpcconnector::SubmitJob urgent,
                 std::shared_ptr<AttemptState> attempt, std::shared_ptr<PassState> pass)
        : BlockScanner(std::move(wallet), std::move(pool), std::move(urgent), std::move(attempt), std::move(pass),
                       Limits{}) {}
    // What was added and not scanned is left.
    ~BlockScanner();
    BlockScanner(const BlockScanner&) = delete;
    BlockScanner& operator=(const BlockScanner&) = delete;

    // The download's consumer, once per block in stream order.
    void add(std::vector<std::uint8_t> bytes, std::uint64_t height);
    void add(grpcconnector::CompactBlock block, std::size_t size);
    // Scans every block added (unless the scan stopped), then returns.
    void finish();
    grpcconnector::BlockHandler handler(const std::shared_ptr<BlockScanner>& self);
    grpcconnector::CompactBlockHandler decoded_handler(const std::shared_ptr<BlockScanner>& self);

private:
    struct Queue;
    struct Slot;
    bool stopped() const;
    std::shared_ptr<Slot> enqueue(std::uint64_t height, std::size_t size);
    using Preparer = std::function<std::shared_ptr<const lightwallet::PreparedBlock>(const lightwallet::LightWallet&)>;
    void prepare(std::shared_ptr<Slot> slot, Preparer make);
    void run();
    void scan(const std::vector<std::shared_ptr<Slot>>& batch);

    std::shared_ptr<WalletCell> wallet_;
    grpcconnector::SubmitJob pool_;
    grpcconnector::SubmitJob urgent_;
    std::shared_ptr<AttemptState> attempt_;
    std::shared_ptr<PassState> pass_;
    Limits limits_;
    std::shared_ptr<Queue> queue_;
    std::atomic<bool> faulted_{false};
    std::thread thread_;
};

// Server faults that come again at every sync (a transaction answered wrongly, a tip never
// delivered) are logged the first time only, for the client's life.
class RepeatedFaults {
public:
    // True the first time `what` is noted.
    bool first(const std::string& what);

private:
    std::mutex mutex_;
    std::set<std::string> seen_;
};

std::function<void()> fetch_address_txids_worker(const LightClientConfig& config, std::string address,
                                                 std::uint64_t start, std::uint64_t end,
                                                 std::shared_ptr<PassState> pass, std::shared_ptr<WalletCell> wallet,
                                                 grpcconnector::Sender<Completion> results);

// Over `connection` when there is one (a sync's transactions share a few), else over one of
// its own. A wrong answer is logged once per transaction and kind of answer (`faults`).
std::function<void()> fetch_full_txs_worker(const LightClientConfig& config, lightwallet::TxId txid,
                                            std::int32_t height, std::shared_ptr<WalletCell> wallet,
                                            grpcconnector::Sender<Completion> results,
                                            std::shared_ptr<RepeatedFaults> faults,
                                            std::shared_ptr<grpcconnector::Client> connection = nullptr);

}  // namespace lightclient
