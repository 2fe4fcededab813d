/*
 * Replaces the fill and stroke colours in SVG text with one of two colours, chosen by how light
 * each original is. RecolorSvgText walks the text once from front to back, gives each value to
 * ParseSvgColor and, if it is a colour, lets IsLightSvgPart choose the replacement; other text is
 * copied as it stands. Keys are found by spelling alone, without parsing the XML. Packed colours
 * hold red in the lowest byte and full alpha in the highest, whereas the table of names is written
 * with red first and converted on lookup.
 */
#include "ui/render/svg_recolor.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "util/ascii.h"

namespace zentara::ui {

namespace {

// Channels must not exceed 255, or they spill into the next one. Red 255, green 128, blue 0 gives
// 0xFF0080FF.
std::uint32_t packRgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16) | 0xFF000000u; }

// Names must be in lower case, since ParseSvgColor lowers its input before comparing.
constexpr std::array<std::pair<std::string_view, std::uint32_t>, 21> kNamedColors = {{
    {"black", 0x000000}, {"silver", 0xC0C0C0}, {"gray", 0x808080}, {"grey", 0x808080}, {"white", 0xFFFFFF},
    {"maroon", 0x800000}, {"red", 0xFF0000},   {"purple", 0x800080}, {"fuchsia", 0xFF00FF}, {"magenta", 0xFF00FF},
    {"green", 0x008000}, {"lime", 0x00FF00},   {"olive", 0x808000}, {"yellow", 0xFFFF00}, {"navy", 0x000080},
    {"blue", 0x0000FF},  {"teal", 0x008080},   {"aqua", 0x00FFFF},  {"cyan", 0x00FFFF},   {"orange", 0xFFA500},
    {"darkgray", 0xA9A9A9},
}};

// Out-of-range numbers are clamped and fractions cut off: 300 gives 255, -5 gives 0, and 50% is
// 127.5 and gives 127. Empty text or anything left over after the number gives no value.
std::optional<unsigned> rgbComponent(std::string_view text) {
    text = util::trimmed(text, util::kSpaces);
    if (text.empty()) return std::nullopt;
    const bool percent = text.back() == '%';
    if (percent) text.remove_suffix(1);
    // strtod needs a terminating null, which a string_view does not promise, hence the copy.
    const std::string number(text);
    char* end = nullptr;
    double value = std::strtod(number.c_str(), &end);
    if (end == number.c_str() || *end != '\0') return std::nullopt;
    if (percent) value = value * 255.0 / 100.0;
    if (value < 0) value = 0;
    if (value > 255) value = 255;
    return static_cast<unsigned>(value);
}

std::string hexText(std::uint32_t color) {
    // Seven characters and the terminating null fit exactly. The alpha byte is not written.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    return buffer;
}

// Hyphen and colon count as part of a name, so the ending of data-fill or x:fill is not mistaken
// for a key.
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':'; }

}  // namespace

float PackedLuma(std::uint32_t color) {
    const float r = static_cast<float>(color & 0xFF) / 255.0f;
    const float g = static_cast<float>((color >> 8) & 0xFF) / 255.0f;
    const float b = static_cast<float>((color >> 16) & 0xFF) / 255.0f;
    return 0.299f * r + 0.587f * g + 0.114f * b;
}

bool IsLightSvgPart(std::uint32_t color) {
    // Integer weights, so a luma of exactly 0.6 stays on the dark side.
    const unsigned weighted = 299u * (color & 0xFF) + 587u * ((color >> 8) & 0xFF) + 114u * ((color >> 16) & 0xFF);
    // The weights add up to 1000, so the limit of 153000 is 0.6 of full white. Grey 153 reaches
    // exactly that and counts as dark; grey 154 is light.
    return weighted > 600u * 255u;
}

std::optional<std::uint32_t> ParseSvgColor(std::string_view value) {
    value = util::trimmed(value, util::kSpaces);
    if (value.size() >= 4 && value.front() == '#') {
        const std::string_view digits = value.substr(1);
        for (char c : digits)
            if (util::hexDigitValue(c) < 0) return std::nullopt;
        if (digits.size() == 3) {
            // Multiplying by 17 doubles the digit, as the short form requires: a is 10, and 10 x
            // 17 is 170, or 0xAA.
            const unsigned r = util::hexDigitValue(digits[0]) * 17u;
            const unsigned g = util::hexDigitValue(digits[1]) * 17u;
            const unsigned b = util::hexDigitValue(digits[2]) * 17u;
            return packRgb(r, g, b);
        }
        if (digits.size() == 6) {
            const unsigned r = util::hexDigitValue(digits[0]) * 16u + util::hexDigitValue(digits[1]);
            const unsigned g = util::hexDigitValue(digits[2]) * 16u + util::hexDigitValue(digits[3]);
            const unsigned b = util::hexDigitValue(digits[4]) * 16u + util::hexDigitValue(digits[5]);
            return packRgb(r, g, b);
        }
        // Other lengths, such as the forms with an alpha digit, are not colours here, so the
        // caller keeps their text.
        return std::nullopt;
    }
    if (value.size() > 5 && value.substr(0, 4) == "rgb(" && value.back() == ')') {
        std::string_view inner = value.substr(4, value.size() - 5);
        std::array<unsigned, 3> channels{};
        for (int i = 0; i < 3; ++i) {
            const std::size_t comma = inner.find(',');
            // The first two components need a comma after them and the third must have none, so
            // both "1,2" and "1,2,3,4" are refused.
            if ((i < 2) != (comma != std::string_view::npos)) return std::nullopt;
            const auto channel = rgbComponent(inner.substr(0, comma));
            if (!channel) return std::nullopt;
            channels[static_cast<std::size_t>(i)] = *channel;
            inner = comma == std::string_view::npos ? std::string_view{} : inner.substr(comma + 1);
        }
        return packRgb(channels[0], channels[1], channels[2]);
    }
    std::string lower(value);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& [name, rgb] : kNamedColors)
        if (lower == name) return packRgb(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
    // Values such as none, currentColor or url(#a) end here and therefore stay unchanged in the
    // recoloured text.
    return std::nullopt;
}

