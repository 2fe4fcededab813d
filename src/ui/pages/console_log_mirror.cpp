/*
 * Sorts raw text from the light-wallet log, the application log, the node and the miner onto
 * console channels by plain substring tests, and passes log and process text line by line to a
 * ConsoleSink. The sorting functions keep no state. ForwardLogLines relies on its caller to keep
 * lastCount between calls, while ForwardOutputLines takes the sorting function as an argument and
 * so serves more than one source.
 */
#include "ui/pages/console_log_mirror.h"

#include <algorithm>
#include <initializer_list>

namespace zentara::ui {

namespace {

bool containsAny(const std::string& line, std::initializer_list<const char*> words) {
    for (const char* word : words)
        if (line.find(word) != std::string::npos) return true;
    return false;
}

}  // namespace

ConsoleChannel ClassifyLogLine(const std::string& line) {
    // Failure words come first, so "wallet opened, sync failed" is an error although it also holds
    // "opened".
    if (containsAny(line, {"failed", " unreachable", "blocked", "could not", "Error", "error"}))
        return ConsoleChannel::Error;
    if (containsAny(line, {": connected", "opened", "wallet ready", "Ready"})) return ConsoleChannel::Success;
    return ConsoleChannel::AppLog;
}

void ForwardLogLines(std::int64_t total, const std::vector<std::string>& held, std::int64_t& lastCount,
                     const ConsoleSink& sink) {
    if (total == lastCount) return;
    const auto n = static_cast<std::int64_t>(held.size());
    std::int64_t first = 0;
    // While lastCount is -1, first stays 0 and the whole held log is shown.
    if (lastCount != -1) {
        const std::int64_t fresh = total - lastCount;
        // With 50 lines held and 3 new, first is 47. With 80 new, first is 0 and the 30 that the
        // log no longer holds are passed over.
        first = fresh < n ? n - fresh : 0;
    }
    for (std::int64_t i = std::max<std::int64_t>(first, 0); i < n; ++i) {
        const std::string& line = held[static_cast<std::size_t>(i)];
        sink(line, ClassifyLogLine(line));
    }
    lastCount = total;
}

std::optional<std::pair<std::string, ConsoleChannel>> ClassifyAppLogLine(const std::string& message) {
    std::string line = message;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.empty()) return std::nullopt;
    ConsoleChannel channel = ConsoleChannel::AppLog;
    if (containsAny(line, {"[ERROR]", "error", "Error", "failed", "Failed"})) channel = ConsoleChannel::Error;
    else if (containsAny(line, {"[WARN]", "warn"})) channel = ConsoleChannel::Warning;
    return std::make_pair(std::move(line), channel);
}

ConsoleChannel ClassifyDaemonLine(const std::string& line) {
    return containsAny(line, {"[ERROR]", "error:", "Error:"}) ? ConsoleChannel::Error : ConsoleChannel::Daemon;
}

ConsoleChannel ClassifyMinerLine(const std::string& line) {
    if (containsAny(line, {"error", "ERROR", "failed"})) return ConsoleChannel::Error;
    if (line.find("accepted") != std::string::npos) return ConsoleChannel::Success;
    return ConsoleChannel::Miner;
}

void ForwardOutputLines(const std::string& text, ConsoleChannel (*classify)(const std::string&),
                        const ConsoleSink& sink) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // Text after the last line feed counts as a line too, so a chunk cut mid-line shows up as
        // two lines.
        if (end == std::string::npos) end = text.size();
        if (end > start) {
            const std::string line = text.substr(start, end - start);
            sink(line, classify(line));
        }
        start = end + 1;
    }
}

}  // namespace zentara::ui
