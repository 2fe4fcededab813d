#pragma once

#include <string_view>

#include "ui/schema/color_value.h"

namespace zentara::ui {

// The `size` of a schema entry, or `fallback` when the entry or its size is missing or
// negative; unscaled.
float SchemaSize(std::string_view section, std::string_view key, float fallback);

// A colour text of the schema resolved against `fallback`.
ui::PackedColor SchemaColor(std::string_view text, ui::PackedColor fallback);

// `color` with its alpha multiplied by `factor` (at least 0), at most 255.
ui::PackedColor ScaledAlpha(ui::PackedColor color, float factor);

}  // namespace zentara::ui
