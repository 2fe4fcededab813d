#include "lightlib/grpcconnector/mempool.h"

#include <gtest/gtest.h>

#include <thread>

#include "sim_support.h"
#include "tools/sim/lightd/server.h"

namespace grpcconnector {
namespace {

using lightclient::MonitorPause;
using zentara::sim::lightd::LightServer;
using zentara::sim::lightd::ServerOptions;
using namespace std::chrono_literals;

constexpr MonitorPause kQuickPause{10, 20ms};

// Runs the monitor loop on a thread of its own, as the light client does.
class Monitor {
public:
    Monitor(LightServer* server, const std::string& uri, MonitorPause pause = kQuickPause) : server_(server) {
        auto [sender, receiver] = make_channel<RawTransaction>();
        receiver_ = std::move(receiver);
        thread_ = std::thread([this, uri, pause, s = std::move(sender)]() mutable {
            lightclient::mempool_monitor_loop(uri, shutdown_, std::move(s), pause);
            finished_ = true;
        });
    }
    ~Monitor() {
        stop();
    }
    // A listening subscription sees the flag only once its stream ends.
    void stop() {
        shutdown_ = true;
        while (server_ && !finished_) {
            server_->end_mempool_streams();
            std::this_thread::sleep_for(20ms);
        }
        if (thread_.joinable()) thread_.join();
    }
    bool finished() const { return finished_; }
    Receiver<RawTransaction>& receiver() { return receiver_; }
    std::atomic<bool>& shutdown_flag() { return shutdown_; }

private:
    LightServer* server_;
    std::atomic<bool> shutdown_{false};
    std::atomic<bool> finished_{false};
    Receiver<RawTransaction> receiver_{nullptr};
    std::thread thread_;
};

bool wait_until(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = zentara::test::kMustComeWithin) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (condition()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return condition();
}

TEST(GrpcMempoolMonitor, ShutdownBeforeStartNeverConnects) {
    test::LogCapture log;
    LightServer server;
    std::atomic<bool> shutdown{true};
    auto [sender, receiver] = make_channel<RawTransaction>();
    lightclient::mempool_monitor_loop(server.uri(), shutdown, std::move(sender), kQuickPause);
    EXPECT_EQ(log.count("Mempool monitor shutting down"), 1u);
    EXPECT_EQ(server.requests().size(), 0u);
    EXPECT_EQ(receiver.receive(), std::nullopt) << "the loop let go of its sender";
}

TEST(GrpcMempoolMonitor, ServerWithoutTheStreamStopsTheMonitorForGood) {
    test::LogCapture log;
    LightServer server;
    server.set_unimplemented("GetMempoolStream");
    Monitor monitor(&server, server.uri());
    // The receiving side ends once the monitor is gone.
    EXPECT_EQ(monitor.receiver().receive(), std::nullopt);
    ASSERT_TRUE(wait_until([&] { return monitor.finished(); }));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(log.count("Server does not implement GetMempoolStream; stopping mempool monitor"), 1u);
    EXPECT_EQ(server.connection_count(), 1u);
    EXPECT_EQ(server.request_count("GetMempoolStream"), 1u);
}

TEST(GrpcMempoolMonitor, ForwardsTransactionsInOrderAndResubscribesAfterThePause) {
    test::LogCapture log;
    LightServer server;
    server.add_mempool_raw({1, 1});
    server.add_mempool_raw({2, 2});
    Monitor monitor(&server, server.uri());
    auto first = monitor.receiver().receive();
    auto second = monitor.receiver().receive();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->data, (Bytes{1, 1}));
    EXPECT_EQ(second->data, (Bytes{2, 2}));
    EXPECT_EQ(first->height, 121u);

    server.add_mempool_raw({3, 3});
    auto third = monitor.receiver().receive();
    ASSERT_TRUE(third);
    EXPECT_EQ(third->data, (Bytes{3, 3}));

    const auto ended = std::chrono::steady_clock::now();
    server.mine_block();  // a new block ends the stream
    ASSERT_TRUE(log.wait_for("Mempool monitor loop successful"));
    ASSERT_TRUE(wait_until([&] { return server.request_count("GetMempoolStream") == 2; }));
    const auto paused = std::chrono::steady_clock::now() - ended;
    EXPECT_GE(paused, 200ms) << "ten pauses of 20 ms";
    // The monitor's own pause, ten seconds, would pass every check above.
    const MonitorPause fallback;
    EXPECT_LT(paused, fallback.steps * fallback.step) << "the pause given was not the one kept";
    EXPECT_EQ(server.connection_count(), 2u);
}

TEST(GrpcMempoolMonitor, StreamBreakingOffCountsAsSuccess) {
    test::LogCapture log;
    LightServer server;
    server.add_mempool_raw({7});
    server.set_stream_error("GetMempoolStream", 1, 13, "lost the node");
    Monitor monitor(&server, server.uri());
    auto forwarded = monitor.receiver().receive();
    ASSERT_TRUE(forwarded);
    EXPECT_EQ(forwarded->data, (Bytes{7}));
    EXPECT_TRUE(log.wait_for("Mempool monitor loop successful"));
    EXPECT_EQ(log.count("will restart listening"), 0u);
}

TEST(GrpcMempoolMonitor, UnreachableServerIsRetried) {
    test::LogCapture log;
    const test::ClosedPort closed;
    Monitor monitor(nullptr, closed.uri());
    ASSERT_TRUE(wait_until([&] { return log.count("will restart listening") >= 2; }));
    for (const auto& record : log.records()) {
        if (record.message.find("Mempool monitor returned") == std::string::npos) continue;
        EXPECT_EQ(record.level, LogLevel::Warn);
        EXPECT_EQ(record.message.rfind("Mempool monitor returned \"Error getting client: TransportError", 0), 0u)
            << record.message;
    }
}

// The pause is a minute of 100 ms steps: a monitor that ends well before it noticed the flag
// within a step, however slowly the machine runs the steps.
TEST(GrpcMempoolMonitor, ShutdownDuringThePauseIsNoticedWithinAStep) {
    test::LogCapture log;
    LightServer server;
    Monitor monitor(&server, server.uri(), MonitorPause{600, 100ms});
    ASSERT_TRUE(wait_until([&] { return server.request_count("GetMempoolStream") == 1; }));
    server.end_mempool_streams();
    ASSERT_TRUE(log.wait_for("Mempool monitor loop successful"));
    monitor.shutdown_flag() = true;
    EXPECT_TRUE(wait_until([&] { return monitor.finished(); }, 30s)) << "the flag waited for the whole pause";
    EXPECT_EQ(log.count("Mempool monitor shutting down during sleep"), 1u);
}

TEST(GrpcMempoolMonitor, GoneReceiverDropsTransactionsAndTheStreamGoesOn) {
    test::LogCapture log;
    LightServer server;
    server.add_mempool_raw({1});
    server.add_mempool_raw({2});
    auto [sender, receiver] = make_channel<RawTransaction>();
    receiver.reset();
    server.end_mempool_streams();  // the subscription below still gets the two, then waits
    std::thread subscription([&, s = std::move(sender)]() mutable { EXPECT_FALSE(is_error(monitor_mempool(server.uri(), s))); });
    ASSERT_TRUE(log.wait_for("Error processing RawTransaction: SendError { .. }"));
    ASSERT_TRUE(wait_until([&] { return log.count("Error processing RawTransaction") == 2; }));
    server.end_mempool_streams();
    subscription.join();
}

}  // namespace
}  // namespace grpcconnector
