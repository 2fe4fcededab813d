#pragma once

// The Sapling parameter files the library carries inside itself, looked up by exact name:
// "sapling-spend.params" and "sapling-output.params". The bytes live for the whole process.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lightwallet::embedded_files {

std::optional<std::span<const std::uint8_t>> get(std::string_view name);
const std::vector<std::string>& names();

}  // namespace lightwallet::embedded_files
