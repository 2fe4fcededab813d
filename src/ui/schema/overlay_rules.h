#pragma once

#include <cstdint>
#include <string>

// The rules by which a skin's style record overlays the base one: a field of the upper record
// replaces the lower one only when it holds a value, and "holds a value" differs by field kind.
// Internal to ui_schema: the style readers share them so every record overlays alike.
namespace zentara::ui::overlay_rules {

// An empty text is unset.
inline void setText(std::string& target, const std::string& upper) {
    if (!upper.empty()) target = upper;
}

// A negative number is unset; zero is a real value (no radius, no border).
inline void setAtLeastZero(float& target, float upper) {
    if (upper >= 0.0f) target = upper;
}

// Zero and below are unset: a size or a count of zero means "keep the default".
inline void setPositive(float& target, float upper) {
    if (upper > 0.0f) target = upper;
}
inline void setPositive(std::int32_t& target, std::int32_t upper) {
    if (upper > 0) target = upper;
}

}  // namespace zentara::ui::overlay_rules
