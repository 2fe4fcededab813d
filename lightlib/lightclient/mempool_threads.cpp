/*
 * Feeds the server's unconfirmed transactions to the wallet through two detached threads joined by
 * a channel: one runs the monitor loop, the other parses and scans what arrives. Both are handed
 * the flag that shutdown sets; nothing here waits for them to end.
 */
#include <thread>

#include "lightlib/grpcconnector/channel.h"
#include "lightlib/grpcconnector/mempool.h"
#include "lightlib/lightclient/client.h"
#include "lightlib/lightclient/log_file.h"
#include "sapling/transaction/transaction.h"

namespace lightclient {

void LightClient::start_mempool_monitor() {
    auto [sender, receiver] = grpcconnector::make_channel<grpcconnector::RawTransaction>();
    // The scan thread keeps the client alive for as long as the monitor feeds it.
    std::thread([receiver = std::move(receiver), flag = shutdown_flag_, client = shared_from_this()]() mutable {
        while (auto raw = receiver.receive()) {
            // Looked at only once a transaction has arrived; otherwise the loop ends when receive
            // gives nothing.
            if (flag->load()) break;
            auto tx = sapling::Transaction::fromBytes(raw->data);
            if (!tx) continue;
            try {
                auto wallet = client->wallet().read();
                wallet.mut().scan_mempool_tx(tx.value(), static_cast<std::int32_t>(raw->height), true);
            } catch (const std::exception& e) {
                // Caught inside the loop, so the next transaction is still scanned; an exception
                // leaving the thread function would terminate the process.
                log_error("Error scanning mempool transaction: " + std::string(e.what()));
            }
        }
    }).detach();
    std::thread([sender = std::move(sender), flag = shutdown_flag_, server = config_.server,
                 pause = monitor_pause_]() mutable {
        mempool_monitor_loop(server, *flag, std::move(sender), pause);
    }).detach();
}

void LightClient::shutdown() {
    shutdown_flag_->store(true);
    log_info("Shutdown flag set");
}

}  // namespace lightclient
