#pragma once

#include <cstdint>
#include <string>

namespace zentara::test {

// A loopback port that nothing listens on: it stays bound (never listening) while the object
// lives, so no server of a test running beside this one can take it.
class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    std::uint16_t port() const { return port_; }
    std::string uri() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

}  // namespace zentara::test
