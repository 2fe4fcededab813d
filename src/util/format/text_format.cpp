/*
 * Shortens text for display, tests for substrings without regard to ASCII case, and formats
 * progress dots and file sizes. Both truncating functions decide whether a cut is needed and leave
 * the joining to joinEnds, which does not check whether its two ends overlap.
 */
#include "util/format/text_format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "util/ascii.h"

namespace zentara::util {
namespace {

constexpr char kEllipsis[] = "...";
constexpr int kEllipsisLength = 3;

}  // namespace

std::string joinEnds(std::string_view text, std::size_t head, std::size_t tail, std::string_view ellipsis) {
    std::string out(text.substr(0, head));
    out += ellipsis;
    // The tail is clamped because the subtraction would wrap below zero for a count past the
    // length.
    out += text.substr(text.size() - std::min(tail, text.size()));
    return out;
}

std::string truncateMiddle(const std::string& text, int maxLen) {
    if (maxLen <= kEllipsisLength || text.size() <= static_cast<size_t>(maxLen)) return text;
    // For maxLen 10, keep is 7 / 2 = 3 and the result has 9 bytes; for maxLen 4, keep is 0 and
    // only the dots remain.
    const size_t keep = static_cast<size_t>(maxLen - kEllipsisLength) / 2;
    return joinEnds(text, keep, keep, kEllipsis);
}

std::string truncateKeepEnds(const std::string& text, int head, int tail) {
    const auto headBytes = static_cast<size_t>(std::max(head, 0));
    const auto tailBytes = static_cast<size_t>(std::max(tail, 0));
    // A cut must make the text shorter: with head 6 and tail 4, a text of 13 bytes stays whole and
    // one of 14 becomes 13.
    if (headBytes + tailBytes + kEllipsisLength >= text.size()) return text;
    return joinEnds(text, headBytes, tailBytes, kEllipsis);
}

std::string_view progressDots(double seconds) {
    static constexpr std::string_view kDots[] = {"", ".", "..", "..."};
    const double steps = std::floor(seconds * 3);
    // NaN, infinity and negative values must leave before the cast, as they give no valid index.
    if (!std::isfinite(steps) || steps < 0) return kDots[0];
    // At 1.5 seconds the step is 4, which wraps to no dots. The remainder is taken as a double, so
    // a large step count never has to fit an int.
    return kDots[static_cast<int>(std::fmod(steps, 4.0))];
}

bool containsIgnoreCase(const std::string& haystack, const std::string& needle) {
    if (needle.empty()) return true;
    if (needle.size() > haystack.size()) return false;
    const auto found = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                                   [](char a, char b) { return asciiLower(a) == asciiLower(b); });
    return found != haystack.end();
}

std::string formatFileSize(uint64_t bytes) {
    constexpr uint64_t kKiB = uint64_t{1} << 10;
    constexpr uint64_t kMiB = uint64_t{1} << 20;
    constexpr uint64_t kGiB = uint64_t{1} << 30;
    std::array<char, 64> buffer{};
    // The unit is chosen from the exact byte count before rounding, so 1048575 bytes still print
    // as "1024.00 KB".
    if (bytes >= kGiB) {
        std::snprintf(buffer.data(), buffer.size(), "%.2f GB", static_cast<double>(bytes) / static_cast<double>(kGiB));
    } else if (bytes >= kMiB) {
        std::snprintf(buffer.data(), buffer.size(), "%.2f MB", static_cast<double>(bytes) / static_cast<double>(kMiB));
    } else if (bytes >= kKiB) {
        std::snprintf(buffer.data(), buffer.size(), "%.2f KB", static_cast<double>(bytes) / static_cast<double>(kKiB));
    } else {
        std::snprintf(buffer.data(), buffer.size(), "%llu bytes", static_cast<unsigned long long>(bytes));
    }
    return buffer.data();
}

}  // namespace zentara::util
