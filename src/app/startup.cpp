/*
 * Brings up SDL, the borderless OpenGL window and Dear ImGui, and keeps the window layout on disk.
 * The steps build on each other: initVideo, createMainWindow, initImGui, then fitWindowToDisplay,
 * with the window and GL context carried in Platform. initImGui stores the layout path in
 * g_iniPath, and saveLayoutWhenAsked and saveLayout write to it later; with no path they save
 * nothing.
 */
#include "app/startup.h"

#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/window_geometry.h"
#include "app/window_shell.h"
#include "embedded/res_base.h"
#include "platform/files.h"
#include "ui/render/image_decode.h"
#include "ui/shell/display_scale.h"
#include "ui/theme/imgui_style.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/secret_input.h"
#include "ui/widgets/typography.h"
#include "util/logger.h"
#include "util/paths.h"

namespace zentara {

namespace {

// The window layout file of the run, which Dear ImGui is not given: it would open whatever
// stands at the name.
std::string g_iniPath;

// Tries the file in the resource folder first and the embedded image second. A failure is only
// logged, so start-up goes on without an icon.
void setWindowIcon(SDL_Window* window) {
    const std::string path = util::getResourceDir() + "/res/img/logos/logo_VantorMorvel.png";
    int width = 0;
    int height = 0;
    unsigned char* pixels = ui::DecodeImageFile(path, &width, &height);
    if (!pixels) {
        if (const auto carried = res::baseFile("img/logos/logo_VantorMorvel_dark.png"); carried && !carried->empty()) {
            pixels = ui::DecodeImageMemory(carried->data(), carried->size(), &width, &height);
        }
    }
    if (!pixels) {
        DEBUG_LOG("Warning: Could not load window icon from %s or embedded\n", path.c_str());
        return;
    }
    // The surface borrows `pixels` instead of copying them, so they may be freed only after the
    // surface is. The pitch is four bytes per pixel: a 64-pixel-wide image has rows of 256 bytes.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, 4 * width, SDL_PIXELFORMAT_ABGR8888);
    if (surface) {
        SDL_SetWindowIcon(window, surface);
        SDL_FreeSurface(surface);
        DEBUG_LOG("Window icon set (%dx%d)\n", width, height);
    }
    ui::FreeImagePixels(pixels);
}

}  // namespace

bool initVideo() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "Error: SDL_Init(): %s\n", SDL_GetError());
        std::fprintf(stderr, "Failed to initialize SDL!\n");
        return false;
    }
    return true;
}

bool createMainWindow(Platform& platform, int width, int height, std::string& error) {
    // SDL reads the GL attributes while it creates the window, so they have to be set before that
    // call.
    GLContext::prepareWindowAttributes();
    const Uint32 flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    platform.window = SDL_CreateWindow("VantorMorvelLite", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                       height, flags);
    if (!platform.window) {
        std::fprintf(stderr, "Error: SDL_CreateWindow(): %s\n", SDL_GetError());
        // `error` carries a short key, not text for the user: main compares it with "graphics" to
        // choose between its two messages.
        error = "window";
        return false;
    }
    DEBUG_LOG("Borderless window created (%dx%d)\n", width, height);
    // A borderless window has no system frame to drag or resize by, so SDL asks this callback what
    // each point stands for. It is attached while the window is still hidden.
    SDL_SetWindowHitTest(platform.window, BorderlessHitTest, nullptr);
    SDL_ShowWindow(platform.window);
    if (!platform.gl.init(platform.window)) {
        std::fprintf(stderr, "Error: Failed to initialize the OpenGL context\n");
        SDL_DestroyWindow(platform.window);
        // Cleared so that the caller's Platform does not keep a pointer to the destroyed window.
        platform.window = nullptr;
        error = "graphics";
        return false;
    }
    DEBUG_LOG("OpenGL rendering backend initialized\n");
    std::fflush(stdout);
    platform.backdropActive = platform.gl.alphaCompositing;
    if (platform.backdropActive) {
        ui::SetBackdropActive(true);
        DEBUG_LOG("GL: Alpha compositing active\n");
    } else {
        DEBUG_LOG("GL: No alpha compositing - window is opaque\n");
    }
    setWindowIcon(platform.window);
    return true;
}

