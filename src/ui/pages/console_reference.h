#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/pages/console_executor.h"

namespace zentara::ui {

// The node's RPC commands (82 in 7 categories) and the light library's (25 in 5), built once.
const std::vector<ConsoleCommandCategory>* FullNodeConsoleReference();
const std::vector<ConsoleCommandCategory>* LiteConsoleReference();

// The translated label of a known category name; any other name unchanged.
const char* ConsoleCategoryLabel(const char* name);

// What the reference window says a command does: its description in the user's language where
// the reference carries one, else the English description (or the summary when it has none).
const char* ConsoleCommandDescription(const ConsoleCommandInfo& command);

// The words Tab completion offers, whichever back end is active.
const std::vector<std::string>& ConsoleCompletionWords();

}  // namespace zentara::ui

namespace zentara::ui {

struct CommandSearchHit {
    std::int32_t score = 0;
    std::int32_t category = 0;
    std::int32_t command = 0;
};

// Every command scored against the query (A-Z lowered, not trimmed): name prefix 100, name 60,
// keywords 40, summary 25, description 15, params 10; best first, ties in reference order.
// An empty query lists every command with score 0.
std::vector<CommandSearchHit> RankConsoleCommands(const std::vector<ConsoleCommandCategory>& reference,
                                                  const std::string& query);

struct ConsoleCommandParam {
    std::string name;
    std::string type;  // "string", "number" or "json"
    bool optional = false;
    std::string token;
};

std::vector<ConsoleCommandParam> ParseConsoleParams(const std::string& params);

struct BuiltConsoleLine {
    std::string line;
    bool complete = true;  // no placeholder was needed
};

constexpr std::size_t kConsoleParamInputs = 6;

// The command line from the parameter inputs; with a node back end text inputs are quoted.
BuiltConsoleLine BuildConsoleCommandLine(const ConsoleCommandInfo& command,
                                         const std::vector<ConsoleCommandParam>& params,
                                         const std::vector<std::string>& inputs, bool fullNode);

// The name, a blank and the params text, or the name alone.
std::string ConsoleCommandTemplate(const ConsoleCommandInfo& command);

}  // namespace zentara::ui
