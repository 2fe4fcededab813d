#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zentara::ui {

// A colour as Dear ImGui packs it: red in bits 0-7, green 8-15, blue 16-23, alpha 24-31.
using PackedColor = std::uint32_t;

constexpr PackedColor packColor(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a = 255) {
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16) | ((a & 0xFF) << 24);
}

// Palette variables by name, the two leading hyphens included ("--primary").
using PaletteVariables = std::unordered_map<std::string, PackedColor>;

// "#RRGGBB", "#RRGGBBAA", the same after "0x"/"0X", or the bare six or eight digits.
bool parseHexColor(std::string_view text, PackedColor& out);

// Four numbers between the first "(" and the last ")": red, green and blue on 0-255, alpha on
// 0-1. The word before the bracket is not examined.
bool parseRgbaColor(std::string_view text, PackedColor& out);

// The schema's colour grammar: "transparent", "var(--name)", "#" forms, "rgba(" forms and
// "0x" forms; everything else, and every malformed value, gives the fallback.
PackedColor resolveColorValue(const PaletteVariables& variables, std::string_view text, PackedColor fallback);

// The process-wide low-spec flag: drawing code leaves costly work out while it is set.
bool IsLowSpecMode();
void SetLowSpecMode(bool on);

}  // namespace zentara::ui
