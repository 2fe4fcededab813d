#pragma once

// Transparent encodings (§transparentaddrencoding, §transparentkeyencoding): hash160, Base58,
// Base58Check with version and suffix bytes, pay-to-public-key-hash addresses and WIF keys.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sapling::transparent {

using Hash160 = std::array<std::uint8_t, 20>;

// RIPEMD-160(SHA-256(data)).
Hash160 hash160(std::span<const std::uint8_t> data);

// SHA-256(SHA-256(data)).
std::array<std::uint8_t, 32> doubleSha256(std::span<const std::uint8_t> data);

// Base58 with the Bitcoin alphabet; leading zero bytes become '1'.
std::string base58Encode(std::span<const std::uint8_t> data);
// Nothing for a character outside the alphabet.
std::optional<std::vector<std::uint8_t>> base58Decode(std::string_view text);

// Base58 of version || data || suffix || the first 4 bytes of SHA-256d of the rest.
std::string base58CheckEncode(std::span<const std::uint8_t> data, std::span<const std::uint8_t> version,
                              std::span<const std::uint8_t> suffix = {});
// The bytes before the check when the check matches.
std::optional<std::vector<std::uint8_t>> base58CheckDecode(std::string_view text);

// The address of a public-key hash under the chain's prefix bytes.
std::string p2pkhAddress(const Hash160& keyHash, std::span<const std::uint8_t> prefix);

}  // namespace sapling::transparent
