#pragma once

// The light library's commands: one object per command, looked up by name in a table that
// lives for one dispatch.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace lightclient {
class LightClient;
}

namespace commands {

class Command {
public:
    virtual ~Command() = default;
    virtual std::string help() const = 0;
    virtual std::string short_help() const = 0;
    virtual std::string exec(const std::vector<std::string>& args, lightclient::LightClient& client) const = 0;
};

using CommandMap = std::unordered_map<std::string, std::unique_ptr<Command>>;

// The 28 commands.
CommandMap command_map();

// Runs the command named `cmd` (ASCII letters compared without case); "Unknown command : ..."
// when there is none.
std::string dispatch_command(const std::string& cmd, const std::vector<std::string>& args,
                             lightclient::LightClient& client);

// "Available commands:" and one "name - short help" line per command.
std::string command_listing();

}  // namespace commands
