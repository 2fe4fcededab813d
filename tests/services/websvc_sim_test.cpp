/*
 * Exercises the simulator from outside: scripted faults and replies, the request log, answers to
 * bad queries, its part as a proxy and its end on SIGTERM. The tests of the suite share one
 * process and count log entries from the reset in SetUp, so an extra request in a test changes its
 * expected numbers. The remaining tests start processes of their own, because they end them.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <httplib.h>

#include "support/test_env.h"
#include "util/http_fetch.h"
#include "websvc_sim.h"

namespace zentara::test {
namespace {

using WebSvcSimulator = WebSvcSuite;

// A new client for each call, so no connection carries over from one request to the next.
httplib::Result get(const std::string& base, const std::string& target) {
    httplib::Client client(base);
    return client.Get(target.c_str());
}

TEST_F(WebSvcSimulator, FaultsAreCountedPerPathAndResetForgetsEverything) {
    // The fault covers two requests to this path. The first takes one, the candles request in
    // between takes none, the second takes the last, and the third gets the normal answer with the
    // three entries asked for by limit=3.
    sim_->fault({{"path", "/api/v3/klines"}, {"status", 429}, {"body", "slow down"}, {"times", 2}});
    const std::string target = "/api/v3/klines?symbol=ZNTAUSDT&interval=1d&limit=3";
    EXPECT_EQ(get(sim_->httpUrl(), target)->status, 429);
    EXPECT_EQ(get(sim_->httpUrl(), "/api/v2/market/candles?symbol=ZNTA_USDT&resolution=5&from=0&to=600")->status, 200);
    EXPECT_EQ(get(sim_->httpUrl(), target)->body, "slow down");
    const auto third = get(sim_->httpUrl(), target);
    EXPECT_EQ(third->status, 200);
    EXPECT_EQ(nlohmann::json::parse(third->body).size(), 3u);

    const auto log = sim_->requests();
    // Three requests to klines and one to candles: the control calls themselves are not logged.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0]["query"], "symbol=ZNTAUSDT&interval=1d&limit=3");
    EXPECT_FALSE(log[0]["tls"].get<bool>());
    // Both are left pending so that reset() has something to forget; a reply that survived it
    // would make the last body "[]".
    sim_->fault({{"path", "*"}, {"status", 500}});
    sim_->reply({{"path", "/api/v3/klines"}, {"body", "[]"}});
    sim_->reset();
    EXPECT_EQ(sim_->requests().size(), 0u);
    EXPECT_NE(get(sim_->httpUrl(), target)->body, "[]");
}

TEST_F(WebSvcSimulator, DelaysRepliesAndAnswersBadRequestsAsTheServicesDo) {
    sim_->fault({{"path", "/api/v3/simple/price"}, {"delay_ms", 300}, {"times", 1}});
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(get(sim_->httpUrl(), "/api/v3/simple/price?ids=zentara-2&vs_currencies=usd")->status, 200);
    // Only the lower bound is checked, since a loaded machine may take any time longer.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));

    // An id without a price is answered with an empty object, while a range that runs backwards,
    // from 9 to 1, is an error.
    EXPECT_EQ(get(sim_->httpUrl(), "/api/v3/simple/price?ids=bitcoin&vs_currencies=usd")->body, "{}");
    EXPECT_EQ(get(sim_->httpUrl(), "/api/v3/klines?symbol=ZNTABTC&interval=1d")->status, 400);
    EXPECT_EQ(get(sim_->httpUrl(), "/api/v2/market/candles?symbol=ZNTA_USDT&resolution=5&from=9&to=1")->status, 400);
    EXPECT_EQ(get(sim_->httpUrl(), "/nowhere")->status, 404);

    const auto chart = nlohmann::json::parse(
        get(sim_->httpUrl(), "/api/v3/coins/zentara-2/market_chart?vs_currency=usd&days=365")->body);
    EXPECT_EQ(chart["prices"].size(), 365u);
    // The times are in milliseconds and the first is not on a whole second: 1700000000123 would
    // leave 123, a time rounded to seconds leaves 0.
    EXPECT_NE(chart["prices"][0][0].get<int64_t>() % 1000, 0);
}

// As the program's proxy the simulator sees every request that would leave this computer, counts
// it and forwards nothing; loopback requests pass by it.
TEST_F(WebSvcSimulator, AsAProxyItCountsAndRefusesWhatWouldLeaveThisComputer) {
    const char* const names[] = {"http_proxy", "https_proxy", "all_proxy", "no_proxy"};
    // The test unsets these names at its end, which would lose a value set outside, and an
    // inherited one could send the requests another way.
    for (const char* name : names) ASSERT_EQ(std::getenv(name), nullptr) << name;
    setenv("http_proxy", sim_->httpUrl().c_str(), 1);
    setenv("https_proxy", sim_->httpUrl().c_str(), 1);
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    const util::HttpResult secure = util::httpGet("https://outside.example/api/v3/ping", {});
    const util::HttpResult plain = util::httpGet("http://outside.example/plain?x=1", {});
    const util::HttpResult local = util::httpGet(sim_->httpUrl() + "/api/v3/simple/price?ids=zentara-2&vs_currencies=usd", {});
    // Done before the first check on the results: a failing ASSERT returns from the test at once
    // and would leave the proxy set for later tests in this process.
    for (const char* name : names) unsetenv(name);

    // HTTPS first asks the proxy for a tunnel, so a refusal leaves no reply from the host; the
    // plain request is answered by the proxy itself with 403.
    EXPECT_FALSE(secure.ok) << "the tunnel is refused";
    EXPECT_EQ(plain.status, 403);
    EXPECT_EQ(local.status, 200);
    EXPECT_EQ(sim_->control("/control/state")["proxied"], 2);
    const auto log = sim_->requests();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0]["method"], "CONNECT");
    // CONNECT names only host and port, while a plain request through a proxy carries the whole
    // URL.
    EXPECT_EQ(log[0]["target"], "outside.example:443");
    EXPECT_TRUE(log[0].value("proxied", false));
    EXPECT_EQ(log[1]["target"], "http://outside.example/plain?x=1");
    EXPECT_TRUE(log[1].value("proxied", false));
    EXPECT_FALSE(log[2].value("proxied", false));
    sim_->reset();
    EXPECT_EQ(sim_->control("/control/state")["proxied"], 0);
}

// A test done a few milliseconds after the simulator came up stops it while its HTTPS listener
// may not be running yet; the simulator must still end, not listen on for ever.
TEST(WebSvcSimulatorLife, StoppedRightAfterStartingItEnds) {
    // The timing differs from run to run, so one round proves little. A failing round costs the
    // full default deadline before the kill, and the ASSERT then skips the rest.
    for (int round = 0; round < 40; ++round) {
        WebSvcSim sim;
        ASSERT_TRUE(sim.stop()) << "round " << round << ": the simulator did not end after SIGTERM";
    }
}

// The signal may come at any moment of the start, even before the listeners run: the simulator
// still ends, and nothing of it is used after it is gone.
TEST(WebSvcSimulatorProcess, ASignalAtAnyMomentOfItsStartEndsIt) {
    // Gives the raw wait status, or -1 for a process that had to be killed. On Linux an exit with
    // code 0 reads as 0 and a death by SIGTERM as 15, so -1 cannot be confused with either.
    const auto exitStatus = [](pid_t pid) {
        int status = -1;
        const bool ended = waitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; });
        if (!ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        return ended ? status : -1;
    };
    // The signal comes at points from right after the spawn to a tenth of a second later.
    for (const int delayMs : {0, 1, 3, 10, 30, 100}) {
        SCOPED_TRACE(delayMs);
        const pid_t pid = spawnTiedToTest({ZENTARA_WEBSVC_PATH, "--http-port=0"});
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        ::kill(pid, SIGTERM);
        const int status = exitStatus(pid);
        ASSERT_NE(status, -1) << "still running";
        // Before it blocks the signal for its own handling, the signal's default ends it.
        const bool ownEnd = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        const bool beforeHandling = WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
        EXPECT_TRUE(ownEnd || beforeHandling) << status;
    }
}

}  // namespace
}  // namespace zentara::test
