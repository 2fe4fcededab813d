/*
 * Keeps a subscription to the server's mempool stream going and forwards its transactions to a
 * channel. One function handles a single subscription from connecting to the end of the stream;
 * the loop calls it again and again with a pause between. The shutdown flag is read before each
 * subscription and during the pause, not while a stream is open, so the loop can react only once
 * the stream has ended.
 */
#include "lightlib/grpcconnector/mempool.h"

#include <thread>

#include "lightlib/grpcconnector/call.h"
#include "lightlib/grpcconnector/debug_format.h"
#include "lightlib/grpcconnector/log.h"

namespace grpcconnector {

Result<Done> monitor_mempool(const std::string& uri, Sender<RawTransaction> sender) {
    // The flag is not carried to the monitor; verification is always on anyway.
    auto connected = get_client(uri, false);
    if (auto* error = std::get_if<TransportError>(&connected)) {
        return ErrorText{"Error getting client: " + debug(*error)};
    }
    auto& client = *std::get<std::unique_ptr<Client>>(connected);
    Call call(client, std::string(kServicePath) + "GetMempoolStream", encode(Empty{}), std::chrono::milliseconds(0),
              call_limits().mempool_idle_timeout);
    // Tells a refused subscription from one that broke off later: a failure status becomes an
    // error only before the first transaction, so only then can it reach the test for
    // "Unimplemented" in the loop.
    bool began = false;
    for (;;) {
        auto next = read_message<RawTransaction>(call);
        if (auto* status = std::get_if<Status>(&next)) {
            // A stream that breaks off after it began counts as an ended one.
            if (began) return Done{};
            return ErrorText{display(*status)};
        }
        began = true;
        // Taken in place: a moved-out optional is one GCC cannot follow through its destructor.
        auto& transaction = std::get<std::optional<RawTransaction>>(next);
        if (!transaction) return Done{};
        if (!sender.send(std::move(*transaction))) {
            log(LogLevel::Info, kLogTarget, std::string("Error processing RawTransaction: ") + kSendErrorDebug);
        }
    }
}

}  // namespace grpcconnector

namespace lightclient {

using grpcconnector::LogLevel;

void mempool_monitor_loop(const std::string& uri, const std::atomic<bool>& shutdown,
                          grpcconnector::Sender<grpcconnector::RawTransaction> sender, MonitorPause pause) {
    const auto target = grpcconnector::kLightclientLogTarget;
    for (;;) {
        if (shutdown.load()) {
            grpcconnector::log(LogLevel::Info, target, "Mempool monitor shutting down");
            return;
        }
        auto result = grpcconnector::monitor_mempool(uri, sender);
        if (grpcconnector::is_error(result)) {
            const std::string& text = grpcconnector::error_text(result);
            // Matches the name that code_name puts into the display form, as in "grpc-status:
            // Unimplemented, grpc-message: ...". This ends the monitor for good, while other
            // errors lead to a pause and a new try.
            if (text.find("Unimplemented") != std::string::npos) {
                grpcconnector::log(LogLevel::Info, target,
                                   "Server does not implement GetMempoolStream; stopping mempool monitor");
                return;
            }
            grpcconnector::log(LogLevel::Warn, target,
                               "Mempool monitor returned " + grpcconnector::debug_quoted(text) + ", will restart listening");
        } else {
            grpcconnector::log(LogLevel::Info, target, "Mempool monitor loop successful");
        }
        // With the defaults, 10 sleeps of 1000 ms make a pause of ten seconds, yet a shutdown is
        // noticed after about one. With steps at 0 the next subscription follows at once.
        for (int i = 0; i < pause.steps; ++i) {
            if (shutdown.load()) {
                grpcconnector::log(LogLevel::Info, target, "Mempool monitor shutting down during sleep");
                return;
            }
            std::this_thread::sleep_for(pause.step);
        }
    }
}

}  // namespace lightclient
