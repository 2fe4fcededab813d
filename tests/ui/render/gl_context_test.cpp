/*
 * Exercises the GL context's whole life on hidden SDL windows: creation, clearing, resizing and
 * cleanup. Tests that draw build their own window, skip if it could not be opened, and only then
 * initialise the context, since GL calls need a current one. Results are judged by the context's
 * public fields, by log lines and by pixels read from the back buffer.
 */
#include "ui/render/gl_context.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

#include "ui/render/gl.h"
#include "ui/render/gl_test_window.h"

namespace zentara {
namespace {

using test::GLWindow;
using test::LogCapture;

// Reads the back buffer, where a clear lands before anything is presented. Coordinates are GL's
// own, with y counted from the bottom edge, so no flip is made as ScreenPixel does.
std::array<unsigned char, 4> pixelAt(int x, int y) {
    std::array<unsigned char, 4> rgba{};
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

TEST(GLContext, InitialisesOpaqueOnAPlainDisplay) {
    // Capturing starts before the window exists, so lines logged while the context is created are
    // not missed.
    LogCapture log;
    GLWindow w(200, 100);
    ZENTARA_REQUIRE_GL_WINDOW(w);
    ASSERT_TRUE(w.initContext());
    EXPECT_NE(w.context.context, nullptr);
    EXPECT_FALSE(w.context.alphaCompositing);  // Xvfb runs no compositing manager
    EXPECT_TRUE(log.contains("GL: Context created (OpenGL "));
    EXPECT_TRUE(log.contains("GL: Window framebuffer created (opaque, no alpha)"));
    EXPECT_TRUE(w.context.renderTarget);
    EXPECT_EQ(w.context.width, 200);
    EXPECT_EQ(w.context.height, 100);
}

// Software rasterisers are told apart by the renderer string the driver gives; Xvfb's GL is
// Mesa's llvmpipe, which the log then names once.
TEST(GLContext, SoftwareRenderingIsToldFromTheRendererString) {
    // The AMD row mentions LLVM although it is hardware, so a match on that word alone would be
    // too wide. A null renderer, which glGetString can return on error, counts as hardware.
    const std::pair<const char*, bool> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"Gallium 0.4 on softpipe", true},
        {"Mesa X11 swrast", true},
        {"Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto& [renderer, software] : cases) {
        EXPECT_EQ(GLContext::isSoftwareRenderer(renderer), software) << (renderer ? renderer : "(none)");
    }
    LogCapture log;
    GLWindow w(64, 32);
    ZENTARA_REQUIRE_GL_WINDOW(w);
    ASSERT_TRUE(w.initContext());
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    EXPECT_EQ(w.context.softwareRendering, GLContext::isSoftwareRenderer(renderer));
    // Compares the two flags instead of expecting true, so the test also holds on a machine with a
    // hardware driver.
    EXPECT_EQ(log.contains("GL: Software rendering ("), w.context.softwareRendering);
}

TEST(GLContext, RefusesAWindowWithoutOpenGL) {
    LogCapture log;
    GLContext context;
    // No window is needed, so this test runs without a display. Cleanup must then cope with a
    // context that was never created.
    EXPECT_FALSE(context.init(nullptr));
    EXPECT_TRUE(log.contains("GL: Failed to get an OpenGL window from SDL"));
    EXPECT_EQ(context.context, nullptr);
    context.cleanup();
}

TEST(GLContext, ClearsTheFramebuffer) {
    GLWindow w(64, 32);
    ZENTARA_REQUIRE_GL_WINDOW(w);
    ASSERT_TRUE(w.initContext());
    w.context.clear(1.0f, 0.0f, 0.0f, 1.0f);
    const auto px = pixelAt(10, 10);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(px[2], 0);
}

TEST(GLContext, FollowsTheDrawableSizeNotTheEventSize) {
    GLWindow w(200, 100);
    ZENTARA_REQUIRE_GL_WINDOW(w);
    ASSERT_TRUE(w.initContext());
    SDL_SetWindowSize(w.window(), 320, 240);
    SDL_PumpEvents();
    int dw = 0;
    int dh = 0;
    SDL_GL_GetDrawableSize(w.window(), &dw, &dh);
    // Stops here if the size was not applied, because the checks below would then say nothing
    // about the context.
    ASSERT_EQ(dw, 320) << "the display did not apply the new size";
    // The arguments differ from the real drawable on purpose: 320x240 must win over 800x600, in
    // the fields and in the viewport.
    w.context.resize(800, 600);
    EXPECT_EQ(w.context.width, 320);
    EXPECT_EQ(w.context.height, 240);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 320);
    EXPECT_EQ(viewport[3], 240);

    SDL_SetWindowSize(w.window(), 160, 120);
    SDL_PumpEvents();
    w.context.resizeToClientRect();  // a missed resize event is caught up here
    EXPECT_EQ(w.context.width, 160);
    EXPECT_EQ(w.context.height, 120);
}

TEST(GLContext, AnEmptyDrawableLeavesNoRenderTargetAndSkipsClearing) {
    GLWindow w(64, 32);
    ZENTARA_REQUIRE_GL_WINDOW(w);
    ASSERT_TRUE(w.initContext());
    // Blue is laid down first so that the later red clear, if it were not skipped, would show in
    // the pixel.
    w.context.clear(0.0f, 0.0f, 1.0f, 1.0f);
    w.context.resizeBuffersTo(0, 0);  // what a minimised window reports
    EXPECT_FALSE(w.context.renderTarget);
    w.context.clear(1.0f, 0.0f, 0.0f, 1.0f);
    const auto px = pixelAt(5, 5);
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[2], 255);
    // The arguments are zero, but the window's drawable still has its size, and that is what
    // brings the target back.
    w.context.resize(0, 0);  // a real size again
    EXPECT_TRUE(w.context.renderTarget);
}

TEST(GLContext, CleanupTwiceIsHarmless) {
    GLWindow w(64, 32);
    ZENTARA_REQUIRE_GL_WINDOW(w);
    ASSERT_TRUE(w.initContext());
    w.context.cleanup();
    EXPECT_EQ(w.context.context, nullptr);
    EXPECT_FALSE(w.context.alphaCompositing);
    EXPECT_FALSE(w.context.renderTarget);
    w.context.cleanup();
    // Clearing and presenting after cleanup must do nothing, as there is no context to draw with.
    // The window's destructor then runs cleanup once more.
    w.context.clear(1.0f, 1.0f, 1.0f, 1.0f);
    w.context.present(true);
    EXPECT_EQ(w.context.context, nullptr);
}

}  // namespace
}  // namespace zentara
