#pragma once

#include <imgui.h>

#include <functional>

struct ImGuiWindow;

namespace zentara::ui {

// One scrolling region whose top and bottom edges fade to transparent where more content lies
// beyond them. Owned by the caller for the life of the region (the callback reads it when
// the frame is rendered).
struct ScrollFadeState {
    float fadeTopY = 0.0f;        // top of the inner region, ImGui screen coordinates
    float fadeBottomY = 0.0f;     // its bottom
    float fadeZoneTop = 0.0f;     // height of the top ramp, 0 for none
    float fadeZoneBottom = 0.0f;  // height of the bottom ramp, 0 for none
    bool ready = false;           // the program exists
    unsigned int program = 0;     // owned, kept for the rest of the run
    int projectionLocation = -1;
    int textureLocation = -1;
    int fadeLocation = -1;
    int framebufferHeightLocation = -1;
};

// What the region needs of the layers above the renderer: whether an overlay is about to
// capture the page (no fade then) and how to keep frames coming while a glide is moving.
void SetScrollFadeHooks(std::function<bool()> overlayScrimCapturing, std::function<void()> markAnimationActive);

// Opens the region (outer bordered child, inner scrolling child "<id>_i" with smooth wheel
// scrolling) and returns the inner child's draw list. Callers draw their content, then: when
// not in low-spec mode, no overlay is capturing and the state is ready, add
// ImDrawCallback_ResetRenderState to the returned list; EndChild (inner); pop two style
// variables; EndChild (outer).
ImDrawList* BeginScrollFadeChild(const char* id, ScrollFadeState& state, const ImVec2& padding, float scale);

// Wheel scrolling of the current window that eases toward its target instead of jumping; call
// right after beginning the window, which takes no wheel scrolling of its own. The wheel moves
// it only while the pointer is over it or over a child of it, never through a window floating
// above it. Keeps frames coming while it moves; returns the position set.
float ApplySmoothScroll(float speed = 12.0f);
// Builds the fade program once per run; false when it cannot be built (logged once).
bool EnsureScrollFadeProgram(ScrollFadeState& state);

// Switches the OpenGL3 back-end's program for the fade program; user data is the state.
void ScrollFadeCallback(const ImDrawList* list, const ImDrawCmd* command);

// The ramps: 22 x scale at the top when scrolled past 1 pixel, at the bottom when more than 1
// pixel is left below.
struct ScrollFadeZones {
    float top = 0.0f;
    float bottom = 0.0f;
};
ScrollFadeZones ComputeScrollFadeZones(float scrollY, float maxScrollY, float scale);

// One frame of the smooth wheel scroll of an inner child.
struct SmoothScroll {
    float target = 0.0f;
    float current = 0.0f;
    bool started = false;
};
// Returns the position to show; `moving` tells whether the glide has not arrived yet.
float StepSmoothScroll(SmoothScroll& scroll, float scrollY, float maxScrollY, float wheelDelta, bool wheelApplies,
                       float lineHeight, float deltaTime, bool* moving, float speed = 12.0f);
// Whether the wheel reaches `window`: the window under the pointer is it or one of its children.
bool WheelReachesWindow(const ImGuiWindow* window, const ImGuiWindow* hovered);

// The fade factor the shader applies at framebuffer row y (pixels from the top).
float ScrollFadeFactor(float y, float topY, float bottomY, float zoneTop, float zoneBottom);

}  // namespace zentara::ui
