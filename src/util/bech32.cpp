/*
 * Checks Bech32 texts and extracts their prefix. Both public functions rely on separatorOf, which
 * runs the cheap length, character and case checks first, then feeds the expanded prefix and the
 * data into the checksum. The data part is verified but not converted to bytes.
 */
#include "util/bech32.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "util/ascii.h"

namespace zentara::util {
namespace {

constexpr char kCharset[] = "qpzry9x8gf2tvdw0s3jn54khce6mua7l";
constexpr size_t kMinLength = 8;
constexpr size_t kMaxLength = 200;
constexpr size_t kChecksumLength = 6;
constexpr std::array<uint32_t, 5> kGenerator = {0x3b6a57b2, 0x26508e6d, 0x1ea119fa, 0x3d4233dd, 0x2a1462b3};

// Keeps a 30-bit remainder, fed five bits at a time. The five bits shifted out at the top select
// which generator constants are folded back in.
uint32_t polymod(const std::vector<uint8_t>& values) {
    uint32_t chk = 1;
    for (uint8_t v : values) {
        const uint32_t top = chk >> 25;
        chk = ((chk & 0x1ffffff) << 5) ^ v;
        for (size_t i = 0; i < kGenerator.size(); ++i) {
            if ((top >> i) & 1) chk ^= kGenerator[i];
        }
    }
    return chk;
}

int charsetValue(char c) {
    if (c == '\0') return -1;
    const void* hit = std::memchr(kCharset, c, sizeof(kCharset) - 1);
    return hit ? static_cast<int>(static_cast<const char*>(hit) - kCharset) : -1;
}

// The position of the separator in a valid text, or npos.
size_t separatorOf(const std::string& text) {
    if (text.size() < kMinLength || text.size() > kMaxLength) return std::string::npos;

    bool lower = false;
    bool upper = false;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x21 || byte > 0x7e) return std::string::npos;
        if (c >= 'a' && c <= 'z') lower = true;
        if (c >= 'A' && c <= 'Z') upper = true;
    }
    if (lower && upper) return std::string::npos;

    // "1" is not in the data charset, so the last one must be the separator, while the prefix
    // itself may contain more.
    const size_t separator = text.rfind('1');
    if (separator == std::string::npos || separator == 0) return std::string::npos;
    if (text.size() - separator - 1 < kChecksumLength) return std::string::npos;

    // The prefix enters the checksum as the high bits of each character, a zero, then the low five
    // bits: "zs" becomes 3, 3, 0, 26, 19. Lower-casing makes an all-upper-case text give the same
    // checksum.
    std::vector<uint8_t> values;
    values.reserve(separator * 2 + 1 + text.size() - separator - 1);
    for (size_t i = 0; i < separator; ++i) values.push_back(static_cast<uint8_t>(asciiLower(text[i]) >> 5));
    values.push_back(0);
    for (size_t i = 0; i < separator; ++i) values.push_back(static_cast<uint8_t>(asciiLower(text[i]) & 31));
    for (size_t i = separator + 1; i < text.size(); ++i) {
        const int value = charsetValue(asciiLower(text[i]));
        if (value < 0) return std::string::npos;
        values.push_back(static_cast<uint8_t>(value));
    }
    // Only the Bech32 constant passes; a Bech32m text ends at 0x2bc830a3 and is refused.
    return polymod(values) == 1 ? separator : std::string::npos;
}

}  // namespace

bool isValidBech32(const std::string& text) { return separatorOf(text) != std::string::npos; }

std::string getBech32Hrp(const std::string& text) {
    const size_t separator = separatorOf(text);
    if (separator == std::string::npos) return {};
    std::string hrp = text.substr(0, separator);
    for (char& c : hrp) c = asciiLower(c);
    return hrp;
}

}  // namespace zentara::util
