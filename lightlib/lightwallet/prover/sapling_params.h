#pragma once

// The Sapling parameters a transaction build proves with: the published files where the user
// has them (recognised by their published SHA-256 digests, in the ZcashParams folder of the data
// folder or in ~/.zcash-params), else the files this library carries. The bytes live for the
// whole process.

#include <cstdint>
#include <span>
#include <string_view>

namespace lightwallet {

inline constexpr std::string_view kPublishedSpendParamsSha256 =
    "8e48ffd23abb3a5fd9c5589204f32d9c31285a04b78096ba40a79b75677efc13";
inline constexpr std::string_view kPublishedOutputParamsSha256 =
    "2f0ebbcbb9bb0bcffe95a397e7eba89c29eb4dde6191c339db88570e3f3fb0e4";

// "sapling-spend.params" or "sapling-output.params"; empty for any other name.
std::span<const std::uint8_t> sapling_params(std::string_view name);

}  // namespace lightwallet
