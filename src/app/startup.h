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

// Dear ImGui with its SDL2 and OpenGL3 back-ends, the layout file `iniPath` (empty: none),
// the display scale of the window, the theme and the DPI-scaled style.
void initImGui(Platform& platform, const std::string& iniPath);

// Dear ImGui's window layout in the current context, read from `path` only when that is a plain
// file of this user (platform::readOwnFile; nothing read is an empty layout), and written whole
// through platform::writeFileAtomic, whose rename replaces a link at the name without following
// it (a folder there is moved aside first). The save says in the debug log why it failed.
void loadLayoutFile(const std::string& path);
bool saveLayoutFile(const std::string& path);
// The layout file initImGui was given: saved when Dear ImGui asks (a few seconds after a window
// moved; called after each frame's Render), and at the end, before the context goes.
void saveLayoutWhenAsked();
void saveLayout();

// Fits the window to its display, or to "ZENTARA_WIN_GEOM" when that names a size.
void fitWindowToDisplay(SDL_Window* window);

}  // namespace zentara
