#pragma once

#include <string>
#include <vector>

namespace zentara::platform {

// Hands a URL or a folder to the desktop (xdg-open) and returns once it has been started; the
// helper is reaped in the background. Callers check a URL's scheme before calling. A target
// that could be read as an option (leading '-') is refused.
bool openWithDesktop(const std::string& target);

// A target handed to openWithDesktop that nothing opened: xdg-open could not be started (none
// installed), or it ended with a failure (no program for the target, or that program failed).
struct FailedDesktopOpen {
    std::string target;
    int exitCode = -1;  // xdg-open's; -1 when it could not be started
};
// The failed opens since the last call, oldest first; at most the last 16 are kept. Any thread:
// xdg-open's end is seen on the thread that reaps it, and the UI takes them from here.
std::vector<FailedDesktopOpen> takeFailedDesktopOpens();

enum class MessageKind { Information, Warning, Error };

// Shows a modal message box (SDL's simple box); when no box can be shown (no display), or
// when the environment sets ZENTARA_NO_DIALOGS to a non-empty value other than "0" (for
// scripted runs and tests, which nobody is there to click through), the message goes to
// standard error instead.
void showMessageBox(MessageKind kind, const std::string& title, const std::string& message);

}  // namespace zentara::platform
