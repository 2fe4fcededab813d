/*
 * Scans downloaded blocks into the wallet in order while a pool prepares them in parallel. Each
 * block takes a slot in a shared queue as it arrives, pool jobs fill the slots in any order, and
 * one thread takes finished slots from the front in batches. A full queue holds the download back;
 * a chain mismatch, an unscannable block or an exception ends the work on both sides. finish()
 * scans what is queued, while destruction gives it up. Separate workers fetch address histories
 * and full transactions and report through a sender.
 */
#include "lightlib/lightclient/scan_jobs.h"

#include <algorithm>
#include <condition_variable>
#include <optional>
#include <thread>

#include "lightlib/grpcconnector/messages.h"
#include "lightlib/grpcconnector/unary.h"
#include "lightlib/lightclient/log_file.h"
#include "sapling/transaction/transaction.h"

namespace lightclient {

// Keeps a block's place in the queue while its preparation runs. The job fills `prepared` or
// `fault` before setting `ready` under the mutex, and nothing writes to the slot afterwards, which
// is why scan() can read it without the lock.
struct BlockScanner::Slot {
    std::uint64_t height = 0;
    std::size_t size = 0;
    // Set once, under the queue's mutex, by the job that prepares the block.
    bool ready = false;
    std::shared_ptr<const lightwallet::PreparedBlock> prepared;
    // An exception from the pool job, carried over to be rethrown on the scan thread.
    std::exception_ptr fault;
};

// What the download, the preparing jobs and the scan thread share.
struct BlockScanner::Queue {
    std::mutex mutex;
    // A block prepared, room made, the end announced or the scan stopped.
    std::condition_variable changed;
    // The download adds at the back and the scan thread removes from the front, so the order here
    // is the order in which blocks reach the wallet.
    std::deque<std::shared_ptr<Slot>> pending;
    // How many blocks at the front of `pending` are prepared.
    std::size_t ready = 0;
    // `finishing` means that no more blocks will come and the rest is still to be scanned;
    // `abandoned` means that the rest is left unscanned.
    bool finishing = false;
    bool abandoned = false;
    // No block prepared from now on will be scanned: the jobs still queued skip their work.
    std::atomic<bool> dropped{false};
};

BlockScanner::BlockScanner(std::shared_ptr<WalletCell> wallet, grpcconnector::SubmitJob pool,
                           grpcconnector::SubmitJob urgent, std::shared_ptr<AttemptState> attempt,
                           std::shared_ptr<PassState> pass, Limits limits)
    : wallet_(std::move(wallet)),
      pool_(std::move(pool)),
      urgent_(std::move(urgent)),
      attempt_(std::move(attempt)),
      pass_(std::move(pass)),
      limits_(limits),
      queue_(std::make_shared<Queue>()) {
    // A batch of 0 would count as full at once and keep the scan thread spinning on empty batches.
    // A window smaller than the batch, say 4 against 10, could never fill a batch, and each one
    // would wait out the full linger time.
    limits_.batch = std::max<std::size_t>(limits_.batch, 1);
    limits_.window = std::max(limits_.window, limits_.batch);
    // Started last, because run() uses the queue and the limits straight away.
    thread_ = std::thread([this] { run(); });
}

// The flag is set under the mutex, so the scan thread cannot miss it between testing its
// conditions and going to sleep. The thread is joined before the members it uses are destroyed.
BlockScanner::~BlockScanner() {
    {
        std::lock_guard lock(queue_->mutex);
        queue_->abandoned = true;
    }
    // Must follow `abandoned`. A job that sees this flag marks its slot ready with no block in it,
    // and run() tests `abandoned` before it counts on such a slot, so the null never reaches
    // scan().
    queue_->dropped = true;
    queue_->changed.notify_all();
    if (thread_.joinable()) thread_.join();
}

// The callback owns a share of the scanner, which therefore lives at least as long as the download
// can still call it.
grpcconnector::BlockHandler BlockScanner::handler(const std::shared_ptr<BlockScanner>& self) {
    return [self](std::vector<std::uint8_t> bytes, std::uint64_t height) { self->add(std::move(bytes), height); };
}

grpcconnector::CompactBlockHandler BlockScanner::decoded_handler(const std::shared_ptr<BlockScanner>& self) {
    return [self](grpcconnector::CompactBlock block, std::size_t size) { self->add(std::move(block), size); };
}

// Once the chain no longer matches, or a block could not be scanned, the rest of the download
// is of no use.
bool BlockScanner::stopped() const {
    return pass_->invalid_height.load() > 0 || pass_->unscannable_height.load() != 0 || faulted_.load();
}

// Blocks the downloading thread until there is room. The slot is queued before its preparation
// starts, which fixes its position however long the job takes. A null result means that scanning
// is over and the block is to be dropped.
std::shared_ptr<BlockScanner::Slot> BlockScanner::enqueue(std::uint64_t height, std::size_t size) {
    auto slot = std::make_shared<Slot>();
    slot->height = height;
    slot->size = size;
    std::unique_lock lock(queue_->mutex);
    // The stop conditions belong in this test: once the scan thread has ended nobody makes room
    // any more, and a download waiting for room alone would never return.
    queue_->changed.wait(lock, [&] { return queue_->pending.size() < limits_.window || stopped() || queue_->abandoned; });
    if (stopped() || queue_->abandoned) return nullptr;
    queue_->pending.push_back(slot);
    return slot;
}

void BlockScanner::prepare(std::shared_ptr<Slot> slot, Preparer make) {
    // Captures the shared parts and not `this`, since a job may still be waiting in the pool after
    // the scanner is gone.
    pool_([wallet = wallet_, queue = queue_, attempt = attempt_, slot = std::move(slot), make = std::move(make)] {
        const auto start = std::chrono::steady_clock::now();
        std::shared_ptr<const lightwallet::PreparedBlock> prepared;
        std::exception_ptr fault;
        try {
            // The read guard is a temporary that lives to the end of this statement, so the wallet
            // stays held for as long as `make` works on it.
            if (!queue->dropped) prepared = make(*wallet->read());
        } catch (...) {
            fault = std::current_exception();
        }
        SyncClock::add(attempt->clock.trial_decryption, std::chrono::steady_clock::now() - start);
        {
            std::lock_guard lock(queue->mutex);
            slot->prepared = std::move(prepared);
            slot->fault = fault;
            // Set even when the job failed or skipped its work: the scan thread counts ready slots
            // from the front, and one that never became ready would hold up everything behind it.
            slot->ready = true;
        }
        queue->changed.notify_all();
    });
}

void BlockScanner::add(std::vector<std::uint8_t> bytes, std::uint64_t height) {
    auto slot = enqueue(height, bytes.size());
    if (!slot) return;
    prepare(std::move(slot), [bytes = std::move(bytes)](const lightwallet::LightWallet& wallet) {
        return wallet.prepare_block(bytes, grpcconnector::SubmitJob{});
    });
}

void BlockScanner::add(grpcconnector::CompactBlock block, std::size_t size) {
    auto slot = enqueue(block.height, size);
    if (!slot) return;
    // `mutable` lets the block be moved out of the closure instead of copied, so this preparer can
    // be run once only.
    prepare(std::move(slot), [block = std::move(block)](const lightwallet::LightWallet& wallet) mutable {
        return wallet.prepare_block(std::move(block), grpcconnector::SubmitJob{});
    });
}

// To be called after the last add(). Returns when the queued blocks are scanned or the scan has
// stopped; the destructor then finds nothing left to join.
void BlockScanner::finish() {
    {
        std::lock_guard lock(queue_->mutex);
        queue_->finishing = true;
    }
    queue_->changed.notify_all();
    if (thread_.joinable()) thread_.join();
}

// Gathers a batch under the lock, then scans it without the lock so that downloading and preparing
// go on meanwhile. With a batch of 10 and a linger of 50 ms, 12 ready blocks give a batch of 10
// and leave 2 behind, while 3 ready blocks are scanned as a short batch once the 50 ms have
// passed.
void BlockScanner::run() {
    auto& q = *queue_;
    for (;;) {
        std::vector<std::shared_ptr<Slot>> batch;
        const auto idle = std::chrono::steady_clock::now();
        {
            std::unique_lock lock(q.mutex);
            // Since when the front block has been waiting for its batch to fill.
            auto first_ready = std::chrono::steady_clock::time_point::max();
            for (;;) {
                while (q.ready < q.pending.size() && q.pending[q.ready]->ready) ++q.ready;
                // Tested before the batch size, so that after a stop even blocks that are ready
                // stay unscanned. Setting `dropped` spares the pool the work on what is still
                // queued.
                if (q.abandoned || stopped() || (q.finishing && q.pending.empty())) {
                    q.dropped = true;
                    return;
                }
                // After finish() the remainder goes as soon as all of it is ready, without waiting
                // for a full batch that can no longer come.
                if (q.ready >= limits_.batch || (q.finishing && q.ready == q.pending.size())) break;
                // With nothing ready at the front there is no block to be late for: the linger
                // time is reset and the wait has no limit. Blocks that are ready further back do
                // not count until the front one is.
                if (q.ready == 0) {
                    first_ready = std::chrono::steady_clock::time_point::max();
                    q.changed.wait(lock);
                    continue;
                }
                if (first_ready == std::chrono::steady_clock::time_point::max()) {
                    first_ready = std::chrono::steady_clock::now();
                }
                // The deadline is counted from the first ready block and not from this wait, so
                // that a steady trickle of notifications cannot push it back for ever.
                if (q.changed.wait_until(lock, first_ready + limits_.linger) == std::cv_status::timeout) break;
            }
            const std::size_t n = std::min(q.ready, limits_.batch);
            batch.assign(q.pending.begin(), q.pending.begin() + static_cast<std::ptrdiff_t>(n));
            q.pending.erase(q.pending.begin(), q.pending.begin() + static_cast<std::ptrdiff_t>(n));
            // Keeps the count in step with the shortened queue: 12 ready less a batch of 10 leaves
            // 2, which are now at the front.
            q.ready -= n;
        }
        // The removed slots make room, for which the download may be waiting in enqueue().
        q.changed.notify_all();
        SyncClock::add(attempt_->clock.waiting, std::chrono::steady_clock::now() - idle);
        try {
            scan(batch);
        } catch (...) {
            std::lock_guard lock(pass_->fault_mutex);
            // Keeps the first exception of the pass; later ones do not overwrite it. `faulted_`
            // then makes stopped() true, and the loop ends on its next turn.
            if (!pass_->fault) pass_->fault = std::current_exception();
            faulted_ = true;
        }
        // The stop flags are not part of the queue, so a download waiting for room has to be woken
        // to look at them.
        if (stopped()) q.changed.notify_all();
    }
}

// Scans the blocks in front of the first one whose preparation failed. If the third of five
// failed, the first two are still scanned and counted, and the exception is thrown at the end for
// run() to record.
void BlockScanner::scan(const std::vector<std::shared_ptr<Slot>>& batch) {
    std::vector<const lightwallet::PreparedBlock*> blocks;
    std::exception_ptr fault;
    for (const auto& slot : batch) {
        if (slot->fault) {
            fault = slot->fault;
            break;
        }
        blocks.push_back(slot->prepared.get());
    }
    {
        // The address worker looks up these times under the same mutex to date its transactions; a
        // height that is missing there makes it skip the transaction.
        std::unique_lock lock(pass_->times_mutex);
        for (const auto* prepared : blocks) {
            if (prepared->block) pass_->block_time_by_height[prepared->block->height] = prepared->block->time;
        }
    }
    lightwallet::BlocksScan result;
    const auto start = std::chrono::steady_clock::now();
    {
        auto w = wallet_->read();
        result = w.mut().scan_prepared_blocks(blocks, urgent_);
    }
    auto& clock = attempt_->clock;
    SyncClock::add(clock.tree, result.tree);
    SyncClock::add(clock.witnesses, result.witnesses);
    // Whatever the tree and the witnesses did not take is booked as wallet time: of 100 ms in all,
    // with 60 for the tree and 30 for the witnesses, 10 remain.
    SyncClock::add(clock.wallet, std::chrono::steady_clock::now() - start - result.tree - result.witnesses);
    clock.blocks.fetch_add(result.scanned);
    clock.batches.fetch_add(1);
    if (!result.touched.empty()) {
        std::unique_lock lock(attempt_->decoys_mutex);
        // The result groups ids by height, while the shared list holds one pair of id and height
        // for each transaction.
        for (const auto& [height, txids] : result.touched) {
            for (const auto& txid : txids) attempt_->decoy_txids.emplace_back(txid, height);
        }
    }
    std::uint64_t bytes = 0;
    // `blocks` is an unbroken run from the front of `batch`, so the count of scanned blocks is
    // also the index of the one where the scan stopped.
    for (std::size_t i = 0; i < result.scanned; ++i) bytes += batch[i]->size;
    if (result.stop) {
        const auto& at = *batch[result.scanned];
        // A stop of zero or less marks a block that could not be scanned, and its own height is
        // recorded unless an earlier one already stands. A positive stop is the height at which
        // the chain no longer matches. With 4 blocks scanned and a stop of 1200, the sizes of 5
        // blocks are counted and 1200 is stored.
        if (*result.stop <= 0) {
            std::uint64_t none = 0;
            pass_->unscannable_height.compare_exchange_strong(none, at.height);
        } else {
            bytes += at.size;
            pass_->invalid_height.store(*result.stop);
        }
    }
    attempt_->downloaded_bytes.fetch_add(bytes);
    // If the scan stopped by itself, that was at a block before the failed one and already ends
    // the pass, so the later exception is not raised on top.
    if (fault && !result.stop) std::rethrow_exception(fault);
}

// Returns a job that owns what it needs and can run on another thread. A transaction that cannot
// be read, dated or scanned is logged and skipped without failing the fetch; the completion sent
// at the end carries an error only when the request itself failed.
std::function<void()> fetch_address_txids_worker(const LightClientConfig& config, std::string address,
                                                 std::uint64_t start, std::uint64_t end,
                                                 std::shared_ptr<PassState> pass, std::shared_ptr<WalletCell> wallet,
                                                 grpcconnector::Sender<Completion> results) {
    return [server = config.server, no_cert = config.no_cert_verification, address = std::move(address), start, end,
            pass = std::move(pass), wallet = std::move(wallet), results = std::move(results)] {
        auto handler = [&](std::vector<std::uint8_t> bytes, std::uint64_t height) {
            auto tx = sapling::Transaction::fromBytes(bytes);
            if (!tx) {
                log_error("Error reading transaction: Failed to read transaction: " + tx.error().message);
                return;
            }
            std::optional<std::uint32_t> time;
            {
                std::shared_lock lock(pass->times_mutex);
                const auto found = pass->block_time_by_height.find(height);
                if (found != pass->block_time_by_height.end()) time = found->second;
            }
            // The time comes from blocks scanned in this pass, so a transaction is dated only if
            // its block was scanned before this reply arrived.
            if (!time) {
                log_error("Error processing transaction: No datetime for height: " + std::to_string(height));
                return;
            }
            try {
                auto w = wallet->read();
                w.mut().scan_full_tx(tx.value(), static_cast<std::int32_t>(height), *time);
            } catch (const std::exception& e) {
                log_error("Error processing transaction: " + std::string(e.what()));
            }
        };
        auto result = grpcconnector::get_address_txids(server, address, start, end, no_cert, handler);
        Completion completion;
        if (grpcconnector::is_error(result)) completion = grpcconnector::error_text(result);
        if (!results.send(completion)) {
            log_error("Failed to send data for address: " + address + ": SendError(..)");
        } else {
            log_info("Successfully sent data for address: " + address);
        }
    };
}

// The insertion succeeds only for a text not seen before, so the first call with it returns true
// and later ones false. The mutex is there because several workers may share the set.
bool RepeatedFaults::first(const std::string& what) {
    std::lock_guard lock(mutex_);
    return seen_.insert(what).second;
}

// Every way out below sends one completion before it returns, and a new early return has to do the
// same, or the sync would go on waiting for this transaction. An empty completion lets the sync
// carry on; a text reports a failure.
std::function<void()> fetch_full_txs_worker(const LightClientConfig& config, lightwallet::TxId txid,
                                            std::int32_t height, std::shared_ptr<WalletCell> wallet,
                                            grpcconnector::Sender<Completion> results,
                                            std::shared_ptr<RepeatedFaults> faults,
                                            std::shared_ptr<grpcconnector::Client> connection) {
    return [server = config.server, no_cert = config.no_cert_verification, txid, height, wallet = std::move(wallet),
            results = std::move(results), faults = std::move(faults), connection = std::move(connection)] {
        const auto log_once = [&](const char* kind, const std::string& text) {
            // The key joins the id and the kind of fault, so one transaction can be logged once as
            // "empty" and once as "other", but not twice as either.
            if (faults->first(lightwallet::txid_text(txid) + " " + kind)) log_error(text);
        };
        // Uses the connection handed in when there is one, and otherwise goes by the server
        // address.
        auto fetched = connection ? grpcconnector::get_transaction(*connection, txid)
                                  : grpcconnector::get_transaction(server, txid, no_cert);
        if (grpcconnector::is_error(fetched)) {
            results.send(grpcconnector::error_text(fetched));
            return;
        }
        const auto& bytes = std::get<grpcconnector::Bytes>(fetched);
        // A reply that is not the transaction asked for is the server's fault: nothing of it is
        // scanned, and the transaction stays unread (the list says so), to be asked for again at
        // the next sync. The sync itself goes on: its blocks are right whatever this reply was.
        const auto not_the_one = [&](const char* kind, const std::string& what) {
            log_once(kind, "The server sent " + what + " for transaction " + lightwallet::txid_text(txid) +
                               "; it stays unread until the server sends it");
            results.send(std::nullopt);
        };
        if (bytes.empty()) {
            not_the_one("empty", "no transaction");
            return;
        }
        auto tx = sapling::Transaction::fromBytes(bytes);
        if (!tx) {
            // The waiting sync is released all the same; one unreadable reply fails the fetch.
            const auto text = "Failed to read transaction " + lightwallet::txid_text(txid) + ": " + tx.error().message;
            log_once("unreadable", text);
            results.send(text);
            return;
        }
        // The id is computed from the bytes received, so a valid transaction other than the one
        // asked for is caught before it touches the wallet.
        if (const auto sent = tx.value().txid(); sent != txid) {
            not_the_one("other", "transaction " + lightwallet::txid_text(sent));
            return;
        }
        try {
            auto w = wallet->read();
            w.mut().scan_full_tx(tx.value(), height, 0);
        } catch (const std::exception& e) {
            results.send(std::string(e.what()));
            return;
        }
        results.send(std::nullopt);
    };
}

// The counters are read one after another, so the figures agree with each other only once the work
// has ended. Preparation time is summed over the pool's jobs and can exceed the time that passed:
// four jobs of 10 ms side by side count as 40 ms.
SyncTimes SyncClock::times(std::size_t threads) const {
    const auto ns = [](const std::atomic<std::uint64_t>& value) {
        return std::chrono::nanoseconds(static_cast<std::int64_t>(value.load()));
    };
    SyncTimes out;
    out.download = ns(download);
    out.trial_decryption = ns(trial_decryption);
    out.tree = ns(tree);
    out.witnesses = ns(witnesses);
    out.wallet = ns(wallet);
    out.waiting = ns(waiting);
    out.transparent = ns(transparent);
    out.transactions = ns(transactions);
    out.blocks = blocks.load();
    out.batches = batches.load();
    out.threads = threads;
    return out;
}

// The library may answer 0 when it cannot tell the number of cores. The limits turn 0 or 1 into 2,
// leave 8 as it is and cut 128 down to 64.
std::size_t sync_pool_size() {
    const std::size_t n = std::thread::hardware_concurrency();
    return std::clamp<std::size_t>(n, 2, 64);
}

}  // namespace lightclient
