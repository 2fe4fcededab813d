// The monitor's real pause between subscriptions: ten one-second sleeps.
#include "lightlib/grpcconnector/mempool.h"

#include <gtest/gtest.h>

#include <thread>

#include "sim_support.h"
#include "tools/sim/lightd/server.h"

namespace grpcconnector {
namespace {

using namespace std::chrono_literals;

TEST(GrpcMempoolMonitorPause, ResubscribesAboutTenSecondsAfterTheStreamEnds) {
    test::LogCapture log;
    zentara::sim::lightd::LightServer server;
    std::atomic<bool> shutdown{false};
    auto [sender, receiver] = make_channel<RawTransaction>();
    std::thread monitor([&, s = std::move(sender)]() mutable {
        lightclient::mempool_monitor_loop(server.uri(), shutdown, std::move(s));
    });
    while (server.request_count("GetMempoolStream") < 1) std::this_thread::sleep_for(10ms);
    const auto ended = std::chrono::steady_clock::now();
    server.end_mempool_streams();
    while (server.request_count("GetMempoolStream") < 2) std::this_thread::sleep_for(10ms);
    const auto gap = std::chrono::steady_clock::now() - ended;
    EXPECT_GE(gap, 10s);
    EXPECT_LT(gap, 12s);
    shutdown = true;
    server.end_mempool_streams();
    monitor.join();
}

}  // namespace
}  // namespace grpcconnector
