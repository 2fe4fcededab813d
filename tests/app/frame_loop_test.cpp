#include "app/frame_loop.h"

#include <cstdlib>
#include <set>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "support/log_capture.h"
#include "window_fixture.h"

namespace zentara {
namespace {

using FrameLoopTest = test::WindowTest;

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
