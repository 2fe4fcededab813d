#pragma once

#include <cstdint>
#include <cstddef>
#include <string>
#include <string_view>

namespace zentara::util {

// The first `head` and last `tail` bytes of `text` joined by `ellipsis`, whatever the text's
// length; a count past the length takes the whole text.
std::string joinEnds(std::string_view text, std::size_t head, std::size_t tail, std::string_view ellipsis = "...");

// When maxLen > 3 and the text is longer than maxLen bytes: its first and last
// (maxLen - 3) / 2 bytes joined by "..." (so an even maxLen gives one byte less).
// Otherwise the text unchanged. Lengths count bytes.
std::string truncateMiddle(const std::string& text, int maxLen);

// When head + tail + 3 is less than the text's length: its first `head` and last `tail`
// bytes joined by "..."; otherwise the text unchanged. Negative counts count as 0.
std::string truncateKeepEnds(const std::string& text, int head, int tail);

// The progress dots of a text that waits: none, one, two, three in turn, three steps a second of
// `seconds` (a clock that starts at 0); none before the clock starts.
std::string_view progressDots(double seconds);

// ASCII case-insensitive substring test; an empty needle is found everywhere.
bool containsIgnoreCase(const std::string& haystack, const std::string& needle);

// "1023 bytes", "1.00 KB", "1024.00 KB", "1.00 MB", "1.00 GB" (binary units).
std::string formatFileSize(uint64_t bytes);

}  // namespace zentara::util
