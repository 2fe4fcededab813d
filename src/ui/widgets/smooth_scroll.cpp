/*
 * Keeps a scroll target and an eased position per window id, moves the target by the wheel and
 * writes the eased position back to ImGui on each call.
 */
#include "ui/widgets/smooth_scroll.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "ui/widgets/widget_state.h"

namespace zentara::ui {
namespace {

struct SmoothScrollState {
    float target = 0.0f;
    float current = 0.0f;
    bool initialised = false;
};

std::unordered_map<ImGuiID, SmoothScrollState>& states() {
    static std::unordered_map<ImGuiID, SmoothScrollState> map;
    return map;
}

}  // namespace

void ApplySmoothScroll(float speed) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (!window) return;
    const float maxY = ImGui::GetScrollMaxY();
    const float y = ImGui::GetScrollY();
    SmoothScrollState& st = states()[window->ID];
    if (!st.initialised) {
        st.initialised = true;
        st.target = st.current = y;
    }
    // A jump of over one pixel came from elsewhere, such as a scrollbar drag, and is adopted
    // rather than fought.
    if (std::fabs(st.current - y) > 1.0f) st.target = st.current = y;

    const ImGuiIO& io = ImGui::GetIO();
    const bool popupOpen = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
    if (io.MouseWheel != 0.0f && !popupOpen && window->Rect().Contains(io.MousePos)) {
        st.target = std::clamp(st.target - io.MouseWheel * 3.0f * ImGui::GetTextLineHeightWithSpacing(), 0.0f,
                               std::max(maxY, 0.0f));
    }
    if (st.target > maxY) st.target = maxY;
    // The exponential makes the easing independent of frame rate: at speed 12 and 1/60 s, a step
    // covers about 18% of the remaining distance.
    st.current += (st.target - st.current) * (1.0f - std::exp(-speed * io.DeltaTime));
    // Snapping within half a pixel ends the animation, which would otherwise only approach its
    // target.
    if (std::fabs(st.current - st.target) < 0.5f) {
        st.current = st.target;
    } else {
        AnimationActive = true;
    }
    ImGui::SetScrollY(st.current);
}

}  // namespace zentara::ui
