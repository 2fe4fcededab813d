#pragma once

#include <string>

namespace zentara::util {

// Keeps ASCII letters, digits and "-._~", writes a space as "%20" and every other byte as
// "%XX" (upper-case hexadecimal).
std::string urlEncode(const std::string& text);

// "%XX" (either case) becomes its byte and "+" a space; a "%" not followed by two
// hexadecimal digits stays as it is. The result may hold any byte.
std::string urlDecode(const std::string& text);

}  // namespace zentara::util
