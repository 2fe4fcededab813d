#pragma once

#include <SDL.h>

#include <string>

#include "ui/render/gl_context.h"

namespace zentara {

// The window and rendering stack the shell draws into.
struct Platform {
    SDL_Window* window = nullptr;
    GLContext gl;
    bool backdropActive = false;
};

// SDL's video subsystem; false with the error lines written.
bool initVideo();

// The borderless, resizable, high-density window of `size` logical pixels with its GL context,
// hit test and icon; false (with the window gone again) on failure, `error` then names the step.
bool createMainWindow(Platform& platform, int width, int height, std::string& error);

// Dear ImGui with its SDL2 and OpenGL3 back-ends, the ini file in `configDir` (empty: none),
// the display scale of the window, the theme and the DPI-scaled style.
void initImGui(Platform& platform, const std::string& iniPath);

// Fits the window to its display, or to "ZENTARA_WIN_GEOM" when that names a size.
void fitWindowToDisplay(SDL_Window* window);

}  // namespace zentara
