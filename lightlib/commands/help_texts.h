#pragma once

// The fixed short and long help texts of every command.

#include <string>
#include <string_view>

namespace commands {

struct HelpText {
    std::string_view short_help;
    std::string_view long_help;
};

// The texts of a command by its table name; empty texts for a name without any.
HelpText help_text(std::string_view command_name);

}  // namespace commands
