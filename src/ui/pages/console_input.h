#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zentara::ui {

// The first word after leading blanks and tabs, ASCII lower-cased; `end` is the position
// just after it.
std::string FirstWordLower(const std::string& line, std::size_t& end);

// The echo and history form of a line: the command word followed by " ****" when it is a
// command that takes a passphrase or a key and has arguments; else the line unchanged.
std::string MaskSensitiveArgs(const std::string& line);

// The history position after Up (`up`) or Down over `count` entries from `position`
// (-1 is the fresh line).
std::int32_t NavigateHistory(std::size_t count, std::int32_t position, bool up);

// Appends to the history unless empty or equal to the newest entry; keeps the newest 100.
void PushConsoleHistory(std::vector<std::string>& history, const std::string& entry);

struct ConsoleCompletion {
    std::optional<std::string> replacement;  // the new input text, when it changes
    std::vector<std::string> listing;        // the candidate lines, when there are several
};

// Tab completion of the whole input over `words`, byte for byte with letter case.
ConsoleCompletion CompleteConsoleInput(const std::string& input, const std::vector<std::string>& words);

}  // namespace zentara::ui
