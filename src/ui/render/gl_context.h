#pragma once

#include <SDL.h>

namespace zentara {

// Everything the program needs to put pixels into its one window: the OpenGL 3.3 core
// context and the window's default framebuffer. The shell keeps one for the whole run,
// initialises it right after the (SDL_WINDOW_OPENGL, borderless) window exists and then,
// every frame: resizeToClientRect, clear, draw, present. UI thread only.
//
// The framebuffer is translucent (alphaCompositing) only when the window has a 32-bit visual
// with an alpha channel and a compositing manager runs; otherwise it is opaque.
struct GLContext {
    SDL_GLContext context = nullptr;  // owned; null before init and after cleanup
    SDL_Window* window = nullptr;     // not owned, kept after init found it
    bool renderTarget = false;        // the framebuffer is sized and usable; false while the drawable is empty
    int width = 0;                    // size the framebuffer was last set up for
    int height = 0;
    bool alphaCompositing = false;
    // The GL renderer draws on the CPU (llvmpipe, softpipe): every frame costs the process.
    bool softwareRendering = false;

    // Whether a GL_RENDERER string names a rasteriser that runs on the CPU.
    static bool isSoftwareRenderer(const char* renderer);

    // The framebuffer the window must be created with (double-buffered RGBA8 with an alpha
    // channel, so a compositing desktop can show through); call before SDL_CreateWindow.
    static void prepareWindowAttributes();

    // Creates the context and makes it current; on failure the record is back to empty.
    bool init(SDL_Window* sdlWindow);
    // Deletes the context; safe to call twice.
    void cleanup();
    void createRenderTarget();
    void cleanupRenderTarget();
    // Follows the window's drawable size (the authority; never a size handed in).
    void resizeBuffers();
    // The step behind resizeBuffers for a given drawable size; 0 by 0 leaves no render target.
    void resizeBuffersTo(int drawableWidth, int drawableHeight);
    void resize(int ignoredWidth, int ignoredHeight);
    // Calls resizeBuffers only when the drawable size differs from the framebuffer's.
    void resizeToClientRect();
    void clear(float red, float green, float blue, float alpha);
    void present(bool vsync);

private:
    int swapInterval_ = -2;  // interval last asked of SDL; -2 before the first present
};

}  // namespace zentara
