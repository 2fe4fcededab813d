#pragma once

#include <cstdint>

#include "ui/schema/color_value.h"

namespace zentara::ui {

// The Material-style colour roles every page draws with. 0 (transparent black) marks a role as
// undefined; fillDerived replaces it.
struct ColorPalette {
    PackedColor primary = 0;
    PackedColor primaryVariant = 0;
    PackedColor primaryLight = 0;
    PackedColor secondary = 0;
    PackedColor secondaryVariant = 0;
    PackedColor secondaryLight = 0;
    PackedColor background = 0;
    PackedColor surface = 0;
    PackedColor surfaceVariant = 0;
    PackedColor onPrimary = 0;
    PackedColor onSecondary = 0;
    PackedColor onBackground = 0;
    PackedColor onSurface = 0;
    PackedColor onSurfaceMedium = 0;
    PackedColor onSurfaceDisabled = 0;
    PackedColor error = 0;
    PackedColor onError = 0;
    PackedColor success = 0;
    PackedColor onSuccess = 0;
    PackedColor warning = 0;
    PackedColor onWarning = 0;
    PackedColor stateHover = 0;
    PackedColor stateFocus = 0;
    PackedColor statePressed = 0;
    PackedColor stateSelected = 0;
    PackedColor stateDragged = 0;
    PackedColor divider = 0;
    PackedColor outline = 0;
    PackedColor scrim = 0;

    // Fills every role that is exactly 0 from the others, by the dark or light rules.
    void fillDerived(bool dark);
    // The surface lightened by the Material elevation overlay of the level (0 to 24).
    PackedColor surfaceAtElevation(int level) const;
};

ColorPalette MakeZentaraPalette();
ColorPalette MakeDarkPalette();
ColorPalette MakeLightPalette();

// The current palette; the built-in default until one is set. UI thread only.
const ColorPalette& GetColorPalette();
void SetColorPalette(const ColorPalette& palette);
// Whether the current palette's background has a luma below one half.
bool IsDarkPalette();

// RGB mixed toward white / black by t; alpha unchanged.
PackedColor lightenColor(PackedColor color, float t);
PackedColor darkenColor(PackedColor color, float t);
// WCAG 2.0 relative luminance of the RGB, 0..1.
float relativeLuminance(PackedColor color);

}  // namespace zentara::ui
