#include "lightlib/lightclient/scan_jobs.h"

#include <thread>

#include "lightlib/grpcconnector/messages.h"
#include "lightlib/grpcconnector/unary.h"
#include "lightlib/lightclient/log_file.h"
#include "sapling/transaction/transaction.h"

namespace lightclient {

grpcconnector::BlockHandler scan_block_callback(std::shared_ptr<WalletCell> wallet, grpcconnector::SubmitJob pool,
                                                std::shared_ptr<AttemptState> attempt,
                                                std::shared_ptr<PassState> pass) {
    return [wallet = std::move(wallet), pool = std::move(pool), attempt = std::move(attempt),
            pass = std::move(pass)](std::vector<std::uint8_t> bytes, std::uint64_t height) {
        // Once the chain no longer matches, or a block could not be scanned, the rest of the
        // download is of no use.
        if (pass->invalid_height.load() > 0 || pass->unscannable_height.load() != 0) return;
        const auto decoded = grpcconnector::decode<grpcconnector::CompactBlock>(bytes);
        if (const auto* block = std::get_if<grpcconnector::CompactBlock>(&decoded)) {
            std::unique_lock lock(pass->times_mutex);
            pass->block_time_by_height[block->height] = block->time;
        }
        lightwallet::ScanResult result;
        {
            auto w = wallet->read();
            result = w.mut().scan_block(bytes, pool);
        }
        if (const auto* txids = std::get_if<std::vector<lightwallet::TxId>>(&result)) {
            if (!txids->empty()) {
                std::unique_lock lock(attempt->decoys_mutex);
                for (const auto& txid : *txids) attempt->decoy_txids.emplace_back(txid, static_cast<std::int32_t>(height));
            }
        } else {
            const auto invalid = std::get<std::int32_t>(result);
            if (invalid > 0) {
                pass->invalid_height.store(invalid);
            } else {
                std::uint64_t none = 0;
                pass->unscannable_height.compare_exchange_strong(none, height);
                return;
            }
        }
        attempt->downloaded_bytes.fetch_add(bytes.size());
    };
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
            auto w = wallet->read();
            w.mut().scan_full_tx(tx.value(), static_cast<std::int32_t>(height), *time);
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
        {
            auto w = wallet->read();
            w.mut().scan_full_tx(tx.value(), height, 0);
        }
        results.send(std::nullopt);
    };
}

}  // namespace lightclient
