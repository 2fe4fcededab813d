#pragma once

#include <string>
#include <vector>

namespace zentara::platform {

// The folders found standing at a name the program writes (its logs, the window layout) and
// moved aside whole, as openFileForAppend and moveFolderAside moved them: kept until the App can
// tell the user, for a log is opened before the App exists. Any thread.
void noteFolderMovedAside(const std::string& keptAs);
// Those noted since the last call, oldest first: `<name>.kept-<unix seconds>` each.
std::vector<std::string> takeFoldersMovedAside();

}  // namespace zentara::platform
