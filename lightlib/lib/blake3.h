#pragma once

// BLAKE3 (hash mode, 32-byte output), for the password hash entry point. Debian carries
// no C library of it.

#include <array>
#include <cstdint>
#include <span>

namespace litelib {

std::array<std::uint8_t, 32> blake3(std::span<const std::uint8_t> input);

}  // namespace litelib
