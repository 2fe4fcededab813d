#include "rpc/node_log.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "util/paths.h"

namespace zentara::rpc {

namespace {

constexpr std::uintmax_t kTailBytes = 16384;
constexpr std::time_t kRebuildQuietSeconds = 15;

std::time_t lineTime(const std::string& line) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (std::sscanf(line.c_str(), "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) != 6) return 0;
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

bool containsAny(const std::string& line, std::initializer_list<const char*> markers) {
    return std::any_of(markers.begin(), markers.end(),
                       [&](const char* marker) { return line.find(marker) != std::string::npos; });
}

}  // namespace

std::vector<std::string> readLogTail(const std::string& path, int maxLines) {
    std::vector<std::string> lines;
    if (maxLines <= 0) return lines;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size == 0) return lines;
    std::ifstream in(path, std::ios::binary);
    if (!in) return lines;

    const std::uintmax_t offset = size < kTailBytes ? 0 : size - kTailBytes;
    in.seekg(static_cast<std::streamoff>(offset));
    std::string text(static_cast<std::size_t>(size - offset), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));

    std::string current;
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') {
            if (!current.empty()) lines.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) lines.push_back(std::move(current));

    // Reading from the middle of the file may have started inside a line.
    if (offset > 0 && !lines.empty()) lines.erase(lines.begin());
    if (lines.size() > static_cast<std::size_t>(maxLines)) {
        lines.erase(lines.begin(), lines.end() - maxLines);
    }
    return lines;
}

std::vector<std::string> readDaemonLogTail(int maxLines) {
    return readLogTail(util::getDaemonDataDir() + "debug.log", maxLines);
}

bool witnessRebuildInLines(const std::vector<std::string>& lines) {
    std::time_t start = 0;
    std::time_t end = 0;
    std::time_t newest = 0;
    for (const auto& line : lines) {
        const std::time_t time = lineTime(line);
        if (containsAny(line, {"note witness cache(s) to height", "aborting witness rebuild",
                               "aborted during witness rebuild"})) {
            end = std::max(end, time);
        } else if (containsAny(line, {"Reading blocks for witness rebuild", "Setting Initial Sapling Witness",
                                      "Cleared witness data from"})) {
            start = std::max(start, time);
        }
        newest = std::max(newest, time);
    }
    return start != 0 && start > end && newest != 0 && newest - start <= kRebuildQuietSeconds;
}

bool witnessRebuildInProgress() {
    return witnessRebuildInLines(readDaemonLogTail(120));
}

}  // namespace zentara::rpc
