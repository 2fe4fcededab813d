#include "ui/schema/element_styles.h"

#include "ui/schema/overlay_rules.h"
#include "ui/schema/schema_element.h"

namespace zentara::ui {

using namespace element_value;
using namespace overlay_rules;

void readLabelStyle(const toml::table& table, LabelStyle& style) {
    readText(table, "font", style.font);
    readText(table, "color", style.color);
    readNumber(table, "opacity", style.opacity);
    readText(table, "align", style.align);
    readCount(table, "truncate", style.truncate);
    readNumber(table, "position", style.position);
}

void readCheckboxStyle(const toml::table& table, CheckboxStyle& style) {
    readText(table, "font", style.font);
    readText(table, "color", style.color);
    readText(table, "check-color", style.checkColor);
    readText(table, "background", style.background);
}

void readComboStyle(const toml::table& table, ComboStyle& style) {
    readNumber(table, "width", style.width);
    readText(table, "font", style.font);
    readText(table, "color", style.color);
    readText(table, "background", style.background);
    readNumber(table, "border-radius", style.borderRadius);
    readCount(table, "truncate", style.truncate);
}

void readSliderStyle(const toml::table& table, SliderStyle& style) {
    readNumber(table, "width", style.width);
    readText(table, "track-color", style.trackColor);
    readText(table, "fill-color", style.fillColor);
    readText(table, "thumb-color", style.thumbColor);
    readNumber(table, "thumb-radius", style.thumbRadius);
}

void readSeparatorStyle(const toml::table& table, SeparatorStyle& style) {
    readText(table, "color", style.color);
    readNumber(table, "thickness", style.thickness);
    readPair(table, "margin", style.marginX, style.marginY);
}

void readColorSet(const toml::table& table, ColorSet& colors) {
    readText(table, "color", colors.color);
    readText(table, "background", colors.background);
    readText(table, "background-hover", colors.backgroundHover);
    readText(table, "background-active", colors.backgroundActive);
    readText(table, "border-color", colors.borderColor);
}

void readBreakpoints(const toml::table& table, Breakpoints& breakpoints) {
    const auto readRange = [&](std::string_view key, BreakpointRange& range) {
        const auto* sub = table.get_as<toml::table>(key);
        if (!sub) return;
        readNumber(*sub, "max-width", range.maxWidth);
        readNumber(*sub, "max-height", range.maxHeight);
        readNumber(*sub, "min-width", range.minWidth);
        readNumber(*sub, "min-height", range.minHeight);
    };
    readRange("compact", breakpoints.compact);
    readRange("expanded", breakpoints.expanded);
}

void overlayLabelStyle(LabelStyle& target, const LabelStyle& upper) {
    setText(target.font, upper.font);
    setText(target.color, upper.color);
    setAtLeastZero(target.opacity, upper.opacity);
    setText(target.align, upper.align);
    setPositive(target.truncate, upper.truncate);
    setAtLeastZero(target.position, upper.position);
}

void overlayCheckboxStyle(CheckboxStyle& target, const CheckboxStyle& upper) {
    setText(target.font, upper.font);
    setText(target.color, upper.color);
    setText(target.checkColor, upper.checkColor);
    setText(target.background, upper.background);
}

void overlayComboStyle(ComboStyle& target, const ComboStyle& upper) {
    setPositive(target.width, upper.width);
    setText(target.font, upper.font);
    setText(target.color, upper.color);
    setText(target.background, upper.background);
    setAtLeastZero(target.borderRadius, upper.borderRadius);
    setPositive(target.truncate, upper.truncate);
}

void overlaySliderStyle(SliderStyle& target, const SliderStyle& upper) {
    setPositive(target.width, upper.width);
    setText(target.trackColor, upper.trackColor);
    setText(target.fillColor, upper.fillColor);
    setText(target.thumbColor, upper.thumbColor);
    setAtLeastZero(target.thumbRadius, upper.thumbRadius);
}

void overlaySeparatorStyle(SeparatorStyle& target, const SeparatorStyle& upper) {
    setText(target.color, upper.color);
    setAtLeastZero(target.thickness, upper.thickness);
    if (upper.marginX > 0.0f || upper.marginY > 0.0f) {
        target.marginX = upper.marginX;
        target.marginY = upper.marginY;
    }
}

LayoutClass classifyLayout(const Breakpoints& breakpoints, float width, float height) {
    const BreakpointRange& c = breakpoints.compact;
    if (c.maxWidth > 0.0f || c.maxHeight > 0.0f) {
        if ((c.maxWidth <= 0.0f || width <= c.maxWidth) && (c.maxHeight <= 0.0f || height <= c.maxHeight))
            return LayoutClass::Compact;
    }
    const BreakpointRange& e = breakpoints.expanded;
    if (e.minWidth > 0.0f || e.minHeight > 0.0f) {
        if ((e.minWidth <= 0.0f || width >= e.minWidth) && (e.minHeight <= 0.0f || height >= e.minHeight))
            return LayoutClass::Expanded;
    }
    return LayoutClass::Normal;
}

}  // namespace zentara::ui
