#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zentara::ui {

// The code point starting at `pos`, with `pos` moved past it. A malformed or cut-off sequence
// gives U+FFFD and moves one byte, so scanning never stalls and never reads past the end.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);

// The UTF-8 bytes of one code point.
std::string EncodeUtf8(char32_t cp);

// Whether `byte` continues a multi-byte sequence (10xxxxxx).
constexpr bool IsUtf8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The greatest character boundary at or before `pos` (at most the text's length).
std::size_t Utf8BoundaryBefore(std::string_view text, std::size_t pos);
// The smallest character boundary at or after `pos` (at most the text's length).
std::size_t Utf8BoundaryAfter(std::string_view text, std::size_t pos);

// Number of characters (code points as DecodeUtf8 counts them).
std::size_t Utf8Length(std::string_view text);

// The text in capitals, as a style that shows its texts in capitals draws them in every
// language: the Latin letters with their accents (Latin-1 and Latin Extended-A), Greek and
// Cyrillic. Letters without a capital of one code point (German ß) and scripts without case
// pass unchanged, as does a malformed sequence, byte for byte.
std::string UpperCaseText(std::string_view text);

}  // namespace zentara::ui
