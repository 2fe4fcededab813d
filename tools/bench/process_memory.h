#pragma once

// Where a process's resident memory is, read from /proc: the whole (VmRSS), its peak (VmHWM),
// and the mappings' resident pages by kind. The program's own file holds the carried
// parameter files, so its resident pages grow by up to 51 MB once they are read; anonymous
// pages are the heap (every malloc arena), thread stacks and the driver's buffers.
//
// Header-only: the benchmarks include it, nothing in the product does.

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace zentara::bench {

struct ProcessMemory {
    long rssKb = 0;
    long peakKb = 0;
    long programKb = 0;   // the program's own file: code, read-only data, the carried parameters
    long anonymousKb = 0; // heap, arenas, stacks, anonymous mappings
    long libraryKb = 0;   // shared libraries (the GL driver among them)
    long otherFileKb = 0; // every other mapped file (fonts, parameter files while mapped, caches)
    std::map<std::string, long> largestFiles;  // resident kB by file, the program's and libraries' too

    // The anonymous pages by what holds them, told apart by the shapes glibc gives its mappings:
    long mainHeapKb = 0;   // [heap]: the main arena (the UI thread's allocations, small blocks)
    long arenasKb = 0;     // the other threads' malloc arenas: 64 MB-aligned reservations
    long stacksKb = 0;     // threads' stacks (kept by glibc for reuse after a thread ends), [stack]
    long otherAnonKb = 0;  // large blocks mapped for themselves, the GL driver's buffers
};

namespace detail {

struct Mapping {
    unsigned long start = 0;
    unsigned long end = 0;
    std::string perms;
    std::string path;
    long rssKb = 0;
};

// What an anonymous mapping is, from its neighbours: glibc's thread arenas are 64 MB-aligned
// with the unused rest of the reservation inaccessible after them; a thread's stack has its
// inaccessible guard page just below it.
inline void classifyAnonymous(const std::vector<Mapping>& maps, ProcessMemory& memory) {
    constexpr unsigned long kArenaAlign = 64ul << 20;
    for (std::size_t i = 0; i < maps.size(); ++i) {
        const Mapping& m = maps[i];
        if (!(m.path.empty() || m.path[0] == '[') || m.rssKb == 0) continue;
        if (m.path == "[heap]") {
            memory.mainHeapKb += m.rssKb;
        } else if (m.path.rfind("[stack", 0) == 0) {
            memory.stacksKb += m.rssKb;
        } else if (!m.path.empty()) {
            memory.otherAnonKb += m.rssKb;
        } else if (m.start % kArenaAlign == 0 && m.end - m.start <= kArenaAlign) {
            memory.arenasKb += m.rssKb;
        } else if (i > 0 && maps[i - 1].end == m.start && maps[i - 1].perms.rfind("---", 0) == 0 &&
                   maps[i - 1].path.empty() && maps[i - 1].end - maps[i - 1].start <= (64ul << 10)) {
            memory.stacksKb += m.rssKb;
        } else {
            memory.otherAnonKb += m.rssKb;
        }
    }
}

}  // namespace detail

inline ProcessMemory readProcessMemory(pid_t pid) {
    ProcessMemory memory;
    const std::string base = "/proc/" + std::to_string(pid);
    std::ifstream status(base + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) memory.rssKb = std::stol(line.substr(6));
        if (line.rfind("VmHWM:", 0) == 0) memory.peakKb = std::stol(line.substr(6));
    }
    char exe[4096];
    const ssize_t length = ::readlink((base + "/exe").c_str(), exe, sizeof exe - 1);
    const std::string program = length > 0 ? std::string(exe, static_cast<std::size_t>(length)) : std::string();

    std::ifstream smaps(base + "/smaps");
    std::string mapping;  // the path of the mapping whose fields follow, empty for anonymous ones
    std::vector<detail::Mapping> maps;
    while (std::getline(smaps, line)) {
        if (line.empty()) continue;
        // A mapping's header starts with its address range, "start-end perms offset dev inode path".
        const auto dash = line.find('-');
        if (dash != std::string::npos && dash > 0 && line.find(':') > dash &&
            line.find_first_not_of("0123456789abcdef") == dash) {
            std::istringstream fields(line);
            std::string range, perms, offset, device, inode;
            fields >> range >> perms >> offset >> device >> inode;
            // An anonymous mapping has no path: getline then leaves its argument as it was.
            mapping.clear();
            std::getline(fields >> std::ws, mapping);
            detail::Mapping m;
            m.start = std::stoul(range.substr(0, dash), nullptr, 16);
            m.end = std::stoul(range.substr(dash + 1), nullptr, 16);
            m.perms = perms;
            m.path = mapping;
            maps.push_back(m);
            continue;
        }
        if (line.rfind("Rss:", 0) != 0) continue;
        const long kb = std::stol(line.substr(4));
        if (!maps.empty()) maps.back().rssKb = kb;
        if (kb == 0) continue;
        if (mapping.empty() || mapping[0] == '[') {
            memory.anonymousKb += kb;
            continue;
        }
        memory.largestFiles[mapping] += kb;
        if (mapping == program) {
            memory.programKb += kb;
        } else if (mapping.find(".so") != std::string::npos) {
            memory.libraryKb += kb;
        } else {
            memory.otherFileKb += kb;
        }
    }
    detail::classifyAnonymous(maps, memory);
    return memory;
}

// Starts the peak (VmHWM) again from the resident size now.
inline bool resetPeak(pid_t pid) {
    std::ofstream clear("/proc/" + std::to_string(pid) + "/clear_refs");
    clear << "5";
    return static_cast<bool>(clear);
}

inline double mb(long kb) { return static_cast<double>(kb) / 1024.0; }

inline void printProcessMemory(const char* indent, const ProcessMemory& m) {
    std::printf("%sresident %.0f MB (peak %.0f MB): program file %.0f MB, anonymous %.0f MB, libraries %.0f MB, "
                "other files %.0f MB\n",
                indent, mb(m.rssKb), mb(m.peakKb), mb(m.programKb), mb(m.anonymousKb), mb(m.libraryKb),
                mb(m.otherFileKb));
}

// The anonymous pages' split, on a line of its own.
inline void printAnonymousSplit(const char* indent, const ProcessMemory& m) {
    std::printf("%sanonymous: main heap %.0f MB, thread arenas %.0f MB, thread stacks %.0f MB, other %.0f MB\n", indent,
                mb(m.mainHeapKb), mb(m.arenasKb), mb(m.stacksKb), mb(m.otherAnonKb));
}

}  // namespace zentara::bench
