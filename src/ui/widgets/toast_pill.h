#pragma once

#include <cstdint>

#include <imgui.h>

#include "ui/schema/color_value.h"
#include "ui/widgets/notifications.h"

namespace zentara::ui {

// Where and how the toast pill is drawn this frame: a glass pill centred over the status bar,
// fading through the last 30 % of the toast's lifetime, with a progress bar that shrinks.
struct ToastPillLayout {
    ImVec2 min;
    ImVec2 max;
    float rounding = 0.0f;
    float padX = 0.0f;
    float gap = 0.0f;
    float progressHeight = 0.0f;
    float progressWidth = 0.0f;  // w x (1 - f)
    float alpha = 1.0f;          // fade of colours and glass
    int glassFillAlpha = 18;
    int glassBorderAlpha = 35;
    PackedColor accent = 0;      // already faded
    PackedColor text = 0;        // already faded
    const char* iconGlyph = "";
};

// The accent, text colour (unfaded) and icon of a level.
PackedColor ToastAccentColor(NotificationLevel level);
PackedColor ToastTextColor(NotificationLevel level);
const char* ToastIconGlyph(NotificationLevel level);

// The widest a message draws on one line in the pill; a longer one wraps at this width.
float ToastTextWrapWidth(ImVec2 workSize, float iconWidth);

// Lays out the pill for `toast` over the work area, with the message and icon widths measured
// and `textHeight` the message's height wrapped at ToastTextWrapWidth: a message of more lines
// than one grows the pill upwards from the status bar, so that none of it is cut.
// `elapsedSeconds` is the part of its lifetime gone.
ToastPillLayout LayoutToastPill(const Toast& toast, double elapsedSeconds, ImVec2 workPos, ImVec2 workSize,
                                float iconWidth, float textWidth, float textHeight = 0.0f);

}  // namespace zentara::ui
