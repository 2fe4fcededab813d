#include "daemon/node_probes.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "platform/system_info.h"
#include "platform/unique_fd.h"

namespace zentara::daemon {

namespace {

// A connect on loopback is answered at once (accepted or refused), so no time-out is needed.
bool connects(int family, int32_t port) {
    platform::UniqueFd fd(::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return false;
    int rc = -1;
    if (family == AF_INET) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        rc = ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } else {
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_port = htons(static_cast<uint16_t>(port));
        address.sin6_addr = in6addr_loopback;
        rc = ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }
    return rc == 0;
}

}  // namespace

bool isPortInUse(int32_t port) {
    if (port <= 0 || port > 65535) return false;
    return connects(AF_INET, port) || connects(AF_INET6, port);
}

bool isDefaultRpcPortInUse() { return isPortInUse(kDefaultRpcPort); }

pid_t findDaemonProcessId() {
    const auto found = platform::findProcessesByName(kDaemonProcessName);
    return found.empty() ? 0 : found.front();
}

bool isDaemonProcessRunning() { return findDaemonProcessId() != 0; }

std::string describePortOwner(int32_t port) {
    if (port <= 0 || port > 65535) return "unknown (no PID found for port " + std::to_string(port) + ")";
    const auto owner = platform::tcpPortOwner(static_cast<uint16_t>(port));
    if (!owner || *owner <= 0) return "unknown (no PID found for port " + std::to_string(port) + ")";
    const std::string name = platform::processName(*owner).value_or("<unknown>");
    return "PID " + std::to_string(*owner) + " (" + name + ")";
}

bool isNodeStillRunning() { return isDefaultRpcPortInUse() || isDaemonProcessRunning(); }

}  // namespace zentara::daemon
