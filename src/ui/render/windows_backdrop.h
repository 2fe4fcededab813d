#pragma once

#include <cstdint>

struct SDL_Window;

namespace zentara {

// The host's version as the backdrop decisions read it. There is no Windows here: the record
// is the all-zero one of a failed query, so every "build above N" test takes its fallback.
struct WindowsVersion {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t build = 0;
    bool isWindows11 = false;
    bool isWindows10OrLater = false;
};

WindowsVersion GetWindowsVersion();
bool IsWindows10OrLater();

// True when the desktop can draw a system backdrop (Mica, Acrylic) behind the window. X11 has
// no such service, so the shell paints the skin background and the themes' fallback colours.
bool SystemBackdropAvailable();

namespace WindowsBackdrop {

enum class Type { None = 0, Mica = 1, MicaAlt = 2, Acrylic = 3, Auto = 4 };

// Asks for a system backdrop behind the window; false (with its log line) when there is none.
bool Apply(SDL_Window* window, Type type);
// Removes a backdrop; nothing to remove here.
void Remove(SDL_Window* window);

}  // namespace WindowsBackdrop

}  // namespace zentara
