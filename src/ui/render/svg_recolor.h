#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zentara::ui {

// Recolours an SVG for the theme, as a pass over its text before it is rasterised: every plain
// fill and stroke colour (attributes, style attributes and style sheets; hexadecimal, rgb()
// and the common colour names) becomes the light-part colour when its luma is above 0.6 and
// the dark-part colour otherwise, both opaque. Gradients ("url(...)") and "none" stay. The
// root element gets the dark colour as its fill when it names none, since shapes without a
// fill are drawn black. Colours are packed: red in bits 0-7 ... alpha in bits 24-31.
std::string RecolorSvgText(std::string_view svg, std::uint32_t darkColor, std::uint32_t lightColor);

// A plain SVG colour value as packed opaque RGB; empty for anything else.
std::optional<std::uint32_t> ParseSvgColor(std::string_view value);

// True when the luma is above 0.6: the part takes the light colour.
bool IsLightSvgPart(std::uint32_t color);

// 0.299 R + 0.587 G + 0.114 B of a packed colour, each channel over 255.
float PackedLuma(std::uint32_t color);

}  // namespace zentara::ui
