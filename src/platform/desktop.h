#pragma once

#include <string>

namespace zentara::platform {

// Hands a URL or a folder to the desktop (xdg-open) and returns once it has been started; the
// helper is reaped in the background. Callers check a URL's scheme before calling. A target
// that could be read as an option (leading '-') is refused.
bool openWithDesktop(const std::string& target);

enum class MessageKind { Information, Warning, Error };

// Shows a modal message box (SDL's simple box); when no box can be shown (no display), or
// when the environment sets ZENTARA_NO_DIALOGS to a non-empty value other than "0" (for
// scripted runs and tests, which nobody is there to click through), the message goes to
// standard error instead.
void showMessageBox(MessageKind kind, const std::string& title, const std::string& message);

}  // namespace zentara::platform
