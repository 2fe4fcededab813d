/*
 * Exercises server URI parsing, the carried certificates, failed name lookups and the TLS and
 * plain connections beneath the grpcconnector calls, against servers run inside the test process.
 * The TLS tests follow one path: make a test authority, install its CA with set_extra_trust_roots,
 * start a server holding a certificate, then judge what get_info or get_latest_block returns.
 * Installed roots outlive the call that sets them, so the GrpcTls fixture clears them after each
 * test. HelloRecorder takes the server's place where the handshake itself has to be observed.
 */
#include "lightlib/grpcconnector/connection.h"

#include <gtest/gtest.h>

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <mutex>
#include <thread>

#include "lightlib/grpcconnector/unary.h"
#include "sim_support.h"
#include "support/name_lookups.h"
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
    // Without a port the scheme decides: https gives 443 and http gives 80. Brackets around an
    // IPv6 host are stripped, a missing scheme stays empty, and 99999 is refused because a port
    // must fit in 16 bits.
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
        // A wrong outcome stops the test here, before the optional is dereferenced. Rows expected
        // to fail then skip the field checks, so their empty host and zero port are placeholders.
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
    // The search resumes one character past the last hit, and the END lines don't contain the
    // searched text, so each certificate is counted once.
    for (auto at = pem.find("BEGIN CERTIFICATE"); at != std::string_view::npos;
         at = pem.find("BEGIN CERTIFICATE", at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 2u);
}

class GrpcTls : public ::testing::Test {
protected:
    void TearDown() override { set_extra_trust_roots({}); }

    // Only the certificate and its key go to the server. The client learns of the CA separately,
    // through set_extra_trust_roots, which lets a test make the two disagree.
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

// No such host, no name server, a failing one: the call says the same words, and the resolver's.
TEST(GrpcConnection, AHostWithoutAnAddressIsUnresolvedWhateverTheResolverSays) {
    for (const int answer : {EAI_NONAME, EAI_AGAIN, EAI_FAIL}) {
        // The chosen resolver answer stays in force until the next call replaces it, so each pass
        // sets its own.
        zentara::test::refuseNamesOffThisComputerWith(answer);
        auto info = get_info("http://no-such-host.invalid:9067", false);
        ASSERT_TRUE(is_error(info));
        EXPECT_EQ(error_text(info), std::string("transport error: Couldn't resolve server no-such-host.invalid:9067 (") +
                                        gai_strerror(answer) + ")");
    }
    // Leaves later tests in this process with EAI_NONAME instead of EAI_FAIL, the loop's last
    // answer.
    zentara::test::refuseNamesOffThisComputerWith(EAI_NONAME);
}

TEST_F(GrpcTls, ServerOfAnotherAuthorityIsRefusedWhateverTheFlag) {
    const auto trusted = test::make_test_authority("Trusted CA");
    const auto other = test::make_test_authority("Other CA");
    set_extra_trust_roots(trusted.ca_pem);
    LightServer server = tls_server(other);
    // Passing true asks for no verification, yet the call must fail in the same way as with false.
    for (bool no_cert_verification : {false, true}) {
        auto info = get_info(server.uri(), no_cert_verification);
        ASSERT_TRUE(is_error(info));
        EXPECT_EQ(error_text(info).rfind("transport error: ", 0), 0u) << error_text(info);
        EXPECT_NE(error_text(info).find("certificate"), std::string::npos) << error_text(info);
    }
    EXPECT_EQ(server.requests().size(), 0u) << "no request reaches an untrusted server";
}

TEST_F(GrpcTls, CertificateForAnotherNameIsRefused) {
    // The CA is trusted here, so only the name can cause the refusal: the certificate is made for
    // lightd.example while the server is reached as localhost.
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
    // Two calls must count as two connections; a cached or shared connection would leave the count
    // at 1.
    EXPECT_EQ(server.connection_count(), 2u);
}

// A bare TLS listener that records what each client hello offers, then hangs up.
class HelloRecorder {
public:
    // The thread accepts exactly this many clients before it ends, and the destructor joins it. A
    // test that connects fewer times would hang on destruction.
    explicit HelloRecorder(const test::TestAuthority& authority, int connections) {
        context_ = SSL_CTX_new(TLS_server_method());
        BIO* cert = BIO_new_mem_buf(authority.server_cert_pem.data(), static_cast<int>(authority.server_cert_pem.size()));
        BIO* key = BIO_new_mem_buf(authority.server_key_pem.data(), static_cast<int>(authority.server_key_pem.size()));
        X509* x509 = PEM_read_bio_X509(cert, nullptr, nullptr, nullptr);
        EVP_PKEY* pkey = PEM_read_bio_PrivateKey(key, nullptr, nullptr, nullptr);
        // The context takes its own references to the certificate and key, which is why the local
        // ones can be released right after.
        SSL_CTX_use_certificate(context_, x509);
        SSL_CTX_use_PrivateKey(context_, pkey);
        X509_free(x509);
        EVP_PKEY_free(pkey);
        BIO_free(cert);
        BIO_free(key);
        SSL_CTX_set_alpn_select_cb(context_, &HelloRecorder::on_alpn, this);

        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in address is still zero, so the system picks a free one and getsockname reads
        // it back. Listening starts before the thread does, so a client that connects early waits
        // in the backlog.
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_, 4);
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this, connections] {
            for (int i = 0; i < connections; ++i) {
                const int fd = accept(listener_, nullptr, nullptr);
                if (fd < 0) return;
                SSL* ssl = SSL_new(context_);
                SSL_set_fd(ssl, fd);
                // The lock is taken only after SSL_accept returns, because the handshake runs
                // on_alpn on this same thread and that locks the same non-recursive mutex.
                if (SSL_accept(ssl) == 1) {
                    std::lock_guard lock(mutex_);
                    resumed_ += SSL_session_reused(ssl);
                    ++handshakes_;
                }
                SSL_shutdown(ssl);
                SSL_free(ssl);
                close(fd);
            }
        });
    }
    ~HelloRecorder() {
        // The thread uses both the listener and the context, so it must finish before either is
        // released.
        thread_.join();
        close(listener_);
        SSL_CTX_free(context_);
    }
    std::uint16_t port() const { return port_; }
    std::vector<std::string> offers() {
        std::lock_guard lock(mutex_);
        return offers_;
    }
    int handshakes() {
        std::lock_guard lock(mutex_);
        return handshakes_;
    }
    int resumed() {
        std::lock_guard lock(mutex_);
        return resumed_;
    }

