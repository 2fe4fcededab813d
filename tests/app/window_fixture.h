#pragma once

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/frame_loop.h"
#include "app/startup.h"
#include "app/window_shell.h"
#include "ui/render/gl.h"

namespace zentara::test {

// One real window under the test's display (scripts/test runs the suite under Xvfb).
class WindowTest : public ::testing::Test {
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
        app_.reset();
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

}  // namespace zentara::test
