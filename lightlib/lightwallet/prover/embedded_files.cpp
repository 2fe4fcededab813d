/*
 * Looks a carried parameter file up by name and hands back a view of its stored bytes, not a copy;
 * an unknown name gives nullopt.
 */
#include "lightlib/lightwallet/prover/embedded_files.h"

#include "embedded/sapling_carried_params.h"

namespace lightwallet::embedded_files {

std::optional<std::span<const std::uint8_t>> get(std::string_view name) {
    auto file = sapling::carried_params::get(name);
    if (!file) return std::nullopt;
    return std::span<const std::uint8_t>(file->data(), file->size());
}

const std::vector<std::string>& names() { return sapling::carried_params::getNames(); }

}  // namespace lightwallet::embedded_files
