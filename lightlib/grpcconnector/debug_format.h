#pragma once

// The debug renderings that reach users inside error texts: quoted strings and byte
// strings in the escaped forms the light client has always shown.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace grpcconnector {

// Between double quotes; \" \\ \t \r \n \0 escaped, other non-printable characters as
// \u{hex}; everything else (the single quote included) as it is. Bytes that are not
// UTF-8 show as the replacement character.
std::string debug_quoted(std::string_view text);

// b"..." with printable ASCII as it is and every other byte as \xNN.
std::string debug_quoted_bytes(std::span<const std::uint8_t> bytes);

}  // namespace grpcconnector
