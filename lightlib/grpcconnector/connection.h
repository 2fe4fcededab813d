#pragma once

// One connection to a light server for one call: plain HTTP/2 (prior knowledge) when the
// scheme is exactly "http", TLS offering only ALPN "h2" otherwise. The connection is made
// here, so a refused or untrusted server ends the call before any request is sent, and
// gRPC gets the connected socket and can never reconnect behind the caller's back.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>

#include "lightlib/grpcconnector/errors.h"

namespace grpc {
class Channel;
}

namespace grpcconnector {

struct ServerUri {
    std::string scheme;  // empty when the text names none
    std::string host;    // without brackets for IPv6 literals
    std::uint16_t port = 0;
};

// "scheme://host:port[/...]"; without a port, 80 for http and 443 otherwise.
std::optional<ServerUri> parse_server_uri(std::string_view text);

// A host the resolver found no address for reads the same whatever its reason: no such host, no
// name server, a temporary failure or a failing one are all one thing to whoever must act on it.
inline constexpr const char* kUnresolvedServer = "Couldn't resolve server!";

// How long the light server may keep a call waiting. The service itself sets no limits;
// without them a stalled server would hang a send, and every wallet reader behind it.
struct CallLimits {
    std::chrono::milliseconds connect_timeout{20'000};
    // Whole unary calls (chain tip, server info, coin supply, transaction).
    std::chrono::milliseconds call_deadline{120'000};
    // A broadcast: past it the send's fate is not known, for the server may still take it.
    std::chrono::milliseconds send_deadline{120'000};
    // The longest pause between two messages of the block and address streams.
    std::chrono::milliseconds stream_idle_timeout{120'000};
    // The mempool stream is quiet whenever the mempool is; only a long silence ends it.
    std::chrono::milliseconds mempool_idle_timeout{900'000};
    // Blocks downloaded but not yet scanned; the download waits when this many queue up.
    std::size_t block_queue_capacity = 256;
};

CallLimits call_limits();
void set_call_limits(const CallLimits& limits);

// Certificates (PEM) trusted beside the system store and the carried light-server
// authority file, for deployments that run their own authority; empty for none.
void set_extra_trust_roots(std::string pem);

// The carried light-server authority file: its name and its PEM text.
inline constexpr const char* kLightServerCertificateFile = "zentara-lightd-ca.pem";
std::string_view carried_light_server_certificates();

class TlsPump;

// A connected channel, owned by the one call it was made for.
class Client {
public:
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    const std::shared_ptr<grpc::Channel>& channel() const { return channel_; }

private:
    friend std::variant<std::unique_ptr<Client>, TransportError> get_client(const std::string&, bool);
    Client() = default;

    std::shared_ptr<grpc::Channel> channel_;
    std::unique_ptr<TlsPump> pump_;
};

// Connects to the server named by `uri`. Certificates are always verified: the flag is
// carried for the callers' sake and weakens nothing.
std::variant<std::unique_ptr<Client>, TransportError> get_client(const std::string& uri, bool no_cert_verification);

}  // namespace grpcconnector
