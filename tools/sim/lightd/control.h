#pragma once

// The simulator's control channel: plain HTTP with JSON bodies on 127.0.0.1, beside the gRPC
// port, for the scripts and tests that drive a running simulator (see README.md):
//   GET  /control/state     {"uri","address","tip","balance"}
//   POST /control/pay       {"address", "znta": "1.5" or "mottis": 150000000, "memo"}, or
//                           {"outputs": [{"address", "znta" or "mottis", "memo"}, ...]} (one
//                           transaction) -> {"txid","height","mottis"}
//   GET  /control/received  {"notes":[{"txid","height","output","mottis","memo"}]}
//   POST /control/mine      {"blocks": N} -> {"tip"}
//   POST /control/fault     {"fault": "stall" | "garbage" | "stream_error" | "forged_block" |
//                           "tree_state" | "no_header" | "transaction" | "tip_above" |
//                           "transparent_in_no_block" | "cut" | "regrow" | "clear", ...}
//                           -> {"fault","cut","tip"} (and "txid" for a payment; see README.md)
// A refused request answers 400 with {"error": reason}. No authentication: loopback only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "tools/sim/lightd/server.h"

namespace httplib {
class Server;
}

namespace zentara::sim::lightd {

// "1.5" -> 150000000: digits with at most eight after one point; nothing for anything else
// (signs, exponents, blanks) or above 21000000 ZNTA.
std::optional<std::uint64_t> parse_znta(std::string_view text);
// 150000000 -> "1.5"; whole amounts without a point.
std::string format_znta(std::uint64_t mottis);

class ControlChannel {
public:
    // Listens on 127.0.0.1:port (0: a free port); throws std::runtime_error when it cannot.
    ControlChannel(LightServer& server, std::uint16_t port);
    ~ControlChannel();
    ControlChannel(const ControlChannel&) = delete;
    ControlChannel& operator=(const ControlChannel&) = delete;

    std::uint16_t port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    LightServer& server_;
    std::unique_ptr<httplib::Server> http_;
    std::uint16_t port_ = 0;
    std::thread thread_;
};

}  // namespace zentara::sim::lightd
