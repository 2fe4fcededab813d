#pragma once

#include <functional>

#include <imgui.h>
#include "support/imgui_context.h"

namespace zentara::test {

// A Dear ImGui context without a renderer: the default font is built so frames can run, and
// nothing is ever drawn to a screen.
class HeadlessImGui {
public:
    explicit HeadlessImGui(ImVec2 display = ImVec2(1600, 1600)) {
        test::CreateImGuiContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = display;
        io.DeltaTime = 1.0f / 60.0f;
        io.Fonts->AddFontDefault();
        io.Fonts->Build();
    }
    ~HeadlessImGui() { ImGui::DestroyContext(); }
    HeadlessImGui(const HeadlessImGui&) = delete;
    HeadlessImGui& operator=(const HeadlessImGui&) = delete;

    void frame(const std::function<void()>& build) {
        ImGui::NewFrame();
        build();
        ImGui::Render();
    }
    // Runs `build` inside a window whose content region is exactly `size` at (0, 0).
    void inWindow(ImVec2 size, const std::function<void()>& build) {
        frame([&] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(size);
            ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
            ImGui::Begin("##test", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
            build();
            ImGui::End();
            ImGui::PopStyleVar();
        });
    }
};

}  // namespace zentara::test
