/*
 * Keeps the last drawn rectangle of each named control in one map, which noteLiteWidget fills only
 * while recording is on and findLiteWidget reads.
 */
#include "ui/shell/lite_widget_rects.h"

#include <map>

namespace zentara::ui {

namespace {

bool g_enabled = false;

std::map<std::string, LiteWidgetRect>& rects() {
    static std::map<std::string, LiteWidgetRect> kept;
    return kept;
}

}  // namespace

void setLiteWidgetRectsEnabled(bool enabled) {
    g_enabled = enabled;
    if (!enabled) rects().clear();
}

void noteLiteWidget(const std::string& name, const std::string& text) {
    if (!g_enabled) return;
    // Replaces the earlier entry; a control no longer drawn keeps its old `frame`.
    rects()[name] = {ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), text, ImGui::GetFrameCount()};
}

std::optional<LiteWidgetRect> findLiteWidget(const std::string& name) {
    const auto found = rects().find(name);
    if (found == rects().end()) return std::nullopt;
    return found->second;
}

void clearLiteWidgets() { rects().clear(); }

}  // namespace zentara::ui
