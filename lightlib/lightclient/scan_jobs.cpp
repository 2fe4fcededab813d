#include "lightlib/lightclient/scan_jobs.h"

#include <algorithm>
#include <thread>

#include "lightlib/grpcconnector/messages.h"
#include "lightlib/grpcconnector/unary.h"
#include "lightlib/lightclient/log_file.h"
#include "sapling/transaction/transaction.h"

namespace lightclient {

BlockScanner::BlockScanner(std::shared_ptr<WalletCell> wallet, grpcconnector::SubmitJob pool,
                           std::shared_ptr<AttemptState> attempt, std::shared_ptr<PassState> pass,
                           std::size_t window)
    : wallet_(std::move(wallet)),
      pool_(std::move(pool)),
      attempt_(std::move(attempt)),
      pass_(std::move(pass)),
      window_(std::max<std::size_t>(window, 1)) {}

grpcconnector::BlockHandler BlockScanner::handler(const std::shared_ptr<BlockScanner>& self) {
    return [self](std::vector<std::uint8_t> bytes, std::uint64_t height) { self->add(std::move(bytes), height); };
}

// Once the chain no longer matches, or a block could not be scanned, the rest of the download
// is of no use.
bool BlockScanner::stopped() const {
    return pass_->invalid_height.load() > 0 || pass_->unscannable_height.load() != 0 || faulted_.load();
}

void BlockScanner::add(std::vector<std::uint8_t> bytes, std::uint64_t height) {
    if (stopped()) return;
    auto promise = std::make_shared<std::promise<std::shared_ptr<const lightwallet::PreparedBlock>>>();
    pending_.push_back(Pending{height, bytes.size(), promise->get_future().share()});
    // One block per job: the blocks in the window are decrypted side by side.
    pool_([wallet = wallet_, promise, bytes = std::move(bytes)] {
        std::shared_ptr<const lightwallet::PreparedBlock> prepared;
        try {
            auto w = wallet->read();
            prepared = w->prepare_block(bytes, grpcconnector::SubmitJob{});
        } catch (...) {
            promise->set_exception(std::current_exception());
            return;
        }
        promise->set_value(std::move(prepared));
    });
    while (pending_.size() > window_ && !stopped()) scan_front();
}

void BlockScanner::finish() {
    while (!pending_.empty() && !stopped()) scan_front();
    pending_.clear();
}

void BlockScanner::scan_front() {
    try {
        scan_next();
    } catch (...) {
        std::lock_guard lock(pass_->fault_mutex);
        if (!pass_->fault) pass_->fault = std::current_exception();
        faulted_ = true;
    }
}

void BlockScanner::scan_next() {
    const Pending next = pending_.front();
    pending_.pop_front();
    // Waited for without the wallet's lock: the job needs it for reading.
    const auto prepared = next.prepared.get();
    if (prepared->block) {
        std::unique_lock lock(pass_->times_mutex);
        pass_->block_time_by_height[prepared->block->height] = prepared->block->time;
    }
    lightwallet::ScanResult result;
    {
        auto w = wallet_->read();
        result = w.mut().scan_prepared_block(*prepared, pool_);
    }
    if (const auto* txids = std::get_if<std::vector<lightwallet::TxId>>(&result)) {
        if (!txids->empty()) {
            std::unique_lock lock(attempt_->decoys_mutex);
            for (const auto& txid : *txids) attempt_->decoy_txids.emplace_back(txid, static_cast<std::int32_t>(next.height));
        }
    } else {
        const auto invalid = std::get<std::int32_t>(result);
        if (invalid <= 0) {
            std::uint64_t none = 0;
            pass_->unscannable_height.compare_exchange_strong(none, next.height);
            return;
        }
        pass_->invalid_height.store(invalid);
    }
    attempt_->downloaded_bytes.fetch_add(next.size);
}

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

std::function<void()> fetch_full_txs_worker(const LightClientConfig& config, lightwallet::TxId txid,
                                            std::int32_t height, std::shared_ptr<WalletCell> wallet,
                                            grpcconnector::Sender<Completion> results) {
    return [server = config.server, no_cert = config.no_cert_verification, txid, height, wallet = std::move(wallet),
            results = std::move(results)] {
        auto fetched = grpcconnector::get_transaction(server, txid, no_cert);
        if (grpcconnector::is_error(fetched)) {
            results.send(grpcconnector::error_text(fetched));
            return;
        }
        auto tx = sapling::Transaction::fromBytes(std::get<grpcconnector::Bytes>(fetched));
        if (!tx) {
            // The waiting sync is released all the same; one unreadable reply fails the fetch.
            results.send("Failed to read transaction " + lightwallet::txid_text(txid) + ": " + tx.error().message);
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

std::size_t sync_pool_size() {
    const std::size_t n = std::thread::hardware_concurrency();
    return std::clamp<std::size_t>(n, 2, 8);
}

}  // namespace lightclient
