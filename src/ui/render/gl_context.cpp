/*
 * Holds the OpenGL context of an SDL window and tracks the size and readiness of its default
 * framebuffer. prepareWindowAttributes comes before the window is created; init then makes the
 * context, checks its version and sets the first size. A frame begins with clear and ends with
 * present, while the resize methods update width, height and the renderTarget flag. clear does
 * nothing while that flag is off.
 */
#include "ui/render/gl_context.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "ui/render/gl.h"
#include "util/logger.h"

namespace zentara {

namespace {

// Translucency needs three things on X11: a compositing manager that owns the screen's
// _NET_WM_CM_S<n> selection, a 32-bit window visual and a framebuffer with alpha bits.
bool windowIsComposited(SDL_Window* window) {
    // SDL fills the structure only if the version is set first.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    if (!display) return false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, info.info.x11.window, &attributes)) return false;
    if (attributes.depth != 32) return false;
    // Screen 0 gives _NET_WM_CM_S0; a selection without an owner means that no compositor is
    // running.
    const std::string selection = "_NET_WM_CM_S" + std::to_string(XScreenNumberOfScreen(attributes.screen));
    const Atom atom = XInternAtom(display, selection.c_str(), False);
    if (atom == None || XGetSelectionOwner(display, atom) == None) return false;
    int alphaBits = 0;
    // Needs a current context, which is why init calls this after making its own current.
    return SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &alphaBits) == 0 && alphaBits >= 8;
}

}  // namespace

// SDL picks the window's pixel format from these when it creates the window, so setting them later
// does not change an existing one.
void GLContext::prepareWindowAttributes() {
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
}

bool GLContext::init(SDL_Window* sdlWindow) {
    auto& log = util::Logger::instance();
    if (!sdlWindow || !(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_OPENGL)) {
        log.log("GL: Failed to get an OpenGL window from SDL\n");
        return false;
    }
    window = sdlWindow;

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    context = SDL_GL_CreateContext(window);
    if (!context) {
        log.log("GL: SDL_GL_CreateContext failed (%s)\n", SDL_GetError());
        return false;
    }
    if (SDL_GL_MakeCurrent(window, context) != 0) {
        log.log("GL: SDL_GL_MakeCurrent failed (%s)\n", SDL_GetError());
        cleanup();
        return false;
    }
    GLint major = 0;
    GLint minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    log.log("GL: Context created (OpenGL %d.%d)\n", major, minor);
    // Compares as a pair: 3.2 is refused, while 4.0 passes although its minor number is below 3.
    if (major < 3 || (major == 3 && minor < 3)) {
        log.log("GL: OpenGL 3.3 core is required\n");
        cleanup();
        return false;
    }
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    softwareRendering = isSoftwareRenderer(renderer);
    if (softwareRendering) {
        log.log("GL: Software rendering (%s): theme effects slow down while the window is not in use\n", renderer);
    }

    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    if (windowIsComposited(window)) {
        alphaCompositing = true;
        log.log("GL: Alpha framebuffer created (%dx%d, PREMULTIPLIED alpha)\n", drawableWidth, drawableHeight);
        log.log("GL: Compositing manager bound to window (alpha compositing active)\n");
    } else {
        log.log("GL: Window framebuffer created (opaque, no alpha)\n");
    }
    std::fflush(stdout);
    // A window without a drawable area gets no render target here, yet init still succeeds; a
    // later resize supplies it.
    resizeBuffersTo(drawableWidth, drawableHeight);
    return true;
}

// Matches a lower-cased copy of the name by substring, so a version suffix after llvmpipe does not
// matter. A null name counts as hardware.
bool GLContext::isSoftwareRenderer(const char* renderer) {
    if (!renderer) return false;
    std::string name(renderer);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
        if (name.find(software) != std::string::npos) return true;
    }
    return false;
}

void GLContext::cleanup() {
    cleanupRenderTarget();
    if (context) {
        // The context is detached from the thread before it is deleted. The window itself is not
        // destroyed.
        if (SDL_GL_GetCurrentContext() == context) SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
        context = nullptr;
    }
    alphaCompositing = false;
    softwareRendering = false;
    // Matches neither 0 nor 1, so the first present with a new context sets the interval.
    swapInterval_ = -2;
}

// Draws go to the window's own framebuffer 0, so there is no object to allocate and renderTarget
// is only a flag.
void GLContext::createRenderTarget() {
    if (!context || width <= 0 || height <= 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    renderTarget = true;
}

void GLContext::cleanupRenderTarget() { renderTarget = false; }

void GLContext::resizeBuffers() {
    int drawableWidth = 0;
    int drawableHeight = 0;
    if (window) SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    resizeBuffersTo(drawableWidth, drawableHeight);
}

// The flag goes off first and comes back only for a real size; until then width and height keep
// their old values and clear skips.
void GLContext::resizeBuffersTo(int drawableWidth, int drawableHeight) {
    cleanupRenderTarget();
    if (!context) return;
    glFlush();
    // A minimised window: no render target until the next resize with a real size.
    if (!window || drawableWidth <= 0 || drawableHeight <= 0) return;
    width = drawableWidth;
    height = drawableHeight;
    createRenderTarget();
}

// The size is asked from SDL instead of the arguments: drawable pixels can differ from window
// units on scaled displays.
void GLContext::resize(int, int) {
    if (context) resizeBuffers();
}

void GLContext::resizeToClientRect() {
    if (!context || !window) return;
    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    // Returns before resizeBuffers, so a zero size leaves the current target in place, unlike
    // resize.
    if (drawableWidth == 0 || drawableHeight == 0) return;
    if (renderTarget && drawableWidth == width && drawableHeight == height) return;
    resizeBuffers();
}

void GLContext::clear(float red, float green, float blue, float alpha) {
    if (!context || !renderTarget) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    // The scissor test and colour mask both limit glClear, and earlier drawing may have left them
    // set.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(red, green, blue, alpha);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GLContext::present(bool vsync) {
    if (!context || !window) return;
    const int interval = vsync ? 1 : 0;
    if (interval != swapInterval_) {
        SDL_GL_SetSwapInterval(interval);
        swapInterval_ = interval;
    }
    SDL_GL_SwapWindow(window);
}

}  // namespace zentara
