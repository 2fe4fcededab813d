#include "support/fixed_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace zentara::test {

namespace {

struct PortSpan {
    int first;
    int last;
};

// The ports the system gives to outgoing connections; the kernel's default when it cannot be read.
PortSpan outgoingRange() {
    std::ifstream in("/proc/sys/net/ipv4/ip_local_port_range");
    PortSpan span{32768, 60999};
    if (!(in >> span.first >> span.last) || span.first > span.last) return {32768, 60999};
    return span;
}

// "a-b,c,...": the ports kept out of that range for services of this computer.
std::vector<PortSpan> reservedPorts() {
    std::ifstream in("/proc/sys/net/ipv4/ip_local_reserved_ports");
    std::string list;
    std::getline(in, list);
    std::vector<PortSpan> spans;
    std::istringstream items(list);
    for (std::string item; std::getline(items, item, ',');) {
        const auto dash = item.find('-');
        try {
            const int first = std::stoi(item.substr(0, dash));
            spans.push_back({first, dash == std::string::npos ? first : std::stoi(item.substr(dash + 1))});
        } catch (const std::exception&) {
        }
    }
    return spans;
}

bool bindable(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

}  // namespace

std::uint16_t fixedLoopbackPort(int count) {
    // The miner's statistics port (the program picks it in 18000-18999), the local simulator's
    // pair and the node's default port with the ones its isolated start moves up to.
    std::vector<PortSpan> avoided = {outgoingRange(), {18000, 18999}, {19067, 19068}, {21769, 21799}};
    for (const PortSpan& reserved : reservedPorts()) avoided.push_back(reserved);
    const auto isAvoided = [&](int port) {
        return std::any_of(avoided.begin(), avoided.end(),
                           [port](const PortSpan& span) { return port >= span.first && port <= span.last; });
    };
    std::vector<int> candidates;
    const int last = 65536 - count;
    for (int port = 10000; port <= last; ++port) {
        bool fits = true;
        for (int next = port; next < port + count && fits; ++next) fits = !isAvoided(next);
        if (fits) candidates.push_back(port);
    }
    // A system that gives nearly every port to outgoing connections leaves only the retry.
    if (candidates.size() < 1000) {
        candidates.clear();
        for (int port = 10000; port <= last; ++port) candidates.push_back(port);
    }
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, candidates.size() - 1);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const int port = candidates[pick(random)];
        bool free = true;
        for (int next = port; next < port + count && free; ++next) free = bindable(static_cast<std::uint16_t>(next));
        if (free) return static_cast<std::uint16_t>(port);
    }
    throw std::runtime_error("no free loopback port outside the range of outgoing connections");
}

std::uint16_t startOnFixedPort(const std::function<bool(std::uint16_t port)>& start, int attempts) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const std::uint16_t port = fixedLoopbackPort();
        if (start(port)) return port;
    }
    return 0;
}

}  // namespace zentara::test
