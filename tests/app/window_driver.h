#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/window_fixture.h"
#include "ui/render/frame_capture.h"
#include "ui/shell/lite_widget_rects.h"
#include "ui/widgets/notifications.h"

namespace zentara::test {

struct DrawnBox {
    ImVec2 min;
    ImVec2 max;
    ImVec2 centre() const { return ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f); }
    ImU32 color = 0;  // of the text's first glyph
};

// Whether two drawings (DrawnBox, ui::LiteWidgetRect) cover the same rectangle.
template <typename A, typename B>
bool sameBox(const A& a, const B& b) {
    return a.min.x == b.min.x && a.min.y == b.min.y && a.max.x == b.max.x && a.max.y == b.max.y;
}

// Every place `text` was drawn, in any font of the atlas: runs of glyph quads whose texture
// corners are those of the text's glyphs, in order.
inline std::vector<DrawnBox> findDrawnText(const ImDrawData& data, const std::string& text) {
    std::vector<DrawnBox> found;
    for (const ImFont* font : ImGui::GetIO().Fonts->Fonts) {
        std::vector<const ImFontGlyph*> glyphs;
        bool complete = true;
        for (const char* p = text.c_str(); *p;) {
            unsigned int codepoint = 0;
            p += ImTextCharFromUtf8(&codepoint, p, nullptr);
            const ImFontGlyph* glyph = font->FindGlyphNoFallback(static_cast<ImWchar>(codepoint));
            if (!glyph) {
                complete = false;
                break;
            }
            if (glyph->Visible) glyphs.push_back(glyph);
        }
        if (!complete || glyphs.empty()) continue;
        const int run = 4 * static_cast<int>(glyphs.size());
        for (int list = 0; list < data.CmdListsCount; ++list) {
            const ImVector<ImDrawVert>& v = data.CmdLists[list]->VtxBuffer;
            for (int start = 0; start + run <= v.Size; ++start) {
                bool match = true;
                for (std::size_t k = 0; match && k < glyphs.size(); ++k) {
                    const ImDrawVert& a = v[start + 4 * static_cast<int>(k)];
                    const ImDrawVert& c = v[start + 4 * static_cast<int>(k) + 2];
                    match = a.uv.x == glyphs[k]->U0 && a.uv.y == glyphs[k]->V0 && c.uv.x == glyphs[k]->U1 &&
                            c.uv.y == glyphs[k]->V1;
                }
                if (!match) continue;
                DrawnBox box{ImVec2(1e9f, 1e9f), ImVec2(-1e9f, -1e9f), v[start].col};
                for (int i = start; i < start + run; ++i) {
                    box.min = ImVec2(std::min(box.min.x, v[i].pos.x), std::min(box.min.y, v[i].pos.y));
                    box.max = ImVec2(std::max(box.max.x, v[i].pos.x), std::max(box.max.y, v[i].pos.y));
                }
                found.push_back(box);
            }
        }
    }
    return found;
}

