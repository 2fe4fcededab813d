#include "platform/desktop.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include <SDL.h>

#include "platform/process.h"

namespace zentara::platform {

namespace {

constexpr std::size_t kKeptFailures = 16;

struct FailedOpens {
    std::mutex mutex;
    std::deque<FailedDesktopOpen> list;
};

// Never destroyed: a reaping thread may still report while the program ends.
FailedOpens& failedOpens() {
    static FailedOpens* opens = new FailedOpens;
    return *opens;
}

void noteFailedOpen(const std::string& target, int exitCode) {
    FailedOpens& opens = failedOpens();
    std::lock_guard lock(opens.mutex);
    opens.list.push_back({target, exitCode});
    while (opens.list.size() > kKeptFailures) opens.list.pop_front();
}

}  // namespace

bool openWithDesktop(const std::string& target) {
    if (target.empty() || target.front() == '-') return false;
    SpawnOptions options;
    options.argv = {"xdg-open", target};
    options.stdinMode = ChildStream::Null;
    options.stdoutMode = ChildStream::Null;
    options.stderrMode = ChildStream::Null;
    std::error_code error;
    auto process = Process::spawn(options, error);
    if (!process) {
        noteFailedOpen(target, -1);
        return false;
    }
    // xdg-open ends once the program for the target has started, or with an error code when
    // there is none or it failed; some desktops wait for the program to end, so the wait is
    // never on the caller's thread.
    std::thread([child = std::move(*process), target]() mutable {
        const std::optional<ExitStatus> status = child.wait();
        if (status && status->code != 0) noteFailedOpen(target, status->code);
    }).detach();
    return true;
}

std::vector<FailedDesktopOpen> takeFailedDesktopOpens() {
    FailedOpens& opens = failedOpens();
    std::lock_guard lock(opens.mutex);
    std::vector<FailedDesktopOpen> taken(opens.list.begin(), opens.list.end());
    opens.list.clear();
    return taken;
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
