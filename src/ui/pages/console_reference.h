#pragma once

#include <string>
#include <vector>

#include "ui/pages/console_executor.h"

namespace zentara::ui {

// The node's RPC commands (82 in 7 categories) and the light library's (25 in 5), built once.
const std::vector<ConsoleCommandCategory>* FullNodeConsoleReference();
const std::vector<ConsoleCommandCategory>* LiteConsoleReference();

// The translated label of a known category name; any other name unchanged.
const char* ConsoleCategoryLabel(const char* name);

// The words Tab completion offers, whichever back end is active.
const std::vector<std::string>& ConsoleCompletionWords();

}  // namespace zentara::ui
