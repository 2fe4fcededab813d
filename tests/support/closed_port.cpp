/*
 * Holds a port number by keeping a bound socket open on each loopback address, without calling
 * listen. The constructor lets the system choose on IPv4, asks for the same number on IPv6 and
 * starts again on a clash; it decides by the errno that boundSocket() leaves with its -1.
 */
#include "support/closed_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace zentara::test {

namespace {

int boundSocket(int family, std::uint16_t port) {
    const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int bound = -1;
    if (family == AF_INET) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    } else {
        const int only = 1;
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &only, sizeof only);
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_addr = in6addr_loopback;
        address.sin6_port = htons(port);
        bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    if (bound != 0) {
        // close() may overwrite errno, and the constructor needs the one from bind to tell a taken
        // port from absent IPv6.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

}  // namespace

HeldPort::HeldPort() {
    // The system picks the IPv4 port; the same number on ::1 may be another program's, then
    // another is picked.
    for (int attempt = 0; attempt < 100; ++attempt) {
        v4_ = boundSocket(AF_INET, 0);
        if (v4_ < 0) throw std::runtime_error("no loopback port to hold");
        sockaddr_in address{};
        socklen_t length = sizeof address;
        ::getsockname(v4_, reinterpret_cast<sockaddr*>(&address), &length);
        // Port 0 was asked for, so only getsockname knows the real number, in network byte order.
        port_ = ntohs(address.sin_port);
        v6_ = boundSocket(AF_INET6, port_);
        if (v6_ >= 0 || errno != EADDRINUSE) return;  // held on both, or the system has no IPv6 loopback
        ::close(v4_);
        v4_ = -1;
    }
    throw std::runtime_error("no loopback port free on both addresses");
}

HeldPort::~HeldPort() {
    if (v4_ >= 0) ::close(v4_);
    if (v6_ >= 0) ::close(v6_);
}

// The sockets stay owned by this object, whose destructor closes them.
int HeldPort::fd(int family) const { return family == AF_INET6 ? v6_ : v4_; }

}  // namespace zentara::test