// A window on an X server of the test's own, driven as a user drives it: SDL mouse and key
// events go through the frame loop, and the test looks at what was drawn.
class DrivenWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        SDL_RaiseWindow(platform_.window);
    }

    // Draws `count` frames; the texts of `watch` are looked for in the last one.
    void step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            SDL_Event wake{};
            wake.type = SDL_USEREVENT;
            SDL_PushEvent(&wake);
            loop_->onFrameDrawn = [&] { seen_ = snapshotTexts(); };
            loop_->iterate();
            loop_->onFrameDrawn = nullptr;
        }
    }

    // Frames until `done` holds; false after `seconds`.
    template <typename Done>
    bool stepUntil(Done done, double seconds = kMustComeSeconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            step();
            if (done()) return true;
            SDL_Delay(5);
        }
        return false;
    }

    // The clipboard clear a test sets: an hour, longer than all the waits between a copy and the
    // paste or click that must come before the clear, however busy the machine. A test that
    // wants the clear moves the frames' clock to it (stepThroughClipboardClear).
    static constexpr double kClipboardClearSeconds = 3600.0;

    // The frames' clock moved on to the clipboard's clear, and frames until it has come.
    bool stepThroughClipboardClear() {
        ImGuiContext& frames = *ImGui::GetCurrentContext();
        frames.Time = std::max(frames.Time, app_->clipboardClearAt());
        return stepUntil([&] { return app_->clipboardMark() == 0; });
    }

    // Two frames: an auto-sized window takes its size one frame late.
    void watch(std::vector<std::string> texts) {
        watched_ = std::move(texts);
        step(2);
    }

    std::vector<DrawnBox> drawn(const std::string& text) const {
        std::vector<DrawnBox> boxes;
        for (const auto& [t, box] : seen_) {
            if (t == text) boxes.push_back(box);
        }
        return boxes;
    }

    // The pointer moved over `at`; the frames until the window has seen it there (the X server
    // moves it and tells the window on its own time, slower when the machine is busy).
    void pointAt(ImVec2 at) {
        SDL_WarpMouseInWindow(platform_.window, static_cast<int>(at.x), static_cast<int>(at.y));
        const bool reached = stepUntil([&] {
            const ImVec2 mouse = ImGui::GetIO().MousePos;
            return std::abs(mouse.x - at.x) < 2 && std::abs(mouse.y - at.y) < 2;
        });
        if (!reached) ADD_FAILURE() << "the pointer did not reach the window";
    }

    // The pointer held over `at` until `text` is drawn at least `count` times (a tooltip beside
    // the line that says the same).
    bool hoverUntilDrawn(ImVec2 at, const std::string& text, std::size_t count = 1, double seconds = kMustComeSeconds) {
        pointAt(at);
        return stepUntil(
            [&] {
                watch({text});
                return drawn(text).size() >= count;
            },
            seconds);
    }

    // A press (`down`) or a release of `button` over `at`, queued for the next frame; the
    // pointer is expected there already.
    void mouseButton(ImVec2 at, bool down, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = button;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.windowID = SDL_GetWindowID(platform_.window);
        event.button.x = static_cast<int>(at.x);
        event.button.y = static_cast<int>(at.y);
        SDL_PushEvent(&event);
    }

    // A press and a release over `at`, each seen by a frame of its own. The window has the
    // display to itself, so the press reaches it; that it did is checked, never tried again.
    void click(ImVec2 at, Uint8 button = SDL_BUTTON_LEFT) {
        const int index = button == SDL_BUTTON_RIGHT ? 1 : 0;
        pointAt(at);
        mouseButton(at, true, button);
        step();
        const ImGuiIO& io = ImGui::GetIO();
        const bool seen = io.MouseDown[index] && std::abs(io.MousePos.x - at.x) < 2 && std::abs(io.MousePos.y - at.y) < 2;
        mouseButton(at, false, button);
        step(2);
        if (!seen) ADD_FAILURE() << "the click did not reach the window";
    }

    // A control of the light wallet's own dialogs, drawn in the last frame.
    std::optional<ui::LiteWidgetRect> widget(const std::string& name) const {
        auto found = ui::findLiteWidget(name);
        if (!found || found->frame < ImGui::GetFrameCount() - 1) return std::nullopt;
        return found;
    }

    // Once it stands still: a dialog that just appeared is still finding its size and place.
    bool clickWidget(const std::string& name) {
        std::optional<ui::LiteWidgetRect> last;
        const bool settled = stepUntil([&] {
            const auto now = widget(name);
            const bool same = now && last && sameBox(*now, *last);
            last = now;
            return same;
        });
        if (!settled || !last) {
            ADD_FAILURE() << name << " was not drawn";
            return false;
        }
        click(last->centre());
        return true;
    }

    // The first place `text` is drawn once it stands still two frames running, as clickWidget
    // waits for a control; nothing, and a failure, when it is not drawn within the wait. The
    // texts watched before stay watched.
    std::optional<DrawnBox> drawnStill(const std::string& text) {
        if (std::find(watched_.begin(), watched_.end(), text) == watched_.end()) watched_.push_back(text);
        std::optional<DrawnBox> last;
        const bool settled = stepUntil([&] {
            const std::vector<DrawnBox> boxes = drawn(text);
            const std::optional<DrawnBox> now = boxes.empty() ? std::nullopt : std::optional<DrawnBox>(boxes.front());
            const bool same = now && last && sameBox(*now, *last);
            last = now;
            return same;
        });
        if (!settled || !last) {
            ADD_FAILURE() << "\"" << text << "\" was not drawn";
            return std::nullopt;
        }
        return last;
    }

    // A click on the first place `text` is drawn, once it stands still; false when it is not drawn.
    bool clickText(const std::string& text, Uint8 button = SDL_BUTTON_LEFT) {
        const std::optional<DrawnBox> box = drawnStill(text);
        if (!box) return false;
        click(box->centre(), button);
        return true;
    }

    // Reset to Defaults pressed on the settings page's open tab; the frames until its
    // confirmation is drawn, whose title and Reset button stay watched.
    void askResetToDefaults() {
        ASSERT_TRUE(clickText("Reset to Defaults"));
        ASSERT_TRUE(stepUntil([&] {
            watch({"Reset Settings to Defaults", "Reset"});
            return !drawn("Reset Settings to Defaults").empty();
        })) << "no confirmation";
    }

    // The sidebar's entry of a page: its label, the leftmost drawing of it; then `settle` frames.
    void openPage(const std::string& label, int32_t page, int settle = 3) {
        std::vector<DrawnBox> boxes;
        ASSERT_TRUE(stepUntil([&] {
            watch({label});
            boxes = drawn(label);
            return !boxes.empty();
        })) << label << " is not in the sidebar";
        const auto left = std::min_element(boxes.begin(), boxes.end(),
                                           [](const auto& a, const auto& b) { return a.min.x < b.min.x; });
        click(left->centre());
        ASSERT_TRUE(stepUntil([&] { return app_->currentPage() == page; })) << label;
        step(settle);
    }

    void key(SDL_Scancode code) {
        SDL_Event down{};
        down.type = SDL_KEYDOWN;
        down.key.keysym.scancode = code;
        down.key.windowID = SDL_GetWindowID(platform_.window);
        SDL_PushEvent(&down);
        step();
        SDL_Event up = down;
        up.type = SDL_KEYUP;
        SDL_PushEvent(&up);
        step();
    }

    void type(const std::string& text) {
        // One event carries at most 31 bytes.
        for (std::size_t at = 0; at < text.size(); at += 24) {
            SDL_Event input{};
            input.type = SDL_TEXTINPUT;
            input.text.windowID = SDL_GetWindowID(platform_.window);
            SDL_strlcpy(input.text.text, text.substr(at, 24).c_str(), sizeof input.text.text);
            SDL_PushEvent(&input);
            step();
        }
        step();
    }

    // Kept after the run, for a look at the drawing.
    void shoot(const std::string& folder, const std::string& name) {
        const std::filesystem::path dir = std::filesystem::path(ZENTARA_BINARY_DIR) / "test-shots" / folder;
        std::filesystem::create_directories(dir);
        const std::string path = (dir / (name + ".png")).string();
        bool saved = false;
        loop_->onFrameDrawn = [&] { saved = ui::SaveFramePng(path, platform_.gl.width, platform_.gl.height); };
        SDL_Event wake{};
        wake.type = SDL_USEREVENT;
        SDL_PushEvent(&wake);
        loop_->iterate();
        loop_->onFrameDrawn = nullptr;
        EXPECT_TRUE(saved) << path;
        std::printf("[ shot ] %s\n", path.c_str());
    }

    static std::string lastToast() {
        const auto& history = ui::Notifications::instance().history;
        return history.empty() ? std::string() : history.back().message;
    }

    static bool toastShown(const std::string& text) {
        for (const auto& entry : ui::Notifications::instance().history) {
            if (entry.message == text) return true;
        }
        return false;
    }

private:
    std::vector<std::pair<std::string, DrawnBox>> snapshotTexts() const {
        std::vector<std::pair<std::string, DrawnBox>> out;
        for (const std::string& text : watched_) {
            for (const DrawnBox& box : findDrawnText(*ImGui::GetDrawData(), text)) out.emplace_back(text, box);
        }
        return out;
    }

    std::vector<std::string> watched_;
    std::vector<std::pair<std::string, DrawnBox>> seen_;
};

}  // namespace zentara::test
