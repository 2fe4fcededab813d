/*
 * Drives MarketDataJobs as the market page would, with a virtual clock and a simulated web
 * service. A refresh call queues work on the RPC worker, whose callbacks are drained on the test
 * thread and write their results into the shared WalletState. The tests compare that state with
 * the requests the simulator received. Together they pin how long data stays fresh, how failures
 * are spaced out and what is kept when a request fails.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "data/settings.h"
#include "rpc/rpc_worker.h"
#include "util/http_fetch.h"
#include "services/market_data.h"
#include "support/closed_port.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "websvc_sim.h"

namespace zentara::services {
namespace {

// One second in nanoseconds, the unit of the virtual clock.
constexpr int64_t kSecond = 1'000'000'000;
constexpr const char* kPricePath = "/api/v3/simple/price";
constexpr const char* kChartPath = "/api/v3/coins/zentara-2/market_chart";
constexpr const char* kTickersPath = "/api/v3/coins/zentara-2/tickers";
constexpr const char* kKlinesPath = "/api/v3/klines";
constexpr const char* kCandlesPath = "/api/v2/market/candles";

// The market page's calls, frame by frame, against the web-services simulator over HTTPS.
class MarketData : public test::WebSvcSuite {
protected:
    // The base class goes first because the endpoints are built from its simulator. The first
    // endpoint carries a trailing slash on purpose of coverage: requests must still arrive at
    // paths such as /api/v3/simple/price, without a doubled slash.
    void SetUp() override {
        WebSvcSuite::SetUp();
        jobs_.setEndpoints({sim_->httpsUrl() + "/", sim_->httpsUrl(), sim_->httpsUrl()});
        // The jobs read now_ through this callback, so a test ages the data by adding to now_
        // instead of sleeping.
        jobs_.setClock([this] { return now_; });
        worker_.start();
    }
    // The worker stops before the base class takes down the simulator that its tasks talk to.
    void TearDown() override {
        worker_.stop();
        WebSvcSuite::TearDown();
    }

    // Drains the worker's callbacks until `done` holds (or kMustComeWithin passes).
    bool pumpUntil(const std::function<bool()>& done) {
        // This deadline uses the real clock, as the worker and the simulator run in real time
        // whatever now_ says.
        const auto deadline = std::chrono::steady_clock::now() + test::kMustComeWithin;
        while (std::chrono::steady_clock::now() < deadline) {
            // Draining comes before the check, since the conditions waited for mostly change
            // inside these callbacks.
            worker_.drainMainThreadCallbacks();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // Looks at the in-flight flags, the worker's queue and its undrained callbacks together; a
    // finished task may still have a result waiting to be applied.
    bool idle() {
        return !refresh_.isInFlight(NetworkRefreshService::Price) && !jobs_.marketChartInFlight() &&
               !jobs_.exchangeChartInFlight() && worker_.pendingTasks() == 0 && !worker_.hasPendingCallbacks();
    }
    // One frame of the market page: the three per-frame calls, then their results.
    void pageFrame(int64_t advance = kSecond / 60) {
        // Time moves first, so all three calls of a frame see the same new moment.
        now_ += advance;
        jobs_.refreshExchanges(&settings_, &worker_);
        jobs_.refreshMarketChart(&settings_, &worker_);
        jobs_.refreshExchangeChart(&settings_, &worker_);
        // A failed assertion returns from pageFrame only; the calling test goes on with its next
        // line.
        ASSERT_TRUE(pumpUntil([this] { return idle() && !jobs_.exchangeChartInFlight(); }));
        worker_.drainMainThreadCallbacks();
    }
    size_t requestsTo(const char* path) { return sim_->requestsTo(path).size(); }

    Settings settings_;
    WalletState state_;
    NetworkRefreshService refresh_;
    rpc::RPCWorker worker_;
    // Declared after refresh_ and state_, which it is built from: members are initialised in order
    // of declaration and destroyed in reverse.
    MarketDataJobs jobs_{refresh_, state_};
    int64_t now_ = 1000 * kSecond;
};

TEST_F(MarketData, NothingIsAskedWhilePricesAreOff) {
    settings_.fetch_prices = false;
    jobs_.refreshMarket(&settings_, &worker_);
    jobs_.refreshPrice(&settings_, &worker_);
    EXPECT_EQ(worker_.pendingTasks(), 0u);
    EXPECT_FALSE(state_.market.loading);
    EXPECT_FALSE(refresh_.isInFlight(NetworkRefreshService::Price));
    jobs_.refreshMarket(nullptr, &worker_);
    jobs_.refreshMarket(&settings_, nullptr);
    // Gives a wrongly queued request some real time to reach the simulator before the count is
    // read.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(sim_->requests().size(), 0u);
    EXPECT_FALSE(jobs_.priceRequested());
}

TEST_F(MarketData, PriceRequestCarriesTheExactQueryAndUserAgent) {
    test::LogCapture log;
    EXPECT_FALSE(jobs_.priceRequested());
    jobs_.refreshPrice(&settings_, &worker_);
    EXPECT_TRUE(state_.market.loading);
    EXPECT_TRUE(jobs_.priceRequested());
    jobs_.refreshPrice(&settings_, &worker_);  // the slot refuses a second one
    // The loading flag set by refreshPrice falls once the result has been applied, so it marks the
    // end of the fetch.
    ASSERT_TRUE(pumpUntil([this] { return !state_.market.loading; }));
    const auto requests = sim_->requestsTo(kPricePath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["query"],
              "ids=zentara-2&vs_currencies=usd,btc&include_24hr_change=true&include_24hr_vol=true"
              "&include_market_cap=true");
    EXPECT_EQ(requests[0]["headers"]["User-Agent"], "Zentara-Wallet/1.0");
    EXPECT_TRUE(requests[0]["tls"].get<bool>());
    EXPECT_EQ(state_.market.priceUsd, 0.0123);
    EXPECT_EQ(state_.market.change24h, -3.5);
    EXPECT_EQ(state_.market.priceHistory.size(), 1u);
    EXPECT_TRUE(state_.market.error.empty());
    EXPECT_TRUE(log.has("Price updated: $0.012300 USD"));
}

TEST_F(MarketData, AFailedPriceKeepsTheLastPrice) {
    jobs_.refreshPrice(&settings_, &worker_);
    ASSERT_TRUE(pumpUntil([this] { return !state_.market.loading; }));
    sim_->fault({{"path", kPricePath}, {"status", 503}, {"body", "Service Unavailable"}, {"times", 1}});
    jobs_.refreshPrice(&settings_, &worker_);
    ASSERT_TRUE(pumpUntil([this] { return !state_.market.loading; }));
    // The text says OK because the transfer itself succeeded; only the HTTP status tells of the
    // failure.
    EXPECT_EQ(state_.market.error, "Price fetch failed: OK (HTTP 503)");
    EXPECT_EQ(state_.market.errorStatus, 503);
    EXPECT_EQ(state_.market.priceUsd, 0.0123);
}

TEST_F(MarketData, ChartsAndExchangesArriveOnceAndStayFresh) {
    pageFrame();
    EXPECT_TRUE(state_.market.chartLoaded);
    EXPECT_GE(state_.market.chartSeries.size(), 280u);   // five-minute samples of a day
    EXPECT_EQ(state_.market.chartSeries2.size(), 365u);  // daily samples of a year
    EXPECT_EQ(jobs_.exchanges().size(), 3u);
    EXPECT_TRUE(jobs_.exchangesRequested());
    // The first pair of the first exchange: NonKYC.io's candles.
    EXPECT_EQ(jobs_.exchangeChartKey(), "nonkyc_io:ZNTA/USDT");
    EXPECT_TRUE(state_.market.exchangeChartLoaded);
    // 576 five-minute candles cover 48 hours.
    EXPECT_EQ(state_.market.exchangeBars.size(), 576u);
    EXPECT_GE(state_.market.exchangeBars2.size(), 364u);
    EXPECT_EQ(state_.market.exchangePoints.size(), state_.market.exchangeBars.size());

    const size_t before = sim_->requests().size();
    EXPECT_EQ(before, 5u);  // tickers, two charts, two candle series
    // 100 frames of 10 seconds make 1000 seconds, or 16 minutes 40 seconds, and nothing is asked
    // again. The next test moves on by 31 minutes, and there the market chart is fetched anew.
    for (int frame = 0; frame < 100; ++frame) pageFrame(10 * kSecond);  // under 17 minutes
    EXPECT_EQ(sim_->requests().size(), before);
}

TEST_F(MarketData, ADayChartFailureKeepsTheOldDayAndTakesTheYear) {
    pageFrame();
    const auto oldDay = state_.market.chartSeries;
    // Emptied so that the 365 samples found later can only come from the new fetch.
    state_.market.chartSeries2.clear();
    // The fault strikes once, so the first of the two chart requests fails and the second
    // succeeds.
    sim_->fault({{"path", kChartPath}, {"status", 500}, {"times", 1}});
    now_ += 31 * 60 * kSecond;
    pageFrame();
    EXPECT_EQ(state_.market.chartSeries, oldDay);
    EXPECT_EQ(state_.market.chartSeries2.size(), 365u);
    // Two requests for each of the two rounds; the failed one is not repeated within the frame.
    EXPECT_EQ(requestsTo(kChartPath), 4u);
}

TEST_F(MarketData, SwitchingPairsBackAndForthUsesTheCache) {
    pageFrame();
    ASSERT_EQ(requestsTo(kCandlesPath), 2u);
    settings_.selected_exchange = "OurBit";
    pageFrame();
    EXPECT_EQ(jobs_.exchangeChartKey(), "ourbit:ZNTA/USDT");
    EXPECT_EQ(state_.market.exchangeBars.size(), 576u);
    EXPECT_EQ(state_.market.exchangeBars2.size(), 365u);
    const auto klines = sim_->requestsTo(kKlinesPath);
    ASSERT_EQ(klines.size(), 2u);
    EXPECT_EQ(klines[0]["query"], "symbol=ZNTAUSDT&interval=5m&limit=576");
    EXPECT_EQ(klines[1]["query"], "symbol=ZNTAUSDT&interval=1d&limit=365");

    settings_.selected_exchange = "NonKYC.io";
    // Sixty seconds later the first pair is still fresh in the cache, so the count of candle
    // requests stays at two.
    pageFrame(60 * kSecond);
    EXPECT_EQ(jobs_.exchangeChartKey(), "nonkyc_io:ZNTA/USDT");
    EXPECT_EQ(requestsTo(kCandlesPath), 2u);
    EXPECT_EQ(jobs_.exchangeChartCacheSize(), 2u);

    // An exchange without candles clears the chart and asks nothing.
    settings_.selected_exchange = "Xeggex";
    pageFrame();
    EXPECT_FALSE(state_.market.exchangeChartLoaded);
    EXPECT_EQ(jobs_.exchangeChartKey(), "");
    // Five requests from the first frame plus the two klines; the return to the first pair and the
    // exchange without candles added none.
    EXPECT_EQ(sim_->requests().size(), 7u);
}

TEST_F(MarketData, AServiceThatIsDownIsAskedOnceAMinuteNotEveryFrame) {
    // These faults have no times limit, so they last through all the frames below.
    sim_->fault({{"path", kTickersPath}, {"drop", true}});
    sim_->fault({{"path", kCandlesPath}, {"status", 502}});
    sim_->fault({{"path", kChartPath}, {"status", 500}});
    for (int frame = 0; frame < 150; ++frame) pageFrame(kSecond);  // two and a half minutes
    // One attempt in the first frame, one 60 seconds later and one after 120 seconds make three in
    // 150 frames.
    EXPECT_EQ(requestsTo(kTickersPath), 3u);
    // Each round asks for two series, so three rounds make six. The candles are asked for even
    // though the tickers never arrive.
    EXPECT_EQ(requestsTo(kCandlesPath), 6u);
    EXPECT_EQ(requestsTo(kChartPath), 6u);
    EXPECT_FALSE(state_.market.chartLoaded);
    EXPECT_FALSE(jobs_.exchangesRequested());

    // A refused connection: nothing listens on the price service's port.
    test::LogCapture log;
    const test::ClosedPort closed;
    jobs_.setEndpoints({closed.uri(), sim_->httpsUrl(), sim_->httpsUrl()});
    // Steps over the one-minute pause left by the last failure, so the first frame below asks at
    // once and the next round follows 60 frames later.
    now_ += 61 * kSecond;
    for (int frame = 0; frame < 90; ++frame) pageFrame(kSecond);
    size_t attempts = 0;
    for (const auto& message : log.messages()) attempts += message.rfind("[market-chart] GET", 0) == 0;
    EXPECT_EQ(attempts, 4u);  // day and year, twice in a minute and a half
}

}  // namespace
}  // namespace zentara::services
