#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/pages/console_lines.h"

namespace zentara::ui {

// The channel of a light-wallet log line by its keywords (case-sensitive, first match wins).
ConsoleChannel ClassifyLogLine(const std::string& line);

// Forwards the log lines not seen yet: `total` is the log's running line count and `held` the
// lines it still keeps, both read in one critical section; `lastCount` is -1 before the first.
void ForwardLogLines(std::int64_t total, const std::vector<std::string>& held, std::int64_t& lastCount,
                     const ConsoleSink& sink);

// The application log line as the console shows it: trailing line breaks stripped; nothing
// for an empty line. Errors and warnings by their markers, else AppLog.
std::optional<std::pair<std::string, ConsoleChannel>> ClassifyAppLogLine(const std::string& message);

// The channel of a node process output line, and of a miner output line.
ConsoleChannel ClassifyDaemonLine(const std::string& line);
ConsoleChannel ClassifyMinerLine(const std::string& line);

// Sends each non-empty line of `text` (split at line feeds) on the channel `classify` gives.
void ForwardOutputLines(const std::string& text, ConsoleChannel (*classify)(const std::string&),
                        const ConsoleSink& sink);

}  // namespace zentara::ui
