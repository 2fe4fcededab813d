/*
 * Draws a rounded progress bar at the cursor, then reserves the same area so that what follows is
 * laid out below it.
 */
#include "ui/dialogs/header_dialog_draw.h"

#include <algorithm>

#include "ui/theme/color_palette.h"

namespace zentara::ui::header {

void PercentBar(float percent, float dp) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    draw->AddRectFilled(min, ImVec2(min.x + width, min.y + 8 * dp), IM_COL32(255, 255, 255, 0x1E), 4 * dp);
    // A percent of 150 gives 1 and fills the track; -5 gives 0, which draws no fill.
    const float fraction = std::clamp(percent / 100.0f, 0.0f, 1.0f);
    if (fraction > 0) {
        draw->AddRectFilled(min, ImVec2(min.x + width * fraction, min.y + 8 * dp), GetColorPalette().primary, 4 * dp);
    }
    ImGui::Dummy(ImVec2(width, 8 * dp));
}

}  // namespace zentara::ui::header
