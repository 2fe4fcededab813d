#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// ASCII character rules for texts that follow a protocol or a file format (URIs, Bech32, colour
// codes, file names), which must not change with the locale.
namespace zentara::util {

constexpr char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string asciiLowerCopy(std::string text) {
    for (char& c : text) c = asciiLower(c);
    return text;
}

// The value of a hexadecimal digit of either case; -1 for any other character.
constexpr int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Whether `text` starts with `lowerPrefix` in any case; the prefix is written in lower case.
constexpr bool startsWithIgnoringCase(std::string_view text, std::string_view lowerPrefix) {
    if (text.size() < lowerPrefix.size()) return false;
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
        if (asciiLower(text[i]) != lowerPrefix[i]) return false;
    }
    return true;
}

}  // namespace zentara::util
