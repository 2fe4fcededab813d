#pragma once

#include <imgui.h>

namespace zentara::test {

// One Dear ImGui frame without a window, for code that reads the frame's keys or time.
class HeadlessFrame {
public:
    explicit HeadlessFrame(float deltaTime = 1.0f / 60.0f) {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1280, 800);
        io.DeltaTime = deltaTime;
        if (!io.Fonts->IsBuilt()) {
            unsigned char* pixels = nullptr;
            int width = 0;
            int height = 0;
            io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        }
        ImGui::NewFrame();
    }
    ~HeadlessFrame() { ImGui::EndFrame(); }
    HeadlessFrame(const HeadlessFrame&) = delete;
    HeadlessFrame& operator=(const HeadlessFrame&) = delete;
};

}  // namespace zentara::test
