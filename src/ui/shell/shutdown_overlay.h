#pragma once

#include <string>

namespace zentara::ui {

// What the shutdown overlay keeps between frames.
struct ShutdownOverlayState {
    float elapsed = 0;       // seconds since the shutdown began, as the overlay counted them
    std::string seenStatus;  // the status text of the last frame
    float staleSeconds = 0;  // how long it has stayed the same
    bool forceQuitConfirmRequested = false;
};

// The overlay over the whole main viewport while the program shuts down, at UI scale `scale`:
// a spinner, `status` and the time spent; after 8 seconds of one status or 20 in all, Force
// Quit with its confirmation. True on the frame the user confirmed it.
bool RenderShutdownOverlay(ShutdownOverlayState& state, const std::string& status, float scale);

}  // namespace zentara::ui
