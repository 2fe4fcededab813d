/*
 * Exercises PoolStatsService against the simulated web service. refresh() starts a background pass
 * over a list of pools, isRefreshing() tells when it is over, and snapshot() returns one record
 * per pool id. The tests cover the parsing of figures, the size limit on answers, overlapping
 * passes and destruction in the middle of a fetch.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "services/pool_stats.h"
#include "services/websvc_sim.h"
#include "support/stalls.h"
#include "support/test_env.h"

namespace zentara::services {
namespace {

using util::KnownPool;

class PoolStatsFetch : public test::WebSvcSuite {
protected:
    // Without a path the pool gets no statistics URL, which stands for a pool that cannot be
    // asked. The layout number is passed on as the format in which its answer is to be read.
    KnownPool pool(const std::string& id, const std::string& path, uint32_t layout = 0) const {
        KnownPool pool;
        pool.id = id;
        pool.url = id + ".example:3333";
        pool.statsUrl = path.empty() ? std::string() : sim_->httpsUrl() + path;
        pool.statsFormat = layout;
        return pool;
    }
    // Runs one whole pass: the snapshot is read only after the refreshing flag has fallen, as
    // refresh() itself does not wait.
    static PoolStatsSnapshot pass(PoolStatsService& service, const std::vector<KnownPool>& pools) {
        service.refresh(pools);
        EXPECT_TRUE(test::waitFor([&] { return !service.isRefreshing(); }));
        return service.snapshot();
    }
};

TEST_F(PoolStatsFetch, APassReadsEveryPoolAndKeepsFailuresAsFailedRecords) {
    // A fee of 100.5 percent is out of range and must become -1 while the hashrate is kept; the
    // next reply shows that exactly 100 is still accepted.
    sim_->reply({{"path", "/fee-high"}, {"body", R"({"pools":{"zentara":{"hashrate":1500,"poolFee":100.5}}})"}});
    sim_->reply({{"path", "/fee-edge"}, {"body", R"({"pools":{"zentara":{"hashrate":5,"poolFee":100}}})"}});
    // The body is well formed, so only the status 404 can make this pool fail.
    sim_->reply({{"path", "/gone"}, {"status", 404}, {"body", R"({"pools":{"zentara":{"hashrate":5}}})"}});
    sim_->reply({{"path", "/empty"}, {"status", 204}, {"body", ""}});
    PoolStatsService service;
    // Before the first pass the snapshot is not ready, which sets it apart from a finished pass
    // without pools.
    EXPECT_FALSE(service.snapshot().ready);
    const auto snapshot = pass(service, {pool("zero", "/api/stats"), pool("one", "/api/stats?layout=1", 1),
                                         pool("high", "/fee-high"), pool("edge", "/fee-edge"), pool("gone", "/gone"),
                                         pool("empty", "/empty"), pool("user", "")});
    ASSERT_TRUE(snapshot.ready);
    // Failed pools keep an entry as well, so seven pools give seven records.
    ASSERT_EQ(snapshot.stats.size(), 7u);
    const auto& zero = snapshot.stats.at("zero");
    EXPECT_TRUE(zero.ok);
    EXPECT_EQ(zero.hashrate, 1500.0);
    EXPECT_EQ(zero.feePercent, 1.0);
    EXPECT_EQ(snapshot.stats.at("one").hashrate, 2500.0);
    EXPECT_EQ(snapshot.stats.at("one").feePercent, 0.5);
    EXPECT_TRUE(snapshot.stats.at("high").ok);
    EXPECT_EQ(snapshot.stats.at("high").hashrate, 1500.0);
    EXPECT_EQ(snapshot.stats.at("high").feePercent, -1.0);
    EXPECT_EQ(snapshot.stats.at("edge").feePercent, 100.0);
    // A failed record has hashrate 0 and fee -1; -1 means unknown, since 0 would be a valid fee.
    for (const char* failed : {"gone", "empty", "user"}) {
        const auto& stats = snapshot.stats.at(failed);
        EXPECT_FALSE(stats.ok) << failed;
        EXPECT_EQ(stats.hashrate, 0.0) << failed;
        EXPECT_EQ(stats.feePercent, -1.0) << failed;
    }

    const auto requests = sim_->requestsTo("/api/stats");
    // The pools "zero" and "one" differ only in the query, so both count for the same path.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0]["headers"]["User-Agent"], "Mozilla/5.0 (compatible; VantorMorvel)");
    EXPECT_EQ(requests[0]["headers"]["Accept"], "application/json");
    EXPECT_TRUE(requests[0]["headers"].contains("Accept-Encoding"));

    // The next pass replaces the map whole.
    EXPECT_EQ(pass(service, {}).stats.size(), 0u);
}

TEST_F(PoolStatsFetch, OneMebibyteIsTheLargestAnswer) {
    const std::string head = R"({"pools":{"zentara":{"hashrate":42}}})";
    // JSON allows blanks after the value, so the padding brings the body to exactly 1048576 bytes
    // without changing its meaning. One more blank then tests the limit alone.
    const std::string exact = head + std::string(1048576 - head.size(), ' ');
    sim_->reply({{"path", "/exact"}, {"body", exact}});
    sim_->reply({{"path", "/over"}, {"body", exact + " "}});
    // A chunked answer announces no total length, so the limit has to hold for the bytes as they
    // arrive.
    sim_->serveFile("/over-chunked", exact + " ", {{"chunked", true}});
    PoolStatsService service;
    const auto snapshot =
        pass(service, {pool("exact", "/exact"), pool("over", "/over"), pool("chunked", "/over-chunked")});
    EXPECT_TRUE(snapshot.stats.at("exact").ok);
    EXPECT_EQ(snapshot.stats.at("exact").hashrate, 42.0);
    EXPECT_FALSE(snapshot.stats.at("over").ok);
    EXPECT_FALSE(snapshot.stats.at("chunked").ok);
}

TEST_F(PoolStatsFetch, ARefreshDuringAPassIsIgnored) {
    // Slow enough that the second refresh comes during the pass, however busy the machine.
    sim_->fault({{"path", "/api/stats"}, {"delay_ms", 3000}, {"times", 1}});
    PoolStatsService service;
    service.refresh({pool("slow", "/api/stats")});
    // The flag is already up when refresh() returns; without that, waiting for it to fall could
    // end before the pass had begun.
    EXPECT_TRUE(service.isRefreshing());
    // This list is dropped, not queued: its pool is absent from the snapshot taken once the flag
    // has fallen.
    service.refresh({pool("ignored", "/api/stats")});
    EXPECT_TRUE(test::waitFor([&] { return !service.isRefreshing(); }));
    const auto snapshot = service.snapshot();
    EXPECT_EQ(snapshot.stats.count("slow"), 1u);
    EXPECT_EQ(snapshot.stats.count("ignored"), 0u);
    // Once the slow pass is over, the service accepts a new list again.
    EXPECT_EQ(pass(service, {pool("next", "/api/stats")}).stats.count("next"), 1u);
}

TEST_F(PoolStatsFetch, DestroyingTheServiceDuringAStalledFetchReturnsAtOnce) {
    // The answer would come long after the test; the simulator lets go of it when it stops.
    sim_->fault({{"path", "/api/stats"}, {"delay_ms", 600000}, {"times", 1}});
    // A fetch's own limit of ten minutes: within the minute below, only the destruction ends it.
    auto service = std::make_unique<PoolStatsService>(PoolStatsLimits{600, 600});
    // The second pool would cause a second request if the pass went on after the first fetch was
    // broken off.
    service->refresh({pool("stalled", "/api/stats"), pool("never", "/api/stats")});
    // The fetch is under way once the simulator has its request, however slowly the machine runs.
    ASSERT_TRUE(test::waitFor([&] { return sim_->requestsTo("/api/stats").size() == 1; }));
    // Resetting the pointer runs the destructor at this very point, under a limit of one minute.
    // The last argument stops the simulator, which releases the held answer, so a destruction that
    // did wait can still come to an end.
    const bool quick = test::returnsWithin(std::chrono::minutes(1), [&] { service.reset(); }, [&] { sim_->stop(); });
    EXPECT_TRUE(quick) << "the destruction waited for the stalled fetch";
    // The count says something only if the destruction was quick; otherwise the stalled fetch may
    // have ended in another way.
    if (quick) {
        EXPECT_EQ(sim_->requestsTo("/api/stats").size(), 1u) << "the pass ended with the destruction";
    }
}

}  // namespace
}  // namespace zentara::services
