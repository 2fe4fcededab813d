#include "platform/desktop.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <SDL.h>

#include "platform/process.h"

namespace zentara::platform {

bool openWithDesktop(const std::string& target) {
    if (target.empty() || target.front() == '-') return false;
    SpawnOptions options;
    options.argv = {"xdg-open", target};
    options.stdinMode = ChildStream::Null;
    options.stdoutMode = ChildStream::Null;
    options.stderrMode = ChildStream::Null;
    std::error_code error;
    auto process = Process::spawn(options, error);
    if (!process) return false;
    process->detach();
    return true;
}

void showMessageBox(MessageKind kind, const std::string& title, const std::string& message) {
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    if (kind == MessageKind::Warning) flags = SDL_MESSAGEBOX_WARNING;
    if (kind == MessageKind::Error) flags = SDL_MESSAGEBOX_ERROR;
    const char* noDialogs = std::getenv("ZENTARA_NO_DIALOGS");
    const bool boxesAllowed = !noDialogs || !*noDialogs || std::string_view(noDialogs) == "0";
    if (boxesAllowed && SDL_ShowSimpleMessageBox(flags, title.c_str(), message.c_str(), nullptr) == 0) return;
    std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
    std::fflush(stderr);
}

}  // namespace zentara::platform
