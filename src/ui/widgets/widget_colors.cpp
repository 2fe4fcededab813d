/*
 * Derives tint and error text colours from the palette, with red in the lowest byte and alpha in
 * the highest. One lightness test on the inline background decides both black or white tints and
 * whether the error colour is lightened.
 */
#include "ui/widgets/widget_colors.h"

#include <algorithm>

#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/theme/theme_colors.h"

namespace zentara::ui {

float Luminance(PackedColor c) {
    const float r = static_cast<float>(c & 0xFF) / 255.0f;
    const float g = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
    const float b = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
    return 0.299f * r + 0.587f * g + 0.114f * b;
}

PackedColor WithAlpha(PackedColor color, int alpha) {
    return (color & 0x00FFFFFFu) | (static_cast<PackedColor>(std::clamp(alpha, 0, 255)) << 24);
}

PackedColor InlineBackgroundColor() {
    PackedColor color = GetColorPalette().background;
    if (!IsBackdropActive()) return color;
    const float size = UISchema::instance().element("backdrop", "background-inline-alpha").size;
    // A negative size selects 76; otherwise the fraction is scaled and truncated, so 0.5 gives
    // 127, and WithAlpha caps anything above 1.
    const int alpha = size < 0.0f ? 76 : static_cast<int>(size * 255.0f);
    return WithAlpha(color, alpha);
}

// Luminance ignores alpha, so the backdrop's transparency never changes the answer.
bool IsInlineBackgroundLight() { return Luminance(InlineBackgroundColor()) > 0.5f; }

PackedColor ContrastTintColor(unsigned alpha) {
    const PackedColor base = IsInlineBackgroundLight() ? packColor(0, 0, 0) : packColor(255, 255, 255);
    return WithAlpha(base, static_cast<int>(alpha & 0xFF));
}

PackedColor ErrorTextColor() {
    const PackedColor error = GetColorPalette().error;
    if (IsInlineBackgroundLight()) return error;
    const auto blend = [](PackedColor channel) {
        // Moves a channel 35% of the way to white (255 x 0.35 = 89.25): 0 becomes 89, 100 becomes
        // 154.
        return static_cast<PackedColor>(static_cast<float>(channel) * 0.65f + 89.25f);
    };
    return packColor(blend(error & 0xFF), blend((error >> 8) & 0xFF), blend((error >> 16) & 0xFF), error >> 24);
}

}  // namespace zentara::ui
