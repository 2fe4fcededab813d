#pragma once

#include <SDL.h>
#include <imgui.h>

namespace zentara {

class App;
struct GLContext;

// Hit-test values the caption-button step writes each frame and the window's hit test reads
// (both on the UI thread, the hit test inside SDL's event pumping).
extern float g_borderlessDpi;
extern float g_titleBarHeight;
extern float g_titleBarDragLimit;
extern bool g_titleBarItemActive;

// The borderless window's hit test: resize borders, the drag band left of the caption
// buttons, and client area everywhere else.
SDL_HitTestResult BorderlessHitTest(SDL_Window* window, const SDL_Point* point, void* data);

// Minimise, maximise/restore and close, drawn above every window; close starts the shutdown.
void RenderCaptionButtons(App& app, SDL_Window* window);

// The backdrop behind the whole UI: the skin image over a gradient, or a gradient alone when
// the window is translucent, and the window background's alpha that lets it show through.
void RenderWindowBackdrop(App& app, ImDrawList* drawList, const ImVec2& min, const ImVec2& max, bool backdropActive,
                          bool lowSpec);

// The values the live-resize watch needs, in this order.
struct LiveResizeContext {
    SDL_Window* window = nullptr;
    App* app = nullptr;
    bool backdropActive = false;
    GLContext* gl = nullptr;
};

// Draws whole frames while the window is being resized; installed with SDL_AddEventWatch.
int OnLiveResizeEvent(void* context, SDL_Event* event);

// Tears down Dear ImGui's back-ends and context, the GL context, the window and SDL.
void ShutdownPlatform(SDL_Window* window, GLContext& gl);

// One "[WINLOG] " diagnostic line on standard error (at most 1024 bytes of text).
void winLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogWindowMetrics(SDL_Window* window, const char* label);

// The clear alpha of a frame: 0 (translucent) when not in low-spec mode, the window opacity is
// below 0.99 and there is a backdrop; otherwise 1.
float FrameClearAlpha(const App& app, bool backdropActive);

}  // namespace zentara
