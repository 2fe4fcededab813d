#pragma once

#include <imgui.h>

#include <gtest/gtest.h>
#include "support/imgui_context.h"

namespace zentara::test {

// A Dear ImGui context without a window: init applies the skin's colours to the style and
// the update reads the frame's input state.
class ImGuiContextTest : public ::testing::Test {
protected:
    ImGuiContextTest() : context_(test::CreateImGuiContext()) {}
    ~ImGuiContextTest() override { ImGui::DestroyContext(context_); }

private:
    ImGuiContext* context_;
};

}  // namespace zentara::test
