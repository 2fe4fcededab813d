#pragma once

// Bech32 (ZIP 173 / BIP 173) for Sapling addresses and keys. Unlike BIP 173 there is no
// 90-character limit: extended keys are far longer.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sapling::bech32 {

enum class ErrorKind { MissingSeparator, InvalidChecksum, InvalidLength, InvalidChar, InvalidData, InvalidPadding, MixedCase };

struct Error {
    ErrorKind kind;
    char character = 0;    // for InvalidChar
    std::uint8_t data = 0;  // for InvalidData
    // The description a user sees, e.g. "invalid checksum".
    std::string describe() const;
};

struct Decoded {
    std::string hrp;               // lower case
    std::vector<std::uint8_t> data;  // the payload bytes (5-bit groups regrouped into bytes)
};

// A text whose checksum holds, before its groups are regrouped into bytes.
struct DecodedGroups {
    std::string hrp;                   // lower case
    std::vector<std::uint8_t> groups;  // the 5-bit values between the separator and the checksum
};

// Encodes bytes under a lower-case human-readable part.
std::string encode(std::string_view hrp, std::span<const std::uint8_t> data);

// Decodes a text and regroups its payload into bytes. On failure `error` (when given) says why.
std::optional<Decoded> decode(std::string_view text, Error* error = nullptr);

// Checks the text's characters, case and checksum, as decode does, but leaves the groups as they
// are: a text whose groups do not regroup into whole bytes passes.
std::optional<DecodedGroups> decodeGroups(std::string_view text, Error* error = nullptr);

// Regroups bits: from 8 to 5 (pad = true) or 5 to 8 (pad = false); nothing on bad padding or values.
std::optional<std::vector<std::uint8_t>> convertBits(std::span<const std::uint8_t> in, unsigned from, unsigned to,
                                                     bool pad, Error* error = nullptr);

}  // namespace sapling::bech32
