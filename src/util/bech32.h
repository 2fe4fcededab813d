#pragma once

#include <string>

namespace zentara::util {

// Bech32 of BIP-173 (not Bech32m): 8 to 200 printable ASCII characters of one letter case,
// separated at the last "1", at least the 6 checksum characters after it, and a polymod of 1.
// Neither the human-readable part nor the data length is checked against any list.
bool isValidBech32(const std::string& text);

// The lower-cased human-readable part of a valid Bech32 text; empty otherwise.
std::string getBech32Hrp(const std::string& text);

}  // namespace zentara::util
