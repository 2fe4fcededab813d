/*
 * Runs LiteServerProbe against simulated light servers and closed ports on this machine, and
 * checks the urlHostPort text helper. A probe works in the background: start() takes the URLs,
 * running() turns false when the run is over, and results() then holds one record per distinct
 * URL. The tests share the helper probe() for that order of calls.
 */
#include "services/lite_server_probe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "lightlib/grpcconnector/sim_support.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "tools/sim/lightd/server.h"

namespace zentara::services {
namespace {

using zentara::sim::lightd::LightServer;
using zentara::sim::lightd::ServerOptions;
using zentara::sim::lightd::TlsIdentity;

// Waits for the run to finish before it reads the results. A timeout is recorded as a failure, but
// the results gathered so far are still returned.
std::map<std::string, LiteServerProbeResult> probe(LiteServerProbe& p, std::vector<std::string> urls) {
    p.start(std::move(urls));
    EXPECT_TRUE(test::waitFor([&] { return !p.running(); }));
    return p.results();
}

// The server shows a certificate from the given authority, so the caller decides whether the probe
// can verify it.
LightServer tlsServer(const grpcconnector::test::TestAuthority& authority) {
    ServerOptions options;
    options.tls = TlsIdentity{authority.server_cert_pem, authority.server_key_pem};
    return LightServer(options);
}

TEST(LiteServerProbe, CarriesTheLightLibrarysAuthorities) {
    const std::string pem = carriedLightServerRootsPem();
    std::size_t count = 0;
    // Searching on from at + 1 steps past the marker just found, so each certificate is counted
    // once.
    for (auto at = pem.find("BEGIN CERTIFICATE"); at != std::string::npos; at = pem.find("BEGIN CERTIFICATE", at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 2u);
}

TEST(LiteServerProbe, UnreachableHostIsLoggedOnce) {
    grpcconnector::test::ClosedPort closed;
    test::LogCapture log;
    LiteServerProbe p;
    const auto results = probe(p, {closed.uri()});
    const auto& r = results.at(closed.uri());
    EXPECT_TRUE(r.probed);
    EXPECT_FALSE(r.reachable);
    EXPECT_EQ(r.latencyMs, 0);
    EXPECT_EQ(r.primaryIp, "");
    int lines = 0;
    // rfind with position 0 matches at the start of the message only, and the resulting bool adds
    // 0 or 1.
    for (const auto& m : log.messages()) lines += m.rfind("[lite-probe] " + closed.uri() + ": ", 0) == 0;
    EXPECT_EQ(lines, 1);
}

TEST(LiteServerProbe, TlsServerMustVerify) {
    const auto trusted = grpcconnector::test::make_test_authority("Probe Trusted CA");
    const auto other = grpcconnector::test::make_test_authority("Probe Other CA");
    LightServer good = tlsServer(trusted);
    LightServer bad = tlsServer(other);
    LiteServerProbe p;
    // Only the first authority is added, before the run starts; the other server must then fail
    // verification.
    p.setExtraTrustRoots(trusted.ca_pem);
    const auto results = probe(p, {good.uri(), bad.uri()});
    EXPECT_TRUE(results.at(good.uri()).reachable);
    const std::string ip = results.at(good.uri()).primaryIp;
    EXPECT_TRUE(ip == "127.0.0.1" || ip == "::1") << ip;
    EXPECT_FALSE(results.at(bad.uri()).reachable);
}

TEST(LiteServerProbe, PlainLocalServerAndRepeatedUrls) {
    LightServer plain;
    grpcconnector::test::ClosedPort closed;
    LiteServerProbe p;
    // Three URLs with one repeated give two records, as the results are keyed by URL.
    auto results = probe(p, {plain.uri(), closed.uri(), plain.uri()});
    EXPECT_EQ(results.size(), 2u);
    EXPECT_TRUE(results.at(plain.uri()).reachable);
    EXPECT_GE(results.at(plain.uri()).latencyMs, 0);

    EXPECT_EQ(probe(p, {}).size(), 2u) << "an empty run keeps the old outcomes";
}

TEST(UrlHostPort, KeepsHostAndPort) {
    // Scheme, login, path and query are dropped, while the port stays.
    EXPECT_EQ(urlHostPort("https://user:pw@lite.example:9067/path?q=1"), "lite.example:9067");
    EXPECT_EQ(urlHostPort("lite.example:9067"), "lite.example:9067");
    EXPECT_EQ(urlHostPort("https://lite.example#frag"), "lite.example");
    EXPECT_EQ(urlHostPort(" x "), " x ");
}

}  // namespace
}  // namespace zentara::services
