#pragma once

#include <imgui.h>

namespace zentara::test {

// A Dear ImGui context that neither reads nor writes an imgui.ini. Tests run side by side in
// one folder: a layout file one of them is writing is another's half-written input.
inline ImGuiContext* CreateImGuiContext() {
    ImGuiContext* context = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    return context;
}

}  // namespace zentara::test
