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

// The sets of blanks a text is trimmed of. Most texts lose the first; where a rule names
// another set, it is one of these.
inline constexpr std::string_view kBlanks = " \t\r\n";  // space, tab, carriage return, line feed
inline constexpr std::string_view kSpaces = " \t\n\v\f\r";  // the C library's isspace in the "C" locale
inline constexpr std::string_view kLineBlanks = " \t";  // space and tab, the blanks inside one line
// Every byte below '!': space and all control characters, NUL among them.
inline constexpr std::string_view kControlsAndSpace{
    "\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f"
    "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f\x20",
    33};

// `text` without its leading and trailing bytes of `blanks`; inner ones stay. A text made only of
// them becomes empty.
constexpr std::string_view trimmedLeft(std::string_view text, std::string_view blanks = kBlanks) {
    const std::size_t first = text.find_first_not_of(blanks);
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}
constexpr std::string_view trimmedRight(std::string_view text, std::string_view blanks = kBlanks) {
    const std::size_t last = text.find_last_not_of(blanks);
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}
constexpr std::string_view trimmed(std::string_view text, std::string_view blanks = kBlanks) {
    return trimmedRight(trimmedLeft(text, blanks), blanks);
}

// A copy of `text` without leading and trailing space, tab, carriage return and line feed.
inline std::string trimWhitespace(std::string_view text) { return std::string(trimmed(text)); }

// Whether `text` starts with `lowerPrefix` in any case; the prefix is written in lower case.
constexpr bool startsWithIgnoringCase(std::string_view text, std::string_view lowerPrefix) {
    if (text.size() < lowerPrefix.size()) return false;
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
        if (asciiLower(text[i]) != lowerPrefix[i]) return false;
    }
    return true;
}

}  // namespace zentara::util
