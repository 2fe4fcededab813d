#pragma once

#include <imgui.h>

#include <optional>
#include <string>

namespace zentara::ui {

// Where the light wallet's own controls (first run, unlock) were drawn, by name, so a window
// test can point at them as a user would. Nothing is kept until a test switches it on. UI thread.
struct LiteWidgetRect {
    ImVec2 min;
    ImVec2 max;
    std::string text;  // the label the user reads, when it is not in the name
    int frame = -1;    // Dear ImGui's frame count when it was drawn
    ImVec2 centre() const { return ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f); }
};

void setLiteWidgetRectsEnabled(bool enabled);
// The last item's rectangle under `name`.
void noteLiteWidget(const std::string& name, const std::string& text = {});
std::optional<LiteWidgetRect> findLiteWidget(const std::string& name);
void clearLiteWidgets();

}  // namespace zentara::ui
