#pragma once

#include <string_view>

#include "ui/theme/color_palette.h"

namespace zentara::ui {

// Makes the palette current and writes Dear ImGui's colours and unscaled metrics from it and
// from the schema's "style" and "backdrop" sections. Without an ImGui context only the palette
// changes.
void ApplyImGuiStyle(const ColorPalette& palette);

// The built-in themes: a palette, the style and a material preset.
void ApplyZentaraTheme();
void ApplyDarkTheme();
void ApplyLightTheme();
// "zentara", "dark" or "light" (byte for byte); any other name applies zentara and is false.
bool SetThemeByName(std::string_view name);

// `size` of the schema element style.<key> when it is 0 or more, else the default.
float readStyleFloat(std::string_view key, float fallback);

// Dear ImGui 1.86 has no slot for the line over the selected tab; tab bars draw it by hand in
// this colour (the palette's secondary).
PackedColor TabSelectedOverlineColor();

// The schema's colour re-application: palette roles from the schema's variables, derived
// roles, the ImGui style and the theme materials.
void ApplySchemaColors();
// Installs ApplySchemaColors as the schema's colour applier (idempotent).
void ConnectThemeToSchema();

}  // namespace zentara::ui
