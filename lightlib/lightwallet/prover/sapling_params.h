#pragma once

// The Sapling parameters a transaction build proves with: the published files where the user
// has them (the toolkit's parameter catalogue finds and checks them), else the files this
// library carries. The bytes live for the whole process.

#include <cstdint>
#include <span>
#include <string_view>

namespace lightwallet {

// "sapling-spend.params" or "sapling-output.params"; empty for any other name.
std::span<const std::uint8_t> sapling_params(std::string_view name);

}  // namespace lightwallet
