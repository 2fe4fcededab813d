#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zentara::ui {

// One word of a console line; quotes are stripped from `text`.
struct ConsoleToken {
    std::string text;
    bool quoted = false;
};

struct ParsedConsoleCommand {
    bool ok = false;
    std::string method;
    nlohmann::json params = nlohmann::json::array();
    std::string error;
};

enum ConsoleResultKind : std::int32_t {
    ResultPlain = 0,
    ResultError = 1,
    ResultKey = 2,
    ResultString = 3,
    ResultLiteral = 4,
    ResultBracket = 5,
};

struct ConsoleResultLine {
    std::string text;
    std::int32_t kind = ResultPlain;
};

std::vector<ConsoleToken> TokenizeConsoleLine(const std::string& line);

// The first word is the method; every later word becomes a JSON parameter: quoted words are
// strings, bracket groups strict JSON, then booleans, 64-bit integers, finite doubles, else text.
ParsedConsoleCommand ParseConsoleCommand(const std::string& line);

// A result text as display lines, each tagged with its kind; "null" reads "(no result)".
std::vector<ConsoleResultLine> FormatConsoleResult(const std::string& text, bool isError);

// For each line that opens a block, the number of following lines up to and including its
// closer at the same indentation when that is at least 2; else 0.
std::vector<std::int32_t> CountFoldChildren(const std::vector<std::string>& lines);

}  // namespace zentara::ui
