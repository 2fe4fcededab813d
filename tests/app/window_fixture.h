#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "app/app.h"
#include "app/frame_loop.h"
#include "app/startup.h"
#include "app/test_waits.h"
#include "app/window_shell.h"
#include "support/own_display.h"
#include "support/test_env.h"
#include "ui/render/frame_capture.h"
#include "ui/render/gl.h"
#include "ui/render/image_decode.h"

namespace zentara::test {

// Where captures go: ZENTARA_CAPTURE_DIR when set (to look at them), else a temporary folder.
inline std::filesystem::path captureDir(const std::string& name) {
    if (const char* dir = std::getenv("ZENTARA_CAPTURE_DIR")) {
        std::filesystem::create_directories(dir);
        return dir;
    }
    return makeTempDir(name);
}

// One real window, on an X server of the test process's own when the test was given a display
// (scripts/test runs the suite under Xvfb): it has the pointer and the keyboard focus to itself.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        ASSERT_EQ(processDisplay().error(), "");
        ASSERT_TRUE(initVideo());
        std::string error;
        ASSERT_TRUE(createMainWindow(platform_, 1200, 720, error)) << error;
        initImGui(platform_, "");
        if (!lightWallet()) {
            // Without light mode no first-run prompt covers the page under test.
            Settings settings;
            settings.load();
            settings.lite_wallet.rollout_override = "force_off";
            ASSERT_TRUE(settings.save());
        }
        app_ = std::make_unique<App>();
        ASSERT_TRUE(app_->init());
        loop_ = std::make_unique<FrameLoop>(platform_.window, platform_.gl, *app_, platform_.backdropActive);
        loop_->onFrameDrawn = [this] { pixels_ = readFrame(); };
    }

    // A test of the light wallet's own screens keeps light mode on.
    virtual bool lightWallet() const { return false; }

    // The App quits and a new one starts in the same window, as at a user's next start;
    // `whileStopped` runs in between, on the files the new one reads.
    void restartApp(const std::function<void()>& whileStopped = nullptr) {
        loop_.reset();
        app_->shutdownSync();
        app_.reset();
        if (whileStopped) whileStopped();
        app_ = std::make_unique<App>();
        ASSERT_TRUE(app_->init());
        loop_ = std::make_unique<FrameLoop>(platform_.window, platform_.gl, *app_, platform_.backdropActive);
    }

    void TearDown() override {
        if (platform_.window) {
            loop_.reset();
            // A set-up or restart that failed may have left no App.
            if (app_) app_->shutdownSync();
            app_.reset();
            ShutdownPlatform(platform_.window, platform_.gl);
        }
    }

    std::vector<uint32_t> readFrame() const {
        std::vector<uint32_t> pixels(static_cast<std::size_t>(platform_.gl.width) * platform_.gl.height);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, platform_.gl.width, platform_.gl.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // Draws a frame to settle the layout, then keeps the next one as a PNG; its RGBA pixels.
    std::vector<unsigned char> shoot(const std::filesystem::path& path) {
        loop_->drawFrame();
        bool saved = false;
        loop_->onFrameDrawn = [&] { saved = ui::SaveFramePng(path.string(), platform_.gl.width, platform_.gl.height); };
        loop_->drawFrame();
        loop_->onFrameDrawn = nullptr;
        EXPECT_TRUE(saved) << path;
        int width = 0;
        int height = 0;
        std::vector<unsigned char> rgba;
        if (unsigned char* pixels = ui::DecodeImageFile(path.string(), &width, &height)) {
            rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
            ui::FreeImagePixels(pixels);
        }
        return rgba;
    }

    // Draws a few frames (overlays measure themselves first) and keeps the last as a PNG
    // under the build folder, where a developer can look at it.
    void drawAndSave(const std::string& name) {
        const std::filesystem::path dir = std::filesystem::path(ZENTARA_BINARY_DIR) / "test-shots";
        std::filesystem::create_directories(dir);
        const std::string path = (dir / (name + ".png")).string();
        for (int i = 0; i < 8; ++i) loop_->drawFrame();
        bool saved = false;
        loop_->onFrameDrawn = [&] { saved = ui::SaveFramePng(path, platform_.gl.width, platform_.gl.height); };
        loop_->drawFrame();
        loop_->onFrameDrawn = [this] { pixels_ = readFrame(); };
        EXPECT_TRUE(saved) << path;
    }

    // From now on each frame draws only `page`, filling the window: for a page the sidebar
    // does not offer.
    void drawAlone(std::function<void()> page) {
        loop_->render = [page = std::move(page)] {
            const ImGuiViewport* viewport = ImGui::GetMainViewport();
            ImGui::SetNextWindowPos(viewport->Pos);
            ImGui::SetNextWindowSize(viewport->Size);
            ImGui::Begin("##alone", nullptr, ImGuiWindowFlags_NoDecoration);
            page();
            ImGui::End();
        };
    }

    // Whether a Dear ImGui window whose name holds `namePart` was drawn in the last frame.
    static bool windowDrawn(const char* namePart) {
        for (ImGuiWindow* window : GImGui->Windows) {
            if (std::string(window->Name).find(namePart) != std::string::npos && window->WasActive) return true;
        }
        return false;
    }

    // Frames until `done` holds; false after `seconds`.
    template <typename Done>
    bool drawUntil(Done done, double seconds = kMustComeSeconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            loop_->drawFrame();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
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