std::string RecolorSvgText(std::string_view svg, std::uint32_t darkColor, std::uint32_t lightColor) {
    const std::string dark = hexText(darkColor);
    const std::string light = hexText(lightColor);
    std::string out;
    out.reserve(svg.size() + 32);
    std::size_t pos = 0;
    bool rootFillChecked = false;
    while (pos < svg.size()) {
        // The root element: give it the dark colour as the inherited default fill.
        if (!rootFillChecked && svg.compare(pos, 4, "<svg") == 0 && (pos + 4 >= svg.size() || !isNameChar(svg[pos + 4]))) {
            // Only the first svg tag gets the default fill; nested ones inherit it.
            rootFillChecked = true;
            // A tag without a closing bracket is searched to the end of the text.
            const std::size_t tagEnd = svg.find('>', pos);
            const std::string_view tag = svg.substr(pos, tagEnd == std::string_view::npos ? svg.size() - pos : tagEnd - pos);
            const bool namesFill = tag.find(" fill") != std::string_view::npos ||
                                   tag.find("\tfill") != std::string_view::npos ||
                                   tag.find("\nfill") != std::string_view::npos || tag.find("fill:") != std::string_view::npos;
            out.append("<svg");
            if (!namesFill) out.append(" fill=\"" + dark + "\"");
            // Steps over the tag name only. The root's attributes then pass through the loop, so a
            // fill or stroke named there is recoloured like any other.
            pos += 4;
            continue;
        }
        std::size_t keyLength = 0;
        if (svg.compare(pos, 4, "fill") == 0) keyLength = 4;
        else if (svg.compare(pos, 6, "stroke") == 0) keyLength = 6;
        if (keyLength == 0 || (pos > 0 && isNameChar(svg[pos - 1]))) {
            out.push_back(svg[pos++]);
            continue;
        }
        std::size_t cursor = pos + keyLength;
        while (cursor < svg.size() && (svg[cursor] == ' ' || svg[cursor] == '\t')) ++cursor;
        // Without a separator this is no colour key but plain text or a longer name: in
        // fill-opacity a hyphen follows, so only the key's letters are copied and the scan goes
        // on.
        if (cursor >= svg.size() || (svg[cursor] != '=' && svg[cursor] != ':')) {
            out.append(svg.substr(pos, keyLength));
            pos += keyLength;
            continue;
        }
        std::size_t valueStart = cursor + 1;
        std::size_t valueEnd;
        // An equals sign introduces a quoted attribute, a colon a CSS declaration; the two end
        // their values differently.
        if (svg[cursor] == '=') {
            while (valueStart < svg.size() && std::isspace(static_cast<unsigned char>(svg[valueStart]))) ++valueStart;
            if (valueStart >= svg.size() || (svg[valueStart] != '"' && svg[valueStart] != '\'')) {
                out.append(svg.substr(pos, valueStart - pos));
                pos = valueStart;
                continue;
            }
            const char quote = svg[valueStart++];
            // Only the same kind of quote closes the value, so the other kind may appear inside
            // it.
            valueEnd = svg.find(quote, valueStart);
        } else {
            // Covers style attributes as well as style elements: in style="fill:red;stroke:blue"
            // the first value ends at the semicolon and the second at the quote.
            valueEnd = svg.find_first_of(";\"'}<", valueStart);
        }
        if (valueEnd == std::string_view::npos) valueEnd = svg.size();
        // The key, separator, spaces and opening quote are copied as written, so only the value
        // changes. With #112233 as the light colour, fill = '#fff' becomes fill = '#112233'.
        out.append(svg.substr(pos, valueStart - pos));
        const std::string_view value = svg.substr(valueStart, valueEnd - valueStart);
        if (const auto color = ParseSvgColor(value)) out.append(IsLightSvgPart(*color) ? light : dark);
        else out.append(value);
        // Stops on the closing character, which the next turn copies like any other text.
        pos = valueEnd;
    }
    return out;
}

}  // namespace zentara::ui
