#include "platform/folders_moved_aside.h"

#include <mutex>
#include <utility>

namespace zentara::platform {

namespace {

std::mutex g_mutex;
std::vector<std::string> g_moved;  // guarded by g_mutex

}  // namespace

void noteFolderMovedAside(const std::string& keptAs) {
    if (keptAs.empty()) return;
    std::lock_guard lock(g_mutex);
    g_moved.push_back(keptAs);
}

std::vector<std::string> takeFoldersMovedAside() {
    std::lock_guard lock(g_mutex);
    return std::exchange(g_moved, {});
}

}  // namespace zentara::platform
