// The monitor's real pause between subscriptions: ten one-second sleeps.
#include "lightlib/grpcconnector/mempool.h"

#include <gtest/gtest.h>

#include <thread>

#include "sim_support.h"
#include "support/test_env.h"
#include "tools/sim/lightd/server.h"

namespace grpcconnector {
namespace {

using namespace std::chrono_literals;

TEST(GrpcMempoolMonitorPause, ResubscribesAboutTenSecondsAfterTheStreamEnds) {
    test::LogCapture log;
    zentara::sim::lightd::LightServer server;
    std::atomic<bool> shutdown{false};
    std::atomic<bool> finished{false};
    auto [sender, receiver] = make_channel<RawTransaction>();
    std::thread monitor([&, s = std::move(sender)]() mutable {
        lightclient::mempool_monitor_loop(server.uri(), shutdown, std::move(s));
        finished = true;
    });
    // However the test ends: a listening subscription sees the flag only once its stream ends.
    struct StopOnExit {
        zentara::sim::lightd::LightServer& server;
        std::atomic<bool>& shutdown;
        std::atomic<bool>& finished;
        std::thread& monitor;
        ~StopOnExit() {
            shutdown = true;
            while (!finished) {
                server.end_mempool_streams();
                std::this_thread::sleep_for(20ms);
            }
            monitor.join();
        }
    } stop{server, shutdown, finished, monitor};
    ASSERT_TRUE(zentara::test::waitFor([&] { return server.request_count("GetMempoolStream") == 1; }));
    const auto ended = std::chrono::steady_clock::now();
    server.end_mempool_streams();
    ASSERT_TRUE(zentara::test::waitFor([&] { return server.request_count("GetMempoolStream") == 2; }));
    const auto gap = std::chrono::steady_clock::now() - ended;
    EXPECT_GE(gap, 10s);
    // Well short of a pause twice as long, however slowly a busy machine reconnects.
    EXPECT_LT(gap, 20s);
}

}  // namespace
}  // namespace grpcconnector
