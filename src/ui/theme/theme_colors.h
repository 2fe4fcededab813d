#pragma once

#include <array>

#include "ui/theme/acrylic_params.h"
#include "ui/theme/color_palette.h"

namespace zentara::ui {

// The five acrylic materials of a theme: material 2 draws panels (glass panels, overlay
// dialogs, the lock screen), material 3 context menus; 0, 1 and 4 are kept for completeness.
struct ThemeColors {
    std::array<ImGuiAcrylic::AcrylicParams, 5> materials{};

    ImGuiAcrylic::AcrylicParams& panel() { return materials[2]; }
    const ImGuiAcrylic::AcrylicParams& panel() const { return materials[2]; }
    const ImGuiAcrylic::AcrylicParams& popup() const { return materials[3]; }
};

// The current theme colours; the zentara preset until some are set. UI thread only.
const ThemeColors& GetThemeColors();
void SetThemeColors(const ThemeColors& colors);

ThemeColors MakeZentaraThemeColors();
ThemeColors MakeDarkThemeColors();
ThemeColors MakeLightThemeColors();
// Materials tinted from the palette's background and primary; the dark rows when the
// background's relative luminance is below one half.
ThemeColors DeriveThemeColors(const ColorPalette& palette);

// Whether the window is drawn over a translucent system backdrop.
bool IsBackdropActive();
void SetBackdropActive(bool active);

}  // namespace zentara::ui
