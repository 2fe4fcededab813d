#pragma once

#include <cstdint>
#include <string>

#include <toml++/toml.h>

namespace zentara::ui {

// Style records of the simple widgets. Fonts and colours stay the schema's texts; the caller
// resolves them when it draws. Each field starts at its unset marker (empty, 0 or -1).

struct LabelStyle {
    std::string font;
    std::string color;
    float opacity = -1.0f;
    std::string align;
    std::int32_t truncate = 0;
    float position = -1.0f;
};

struct CheckboxStyle {
    std::string font;
    std::string color;
    std::string checkColor;
    std::string background;
};

struct ComboStyle {
    float width = 0.0f;
    std::string font;
    std::string color;
    std::string background;
    float borderRadius = -1.0f;
    std::int32_t truncate = 0;
};

struct SliderStyle {
    float width = 0.0f;
    std::string trackColor;
    std::string fillColor;
    std::string thumbColor;
    float thumbRadius = -1.0f;
};

struct SeparatorStyle {
    std::string color;
    float thickness = -1.0f;
    float marginX = 0.0f;
    float marginY = 0.0f;
};

// The five state colours the button and input styles embed.
struct ColorSet {
    std::string color;
    std::string background;
    std::string backgroundHover;
    std::string backgroundActive;
    std::string borderColor;
};

struct BreakpointRange {
    float maxWidth = -1.0f;
    float maxHeight = -1.0f;
    float minWidth = -1.0f;
    float minHeight = -1.0f;
};

struct Breakpoints {
    BreakpointRange compact;
    BreakpointRange expanded;
};

enum class LayoutClass { Compact = 0, Normal = 1, Expanded = 2 };

// Readers write only the fields whose keys hold an accepted value.
void readLabelStyle(const toml::table& table, LabelStyle& style);
void readCheckboxStyle(const toml::table& table, CheckboxStyle& style);
void readComboStyle(const toml::table& table, ComboStyle& style);
void readSliderStyle(const toml::table& table, SliderStyle& style);
void readSeparatorStyle(const toml::table& table, SeparatorStyle& style);
void readColorSet(const toml::table& table, ColorSet& colors);
void readBreakpoints(const toml::table& table, Breakpoints& breakpoints);

// Lays the set fields of `upper` (a record read into a blank one) over `target`.
void overlayLabelStyle(LabelStyle& target, const LabelStyle& upper);
void overlayCheckboxStyle(CheckboxStyle& target, const CheckboxStyle& upper);
void overlayComboStyle(ComboStyle& target, const ComboStyle& upper);
void overlaySliderStyle(SliderStyle& target, const SliderStyle& upper);
void overlaySeparatorStyle(SeparatorStyle& target, const SeparatorStyle& upper);

// The layout class of a window of the given size; bounds of 0 or less take no part.
LayoutClass classifyLayout(const Breakpoints& breakpoints, float width, float height);

}  // namespace zentara::ui
