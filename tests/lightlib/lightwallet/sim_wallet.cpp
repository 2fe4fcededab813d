/*
 * Drives a LightWallet through a range of simulator blocks: the range is downloaded whole into a
 * map, then scanned in height order, and the transactions each scan names are fetched in full and
 * given back to the wallet. Network and parse errors are recorded as test failures without ending
 * the run.
 */
#include "sim_wallet.h"

#include <gtest/gtest.h>

#include <mutex>

#include "lightlib/grpcconnector/fetch.h"
#include "lightlib/grpcconnector/sim_support.h"
#include "sapling/keys/key_encoding.h"

namespace lightwallet::test {

std::map<std::uint64_t, Bytes> fetch_blocks(const zentara::sim::lightd::LightServer& server, std::uint64_t from,
                                            std::uint64_t to) {
    std::mutex mutex;
    std::map<std::uint64_t, Bytes> blocks;
    const auto result = grpcconnector::get_block_range(server.uri(), from, to, false,
                                                       [&](Bytes bytes, std::uint64_t height) {
                                                           // The lock lets the callback run on several threads.
                                                           // Arrival order does not matter, since the map sorts
                                                           // by height; a height delivered twice keeps the
                                                           // later bytes.
                                                           std::lock_guard lock(mutex);
                                                           blocks[height] = std::move(bytes);
                                                       });
    EXPECT_FALSE(grpcconnector::is_error(result)) << grpcconnector::error_text(result);
    return blocks;
}

std::optional<std::int32_t> sync(LightWallet& wallet, const zentara::sim::lightd::LightServer& server,
                                 std::uint64_t from, std::uint64_t to) {
    grpcconnector::WorkerPool pool(4);
    for (const auto& [height, bytes] : fetch_blocks(server, from, to)) {
        auto result = wallet.scan_block(bytes, pool.submitter());
        // A bare height in place of a txid list ends the sync at once; later blocks, though
        // already downloaded, stay unscanned.
        if (auto* stop = std::get_if<std::int32_t>(&result)) return *stop;
        for (const auto& txid : std::get<std::vector<TxId>>(result)) {
            const auto raw =
                grpcconnector::get_transaction(server.uri(), std::span<const std::uint8_t, 32>(txid), false);
            EXPECT_FALSE(grpcconnector::is_error(raw));
            // EXPECT does not leave the function, so a failed fetch has to be skipped before
            // std::get would throw on it.
            if (grpcconnector::is_error(raw)) continue;
            auto tx = sapling::Transaction::fromBytes(std::get<grpcconnector::Bytes>(raw));
            EXPECT_TRUE(tx.ok());
            if (tx.ok()) wallet.scan_full_tx(tx.value(), static_cast<std::int32_t>(height), 0);
        }
    }
    return std::nullopt;
}

std::optional<std::int32_t> sync_to_tip(LightWallet& wallet, const zentara::sim::lightd::LightServer& server) {
    return sync(wallet, server, static_cast<std::uint64_t>(wallet.last_block_height() + 1), server.tip_height());
}

// The text must decode under the prefix "zs": the result is dereferenced directly.
sapling::PaymentAddress payment_address(const std::string& text) { return *sapling::decodePaymentAddress("zs", text); }

}  // namespace lightwallet::test
