#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <toml++/toml.h>

#include "ui/schema/element_styles.h"

namespace zentara::ui {

struct ButtonStyle {
    float width = 0.0f;
    float height = 0.0f;
    std::string font;
    float paddingX = 0.0f;
    float paddingY = 0.0f;
    float opacity = -1.0f;
    float borderRadius = -1.0f;
    float borderWidth = -1.0f;
    float minWidth = -1.0f;
    std::string align;
    ColorSet colors;
    float gap = 0.0f;
};

struct InputStyle {
    float width = 0.0f;  // negative widths are meaningful: "all but this much"
    float height = 0.0f;
    std::int32_t lines = 0;
    std::string font;
    float paddingX = 0.0f;
    float paddingY = 0.0f;
    float borderRadius = -1.0f;
    float borderWidth = -1.0f;
    ColorSet colors;
    std::string borderColorFocus;
    std::string placeholderColor;
    float widthRatio = -1.0f;
    float maxWidth = -1.0f;
};

struct WindowStyle {
    float width = 0.0f;
    float height = 0.0f;
    float paddingX = 0.0f;
    float paddingY = 0.0f;
    float borderRadius = -1.0f;
    float borderWidth = -1.0f;
    std::string background;
    std::string borderColor;
    std::string titleFont;
};

struct TableColumnStyle {
    float width = -1.0f;
    std::string font;
    std::string align;
    std::int32_t truncate = 0;
};

struct TableStyle {
    float minHeight = -1.0f;
    float heightRatio = -1.0f;
    float bottomReserve = -1.0f;
    float rowHeight = -1.0f;
    std::string headerFont;
    std::string cellFont;
    std::string borderColor;
    std::string stripeColor;
    std::map<std::string, TableColumnStyle> columns;  // ascending byte order of the names
};

// The size-class variant of a button ("@compact", "@expanded").
struct ButtonVariant {
    float width = 0.0f;
    float height = 0.0f;
    std::string font;
    float paddingX = 0.0f;
    float paddingY = 0.0f;
};

void readButtonStyle(const toml::table& table, ButtonStyle& style);
void readInputStyle(const toml::table& table, InputStyle& style);
void readWindowStyle(const toml::table& table, WindowStyle& style);
void readTableStyle(const toml::table& table, TableStyle& style);
void readButtonVariant(const toml::table& table, ButtonVariant& variant);

void overlayButtonStyle(ButtonStyle& target, const ButtonStyle& upper);
// An input element never changes the hover and active backgrounds of the global input.
void overlayInputStyle(InputStyle& target, const InputStyle& upper);
void overlayWindowStyle(WindowStyle& target, const WindowStyle& upper);
void overlayButtonVariant(ButtonStyle& target, const ButtonVariant& upper);
// Numbers at least 0 and non-empty texts replace; each column of `upper` replaces whole.
void overlayTableStyle(TableStyle& target, const TableStyle& upper);

}  // namespace zentara::ui
