/*
 * Finds a command by name in command_map() and runs it, or lists the table with its short help.
 * ASCII capitals are lowered first, so "SYNC" finds the key "sync".
 */
#include "lightlib/commands/command.h"

namespace commands {

std::string dispatch_command(const std::string& cmd, const std::vector<std::string>& args,
                             lightclient::LightClient& client) {
    const auto table = command_map();
    std::string name = cmd;
    for (auto& c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    const auto found = table.find(name);
    // The message shows the name as typed, not the lowered copy.
    if (found == table.end()) return "Unknown command : " + cmd + ". Type 'help' for a list of commands";
    return found->second->exec(args, client);
}

std::string command_listing() {
    std::string listing = "Available commands:";
    for (const auto& [name, command] : command_map()) listing += "\n" + name + " - " + command->short_help();
    return listing;
}

}  // namespace commands
