/*
 * Reads sizes and colours from the shared UISchema; a negative size counts as unset and gives the
 * fallback, while zero is kept.
 */
#include "app/schema_metric.h"

#include "ui/schema/ui_schema.h"

namespace zentara::ui {

float SchemaSize(std::string_view section, std::string_view key, float fallback) {
    const float size = UISchema::instance().element(section, key).size;
    return size < 0 ? fallback : size;
}

PackedColor SchemaColor(std::string_view text, PackedColor fallback) {
    return UISchema::instance().resolveColor(text, fallback);
}

}  // namespace zentara::ui
