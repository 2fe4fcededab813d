#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zentara::util {

// RFC 4648 Base64 with "=" padding and no line breaks.
std::string base64Encode(const uint8_t* data, size_t length);

// Decodes the longest valid prefix: reading stops at the first "=" or at the first byte
// outside the alphabet, and what came before it is decoded. A lone final character gives
// nothing. Never fails.
std::vector<uint8_t> base64Decode(const std::string& text);

}  // namespace zentara::util
