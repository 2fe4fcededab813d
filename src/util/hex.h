#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// Hexadecimal text of bytes for the program side, over libsodium's constant-time codec.
namespace zentara::util {

// Lower-case hexadecimal, two digits a byte, high nibble first.
std::string toHex(std::span<const unsigned char> bytes);
inline std::string toHex(const void* data, std::size_t length) {
    return toHex(std::span(static_cast<const unsigned char*>(data), length));
}

// Exactly `out.size()` bytes from exactly twice as many digits of either case; nothing is
// skipped. False for any other text, with `out` then holding no meaning.
bool fromHexExact(std::string_view hex, std::span<unsigned char> out);

}  // namespace zentara::util
