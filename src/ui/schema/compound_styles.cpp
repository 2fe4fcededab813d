#include "ui/schema/compound_styles.h"

#include "ui/schema/overlay_rules.h"
#include "ui/schema/schema_element.h"

namespace zentara::ui {

using namespace element_value;
using namespace overlay_rules;

namespace {
// The padding pair moves as one, and only when its horizontal part is set.
void setPadding(float& targetX, float& targetY, float upperX, float upperY) {
    if (upperX > 0.0f) {
        targetX = upperX;
        targetY = upperY;
    }
}
}  // namespace

void readButtonStyle(const toml::table& table, ButtonStyle& style) {
    readNumber(table, "width", style.width);
    readNumber(table, "height", style.height);
    readText(table, "font", style.font);
    readPair(table, "padding", style.paddingX, style.paddingY);
    readNumber(table, "opacity", style.opacity);
    readNumber(table, "border-radius", style.borderRadius);
    readNumber(table, "border-width", style.borderWidth);
    readNumber(table, "min-width", style.minWidth);
    readText(table, "align", style.align);
    readColorSet(table, style.colors);
    readNumber(table, "gap", style.gap);
}

void readInputStyle(const toml::table& table, InputStyle& style) {
    readNumber(table, "width", style.width);
    readNumber(table, "height", style.height);
    readCount(table, "lines", style.lines);
    readText(table, "font", style.font);
    readPair(table, "padding", style.paddingX, style.paddingY);
    readNumber(table, "border-radius", style.borderRadius);
    readNumber(table, "border-width", style.borderWidth);
    readColorSet(table, style.colors);
    readText(table, "border-color-focus", style.borderColorFocus);
    readText(table, "placeholder-color", style.placeholderColor);
    readNumber(table, "width-ratio", style.widthRatio);
    readNumber(table, "max-width", style.maxWidth);
}

void readWindowStyle(const toml::table& table, WindowStyle& style) {
    readNumber(table, "width", style.width);
    readNumber(table, "height", style.height);
    readPair(table, "padding", style.paddingX, style.paddingY);
    readNumber(table, "border-radius", style.borderRadius);
    readNumber(table, "border-width", style.borderWidth);
    readText(table, "background", style.background);
    readText(table, "border-color", style.borderColor);
    readText(table, "title-font", style.titleFont);
}

void readTableStyle(const toml::table& table, TableStyle& style) {
    readNumber(table, "min-height", style.minHeight);
    readNumber(table, "height-ratio", style.heightRatio);
    readNumber(table, "bottom-reserve", style.bottomReserve);
    readNumber(table, "row-height", style.rowHeight);
    readText(table, "header-font", style.headerFont);
    readText(table, "cell-font", style.cellFont);
    readText(table, "border-color", style.borderColor);
    readText(table, "stripe-color", style.stripeColor);
    if (const auto* columns = table.get_as<toml::table>("columns")) {
        for (const auto& [name, value] : *columns) {
            const auto* columnTable = value.as_table();
            if (!columnTable) continue;
            TableColumnStyle column;
            readNumber(*columnTable, "width", column.width);
            readText(*columnTable, "font", column.font);
            readText(*columnTable, "align", column.align);
            readCount(*columnTable, "truncate", column.truncate);
            style.columns[std::string(name.str())] = column;
        }
    }
}

void readButtonVariant(const toml::table& table, ButtonVariant& variant) {
    readNumber(table, "width", variant.width);
    readNumber(table, "height", variant.height);
    readText(table, "font", variant.font);
    readPair(table, "padding", variant.paddingX, variant.paddingY);
}

void overlayButtonStyle(ButtonStyle& target, const ButtonStyle& upper) {
    setPositive(target.width, upper.width);
    setPositive(target.height, upper.height);
    setText(target.font, upper.font);
    setPadding(target.paddingX, target.paddingY, upper.paddingX, upper.paddingY);
    setAtLeastZero(target.opacity, upper.opacity);
    setAtLeastZero(target.borderRadius, upper.borderRadius);
    setAtLeastZero(target.borderWidth, upper.borderWidth);
    setAtLeastZero(target.minWidth, upper.minWidth);
    setText(target.align, upper.align);
    setText(target.colors.color, upper.colors.color);
    setText(target.colors.background, upper.colors.background);
    setText(target.colors.backgroundHover, upper.colors.backgroundHover);
    setText(target.colors.backgroundActive, upper.colors.backgroundActive);
    setText(target.colors.borderColor, upper.colors.borderColor);
    setPositive(target.gap, upper.gap);
}

void overlayInputStyle(InputStyle& target, const InputStyle& upper) {
    if (upper.width != 0.0f) target.width = upper.width;
    setPositive(target.height, upper.height);
    if (upper.lines > 0) target.lines = upper.lines;
    setText(target.font, upper.font);
    setPadding(target.paddingX, target.paddingY, upper.paddingX, upper.paddingY);
    setAtLeastZero(target.borderRadius, upper.borderRadius);
    setAtLeastZero(target.borderWidth, upper.borderWidth);
    setText(target.colors.color, upper.colors.color);
    setText(target.colors.background, upper.colors.background);
    setText(target.colors.borderColor, upper.colors.borderColor);
    setText(target.borderColorFocus, upper.borderColorFocus);
    setText(target.placeholderColor, upper.placeholderColor);
    setAtLeastZero(target.widthRatio, upper.widthRatio);
    setAtLeastZero(target.maxWidth, upper.maxWidth);
}

void overlayWindowStyle(WindowStyle& target, const WindowStyle& upper) {
    setPositive(target.width, upper.width);
    setPositive(target.height, upper.height);
    setPadding(target.paddingX, target.paddingY, upper.paddingX, upper.paddingY);
    setAtLeastZero(target.borderRadius, upper.borderRadius);
    setAtLeastZero(target.borderWidth, upper.borderWidth);
    setText(target.background, upper.background);
    setText(target.borderColor, upper.borderColor);
    setText(target.titleFont, upper.titleFont);
}

void overlayButtonVariant(ButtonStyle& target, const ButtonVariant& upper) {
    setPositive(target.width, upper.width);
    setPositive(target.height, upper.height);
    setText(target.font, upper.font);
    setPadding(target.paddingX, target.paddingY, upper.paddingX, upper.paddingY);
}

void overlayTableStyle(TableStyle& target, const TableStyle& upper) {
    setAtLeastZero(target.minHeight, upper.minHeight);
    setAtLeastZero(target.heightRatio, upper.heightRatio);
    setAtLeastZero(target.bottomReserve, upper.bottomReserve);
    setAtLeastZero(target.rowHeight, upper.rowHeight);
    setText(target.headerFont, upper.headerFont);
    setText(target.cellFont, upper.cellFont);
    setText(target.borderColor, upper.borderColor);
    setText(target.stripeColor, upper.stripeColor);
    for (const auto& [name, column] : upper.columns) target.columns[name] = column;
}

}  // namespace zentara::ui
