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

namespace zentara::bench {

struct ProcessMemory {
    long rssKb = 0;
    long peakKb = 0;
    long programKb = 0;   // the program's own file: code, read-only data, the carried parameters
    long anonymousKb = 0; // heap, arenas, stacks, anonymous mappings
    long libraryKb = 0;   // shared libraries (the GL driver among them)
    long otherFileKb = 0; // every other mapped file (fonts, parameter files while mapped, caches)
    std::map<std::string, long> largestFiles;  // resident kB by file, the program's and libraries' too
};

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
    while (std::getline(smaps, line)) {
        if (line.empty()) continue;
        // A mapping's header starts with its address range, "start-end perms offset dev inode path".
        const auto dash = line.find('-');
        if (dash != std::string::npos && dash > 0 && line.find(':') > dash &&
            line.find_first_not_of("0123456789abcdef") == dash) {
            std::istringstream fields(line);
            std::string range, perms, offset, device, inode;
            fields >> range >> perms >> offset >> device >> inode;
            std::getline(fields >> std::ws, mapping);
            continue;
        }
        if (line.rfind("Rss:", 0) != 0) continue;
        const long kb = std::stol(line.substr(4));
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

}  // namespace zentara::bench
