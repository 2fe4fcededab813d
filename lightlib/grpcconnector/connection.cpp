/*
 * Opens the connection for one call and hands gRPC a descriptor that is already connected.
 * get_client parses the address and connects over TCP; for plain http that socket goes straight to
 * gRPC. Otherwise it completes a TLS handshake first, then gives gRPC one end of a local socket
 * pair while a TlsPump thread moves bytes between the other end and the TLS session. Limits and
 * extra trust roots are process-wide settings behind one mutex, read when a connection is made, so
 * later changes leave existing connections as they are.
 */
#include "lightlib/grpcconnector/connection.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

#include <grpcpp/channel.h>
#include <grpcpp/create_channel_posix.h>
#include <grpcpp/support/channel_arguments.h>

#include "embedded/lightlib_grpcconnector_certs.h"

namespace grpcconnector {
namespace {

using Clock = std::chrono::steady_clock;

std::mutex g_settings_mutex;
CallLimits g_limits;
std::string g_extra_roots;

std::string os_error_text(int error) {
    return std::string(std::strerror(error)) + " (os error " + std::to_string(error) + ")";
}

// Rounded down and never negative, because poll takes a negative timeout to mean wait for ever.
// With 0.4 ms left the result is 0, so poll only checks and returns.
int remaining_ms(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(left);
}

// Waits until `fd` is ready for `events`; false when the deadline passes first.
bool wait_fd(int fd, short events, Clock::time_point deadline) {
    // A signal may cut poll short; the loop then waits again with the time that is left, so
    // signals can't stretch the deadline. Any other poll failure also gives false, which callers
    // report as a timeout.
    for (;;) {
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, remaining_ms(deadline));
        if (r > 0) return true;
        if (r == 0) return false;
        if (errno != EINTR) return false;
    }
}

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept {
        reset(other.release());
        return *this;
    }
    ~Fd() { reset(); }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// Tries the resolved addresses in order and returns the first socket that connects, left
// non-blocking for the handshake and the pump. A failed address only updates last_error; a timeout
// ends the search, since the deadline is shared and leaves no time for the next address.
std::variant<Fd, TransportError> tcp_connect(const ServerUri& uri, Clock::time_point deadline) {
    const std::string where = (uri.host.find(':') != std::string::npos ? "[" + uri.host + "]" : uri.host) + ":" +
                              std::to_string(uri.port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(uri.port);
    if (const int rc = ::getaddrinfo(uri.host.c_str(), port.c_str(), &hints, &found); rc != 0) {
        // Worded as the configuration's refusal whatever the reason; the resolver's own words
        // follow, for the log.
        return TransportError{"Couldn't resolve server " + where + " (" + ::gai_strerror(rc) + ")"};
    }
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, &::freeaddrinfo);

    std::string last_error = "no address";
    for (const addrinfo* a = found; a; a = a->ai_next) {
        Fd fd(::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
        if (fd.get() < 0) {
            last_error = os_error_text(errno);
            continue;
        }
        if (::connect(fd.get(), a->ai_addr, a->ai_addrlen) != 0) {
            // EINPROGRESS is the normal answer of a non-blocking connect. The socket turns
            // writable when the attempt ends, whether it worked or not, so SO_ERROR must be read
            // to tell which.
            if (errno != EINPROGRESS) {
                last_error = os_error_text(errno);
                continue;
            }
            if (!wait_fd(fd.get(), POLLOUT, deadline)) {
                return TransportError{"connecting to " + where + " timed out"};
            }
            int error = 0;
            socklen_t length = sizeof error;
            ::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &length);
            if (error != 0) {
                last_error = os_error_text(error);
                continue;
            }
        }
        const int one = 1;
        ::setsockopt(fd.get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return fd;
    }
    return TransportError{"error connecting to " + where + ": " + last_error};
}

std::string openssl_errors() {
    std::string text;
    while (const unsigned long code = ::ERR_get_error()) {
        char buffer[256];
        ::ERR_error_string_n(code, buffer, sizeof buffer);
        if (!text.empty()) text += "; ";
        text += buffer;
    }
    return text;
}

// Adds every certificate of a PEM text; returns how many were read.
int add_pem_certificates(X509_STORE* store, std::string_view pem) {
    BIO* bio = ::BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    if (!bio) return 0;
    int count = 0;
    while (X509* cert = ::PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
        ::X509_STORE_add_cert(store, cert);
        ::X509_free(cert);
        ++count;
    }
    ::ERR_clear_error();  // the read that ends the loop leaves "no start line" behind
    ::BIO_free(bio);
    return count;
}

// OpenSSL writes to the socket with plain write(2): a server that hangs up would raise
// SIGPIPE. While this guard lives, the calling thread holds the signal back and swallows
// one it caused, so the write fails with EPIPE instead of ending the process.
class SigpipeGuard {
public:
    SigpipeGuard() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        // A SIGPIPE that was pending before the guard isn't ours to swallow, so the destructor
        // leaves it alone.
        already_pending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
    }
    ~SigpipeGuard() {
        sigset_t pending;
        sigpending(&pending);
        // The signal must be taken off before the old mask returns, or unblocking would deliver it
        // at once. The zero timeout keeps sigtimedwait from waiting.
        if (!already_pending_ && sigismember(&pending, SIGPIPE) == 1) {
            const timespec none{0, 0};
            while (sigtimedwait(&pipe_, nullptr, &none) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    SigpipeGuard(const SigpipeGuard&) = delete;
    SigpipeGuard& operator=(const SigpipeGuard&) = delete;

private:
    sigset_t pipe_;
    sigset_t previous_;
    bool already_pending_ = false;
};

bool is_ip_literal(const std::string& host) {
    in6_addr v6;
    in_addr v4;
    return ::inet_pton(AF_INET, host.c_str(), &v4) == 1 || ::inet_pton(AF_INET6, host.c_str(), &v6) == 1;
}

}  // namespace

// Works from the left: scheme, authority, then host and port; path, query and fragment are
// dropped. With scheme https and the rest me@[::1]:9067/x, the authority is me@[::1]:9067, the
// host ::1 and the port 9067. Text without a scheme keeps it empty, which get_client treats as
// TLS.
std::optional<ServerUri> parse_server_uri(std::string_view text) {
    ServerUri uri;
    std::string_view rest = text;
    if (const auto sep = rest.find("://"); sep != std::string_view::npos) {
        uri.scheme = std::string(rest.substr(0, sep));
        if (uri.scheme.empty()) return std::nullopt;
        for (char c : uri.scheme) {
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return std::nullopt;
        }
        rest.remove_prefix(sep + 3);
    }
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);

    std::string_view port_text;
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        uri.host = std::string(authority.substr(1, close - 1));
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return std::nullopt;
            port_text = after.substr(1);
            if (port_text.empty()) return std::nullopt;
        }
    } else {
        // The last colon separates the port, so an IPv6 literal has to come in brackets. Without a
        // colon, substr takes the whole authority; a colon with nothing after it is refused rather
        // than given the default port.
        const auto colon = authority.rfind(':');
        uri.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) {
            port_text = authority.substr(colon + 1);
            if (port_text.empty()) return std::nullopt;
        }
    }
    if (uri.host.empty()) return std::nullopt;
    if (port_text.empty()) {
        uri.port = uri.scheme == "http" ? 80 : 443;
    } else {
        unsigned long port = 0;
        for (char c : port_text) {
            if (c < '0' || c > '9') return std::nullopt;
            port = port * 10 + static_cast<unsigned long>(c - '0');
            // Checking after each digit bounds the value: port is at most 65535 before the next
            // step, so it can't pass 655359 and never overflows. 70000 is refused at its fifth
            // digit.
            if (port > 65535) return std::nullopt;
        }
        uri.port = static_cast<std::uint16_t>(port);
    }
    return uri;
}

