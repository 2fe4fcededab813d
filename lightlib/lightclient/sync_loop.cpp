#include <algorithm>
#include <cstdio>
#include <thread>

#include "lightlib/grpcconnector/unary.h"
#include "lightlib/lightclient/client.h"
#include "lightlib/lightclient/log_file.h"
#include "lightlib/lightclient/scan_jobs.h"
#include "lightlib/grpcconnector/worker_pool.h"

namespace lightclient {
namespace {

constexpr std::uint64_t kSyncBatchBlocks = 25000;
constexpr std::uint64_t kReorgLimit = 100;
constexpr int kAttempts = 6;
constexpr std::size_t kTransactionConnections = 4;

double seconds(std::chrono::nanoseconds d) { return std::chrono::duration<double>(d).count(); }

std::string fixed2(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string times_text(const SyncTimes& t) {
    return "download " + fixed2(seconds(t.download)) + " s, decoding and trial decryption " +
           fixed2(seconds(t.trial_decryption)) + " s over " + std::to_string(t.threads) + " threads, tree " +
           fixed2(seconds(t.tree)) + " s, witnesses " + fixed2(seconds(t.witnesses)) + " s, wallet " +
           fixed2(seconds(t.wallet)) + " s, waiting for blocks " + fixed2(seconds(t.waiting)) +
           " s, transparent addresses " + fixed2(seconds(t.transparent)) + " s, transactions " +
           fixed2(seconds(t.transactions)) + " s (" + std::to_string(t.blocks) + " blocks in " +
           std::to_string(t.batches) + " batches)";
}

// Waits for one result per job; the first error ends the wait.
std::optional<std::string> wait_for_jobs(grpcconnector::Receiver<Completion>& receiver, std::uint64_t count) {
    auto result = wait_for_scan_completions(receiver, count);
    if (grpcconnector::is_error(result)) return grpcconnector::error_text(result);
    return std::nullopt;
}

}  // namespace

std::variant<Json, std::string> LightClient::sync(bool show_progress) {
    if (!connected_.load()) {
        // Opened without its server: until the server first answers there is nothing to try
        // again within this call; the caller asks again at its own pace.
        std::lock_guard sync(sync_lock_);
        if (!connected_.load()) {
            if (auto error = connect()) return *error;
        }
    }
    for (int attempt = 0;; ++attempt) {
        auto result = sync_attempt(show_progress, attempt);
        if (std::holds_alternative<Json>(result) || attempt == kAttempts - 1) return result;
        std::this_thread::sleep_for(retry_pause_.unit * (2 << attempt));
    }
}

std::variant<Json, std::string> LightClient::sync_attempt(bool show_progress, int attempt) {
    std::lock_guard sync(sync_lock_);
    std::uint64_t ours = static_cast<std::uint64_t>(static_cast<std::int64_t>(last_scanned_height()));
    const auto tip = grpcconnector::get_latest_block(config_.server, config_.no_cert_verification);
    if (grpcconnector::is_error(tip)) {
        note_server_reply(&grpcconnector::error_text(tip));
        return grpcconnector::error_text(tip);
    }
    note_server_reply(nullptr);
    const std::uint64_t latest = std::get<grpcconnector::BlockId>(tip).height;
    if (latest < ours) {
        const auto text = "Server's latest block(" + std::to_string(latest) + ") is behind ours(" + std::to_string(ours) + ")";
        log_warn(text);
        return text;
    }
    log_info("Latest block is " + std::to_string(latest));
    std::uint64_t end = std::min(ours + kSyncBatchBlocks, latest);
    if (ours == latest) {
        log_info("Nothing to sync, returning");
        {
            // A tip the last sync was named and not given is no longer above the wallet.
            std::unique_lock lock(status_mutex_);
            if (!status_.is_syncing && status_.synced_blocks < status_.total_blocks) {
                status_ = WalletStatus{false, latest, latest};
            }
        }
        // An attempt cut short after its blocks may have left transactions unread: their memos
        // and outgoing parts come now, or the sync is not a success. (One the server answers
        // with another transaction, or none, stays unread, as the list says.)
        bool unread = false;
        {
            auto wallet = wallet_->read();
            auto txs = wallet->txs().read();
            unread = std::any_of(txs->begin(), txs->end(), [](const auto& entry) { return !entry.second.full_tx_scanned; });
        }
        if (unread) {
            grpcconnector::WorkerPool pool(sync_pool_size());
            AttemptState state;
            if (auto error = fetch_transactions(pool, state)) return *error;
        }
        return Json{{"result", "success"}};
    }
    auto set_status = [this](bool syncing, std::uint64_t synced, std::uint64_t total) {
        std::unique_lock lock(status_mutex_);
        status_ = WalletStatus{syncing, total, synced};
    };
    set_status(true, ours, latest);

    auto state = std::make_shared<AttemptState>();
    const auto keep_times = [this, &state] {
        const auto times = state->clock.times(sync_pool_size());
        std::unique_lock lock(status_mutex_);
        sync_times_ = times;
    };
    std::uint64_t reorg_total = 0;
    // The height the previous pass rolled back from, when it rolled back.
    std::int32_t previous_mismatch = 0;
    // Where the server's blocks ended below the tip it named.
    std::optional<std::uint64_t> delivered_to;
    grpcconnector::WorkerPool pool(sync_pool_size(), grpcconnector::WorkerPool::Priority::Background);
    const auto submit = pool.submitter();

    for (int pass_number = 0;; ++pass_number) {
        auto pass = std::make_shared<PassState>();
        const std::uint64_t start = ours + 1;
        log_info("Start height is " + std::to_string(start));
        if (show_progress && latest - start > 100) {
            grpcconnector::print_out("Syncing " + std::to_string(start) + "/" + std::to_string(latest) + "\r");
        }
        set_status(true, start, latest);
        log_info("Fetching blocks " + std::to_string(start) + "-" + std::to_string(end));
        auto scanner = std::make_shared<BlockScanner>(wallet_, submit, pool.urgent_submitter(), state, pass);
        const auto download_start = std::chrono::steady_clock::now();
        auto fetched = grpcconnector::get_block_range(config_.server, start, end, config_.no_cert_verification,
                                                      scanner->decoded_handler(scanner));
        SyncClock::add(state->clock.download, std::chrono::steady_clock::now() - download_start);
        // What came before a failure is scanned all the same: the next attempt goes on from there.
        scanner->finish();
        keep_times();
        if (grpcconnector::is_error(fetched)) {
            note_server_reply(&grpcconnector::error_text(fetched));
            return grpcconnector::error_text(fetched);
        }
        {
            std::lock_guard lock(pass->fault_mutex);
            if (pass->fault) std::rethrow_exception(pass->fault);
        }

        if (const auto bad = pass->unscannable_height.load(); bad != 0) {
            // Rolling back would not help: the same block comes again on every pass.
            const auto text = "Error scanning block " + std::to_string(bad);
            log_error(text);
            return text;
        }
        const std::int32_t h = pass->invalid_height.load();
        if (h > 0 && h == previous_mismatch) {
            // The blocks below h came again and fit, and the one above them again does not: no
            // rollback can mend a server whose blocks do not follow each other, and walking
            // back over the same block a hundred times only costs the wallet its blocks.
            const auto text = "The server sent a block above height " + std::to_string(h) +
                              " that does not fit its own chain. Aborting.";
            log_error(text);
            return text;
        }
        if (h > 0) {
            previous_mismatch = h;
            {
                auto wallet = wallet_->read();
                reorg_total += wallet.mut().invalidate_block(h);
            }
            log_warn("Invalidated block at height " + std::to_string(h) + ". Total reorg is now " +
                     std::to_string(reorg_total));
        }
        if (reorg_total > kReorgLimit - 1) {
            log_error("Reorg has now exceeded " + std::to_string(kReorgLimit) + " blocks!");
            return "Reorg has exceeded " + std::to_string(kReorgLimit) + " blocks. Aborting.";
        }
        if (h > 0) {
            ours = static_cast<std::uint64_t>(h) - 1;
            end = std::min(ours + kSyncBatchBlocks, latest);
            log_warn("Reorg: reset scanning from " + std::to_string(ours) + " to " + std::to_string(end));
            continue;
        }
        reorg_total = 0;
        previous_mismatch = 0;
        // A stream that ended before the last block asked for, without a fault: the server named
        // a tip it does not deliver. What came is the wallet's; the blocks it did not send are
        // not counted as synced.
        const auto reached = static_cast<std::uint64_t>(static_cast<std::int64_t>(last_scanned_height()));
        if (reached < end) {
            delivered_to = reached;
            end = reached;
        }

        std::uint64_t t_start = start;
        if (pass_number == 0 && attempt > 0) t_start = start > kSyncBatchBlocks ? start - kSyncBatchBlocks : 0;
        std::vector<std::string> taddrs;
        {
            auto wallet = wallet_->read();
            taddrs = wallet->all_taddresses();
        }
        if (!taddrs.empty() && end >= t_start) {
            const auto transparent_start = std::chrono::steady_clock::now();
            auto [sender, receiver] = grpcconnector::make_channel<Completion>();
            for (const auto& address : taddrs) {
                pool.submit(fetch_address_txids_worker(config_, address, t_start, end, pass, wallet_, sender));
            }
            auto error = wait_for_jobs(receiver, taddrs.size());
            SyncClock::add(state->clock.transparent, std::chrono::steady_clock::now() - transparent_start);
            keep_times();
            if (error) return *error;
        }
        ours = end;
        if (ours >= latest || delivered_to) break;
        end = std::min(end + kSyncBatchBlocks, latest);
    }

    if (show_progress) grpcconnector::print_out("\n");
    const std::uint64_t synced = delivered_to.value_or(latest);
    log_info("Synced to " + std::to_string(synced) + ", Downloaded " +
             std::to_string(state->downloaded_bytes.load() / 1024) + " kB");
    if (delivered_to && repeated_faults_->first("tip " + std::to_string(latest) + " " + std::to_string(synced))) {
        log_warn("The server named block " + std::to_string(latest) + " as its tip but sent blocks only up to " +
                 std::to_string(synced) + ": the wallet is synced to " + std::to_string(synced));
    }
    set_status(false, synced, latest);

    if (auto error = fetch_transactions(pool, *state)) return *error;
    keep_times();
    log_info("Sync times: " + times_text(last_sync_times()));
    if (delivered_to) {
        return Json{{"result", "incomplete"},
                    {"latest_block", synced},
                    {"server_tip", latest},
                    {"downloaded_bytes", state->downloaded_bytes.load()}};
    }
    return Json{{"result", "success"}, {"latest_block", latest}, {"downloaded_bytes", state->downloaded_bytes.load()}};
}

// The full transactions of the wallet's own entries not yet read in full, and of the attempt's
// decoys (every transaction of a block that touched the wallet).
std::optional<std::string> LightClient::fetch_transactions(grpcconnector::WorkerPool& pool, AttemptState& state) {
    std::vector<std::pair<lightwallet::TxId, std::int32_t>> wanted;
    {
        auto wallet = wallet_->read();
        auto txs = wallet->txs().read();
        for (const auto& [txid, tx] : *txs) {
            if (!tx.full_tx_scanned) wanted.emplace_back(txid, tx.block);
        }
    }
    const std::size_t own_count = wanted.size();
    std::size_t decoy_count = 0;
    {
        std::shared_lock lock(state.decoys_mutex);
        decoy_count = state.decoy_txids.size();
        wanted.insert(wanted.end(), state.decoy_txids.begin(), state.decoy_txids.end());
    }
    log_info("Fetching " + std::to_string(own_count) + " new txids, total " + std::to_string(decoy_count) +
             " with decoy");
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    if (wanted.empty()) return std::nullopt;
    const auto start = std::chrono::steady_clock::now();
    // A busy wallet's restore fetches thousands: they share a few connections, calls side by
    // side on each, instead of a connection (and a TLS handshake) apiece. A connection that
    // cannot be made leaves its calls to connect on their own, and to say why they failed.
    std::vector<std::shared_ptr<grpcconnector::Client>> connections;
    for (std::size_t i = 0; i < std::min<std::size_t>(kTransactionConnections, wanted.size() / 8); ++i) {
        auto connected = grpcconnector::get_client(config_.server, config_.no_cert_verification);
        if (auto* client = std::get_if<std::unique_ptr<grpcconnector::Client>>(&connected)) {
            connections.push_back(std::move(*client));
        }
    }
    auto [sender, receiver] = grpcconnector::make_channel<Completion>();
    std::size_t next = 0;
    for (const auto& [txid, height] : wanted) {
        auto connection = connections.empty() ? nullptr : connections[next++ % connections.size()];
        pool.submit(
            fetch_full_txs_worker(config_, txid, height, wallet_, sender, repeated_faults_, std::move(connection)));
    }
    auto error = wait_for_jobs(receiver, wanted.size());
    SyncClock::add(state.clock.transactions, std::chrono::steady_clock::now() - start);
    if (error) return "Error fetching all txns for memos: " + *error;
    return std::nullopt;
}

std::variant<Json, std::string> LightClient::rescan(std::optional<std::uint64_t> from) {
    if (!connected_.load()) {
        // Clearing the blocks of a wallet whose server does not answer would leave it showing
        // nothing until the server is back.
        std::lock_guard sync(sync_lock_);
        if (!connected_.load()) {
            if (auto error = connect()) return *error;
        }
    }
    if (is_locked()) log_warn("Wallet is locked, new HD addresses won't be added!");
    log_info("Rescan starting");
    if (from) {
        clear_state_to(*from);
    } else {
        clear_state();
    }
    auto result = sync(true);
    if (auto error = save()) return *error;
    log_info("Rescan finished");
    return result;
}

void LightClient::clear_state() {
    std::uint64_t height = 0;
    {
        auto wallet = wallet_->read();
        const auto stored = wallet->stored_birthday();
        const auto computed = wallet->birthday();
        height = stored != 0 ? std::min(stored, computed) : computed;
        // A height that is the block of the wallet's first transaction starts from the state
        // after the block before it, so that block is scanned again and its notes are found.
        const bool anyTransaction = !wallet->txs().read()->empty();
        if (height > 0 && anyTransaction && height == wallet->lowest_tx_height()) --height;
    }
    clear_state_to(height);
}

void LightClient::clear_state_to(std::uint64_t height) {
    // No sync may come between: one that found the wallet without blocks would scan from the
    // activation height, and the starting block would then not be taken.
    std::lock_guard sync(sync_lock_);
    {
        auto wallet = wallet_->read();
        wallet.mut().clear_blocks();
    }
    set_wallet_initial_state(height);
    log_info("Cleared wallet state to height " + std::to_string(height));
}

SyncTimes LightClient::last_sync_times() const {
    std::shared_lock lock(status_mutex_);
    return sync_times_;
}

std::int32_t LightClient::last_scanned_height() const {
    auto wallet = wallet_->read();
    if (wallet->blocks().read()->empty()) {
        return static_cast<std::int32_t>(static_cast<std::int64_t>(activation_height_.load()) - 1);
    }
    return wallet->last_block_height();
}

}  // namespace lightclient
