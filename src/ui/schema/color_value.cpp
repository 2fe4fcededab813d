#include "ui/schema/color_value.h"

#include <cmath>
#include <cstdlib>

#include "util/ascii.h"

namespace zentara::ui {

namespace {

bool lowSpecMode = false;

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool hasHexPrefix(std::string_view text) {
    return text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

std::uint32_t channelByte(float v) {
    if (std::isnan(v) || v < 0.0f) return 0;
    if (v > 255.0f) return 255;
    return static_cast<std::uint32_t>(v);
}

std::uint32_t alphaByte(float a) {
    if (std::isnan(a) || a < 0.0f) return 0;
    if (a > 1.0f) return 255;
    return static_cast<std::uint32_t>(a * 255.0f);
}

}  // namespace

bool parseHexColor(std::string_view text, PackedColor& out) {
    if (text.empty()) return false;
    if (text.front() == '#') {
        text.remove_prefix(1);
    } else if (hasHexPrefix(text)) {
        text.remove_prefix(2);
    }
    if (text.size() != 6 && text.size() != 8) return false;
    std::uint32_t value = 0;
    for (char c : text) {
        const int d = util::hexDigitValue(c);
        if (d < 0) return false;
        value = (value << 4) | static_cast<std::uint32_t>(d);
    }
    if (text.size() == 6) value = (value << 8) | 0xFF;
    out = packColor(value >> 24, value >> 16, value >> 8, value);
    return true;
}

bool parseRgbaColor(std::string_view text, PackedColor& out) {
    const auto open = text.find('(');
    const auto close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || open >= close) return false;
    const std::string inner(text.substr(open + 1, close - open - 1));
    const char* p = inner.c_str();
    float values[4] = {};
    for (float& value : values) {
        while (*p == ' ' || *p == '\t') ++p;
        if (*p == '\0') return false;
        char* end = nullptr;
        value = std::strtof(p, &end);
        if (end == p) return false;
        p = end;
        while (*p == ' ' || *p == '\t') ++p;
        if (*p == ',') ++p;
    }
    out = packColor(channelByte(values[0]), channelByte(values[1]), channelByte(values[2]), alphaByte(values[3]));
    return true;
}

PackedColor resolveColorValue(const PaletteVariables& variables, std::string_view text, PackedColor fallback) {
    if (text.empty()) return fallback;
    if (text == "transparent") return 0;
    if (text.size() > 6 && startsWith(text, "var(")) {
        const auto close = text.find(')');
        if (close == std::string_view::npos) return fallback;
        std::string_view name = text.substr(4, close - 4);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        const auto found = variables.find(std::string(name));
        return found == variables.end() ? fallback : found->second;
    }
    PackedColor parsed = 0;
    if (text.front() == '#') return parseHexColor(text, parsed) ? parsed : fallback;
    if (text.size() > 5 && startsWith(text, "rgba(")) {
        return text.size() > 10 && parseRgbaColor(text, parsed) ? parsed : fallback;
    }
    if (text.size() >= 3 && hasHexPrefix(text)) return parseHexColor(text, parsed) ? parsed : fallback;
    return fallback;
}

bool IsLowSpecMode() { return lowSpecMode; }
void SetLowSpecMode(bool on) { lowSpecMode = on; }

}  // namespace zentara::ui
