#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include "support/imgui_context.h"
#include "ui/render/gl.h"
#include "ui/render/gl_context.h"
#include "util/logger.h"

namespace zentara::test {

// An SDL window with the program's GL context, for tests that read pixels back. Tests skip
// when there is no display (scripts/test provides one through xvfb-run).
class GLWindow {
public:
    GLWindow(int width, int height) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
        GLContext::prepareWindowAttributes();
        window_ = SDL_CreateWindow("render-test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
    }
    ~GLWindow() {
        context.cleanup();
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    GLWindow(const GLWindow&) = delete;
    GLWindow& operator=(const GLWindow&) = delete;

    bool open() const { return window_ != nullptr; }
    SDL_Window* window() const { return window_; }
    bool initContext() { return window_ && context.init(window_); }

    GLContext context;

private:
    SDL_Window* window_ = nullptr;
};

// A Dear ImGui context drawing through the OpenGL3 back-end into the window's framebuffer.
class ImGuiFrames {
public:
    ImGuiFrames(int width, int height) : width_(width), height_(height) {
        test::CreateImGuiContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
        io.DeltaTime = 1.0f / 60.0f;
        ready_ = ImGui_ImplOpenGL3_Init("#version 330 core");
    }
    ~ImGuiFrames() {
        if (ready_) ImGui_ImplOpenGL3_Shutdown();
        ImGui::DestroyContext();
    }
    ImGuiFrames(const ImGuiFrames&) = delete;
    ImGuiFrames& operator=(const ImGuiFrames&) = delete;

    bool ready() const { return ready_; }
    // Builds one frame with `build` and draws it over a clear of `clear`.
    void frame(const std::function<void()>& build, ImVec4 clear = ImVec4(0, 0, 0, 1)) {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
        build();
        ImGui::Render();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width_, height_);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(clear.x, clear.y, clear.z, clear.w);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        glFinish();
    }

private:
    int width_;
    int height_;
    bool ready_ = false;
};

// The framebuffer's pixel at ImGui screen position (x, y) (GL rows run bottom-up).
inline std::vector<unsigned char> ScreenPixel(int x, int y, int framebufferHeight) {
    std::vector<unsigned char> rgba(4);
    glReadBuffer(GL_BACK);
    glReadPixels(x, framebufferHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

// Collects the logger's lines while alive.
class LogCapture {
public:
    LogCapture() {
        util::Logger::instance().setCallback([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(line);
        });
    }
    ~LogCapture() { util::Logger::instance().setCallback(nullptr); }
    std::vector<std::string> lines() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    bool contains(const std::string& text) {
        for (const auto& line : lines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    int count(const std::string& text) {
        int n = 0;
        for (const auto& line : lines())
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace zentara::test

#define ZENTARA_REQUIRE_GL_WINDOW(w) \
    if (!(w).open()) GTEST_SKIP() << "no display for an OpenGL window: " << SDL_GetError()
