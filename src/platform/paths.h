#pragma once

#include <optional>
#include <string>

namespace zentara::platform {

// The user's home folder: $HOME, else the password database, else "/".
std::string homeDir();

// The per-user data folder of the XDG base-directory rules: ${XDG_DATA_HOME:-$HOME/.local/share}.
// Every folder the program, the node and the light library keep files in lies below it.
std::string dataHome();

// Full path of the running program file, from /proc/self/exe; nothing when it cannot be read.
std::optional<std::string> executablePath();

}  // namespace zentara::platform
