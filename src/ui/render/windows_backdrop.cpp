#include "ui/render/windows_backdrop.h"

#include "util/logger.h"

namespace zentara {

WindowsVersion GetWindowsVersion() { return WindowsVersion{}; }

bool IsWindows10OrLater() { return GetWindowsVersion().isWindows10OrLater; }

bool SystemBackdropAvailable() { return false; }

namespace WindowsBackdrop {

bool Apply(SDL_Window* window, Type) {
    auto& log = util::Logger::instance();
    if (!window) {
        log.log("WindowsBackdrop: Failed to get native window\n");
        return false;
    }
    log.log("WindowsBackdrop: No system backdrop available on this desktop\n");
    return false;
}

void Remove(SDL_Window*) {}

}  // namespace WindowsBackdrop

}  // namespace zentara
