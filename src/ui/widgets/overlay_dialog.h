#pragma once

#include <cstdint>
#include <string>

#include <imgui.h>

#include "ui/widgets/widget_state.h"

namespace zentara::ui {

struct OverlayDialogOptions {
    const char* title = nullptr;   // null: no title line
    bool* open = nullptr;          // null: no closing by outside click or close button
    std::int32_t kind = 0;         // 1: the standard overlay (acrylic scrim, bare, plain title)
    bool acrylicScrim = false;     // opaque page colour, acrylic blur and tint instead of a flat scrim
    bool bare = false;             // no glass card behind the content
    bool plainTitle = false;       // title as plain text instead of the header bar
    float width = 460.0f;          // unscaled
    float height = 0.0f;           // unscaled; 0 or less: measured from the content
    float scrimAlpha = 0.92f;      // of the flat scrim
    float estimateRatio = 0.85f;   // bottom of the region content is measured in, of the viewport height
    const char* idSuffix = nullptr;  // keeps several overlays' states apart
    bool escapeCloses = true;      // false: the dialog gives Escape a meaning of its own
};

struct OverlayScrimState {
    std::int32_t lastFrame = -1000;
    std::int32_t recaptureFrames = 0;
    float viewportWidth = 0.0f;
    float viewportHeight = 0.0f;
};

struct OverlayHeightState {
    float measuredHeight = 0.0f;
    std::int32_t stableFrames = 0;
    std::int32_t framesOpen = 0;
    bool settled = false;
    bool tooTall = false;
};

// A modal overlay: a window over the whole main viewport (the scrim) that swallows every
// click, with the content in a child centred on it. If Begin returns true, draw the content
// and call EndOverlayDialog; if false, call nothing more. A dialog of automatic height is laid
// out invisibly until its height holds still, then shown centred at that height.
bool BeginOverlayDialog(const OverlayDialogOptions& options);
void EndOverlayDialog();

// Hover for effects under overlays: false while an overlay covers the window (unless the
// current window belongs to the overlay) or an open popup lies above.
bool IsRectHoveredOutsideOverlay(const ImVec2& min, const ImVec2& max, bool clip);

// Whether the frame being drawn lays anything over the page that takes the pointer from it: an
// overlay dialog, the overlays' backdrop or a popup (a menu, a combo's list, a modal). Dear
// ImGui finds the window under the pointer from the frame before, so in the frame after such a
// frame a click may land on a window no longer drawn; the frame loop asks this after each frame.
bool OverlayOrPopupDrawnThisFrame();

// The two buttons of a confirmation row; the second in red with `danger`.
void OverlayDialogButtons(const char* firstLabel, const char* secondLabel, bool danger, bool* firstPressed,
                          bool* secondPressed);

// Counts `scrimName` as drawn now, above the overlays drawn before it in this frame; true when it
// lay on top in the frame before. A screen that draws its own window over the backdrop takes the
// focus and the keyboard only then, or it would take them from a dialog drawn over it.
bool OverlayLiesOnTop(const std::string& scrimName);

// The overlays' full-window backdrop (opaque page colour, acrylic blur and tint) under
// `scrimName`, for a screen that draws its own window over it (the lock screen).
void DrawOverlayBackdrop(const std::string& scrimName, bool* openFlag, ImDrawList* drawList, ImVec2 pos, ImVec2 size);

// The states kept per scrim and per content window (tests and the scroll fade read them).
OverlayScrimState* FindOverlayScrimState(const std::string& scrimName);
OverlayHeightState* FindOverlayHeightState(const std::string& contentName);

}  // namespace zentara::ui