CallLimits call_limits() {
    std::lock_guard lock(g_settings_mutex);
    return g_limits;
}

void set_call_limits(const CallLimits& limits) {
    std::lock_guard lock(g_settings_mutex);
    g_limits = limits;
}

void set_extra_trust_roots(std::string pem) {
    std::lock_guard lock(g_settings_mutex);
    g_extra_roots = std::move(pem);
}

std::string_view carried_light_server_certificates() {
    const auto file = carried_files::get(kLightServerCertificateFile);
    if (!file) throw std::logic_error("the light-server certificate file is not carried");
    return {reinterpret_cast<const char*>(file->data()), file->size()};
}

// Relays bytes between gRPC's end of a socket pair and the TLS connection, on a thread
// of its own, until either side closes or the client is dropped.
class TlsPump {
public:
    // Takes ownership of context and ssl as well as both descriptors. The thread starts last,
    // because run needs the sockets and the stop pipe from its first pass.
    TlsPump(SSL_CTX* context, SSL* ssl, Fd tcp, Fd local) : context_(context), ssl_(ssl), tcp_(std::move(tcp)),
                                                            local_(std::move(local)) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe2 failed");
        stop_read_.reset(fds[0]);
        stop_write_.reset(fds[1]);
        thread_ = std::thread([this] {
            // Signal masks belong to a thread, so get_client's own guard doesn't cover this one.
            const SigpipeGuard guard;
            run();
            // Either side is done: closing gRPC's peer end tells it the connection is over.
            local_.reset();
            tcp_.reset();
        });
    }

    ~TlsPump() {
        // The byte wakes run out of its endless poll. If run has already ended, the write still
        // finds a reader, as stop_read_ stays open in this object. The join must come before the
        // frees, since the thread uses ssl_ until it returns.
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(stop_write_.get(), &byte, 1);
        thread_.join();
        ::SSL_free(ssl_);
        ::SSL_CTX_free(context_);
    }

