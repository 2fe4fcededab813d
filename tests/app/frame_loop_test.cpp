#include "app/frame_loop.h"

#include <cstdlib>
#include <set>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "app/frame_capture.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "ui/render/image_decode.h"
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

TEST_F(FrameLoopTest, FrameSavesAsAnOpaqueTopDownPng) {
    const std::string path = (test::makeTempDir("capture") / "frame.png").string();
    bool saved = false;
    loop_->onFrameDrawn = [&] { saved = SaveFramePng(path, platform_.gl.width, platform_.gl.height); };
    loop_->drawFrame();
    ASSERT_TRUE(saved);
    int width = 0, height = 0;
    unsigned char* pixels = ui::DecodeImageFile(path, &width, &height);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, platform_.gl.width);
    EXPECT_EQ(height, platform_.gl.height);
    std::set<uint32_t> colours;
    bool opaque = true;
    for (int i = 0; i < width * height; ++i) {
        const unsigned char* p = pixels + 4 * i;
        opaque = opaque && p[3] == 255;
        colours.insert(p[0] | p[1] << 8 | p[2] << 16);
    }
    ui::FreeImagePixels(pixels);
    EXPECT_TRUE(opaque);
    EXPECT_GT(colours.size(), 8u);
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

TEST_F(FrameLoopTest, UnknownEncryptionKeepsTheWalletPagesHidden) {
    test::LogCapture log;
    app_->state().connected = true;
    loop_->update = [this] {
        app_->update();
        ImGui::GetIO().DeltaTime = 0.25f;
    };
    for (int frame = 0; frame < 70; ++frame) loop_->drawFrame();
    int lines = 0;
    for (const std::string& line : log.messages()) {
        lines += line.rfind("[App] Encryption state check timed out after 15s", 0) == 0;
    }
    EXPECT_EQ(lines, 1);
    EXPECT_FALSE(app_->state().encryptionKnown);
    EXPECT_FALSE(app_->state().encrypted);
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
