/*
 * Supplies what a borderless window must do for itself: caption buttons, hit testing, a backdrop,
 * frames during a live resize and the final teardown. RenderCaptionButtons lays out the buttons
 * and stores their geometry in the g_ globals, from which BorderlessHitTest answers SDL's
 * questions about drag and resize areas. RenderWindowBackdrop fills a draw list behind the UI, and
 * FrameClearAlpha picks a clear value from the same opacity and skin texture. OnLiveResizeEvent
 * puts the backdrop, the app's own steps and the clear together into one whole frame.
 */
#include "app/window_shell.h"

#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "app/app.h"
#include "app/startup.h"
#include "app/window_geometry.h"
#include "ui/render/backdrop_layer.h"
#include "ui/render/gl_context.h"
#include "ui/render/imgui_acrylic.h"
#include "ui/schema/ui_schema.h"
#include "ui/shell/display_scale.h"
#include "ui/shell/schema_metric.h"

namespace zentara {

float g_borderlessDpi = 1.0f;
float g_titleBarHeight = 20.0f;
float g_titleBarDragLimit = 0.0f;
bool g_titleBarItemActive = false;

// SDL passes the point in window coordinates, so the size is read in the same units and not in
// drawable pixels. The decision is left to hitTestBorderless.
SDL_HitTestResult BorderlessHitTest(SDL_Window* window, const SDL_Point* point, void*) {
    HitTestInput in;
    in.x = point->x;
    in.y = point->y;
    SDL_GetWindowSize(window, &in.width, &in.height);
    in.maximized = (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED) != 0;
    in.dpi = g_borderlessDpi;
    in.titleBarHeight = g_titleBarHeight;
    in.dragLimit = g_titleBarDragLimit;
    in.itemActive = g_titleBarItemActive;
    switch (hitTestBorderless(in)) {
        case HitArea::Client: return SDL_HITTEST_NORMAL;
        case HitArea::Caption: return SDL_HITTEST_DRAGGABLE;
        case HitArea::Top: return SDL_HITTEST_RESIZE_TOP;
        case HitArea::Bottom: return SDL_HITTEST_RESIZE_BOTTOM;
        case HitArea::Left: return SDL_HITTEST_RESIZE_LEFT;
        case HitArea::Right: return SDL_HITTEST_RESIZE_RIGHT;
        case HitArea::TopLeft: return SDL_HITTEST_RESIZE_TOPLEFT;
        case HitArea::TopRight: return SDL_HITTEST_RESIZE_TOPRIGHT;
        case HitArea::BottomLeft: return SDL_HITTEST_RESIZE_BOTTOMLEFT;
        case HitArea::BottomRight: return SDL_HITTEST_RESIZE_BOTTOMRIGHT;
    }
    return SDL_HITTEST_NORMAL;
}

// Buttons are placed from the right edge inwards and hit-tested by hand, because shapes on the
// foreground draw list are not ImGui items. With s = 1.5 each is 69 wide, so at DisplaySize.x =
// 1200 and vx = 0 they start at 1131 (close), 1062 (maximise) and 993 (minimise).
void RenderCaptionButtons(App& app, SDL_Window* window) {
    const float s = ui::displayScale().ui();
    const float bw = 46 * s;
    const float h = ImGui::GetFrameHeight();
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const ImGuiIO& io = ImGui::GetIO();
    const float vx = viewport->Pos.x;
    const float vy = viewport->Pos.y;
    const float closeX = vx + io.DisplaySize.x - bw;
    const float maximizeX = closeX - bw;
    const float minimizeX = maximizeX - bw;
    // Fallbacks use ImGui's default packing, alpha in the top byte, then blue, green and red:
    // 0xC82311E8 is alpha 200, red 232, green 17, blue 35.
    const ImU32 hover = ui::SchemaColor("var(--window-control-hover)", 0x1EFFFFFF);
    const ImU32 icon = ui::SchemaColor("var(--window-control)", 0xC8FFFFFF);
    const ImU32 closeHover = ui::SchemaColor("var(--window-close-hover)", 0xC82311E8);
    const bool clicked = ImGui::IsMouseClicked(ImGuiMouseButton_Left, false);
    const bool maximized = (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED) != 0;
    ImDrawList* draw = ImGui::GetForegroundDrawList();

    auto button = [&](float x0, ImU32 hoverColor) {
        const ImVec2& mouse = io.MousePos;
        // Right and bottom edges are excluded, so a pointer exactly between two buttons lights
        // just one.
        const bool hovered = mouse.x >= x0 && mouse.x < x0 + bw && mouse.y >= vy && mouse.y < vy + h;
        if (hovered) draw->AddRectFilled(ImVec2(x0, vy), ImVec2(x0 + bw, vy + h), hoverColor);
        return hovered;
    };
    const float cy = vy + h / 2;

    const bool minimizeHovered = button(minimizeX, hover);
    float cx = minimizeX + bw / 2;
    draw->AddLine(ImVec2(cx - 5 * s, cy), ImVec2(cx + 5 * s, cy), icon, s);

    const bool maximizeHovered = button(maximizeX, hover);
    cx = maximizeX + bw / 2;
    if (maximized) {
        draw->AddRect(ImVec2(cx - 2 * s, cy - 5 * s), ImVec2(cx + 5 * s, cy + 2 * s), icon, 0, 0, s);
        draw->AddRect(ImVec2(cx - 4 * s, cy - 3 * s), ImVec2(cx + 3 * s, cy + 4 * s), icon, 0, 0, s);
    } else {
        draw->AddRect(ImVec2(cx - 5 * s, cy - 4 * s), ImVec2(cx + 5 * s, cy + 4 * s), icon, 0, 0, s);
    }

    const bool closeHovered = button(closeX, closeHover);
    cx = closeX + bw / 2;
    draw->AddLine(ImVec2(cx - 5 * s, cy - 5 * s), ImVec2(cx + 5 * s, cy + 5 * s), icon, s);
    draw->AddLine(ImVec2(cx - 5 * s, cy + 5 * s), ImVec2(cx + 5 * s, cy - 5 * s), icon, s);

    if (clicked && minimizeHovered) SDL_MinimizeWindow(window);
    if (clicked && maximizeHovered) maximized ? SDL_RestoreWindow(window) : SDL_MaximizeWindow(window);
    if (clicked && closeHovered) app.beginShutdown();

    g_titleBarHeight = h;
    // Made relative to the viewport's left edge, because the hit test works in window coordinates;
    // 993 in the example above. The hit test sees the values of the last drawn frame.
    g_titleBarDragLimit = minimizeX - vx;
    g_titleBarItemActive = ImGui::IsAnyItemHovered() || ImGui::IsAnyItemActive();
    g_borderlessDpi = s;
}

namespace {

float backdropNumber(const char* key, float fallback) { return ui::SchemaSize("backdrop", key, fallback); }

// Colour channels and the tint are bytes (0..255).
float byteValue(const char* key, float fallback) { return std::clamp(backdropNumber(key, fallback), 0.0f, 255.0f); }

ImU32 backdropColor(const char* key, ImU32 fallback) {
    return ui::SchemaColor(ui::UISchema::instance().element("backdrop", key).color, fallback);
}

// The acrylic layer copies the backdrop as drawn so far, before any window, to blur it.
void addCaptureCallback(ImDrawList* drawList) {
    // The reset entry makes the renderer set up its own state again, so later commands do not
    // depend on what the capture left bound.
    if (ImDrawCallback capture = ImGuiAcrylic::GetCaptureCallback()) {
        drawList->AddCallback(capture, nullptr);
        drawList->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
    }
}

void applyBackgroundAlpha() {
    ImGui::GetStyle().Colors[ImGuiCol_WindowBg].w = backdropNumber("background-alpha", 0.4f);
}

}  // namespace

// Takes one of three paths: the skin texture, a plain gradient when the backdrop is active without
// a texture, or no drawing. Missing settings count as fully opaque. The capture is queued after
// the drawing because a draw list runs in order and the copy must contain the backdrop.
void RenderWindowBackdrop(App& app, ImDrawList* drawList, const ImVec2& min, const ImVec2& max, bool backdropActive,
                          bool lowSpec) {
    const float o = app.settings() ? std::clamp(app.settings()->window_opacity, 0.0f, 1.0f) : 1.0f;
    if (ImTextureID texture = app.skinBackgroundTexture()) {
        ui::BackdropLook look;
        look.min = min;
        look.max = max;
        look.framebufferScale = ImGui::GetIO().DisplayFramebufferScale;
        look.top = ui::ScaledAlpha(backdropColor("base-color-top", 0xC8411C12), o);
        look.bottom = ui::ScaledAlpha(backdropColor("base-color-bottom", 0xC8230C08), o);
        look.clearAlpha = FrameClearAlpha(app, backdropActive);
        if (lowSpec) {
            ui::DrawBackdropDirect(drawList, look);
        } else {
            float tint = byteValue("texture-tint-alpha", 140);
            // A tint of 0 is treated as unset. With 140 and o = 0.5 the image alpha is 70.
            if (tint <= 0) tint = 140;
            look.image = texture;
            look.imageTint = IM_COL32(255, 255, 255, static_cast<int>(tint * o));
            ui::BackdropLayer::instance().draw(drawList, look);
            addCaptureCallback(drawList);
        }
        applyBackgroundAlpha();
        return;
    }
    if (!backdropActive) {
        if (!lowSpec) addCaptureCallback(drawList);
        return;
    }
    // The clamp in byteValue matters here: IM_COL32 shifts its arguments without masking, so a
    // value over 255 would spill into the next channel.
    auto channel = [](const char* key, float fallback) { return static_cast<ImU32>(byteValue(key, fallback)); };
    const ImU32 top = IM_COL32(channel("gradient-top-r", 8), channel("gradient-top-g", 12), channel("gradient-top-b", 28),
                               static_cast<ImU32>(channel("gradient-top-a", 80) * o));
    const ImU32 bottom = IM_COL32(channel("gradient-bottom-r", 6), channel("gradient-bottom-g", 8),
                                  channel("gradient-bottom-b", 18), static_cast<ImU32>(channel("gradient-bottom-a", 60) * o));
    // Corners run clockwise from the top left, so giving each colour twice makes a vertical
    // gradient.
    drawList->AddRectFilledMultiColor(min, max, top, top, bottom, bottom);
    if (!lowSpec) addCaptureCallback(drawList);
    applyBackgroundAlpha();
}

// On some platforms the system runs its own loop while a border is dragged and the main loop
// stands still. The event watch is still called then, so the frame is drawn from here. SDL ignores
// the return value of a watch.
int OnLiveResizeEvent(void* data, SDL_Event* event) {
    static bool running = false;
    auto* context = static_cast<LiveResizeContext*>(data);
    // The running flag stops recursion if drawing the frame raises another resize event. The type
    // is tested before the window fields, which have meaning only for window events.
    if (running || event->type != SDL_WINDOWEVENT ||
        event->window.windowID != SDL_GetWindowID(context->window) ||
        (event->window.event != SDL_WINDOWEVENT_RESIZED && event->window.event != SDL_WINDOWEVENT_SIZE_CHANGED)) {
        return 1;
    }
    running = true;
    App& app = *context->app;
    app.preFrame();
    context->gl->resizeBuffers();
    ImGui_ImplOpenGL3_NewFrame();
    // Puts the current window size into ImGui's IO, so it must come before ImGui::NewFrame and the
    // backdrop rectangle built from the viewport.
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    RenderWindowBackdrop(app, ImGui::GetBackgroundDrawList(), viewport->Pos,
                         ImVec2(viewport->Pos.x + viewport->Size.x, viewport->Pos.y + viewport->Size.y),
                         context->backdropActive, false);
    ImGuiAcrylic::NewFrame(static_cast<int>(ImGui::GetIO().DisplaySize.x), static_cast<int>(ImGui::GetIO().DisplaySize.y));
    app.update();
    app.render();
    ImGui::Render();
    context->gl->resizeToClientRect();
    // Worked out after app.update(), so a setting changed in this frame already counts. Clearing
    // later than the draw data would erase the UI.
    context->gl->clear(0, 0, 0, FrameClearAlpha(app, context->backdropActive));
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    context->gl->present(false);
    running = false;
    return 1;
}

// Users go before what they depend on: the back-ends while the GL context still exists, then the
// ImGui context, the GL context, the window and SDL itself. saveLayout runs while the ImGui
// context is still alive.
void ShutdownPlatform(SDL_Window* window, GLContext& gl) {
    ui::BackdropLayer::instance().release();
    ImGuiAcrylic::Shutdown();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    saveLayout();
    ImGui::DestroyContext();
    gl.cleanup();
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
}

void winLog(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 1023 characters plus the terminator.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::fprintf(stderr, "[WINLOG] %s\n", text);
    std::fflush(stderr);
}

// size is in window coordinates and px in drawable pixels, so the two differ on a high-DPI window.
void LogWindowMetrics(SDL_Window* window, const char* label) {
    int w = 0, h = 0, pw = 0, ph = 0, mw = 0, mh = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &pw, &ph);
    SDL_GetWindowMinimumSize(window, &mw, &mh);
    int x = 0, y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    winLog("%-20s size=%dx%d px=%dx%d min=%dx%d dispScale=%.3f storedScale=%.3f display=%d pos=%d,%d", label, w, h, pw,
           ph, mw, mh, displayScaleOf(w, pw), ui::displayScale().display, SDL_GetWindowDisplayIndex(window), x, y);
}

// The result is 0 or 1, not the opacity itself: partial transparency comes from the backdrop's
// alpha, which RenderWindowBackdrop scales. Outside low-spec mode, an opacity of 0.9 with a skin
// texture gives 0, while 0.995 gives 1.
float FrameClearAlpha(const App& app, bool backdropActive) {
    const Settings* settings = app.settings();
    if (!settings || settings->low_spec_mode) return 1.0f;
    const bool translucent = settings->window_opacity < 0.99f && (backdropActive || app.skinBackgroundTexture());
    return translucent ? 0.0f : 1.0f;
}

}  // namespace zentara