void initImGui(Platform& platform, const std::string& iniPath) {
    IMGUI_CHECKVERSION();
    // Goes before CreateContext, because memory must be released by the allocator pair that handed
    // it out, and the context itself is allocated there.
    ui::InstallWipingImGuiAllocator();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    g_iniPath = iniPath;
    // Without a file name Dear ImGui does no layout file access of its own and raises
    // WantSaveIniSettings instead, which saveLayoutWhenAsked answers.
    io.IniFilename = nullptr;
    // Loaded before the first frame, since a window takes its stored position and size when it is
    // first created.
    if (!g_iniPath.empty()) loadLayoutFile(g_iniPath);
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
    ImGui_ImplSDL2_InitForOpenGL(platform.window, platform.gl.context);
    ImGui_ImplOpenGL3_Init("#version 330 core");

    int w = 0, h = 0, pw = 0, ph = 0;
    // On a high-DPI display the window size and the drawable size differ, for instance 1200 units
    // against 2400 pixels; the scale is worked out from the two widths.
    SDL_GetWindowSize(platform.window, &w, &h);
    SDL_GL_GetDrawableSize(platform.window, &pw, &ph);
    const float scale = displayScaleOf(w, pw);
    DEBUG_LOG("Display scale: %.2f\n", scale);
    ui::displayScale().display = scale;
    ui::userFontScale = ui::displayScale().userZoom;
    // The atlas is baked once, before the first frame, when the App has loaded what shapes it.
    ui::displayScale().builtZoom = 0.0f;

    // ScaleAllSizes multiplies the values it finds, so the theme must set them first and the
    // scaling must run once; a second pass at 2.0 would give four times the size.
    ui::ApplyZentaraTheme();
    g_borderlessDpi = scale;
    if (scale > 1.01f) {
        ImGui::GetStyle().ScaleAllSizes(scale);
        DEBUG_LOG("Scaled ImGui style sizes by %.2f for DPI awareness\n", scale);
    }
    // The window manager enforces the minimum size a Windows window procedure would.
    SDL_SetWindowMinimumSize(platform.window, static_cast<int>(kMinimumLogicalSize.width * scale),
                             static_cast<int>(kMinimumLogicalSize.height * scale));
}

void loadLayoutFile(const std::string& path) {
    // From a terminated string: Dear ImGui 1.86 takes the length of an empty file from a
    // terminator its own buffer lacks, and reads past the end; a crash can leave one empty.
    const std::string layout = platform::readOwnFile(path).value_or(std::string());
    // When the read yields nothing, this loads an empty text and the windows start at their
    // default places.
    ImGui::LoadIniSettingsFromMemory(layout.c_str(), layout.size());
}

bool saveLayoutFile(const std::string& path) {
    std::size_t size = 0;
    // The text belongs to the Dear ImGui context and lasts only until the next such call, so it is
    // written out at once and not freed.
    const char* layout = ImGui::SaveIniSettingsToMemory(&size);
    std::error_code ec;
    std::string kept;
    // A folder at the name would refuse the rename, which replaces anything else there unopened.
    if (!platform::moveFolderAside(path, ec, &kept) ||
        !platform::writeFileAtomic(path, std::string_view(layout, size), ec)) {
        DEBUG_LOG("Could not save the window layout to %s: %s\n", path.c_str(), ec.message().c_str());
        return false;
    }
    if (!kept.empty()) DEBUG_LOG("Kept the folder that stood at %s as %s\n", path.c_str(), kept.c_str());
    return true;
}

void saveLayoutWhenAsked() {
    ImGuiIO& io = ImGui::GetIO();
    if (!io.WantSaveIniSettings) return;
    // Dear ImGui leaves clearing this flag to the program. It is cleared before the write, so a
    // failed save is not repeated every frame but waits for the next layout change or for
    // saveLayout.
    io.WantSaveIniSettings = false;
    if (!g_iniPath.empty()) saveLayoutFile(g_iniPath);
}

void saveLayout() {
    // The layout text comes from the context, so once that is destroyed there is nothing to save.
    if (!g_iniPath.empty() && ImGui::GetCurrentContext()) saveLayoutFile(g_iniPath);
}

void fitWindowToDisplay(SDL_Window* window) {
    int cw = 0, ch = 0;
    SDL_GetWindowSize(window, &cw, &ch);
    // A geometry given in the environment replaces the normal fitting altogether, even when no
    // display is picked for it.
    if (const auto geometry = parseWindowGeometry(std::getenv("ZENTARA_WIN_GEOM"))) {
        std::vector<Rect> usable;
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
            SDL_Rect bounds;
            // A display that reports no bounds still gets an empty entry, so positions in `usable`
            // stay equal to SDL's display indices.
            usable.push_back(SDL_GetDisplayUsableBounds(i, &bounds) == 0 ? Rect{bounds.x, bounds.y, bounds.w, bounds.h}
                                                                        : Rect{});
        }
        const int display = pickDisplayFor(*geometry, usable);
        if (display >= 0) {
            // Lowers the minimum set in initImGui first, because SDL would otherwise raise a
            // smaller requested size to it.
            SDL_SetWindowMinimumSize(window, 320, 240);
            SDL_SetWindowPosition(window, usable[display].x + 10, usable[display].y + 10);
            SDL_SetWindowSize(window, geometry->width, geometry->height);
        }
        return;
    }
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_Rect bounds;
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &bounds) != 0) return;
    // Each side only ever shrinks: a 1400x900 window on a usable area of 1280x1000 becomes
    // 1280x900. A window that already fits keeps its position too.
    const int nw = std::min(cw, bounds.w);
    const int nh = std::min(ch, bounds.h);
    if (nw == cw && nh == ch) return;
    SDL_SetWindowSize(window, nw, nh);
    // Centring uses the window's current size, so it follows the resize.
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    DEBUG_LOG("Startup: window fitted %dx%d -> %dx%d (scale %.2f)\n", cw, ch, nw, nh, ui::displayScale().display);
}

}  // namespace zentara
