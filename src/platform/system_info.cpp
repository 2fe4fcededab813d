/*
 * Answers questions about memory and processes from the text files Linux keeps under /proc. Memory
 * figures come from lines parsed by kibibyteField(), while searches by name or port walk the
 * numeric directories through forEachPid(). A port is traced in two steps: the socket tables give
 * inode numbers, then the processes' descriptor links are compared with them. Nothing is cached,
 * so results are snapshots, and a process that vanishes midway simply yields no match.
 */
#include "platform/system_info.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <dirent.h>
#include <unistd.h>

namespace zentara::platform {

namespace {

// The kernel cuts the name in comm to this many characters, so a longer name must be cut the same
// way before comparing.
constexpr std::size_t kCommLength = 15;

// "MemTotal:   16318412 kB" -> bytes.
std::optional<std::uint64_t> kibibyteField(const std::string& line, std::string_view key) {
    if (line.compare(0, key.size(), key) != 0) return std::nullopt;
    // Reading through c_str() gives the blank-skipping loop a terminating null to stop at, even
    // when nothing follows the key.
    const char* p = line.c_str() + key.size();
    while (*p == ' ' || *p == '\t') ++p;
    std::uint64_t value = 0;
    // Parsing stops at the blank before "kB". The line above gives 16318412, hence 16710053888
    // bytes.
    const auto [end, ec] = std::from_chars(p, line.c_str() + line.size(), value);
    if (ec != std::errc() || end == p) return std::nullopt;
    return value * 1024;
}

// Calls visit for each pid found until it returns false. The process may be gone by the time visit
// looks at it, so visitors must cope with missing files.
template <typename Visit>
void forEachPid(Visit visit) {
    DIR* dir = ::opendir("/proc");
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        pid_t pid = 0;
        const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
        // The whole name has to be a number, which passes over entries such as "self" and
        // "meminfo".
        if (ec != std::errc() || end != name.data() + name.size() || pid <= 0) continue;
        if (!visit(pid)) break;
    }
    ::closedir(dir);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter: tolower is undefined for negative values, which a plain char above 127
        // can have.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Socket inodes on local port `port` in one /proc/net/tcp-style table, listeners apart.
void collectSockets(const char* table, std::uint16_t port, std::vector<std::string>& listeners,
                    std::vector<std::string>& others) {
    // A table that cannot be opened, such as tcp6 without IPv6, adds nothing.
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
        if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode)) {
            continue;
        }
        if (inode == "0") continue;  // no socket left behind it (TIME_WAIT)
        const std::size_t colon = local.rfind(':');
        if (colon == std::string::npos) continue;
        unsigned value = 0;
        // The port is in hexadecimal after the colon: "0100007F:1F90" gives 8080.
        const char* begin = local.c_str() + colon + 1;
        const auto [end, ec] = std::from_chars(begin, local.c_str() + local.size(), value, 16);
        if (ec != std::errc() || end == begin || value != port) continue;
        (state == "0A" ? listeners : others).push_back("socket:[" + inode + "]");  // 0A: TCP_LISTEN
    }
}

bool holdsSocket(pid_t pid, const std::vector<std::string>& links) {
    const std::string fdDir = "/proc/" + std::to_string(pid) + "/fd";
    DIR* dir = ::opendir(fdDir.c_str());
    // Fails when the process has ended or its descriptors may not be read, so without enough
    // rights a socket's owner can stay unknown.
    if (!dir) return false;
    bool found = false;
    char target[64];
    while (!found) {
        const dirent* entry = ::readdir(dir);
        if (!entry) break;
        if (entry->d_name[0] == '.') continue;
        const std::string link = fdDir + "/" + entry->d_name;
        const ssize_t n = ::readlink(link.c_str(), target, sizeof target);
        // readlink adds no terminator and cuts silently, so a completely filled buffer may hold a
        // partial target. Socket links are far shorter than 64 characters.
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof target) continue;
        const std::string_view text(target, static_cast<std::size_t>(n));
        for (const auto& wanted : links) {
            if (text == wanted) found = true;
        }
    }
    ::closedir(dir);
    return found;
}

}  // namespace

std::optional<MemoryInfo> readMemoryInfo() {
    std::ifstream in("/proc/meminfo");
    if (!in) return std::nullopt;
    std::optional<std::uint64_t> total;
    std::optional<std::uint64_t> available;
    std::string line;
    while (std::getline(in, line) && !(total && available)) {
        if (auto v = kibibyteField(line, "MemTotal:")) total = v;
        if (auto v = kibibyteField(line, "MemAvailable:")) available = v;
    }
    // Both figures are required; a kernel that reports no MemAvailable gives no result rather than
    // half of one.
    if (!total || !available) return std::nullopt;
    return MemoryInfo{*total, *available};
}

std::optional<std::uint64_t> residentBytes(pid_t pid) {
    // Pid 0 stands for the calling process.
    const std::string path = pid == 0 ? "/proc/self/status" : "/proc/" + std::to_string(pid) + "/status";
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (auto v = kibibyteField(line, "VmRSS:")) return v;
    }
    return std::nullopt;  // unreadable, or a zombie (no VmRSS line)
}

std::optional<std::string> processName(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    if (!std::getline(in, name)) return std::nullopt;
    return name;
}

bool processRunning(pid_t pid) {
    // Relies on /proc alone: an unreadable or malformed stat line counts as not running, where
    // processAlive() would go on to ask kill.
    if (pid <= 0) return false;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return false;
    // "<pid> (<comm>) <state> ...": the name may hold blanks and parentheses, the state follows the last ")".
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size()) return false;
    const char state = line[close + 2];
    return state != 'Z' && state != 'X';
}

std::vector<pid_t> findProcessesByName(std::string_view name) {
    // "a-very-long-program" is compared as "a-very-long-pro", so programs that share their first
    // 15 characters are found together. Zombies can be listed too, as their comm stays readable.
    const std::string_view wanted = name.substr(0, kCommLength);
    std::vector<pid_t> pids;
    forEachPid([&](pid_t pid) {
        if (auto comm = processName(pid); comm && equalsIgnoringCase(*comm, wanted)) pids.push_back(pid);
        return true;
    });
    return pids;
}

std::optional<pid_t> tcpPortOwner(std::uint16_t port) {
    std::vector<std::string> listeners;
    std::vector<std::string> others;
    collectSockets("/proc/net/tcp", port, listeners, others);
    collectSockets("/proc/net/tcp6", port, listeners, others);

    // Listeners go first because connections accepted on the port share its number and may be held
    // by another process. The rest are tried only when no listener's holder is found.
    for (const auto* links : {&listeners, &others}) {
        if (links->empty()) continue;
        std::optional<pid_t> owner;
        forEachPid([&](pid_t pid) {
            if (holdsSocket(pid, *links)) owner = pid;
            // Stops at the first holder, so when several processes share the socket, the order of
            // /proc decides which is returned.
            return !owner;
        });
        if (owner) return owner;
    }
    return std::nullopt;
}

}  // namespace zentara::platform
