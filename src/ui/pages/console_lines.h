#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zentara::ui {

// The kind of a console line: picks its colour, its accent and the filters that hide it.
// Back ends and the result printer rely on these values.
enum class ConsoleChannel : std::int32_t {
    Output = 0,
    Command = 1,
    Info = 2,
    Success = 3,
    Warning = 4,
    Error = 5,
    RpcTrace = 6,
    Daemon = 7,
    Miner = 8,
    AppLog = 9,
    JsonKey = 10,
    JsonString = 11,
    JsonLiteral = 12,
    JsonBracket = 13,
};

struct ConsoleLine {
    std::string text;
    ConsoleChannel channel = ConsoleChannel::Output;
    std::int32_t childCount = 0;
    bool collapsed = false;
    // Holds a seed phrase or a key: its bytes are wiped when it leaves the store, and a copy
    // that includes it goes to the clipboard with the automatic clear.
    bool secret = false;
};

// Overwrites the text's bytes before emptying it.
void WipeConsoleText(std::string& text);

using ConsoleSink = std::function<void(const std::string& text, ConsoleChannel channel)>;

// The view switches and text filter that decide which lines are shown.
struct ConsoleLineFilter {
    bool showDaemon = true;
    bool errorsOnly = false;
    bool showRpcTrace = false;
    bool showApp = true;
    std::string textLower;  // the filter text, lower-cased; empty shows every line
};

bool LineMatchesFilter(const ConsoleLine& line, ConsoleChannel channel, const ConsoleLineFilter& filter);

std::string AsciiLower(std::string_view text);

// "[" + time + "] [" + source + "] " + method, the time as local %H:%M:%S.
std::string FormatRpcTraceLine(std::int64_t unixSeconds, const std::string& source, const std::string& method);

}  // namespace zentara::ui
