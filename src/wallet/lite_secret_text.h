#pragma once

#include <string>

namespace zentara::wallet {

// Zeroes the whole buffer (sodium_memzero), spare capacity too, and empties the string; the
// capacity is kept.
void secureWipeString(std::string& text);

// `text` with every quotation of `secret` replaced by "<redacted>": the whole secret, and any
// quoted ('...' or "...") run of at least four of its characters, with or without an ellipsis.
std::string redactSecret(const std::string& text, const std::string& secret);

}  // namespace zentara::wallet