private:
    // The offer is a list of names, each preceded by a length byte. For 02 68 32 the callback
    // stores all three bytes, then selects the first name by pointing out at 68 with length 2.
    static int on_alpn(SSL*, const unsigned char** out, unsigned char* out_length, const unsigned char* in,
                       unsigned int in_length, void* self) {
        auto* recorder = static_cast<HelloRecorder*>(self);
        std::lock_guard lock(recorder->mutex_);
        recorder->offers_.emplace_back(reinterpret_cast<const char*>(in), in_length);
        *out = in + 1;
        *out_length = in[0];
        return SSL_TLSEXT_ERR_OK;
    }

    SSL_CTX* context_ = nullptr;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> offers_;
    int handshakes_ = 0;
    int resumed_ = 0;
};

TEST_F(GrpcTls, ClientHelloOffersOnlyH2AndNoSessionIsResumed) {
    const auto authority = test::make_test_authority("Test CA");
    set_extra_trust_roots(authority.ca_pem);
    HelloRecorder recorder(authority, 2);
    const std::string uri = "https://localhost:" + std::to_string(recorder.port());
    EXPECT_TRUE(is_error(get_info(uri, false))) << "the recorder speaks no HTTP/2";
    EXPECT_TRUE(is_error(get_info(uri, false)));
    ASSERT_EQ(recorder.offers().size(), 2u);
    // The explicit length 3 covers the length byte and the two letters. Comparing the whole list
    // means a second offered protocol would fail the test.
    EXPECT_EQ(recorder.offers()[0], std::string("\x02h2", 3));
    // Both handshakes must complete, otherwise a resumed count of zero would prove nothing.
    EXPECT_EQ(recorder.handshakes(), 2);
    EXPECT_EQ(recorder.resumed(), 0);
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
    // Only http skips TLS: an unknown scheme and an absent one must both fail in the handshake,
    // just as https does against this server.
    for (const std::string& uri : {"https://127.0.0.1:" + port, "grpc://127.0.0.1:" + port, "127.0.0.1:" + port}) {
        auto info = get_info(uri, false);
        ASSERT_TRUE(is_error(info)) << uri;
        EXPECT_EQ(error_text(info).rfind("transport error: TLS handshake", 0), 0u) << error_text(info);
    }
}

}  // namespace
}  // namespace grpcconnector
