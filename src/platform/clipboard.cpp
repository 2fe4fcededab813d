#include "platform/clipboard.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <sodium.h>

namespace zentara::platform {

namespace {

Display* sdlDisplay() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return nullptr;
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window) window = SDL_GetKeyboardFocus();
    if (!window) return nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return info.info.x11.display;
}

}  // namespace

std::optional<unsigned long> clipboardHolder() {
    Display* display = sdlDisplay();
    if (!display) return std::nullopt;
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    if (clipboard == None) return std::nullopt;
    return static_cast<unsigned long>(XGetSelectionOwner(display, clipboard));
}

void wipeSentClipboardText() {
    Display* display = sdlDisplay();
    if (!display) return;
    XFlush(display);
    // Sent: nothing waits in the buffer, and the next request is written from its start.
    if (display->bufptr == display->buffer && display->bufmax > display->buffer) {
        sodium_memzero(display->buffer, static_cast<std::size_t>(display->bufmax - display->buffer));
    }
}

}  // namespace zentara::platform