private:
    // Back-pressure limit for each direction: a side is no longer read once its buffer reaches
    // this size. The test comes before a read, so a buffer can grow to 262143 + 16384 = 278527
    // bytes.
    static constexpr std::size_t kMaxBuffered = 256 * 1024;

    // Each pass moves what it can without blocking, in both directions, then sleeps in poll until
    // a socket or the stop pipe has something. One thread does all the reading and writing, so the
    // SSL object needs no lock.
    void run() {
        std::vector<std::uint8_t> to_tls;
        std::vector<std::uint8_t> to_local;
        std::size_t retry_length = 0;  // a TLS write that must be repeated as it was
        bool local_closed = false;
        bool tls_closed = false;
        std::uint8_t buffer[16384];

        for (;;) {
            bool tcp_wants_write = false;

            if (!local_closed && to_tls.size() < kMaxBuffered) {
                const ssize_t n = ::read(local_.get(), buffer, sizeof buffer);
                if (n > 0) {
                    to_tls.insert(to_tls.end(), buffer, buffer + n);
                } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                    local_closed = true;
                }
            }

            while (!to_tls.empty()) {
                // After a WANT result OpenSSL expects the same write again. to_tls may have grown
                // since, so the earlier length is reused: 500 bytes put off are offered as 500
                // even if 900 are now queued. The vector may also have moved its storage, which
                // SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER permits.
                const std::size_t length = retry_length ? retry_length : std::min<std::size_t>(to_tls.size(), 16384);
                const int n = ::SSL_write(ssl_, to_tls.data(), static_cast<int>(length));
                if (n > 0) {
                    to_tls.erase(to_tls.begin(), to_tls.begin() + n);
                    retry_length = 0;
                    continue;
                }
                const int error = ::SSL_get_error(ssl_, n);
                if (error == SSL_ERROR_WANT_WRITE || error == SSL_ERROR_WANT_READ) {
                    retry_length = length;
                    tcp_wants_write = error == SSL_ERROR_WANT_WRITE;
                    break;
                }
                return;  // the connection is broken; closing our end tells gRPC
            }

            // Reads on until OpenSSL asks for more input, because it may hold decrypted bytes that
            // poll on the TCP socket can't see.
            while (!tls_closed && to_local.size() < kMaxBuffered) {
                const int n = ::SSL_read(ssl_, buffer, sizeof buffer);
                if (n > 0) {
                    to_local.insert(to_local.end(), buffer, buffer + n);
                    continue;
                }
                const int error = ::SSL_get_error(ssl_, n);
                if (error == SSL_ERROR_WANT_READ) break;
                if (error == SSL_ERROR_WANT_WRITE) {
                    tcp_wants_write = true;
                    break;
                }
                // An orderly close and a failed read end up here alike; the loop then goes on to
                // deliver what is already in to_local.
                tls_closed = true;
            }

            if (!to_local.empty()) {
                const ssize_t n = ::send(local_.get(), to_local.data(), to_local.size(), MSG_NOSIGNAL);
                if (n > 0) {
                    to_local.erase(to_local.begin(), to_local.begin() + n);
                } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                    return;
                }
            }

            if (local_closed && to_tls.empty()) {
                ::SSL_shutdown(ssl_);
                return;
            }
            if (tls_closed && to_local.empty()) return;

            // POLLOUT is asked for only while a write is waiting: an idle socket is nearly always
            // writable, so poll would return at once and the loop would spin. POLLIN is left out
            // for a side that is closed or whose buffer is full.
            pollfd fds[3] = {
                {stop_read_.get(), POLLIN, 0},
                {local_.get(),
                 static_cast<short>((!local_closed && to_tls.size() < kMaxBuffered ? POLLIN : 0) |
                                    (!to_local.empty() ? POLLOUT : 0)),
                 0},
                {tcp_.get(),
                 static_cast<short>((!tls_closed && to_local.size() < kMaxBuffered ? POLLIN : 0) |
                                    (tcp_wants_write ? POLLOUT : 0)),
                 0},
            };
            if (::poll(fds, 3, -1) < 0 && errno != EINTR) return;
            if (fds[0].revents) return;
        }
    }

    SSL_CTX* context_;
    SSL* ssl_;
    Fd tcp_;
    Fd local_;
    Fd stop_read_;
    Fd stop_write_;
    std::thread thread_;
};

