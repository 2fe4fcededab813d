#pragma once

#include <cstdint>
#include <string>

namespace zentara::test {

// A port number this process holds on both loopback addresses while the object lives: bound on
// 127.0.0.1 and on ::1 (where the system has IPv6), listening on neither. No other program can
// then listen on that number or connect from it, so whatever the system says of the port is this
// process's alone; fd() gives a socket to listen on or to connect from.
class HeldPort {
public:
    HeldPort();
    ~HeldPort();
    HeldPort(const HeldPort&) = delete;
    HeldPort& operator=(const HeldPort&) = delete;
    std::uint16_t port() const { return port_; }
    // The socket bound on the loopback address of AF_INET or AF_INET6; -1 without IPv6.
    int fd(int family) const;

private:
    int v4_ = -1;
    int v6_ = -1;
    std::uint16_t port_ = 0;
};

// A loopback port that nothing listens on: it stays held (never listening) while the object
// lives, so no server of a test running beside this one can take it, and a connection to it is
// refused.
class ClosedPort {
public:
    std::uint16_t port() const { return held_.port(); }
    std::string uri() const { return "http://127.0.0.1:" + std::to_string(port()); }

private:
    HeldPort held_;
};

}  // namespace zentara::test
