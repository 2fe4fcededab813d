#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zentara::util {

// Base58 as used by transparent addresses and WIF keys. Every character must belong to
// the alphabet (no white space is skipped); each leading "1" stands for one zero byte.
// On failure `out` is left as it was.
bool base58Decode(const std::string& text, std::vector<uint8_t>& out);

// Base58Check: 5 to 256 characters, at least one payload byte, and the last 4 decoded
// bytes equal to the start of SHA-256(SHA-256(payload)). `out` receives the payload only,
// and is left as it was on failure.
bool base58CheckDecode(const std::string& text, std::vector<uint8_t>& out);

bool isValidBase58Check(const std::string& text);

}  // namespace zentara::util
