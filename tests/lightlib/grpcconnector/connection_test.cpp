#include "lightlib/grpcconnector/connection.h"

#include <gtest/gtest.h>

#include "lightlib/grpcconnector/unary.h"
#include "sim_support.h"
#include "tools/sim/lightd/server.h"

namespace grpcconnector {
namespace {

using zentara::sim::lightd::LightServer;
using zentara::sim::lightd::ServerOptions;
using zentara::sim::lightd::TlsIdentity;

TEST(GrpcServerUri, Parsing) {
    struct Case {
        std::string text;
        bool ok;
        std::string scheme;
        std::string host;
        std::uint16_t port;
    };
    const Case cases[] = {
        {"http://127.0.0.1:9067", true, "http", "127.0.0.1", 9067},
        {"https://lightd.example:443/", true, "https", "lightd.example", 443},
        {"https://lightd.example", true, "https", "lightd.example", 443},
        {"http://lightd.example", true, "http", "lightd.example", 80},
        {"https://[::1]:9067", true, "https", "::1", 9067},
        {"lightd.example:9067", true, "", "lightd.example", 9067},
        {"https://:443", false, "", "", 0},
        {"https://host:99999", false, "", "", 0},
        {"https://host:12a", false, "", "", 0},
    };
    for (const auto& c : cases) {
        const auto uri = parse_server_uri(c.text);
        ASSERT_EQ(uri.has_value(), c.ok) << c.text;
        if (!uri) continue;
        EXPECT_EQ(uri->scheme, c.scheme) << c.text;
        EXPECT_EQ(uri->host, c.host) << c.text;
        EXPECT_EQ(uri->port, c.port) << c.text;
    }
}

TEST(GrpcCarriedCertificates, HoldTwoAuthoritiesWithCrlfLineEnds) {
    const std::string_view pem = carried_light_server_certificates();
    EXPECT_EQ(pem.rfind("-----BEGIN CERTIFICATE-----\r\n", 0), 0u);
    EXPECT_EQ(pem.substr(pem.size() - 2), "\r\n");
    std::size_t count = 0;
    for (auto at = pem.find("BEGIN CERTIFICATE"); at != std::string_view::npos;
         at = pem.find("BEGIN CERTIFICATE", at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 2u);
}

class GrpcTls : public ::testing::Test {
protected:
    void TearDown() override { set_extra_trust_roots({}); }

    static LightServer tls_server(const test::TestAuthority& authority) {
        ServerOptions options;
        options.tls = TlsIdentity{authority.server_cert_pem, authority.server_key_pem};
        return LightServer(options);
    }
};

TEST_F(GrpcTls, ServerOfTheTrustedAuthorityIsAccepted) {
    const auto authority = test::make_test_authority("Test Light Server CA");
    set_extra_trust_roots(authority.ca_pem);
    LightServer server = tls_server(authority);
    ASSERT_EQ(server.uri().rfind("https://localhost:", 0), 0u);
    auto info = get_info(server.uri(), false);
    ASSERT_FALSE(is_error(info)) << error_text(info);
    EXPECT_EQ(std::get<LightdInfo>(info).chain_name, "main");
}

TEST_F(GrpcTls, ServerOfAnotherAuthorityIsRefusedWhateverTheFlag) {
    const auto trusted = test::make_test_authority("Trusted CA");
    const auto other = test::make_test_authority("Other CA");
    set_extra_trust_roots(trusted.ca_pem);
    LightServer server = tls_server(other);
    for (bool no_cert_verification : {false, true}) {
        auto info = get_info(server.uri(), no_cert_verification);
        ASSERT_TRUE(is_error(info));
        EXPECT_EQ(error_text(info).rfind("transport error: ", 0), 0u) << error_text(info);
        EXPECT_NE(error_text(info).find("certificate"), std::string::npos) << error_text(info);
    }
    EXPECT_EQ(server.requests().size(), 0u) << "no request reaches an untrusted server";
}

TEST_F(GrpcTls, CertificateForAnotherNameIsRefused) {
    const auto authority = test::make_test_authority("Test CA", "lightd.example");
    set_extra_trust_roots(authority.ca_pem);
    LightServer server = tls_server(authority);
    auto info = get_info(server.uri(), true);
    ASSERT_TRUE(is_error(info));
    EXPECT_EQ(error_text(info).rfind("transport error: ", 0), 0u) << error_text(info);
}

TEST_F(GrpcTls, TwoCallsOpenTwoConnections) {
    const auto authority = test::make_test_authority("Test CA");
    set_extra_trust_roots(authority.ca_pem);
    LightServer server = tls_server(authority);
    ASSERT_FALSE(is_error(get_latest_block(server.uri(), false)));
    ASSERT_FALSE(is_error(get_latest_block(server.uri(), false)));
    EXPECT_EQ(server.connection_count(), 2u);
}

TEST(GrpcPlain, HttpSchemeSpeaksWithoutTls) {
    LightServer server;
    ASSERT_EQ(server.uri().rfind("http://", 0), 0u);
    ASSERT_FALSE(is_error(get_latest_block(server.uri(), false)));
    ASSERT_FALSE(is_error(get_latest_block(server.uri(), false)));
    EXPECT_EQ(server.connection_count(), 2u);
}

TEST(GrpcPlain, OtherSchemesTakeTheTlsRoad) {
    LightServer server;  // plain h2c: a TLS client hello gets no answer it can use
    const std::string port = std::to_string(server.port());
    for (const std::string& uri : {"https://127.0.0.1:" + port, "grpc://127.0.0.1:" + port, "127.0.0.1:" + port}) {
        auto info = get_info(uri, false);
        ASSERT_TRUE(is_error(info)) << uri;
        EXPECT_EQ(error_text(info).rfind("transport error: TLS handshake", 0), 0u) << error_text(info);
    }
}

}  // namespace
}  // namespace grpcconnector
