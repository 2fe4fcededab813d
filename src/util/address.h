#pragma once

#include <string>

namespace zentara::util {

// A Base58Check text with a 21-byte payload. The version byte is deliberately not looked
// at: transparent addresses of every network and prefix pass.
bool isValidTransparentAddress(const std::string& text);

// A valid Bech32 text whose human-readable part is "zs", "ztestsapling" or
// "zregtestsapling"; the data length is not checked.
bool isSaplingAddress(const std::string& text);

// isValidTransparentAddress, or failing that isSaplingAddress.
bool isValidAddress(const std::string& text);

}  // namespace zentara::util
