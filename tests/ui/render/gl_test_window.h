#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "ui/render/gl_context.h"
#include "util/logger.h"

namespace zentara::test {

// An SDL window with the program's GL context, for tests that read pixels back. Tests skip
// when there is no display (scripts/test provides one through xvfb-run).
class GLWindow {
public:
    GLWindow(int width, int height) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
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
