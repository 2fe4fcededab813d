#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace zentara::platform {

// Physical memory as /proc/meminfo reports it.
struct MemoryInfo {
    std::uint64_t totalBytes = 0;
    std::uint64_t availableBytes = 0;  // MemAvailable: what can be had without swapping
};
std::optional<MemoryInfo> readMemoryInfo();

// Resident set (VmRSS) of a process; pid 0 means this program.
std::optional<std::uint64_t> residentBytes(pid_t pid = 0);

// The kernel's short name of a process (/proc/<pid>/comm, at most 15 bytes).
std::optional<std::string> processName(pid_t pid);

// Whether the process still runs: it exists and has not ended (a zombie waiting to be reaped
// has ended).
bool processRunning(pid_t pid);

// Every visible process whose short name equals `name`, ignoring ASCII letter case. Names longer
// than the kernel keeps are compared on their first 15 bytes.
std::vector<pid_t> findProcessesByName(std::string_view name);

// The process that owns a local TCP port (IPv4 or IPv6, any local address), found through
// /proc/net/tcp{,6} and the socket descriptors under /proc/*/fd: the owner of a listener on the
// port first, otherwise the owner of any other connection whose local port it is. Nothing when
// no socket uses the port or its owner is not visible to this user.
std::optional<pid_t> tcpPortOwner(std::uint16_t port);

}  // namespace zentara::platform
