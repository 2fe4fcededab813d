/*
 * Small helpers for console lines: wiping text, lower-casing, filtering and formatting trace
 * lines. The filter lower-cases only the line, so its own text must already be lower-case to
 * match.
 */
#include "ui/pages/console_lines.h"

#include <ctime>

#include <sodium.h>

namespace zentara::ui {

void WipeConsoleText(std::string& text) {
    // Clearing alone would leave the characters in memory; sodium_memzero is a write the compiler
    // may not drop.
    if (!text.empty()) sodium_memzero(text.data(), text.size());
    text.clear();
}

std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

bool LineMatchesFilter(const ConsoleLine& line, ConsoleChannel channel, const ConsoleLineFilter& filter) {
    if ((channel == ConsoleChannel::Daemon || channel == ConsoleChannel::Miner) && !filter.showDaemon) return false;
    if (channel == ConsoleChannel::RpcTrace && !filter.showRpcTrace) return false;
    if (channel == ConsoleChannel::AppLog && !filter.showApp) return false;
    // The conditions add up: a line must pass its channel's switch, this one and the text search.
    if (filter.errorsOnly && channel != ConsoleChannel::Error) return false;
    if (filter.textLower.empty()) return true;
    return AsciiLower(line.text).find(filter.textLower) != std::string::npos;
}

std::string FormatRpcTraceLine(std::int64_t unixSeconds, const std::string& source, const std::string& method) {
    std::time_t when = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&when, &local);
    char time[16] = {};
    std::strftime(time, sizeof time, "%H:%M:%S", &local);
    return "[" + std::string(time) + "] [" + source + "] " + method;
}

}  // namespace zentara::ui
