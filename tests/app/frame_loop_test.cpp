#include "app/frame_loop.h"

#include <cstdlib>
#include <set>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/startup.h"
#include "app/window_shell.h"
#include "support/log_capture.h"
#include "ui/render/gl.h"

namespace zentara {
namespace {

// One real window under the test's display (scripts/test runs the suite under Xvfb).
class FrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        ASSERT_TRUE(initVideo());
        std::string error;
        ASSERT_TRUE(createMainWindow(platform_, 1200, 720, error)) << error;
        initImGui(platform_, "");
        app_ = std::make_unique<App>();
        ASSERT_TRUE(app_->init());
        loop_ = std::make_unique<FrameLoop>(platform_.window, platform_.gl, *app_, platform_.backdropActive);
        loop_->onFrameDrawn = [this] { pixels_ = readFrame(); };
    }

    void TearDown() override {
        if (!platform_.window) return;
        loop_.reset();
        app_->shutdownSync();
        ShutdownPlatform(platform_.window, platform_.gl);
    }

    std::vector<uint32_t> readFrame() const {
        std::vector<uint32_t> pixels(static_cast<std::size_t>(platform_.gl.width) * platform_.gl.height);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, platform_.gl.width, platform_.gl.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    static std::size_t distinctColours(const std::vector<uint32_t>& pixels) {
        std::set<uint32_t> colours;
        for (uint32_t pixel : pixels) {
            colours.insert(pixel | 0xFF000000u);
            if (colours.size() > 64) break;
        }
        return colours.size();
    }

    Platform platform_;
    std::unique_ptr<App> app_;
    std::unique_ptr<FrameLoop> loop_;
    std::vector<uint32_t> pixels_;
};

TEST_F(FrameLoopTest, DrawsTheShellIntoTheWindow) {
    for (int frame = 0; frame < 3; ++frame) loop_->drawFrame();
    EXPECT_EQ(loop_->drawnFrames(), 3);
    ASSERT_FALSE(pixels_.empty());
    EXPECT_GT(distinctColours(pixels_), 8u);
}

TEST_F(FrameLoopTest, RenderExceptionIsLoggedAndTheNextFramePresents) {
    test::LogCapture log;
    bool thrown = false;
    loop_->render = [this, &thrown] {
        app_->render();
        if (!thrown) {
            thrown = true;
            ImGui::Begin("Unbalanced");
            throw std::runtime_error("boom");
        }
    };
    loop_->drawFrame();
    EXPECT_TRUE(log.has("[Main] app.render() threw: boom"));
    pixels_.clear();
    loop_->drawFrame();
    EXPECT_EQ(loop_->drawnFrames(), 2);
    EXPECT_GT(distinctColours(pixels_), 8u);
}

TEST_F(FrameLoopTest, CloseRequestEndsTheLoopAfterOneSecond) {
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(platform_.window);
    SDL_PushEvent(&close);
    const auto start = std::chrono::steady_clock::now();
    while (loop_->keepRunning() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
        loop_->iterate();
    }
    EXPECT_TRUE(app_->shuttingDown());
    EXPECT_FALSE(loop_->keepRunning());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

}  // namespace
}  // namespace zentara
