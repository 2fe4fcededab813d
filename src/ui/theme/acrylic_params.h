#pragma once

#include <imgui.h>

// The description of one frosted-glass rectangle. The themes keep five of them as plain data;
// the acrylic layer of the rendering library draws with them.
namespace ImGuiAcrylic {

struct AcrylicParams {
    ImVec4 tintColor = ImVec4(0.10f, 0.10f, 0.12f, 1.0f);
    float tintOpacity = 0.75f;
    float luminosityOpacity = 0.5f;
    float blurRadius = 30.0f;
    bool absoluteRadius = false;
    float noiseOpacity = 0.02f;
    ImVec4 fallbackColor = ImVec4(0.15f, 0.15f, 0.18f, 0.5f);
    bool enabled = true;
};

}  // namespace ImGuiAcrylic
