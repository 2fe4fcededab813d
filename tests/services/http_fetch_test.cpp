/*
 * Runs the GET helpers against a local web service simulator, over plain HTTP and TLS.
 * httpGetString turns a failure into an empty text and logs the reason under the caller's tag,
 * while httpGet hands back a result with a success flag and an error text.
 */
#include <gtest/gtest.h>

#include <string>

#include "rpc/node_sim.h"
#include "services/http_fetch.h"
#include "support/log_capture.h"
#include "websvc_sim.h"

namespace zentara::util {
namespace {

using HttpFetch = test::WebSvcSuite;

TEST_F(HttpFetch, TextGetOverHttpsWithTheTrustedAuthority) {
    const std::string url = sim_->httpsUrl() + "/api/v3/coins/zentara-2/tickers";
    const std::string body = httpGetString(url, "[test]");
    EXPECT_NE(body.find("\"tickers\""), std::string::npos);
    const auto requests = sim_->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["headers"]["User-Agent"], "VantorMorvel/1.0");
    EXPECT_TRUE(requests[0]["tls"].get<bool>());
}

TEST_F(HttpFetch, AnUntrustedCertificateFailsWithStatusZero) {
    setHttpsCaBundle("");
    test::LogCapture log;
    EXPECT_EQ(httpGetString(sim_->httpsUrl() + "/api/v3/klines", "[test]"), "");
    EXPECT_TRUE(log.has("[test] GET " + sim_->httpsUrl() + "/api/v3/klines failed: "));
    const auto messages = log.messages();
    ASSERT_FALSE(messages.empty());
    // No status line ever arrived, as the connection failed at the certificate check; 0 stands for
    // that.
    EXPECT_NE(messages.back().find("(HTTP 0)"), std::string::npos);
}

TEST_F(HttpFetch, StatusesOutsideTwoHundredsAndRedirects) {
    test::LogCapture log;
    sim_->reply({{"path", "/missing"}, {"status", 404}, {"body", "{}"}});
    EXPECT_EQ(httpGetString(sim_->httpUrl() + "/missing", "[market-chart]"), "");
    // The transfer itself went well, so the transport part reads "No error" and only the status
    // tells why the body was withheld.
    EXPECT_TRUE(log.has("[market-chart] GET " + sim_->httpUrl() + "/missing failed: No error (HTTP 404)"));

    // The location is relative, so it has to be resolved against the host of the first request
    // before it is followed.
    sim_->reply({{"path", "/moved"}, {"status", 302}, {"location", "/api/v3/coins/zentara-2/tickers"}});
    EXPECT_NE(httpGetString(sim_->httpUrl() + "/moved", "[test]").find("tickers"), std::string::npos);

    // Nothing listens on a port that was just found free, so the connect itself fails.
    const std::string closed = "http://127.0.0.1:" + std::to_string(test::freeLoopbackPort()) + "/x";
    EXPECT_EQ(httpGetString(closed, "[exch-chart]"), "");
    EXPECT_TRUE(log.has("[exch-chart] GET " + closed + " failed: "));
}

TEST_F(HttpFetch, SixteenMebibytesAreTheLimit) {
    // 16 * 1024 * 1024 = 16777216 bytes still pass. One byte more gives an empty text, not a body
    // cut off at the limit.
    const std::string exact(16 * 1024 * 1024, 'a');
    sim_->reply({{"path", "/exact"}, {"body", exact}, {"content_type", "text/plain"}});
    EXPECT_EQ(httpGetString(sim_->httpUrl() + "/exact", "[test]").size(), exact.size());
    sim_->reply({{"path", "/over"}, {"body", exact + "b"}, {"content_type", "text/plain"}});
    EXPECT_EQ(httpGetString(sim_->httpUrl() + "/over", "[test]"), "");
}

TEST_F(HttpFetch, ADroppedConnectionIsATransportFailure) {
    // The fault covers a single request, so a silent retry would get a regular reply and ok would
    // be true.
    sim_->fault({{"path", "/api/v3/klines"}, {"drop", true}, {"times", 1}});
    HttpGetOptions options;
    options.userAgent = "probe";
    const HttpResult result = httpGet(sim_->httpUrl() + "/api/v3/klines", options);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
}

}  // namespace
}  // namespace zentara::util