Client::~Client() {
    // gRPC lets go of its end first; the pump then closes the TLS connection.
    channel_.reset();
    pump_.reset();
}

std::variant<std::unique_ptr<Client>, TransportError> get_client(const std::string& uri_text,
                                                                  bool /*no_cert_verification*/) {
    const auto uri = parse_server_uri(uri_text);
    if (!uri) return TransportError{"invalid server address " + uri_text};
    const CallLimits limits = call_limits();
    // One deadline for TCP connect and handshake together: with the default 20 s, a connect that
    // takes 5 s leaves 15 s for TLS.
    const auto deadline = Clock::now() + limits.connect_timeout;

    auto connected = tcp_connect(*uri, deadline);
    if (auto* error = std::get_if<TransportError>(&connected)) return *error;
    Fd tcp = std::move(std::get<Fd>(connected));

    const std::string authority =
        (uri->host.find(':') != std::string::npos ? "[" + uri->host + "]" : uri->host) + ":" + std::to_string(uri->port);
    grpc::ChannelArguments arguments;
    arguments.SetMaxReceiveMessageSize(-1);

    std::unique_ptr<Client> client(new Client());
    if (uri->scheme == "http") {
        client->channel_ = grpc::CreateCustomInsecureChannelFromFd(authority, tcp.release(), arguments);
        return client;
    }

    // A fresh configuration, trust store and session cache for every connection.
    ::ERR_clear_error();
    SSL_CTX* context = ::SSL_CTX_new(::TLS_client_method());
    if (!context) return TransportError{"TLS set-up failed: " + openssl_errors()};
    ::SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    ::SSL_CTX_set_session_cache_mode(context, SSL_SESS_CACHE_OFF);
    static const unsigned char kAlpn[] = {2, 'h', '2'};
    ::SSL_CTX_set_alpn_protos(context, kAlpn, sizeof kAlpn);
    ::SSL_CTX_set_default_verify_paths(context);
    // Borrowed from the context and freed with it. System roots, the carried authority and the
    // extra roots all go into this one store, so a chain to any of them is accepted.
    X509_STORE* store = ::SSL_CTX_get_cert_store(context);
    if (add_pem_certificates(store, carried_light_server_certificates()) == 0) {
        ::SSL_CTX_free(context);
        throw std::logic_error("the carried light-server certificate file holds no certificate");
    }
    {
        std::lock_guard lock(g_settings_mutex);
        if (!g_extra_roots.empty()) add_pem_certificates(store, g_extra_roots);
    }
    ::SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    ::ERR_clear_error();

    SSL* ssl = ::SSL_new(context);
    if (!ssl) {
        ::SSL_CTX_free(context);
        return TransportError{"TLS set-up failed: " + openssl_errors()};
    }
    // Frees what no TlsPump owns yet; it must not be called once the pump exists, which frees both
    // itself. The socket stays with tcp, whose destructor closes it.
    auto give_up = [&](std::string description) {
        ::SSL_free(ssl);
        ::SSL_CTX_free(context);
        return TransportError{std::move(description)};
    };
    ::SSL_set_mode(ssl, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    // A literal address is checked against the certificate's IP entries, a name against its DNS
    // names. Without either call a certificate from a trusted authority would pass whatever host
    // it names. Only a name is sent as SNI, which has no form for addresses.
    if (is_ip_literal(uri->host)) {
        ::X509_VERIFY_PARAM_set1_ip_asc(::SSL_get0_param(ssl), uri->host.c_str());
    } else {
        ::SSL_set_tlsext_host_name(ssl, uri->host.c_str());
        ::SSL_set1_host(ssl, uri->host.c_str());
    }
    ::SSL_set_fd(ssl, tcp.get());

    const SigpipeGuard guard;
    for (;;) {
        const int r = ::SSL_connect(ssl);
        if (r == 1) break;
        const int error = ::SSL_get_error(ssl, r);
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
            if (!wait_fd(tcp.get(), error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadline)) {
                return give_up("TLS handshake with " + authority + " timed out");
            }
            continue;
        }
        std::string description = "TLS handshake with " + authority + " failed";
        // Reasons go from most to least specific: a certificate verdict first, then queued OpenSSL
        // errors, and a closed connection only when neither says anything.
        const long verify = ::SSL_get_verify_result(ssl);
        if (verify != X509_V_OK) {
            description += ": invalid peer certificate: ";
            description += ::X509_verify_cert_error_string(verify);
        } else if (const std::string details = openssl_errors(); !details.empty()) {
            description += ": " + details;
        } else if (error == SSL_ERROR_SYSCALL) {
            description += ": connection closed by the server";
        }
        return give_up(std::move(description));
    }

    // gRPC speaks unencrypted HTTP/2 into pair[1], hence the insecure channel; the pump encrypts
    // what arrives at pair[0]. Both ends are non-blocking, which run relies on to get EAGAIN
    // instead of a stall.
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair) != 0) {
        return give_up("socketpair failed: " + os_error_text(errno));
    }
    Fd ours(pair[0]);
    client->pump_ = std::make_unique<TlsPump>(context, ssl, std::move(tcp), std::move(ours));
    client->channel_ = grpc::CreateCustomInsecureChannelFromFd(authority, pair[1], arguments);
    return client;
}

}  // namespace grpcconnector
