#pragma once

#include <optional>

#include "ui/pages/console_lines.h"
#include "ui/schema/color_value.h"
#include "ui/theme/color_palette.h"

namespace zentara::ui {

// The console's own colours of a skin.
struct ConsoleColors {
    PackedColor command = 0;
    PackedColor result = 0;
    PackedColor error = 0;
    PackedColor daemon = 0;
    PackedColor info = 0;
    PackedColor rpc = 0;
    bool light = false;
};

// Darkens a colour by steps of 0.9 until its contrast against white reaches `target`.
PackedColor EnsureContrastOnWhite(PackedColor color, float target);

// The defaults on a dark surface (the schema's "console" colours over them once loaded), the
// palette's roles made readable on a light one.
ConsoleColors ComputeConsoleColors(const ColorPalette& palette, bool lightSurface);

PackedColor ConsoleTextColor(ConsoleChannel channel, const ConsoleColors& colors, const ColorPalette& palette);
std::optional<PackedColor> ConsoleAccentColor(ConsoleChannel channel, const ColorPalette& palette);

// A zoom click: `zoom` + `step` held to [min, max].
float ZoomStep(float zoom, float step, float min, float max);

// Whether the palette's background reads as light (luminance above one half).
bool IsSurfaceLightForConsole();

}  // namespace zentara::ui
