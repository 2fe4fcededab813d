#include "util/hex.h"

#include <sodium.h>

namespace zentara::util {

std::string toHex(std::span<const unsigned char> bytes) {
    if (bytes.empty()) return {};
    // sodium_bin2hex writes a terminating NUL after the digits.
    std::string text(bytes.size() * 2 + 1, '\0');
    sodium_bin2hex(text.data(), text.size(), bytes.data(), bytes.size());
    text.pop_back();
    return text;
}

bool fromHexExact(std::string_view hex, std::span<unsigned char> out) {
    if (hex.size() != out.size() * 2) return false;
    if (out.empty()) return true;
    std::size_t written = 0;
    const char* end = nullptr;
    return sodium_hex2bin(out.data(), out.size(), hex.data(), hex.size(), nullptr, &written, &end) == 0 &&
           written == out.size() && end == hex.data() + hex.size();
}

}  // namespace zentara::util
