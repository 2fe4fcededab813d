/*
 * Reads sizes and colours from the shared UI schema at each call and scales a colour's alpha,
 * keeping no state of its own.
 */
#include "ui/shell/schema_metric.h"

#include "ui/schema/ui_schema.h"
#include "ui/widgets/widget_colors.h"

namespace zentara::ui {

float SchemaSize(std::string_view section, std::string_view key, float fallback) {
    const float size = ui::UISchema::instance().element(section, key).size;
    return size < 0 ? fallback : size;
}

ui::PackedColor SchemaColor(std::string_view text, ui::PackedColor fallback) {
    return ui::UISchema::instance().resolveColor(text, fallback);
}

ui::PackedColor ScaledAlpha(ui::PackedColor color, float factor) {
    // The cast drops the fraction: alpha 255 at factor 0.5 is 127.5 and becomes 127.
    return ui::WithAlpha(color, static_cast<int>(static_cast<float>(ui::AlphaOf(color)) * factor));
}

}  // namespace zentara::ui
