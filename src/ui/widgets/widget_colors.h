#pragma once

#include "ui/schema/color_value.h"

namespace zentara::ui {

// Colours that follow the translucent window backdrop.

// The palette background; with the backdrop on, its alpha becomes backdrop.background-inline-alpha
// x 255 (76 when unset).
PackedColor InlineBackgroundColor();
bool IsInlineBackgroundLight();
// Black on a light inline background, white on a dark one, with the low 8 bits of `alpha`.
PackedColor ContrastTintColor(unsigned alpha);
// The palette error, blended 35 % toward white on a dark inline background.
PackedColor ErrorTextColor();

// 0.299 R + 0.587 G + 0.114 B on 0..1 channels.
float Luminance(PackedColor color);
// The colour's RGB with `alpha` (clamped to 0..255).
PackedColor WithAlpha(PackedColor color, int alpha);
inline int AlphaOf(PackedColor color) { return static_cast<int>(color >> 24); }

}  // namespace zentara::ui
