#include "lightlib/lightwallet/prover/sapling_params.h"

#include <mutex>
#include <optional>

#include "lightlib/lightwallet/log.h"
#include "lightlib/lightwallet/prover/embedded_files.h"
#include "sapling/parameters/catalogue.h"
#include "sapling/parameters/mapped_file.h"

namespace lightwallet {
namespace {

namespace params = sapling::parameters;

struct Published {
    std::optional<params::MappedFile> spend;
    std::optional<params::MappedFile> output;
};

// Looked for once per process; the published files stay mapped from then on.
const Published& published() {
    static const Published files = [] {
        Published out;
        const auto selection = params::select();
        if (!selection.isPublished) return out;
        const auto& set = params::published();
        out.spend = params::MappedFile::open(selection.pathOf(set.spend));
        out.output = params::MappedFile::open(selection.pathOf(set.output));
        if (out.spend && out.output) {
            log_info("Using the published Sapling parameters in " + selection.folder.string());
        } else {
            out = Published{};
        }
        return out;
    }();
    return files;
}

}  // namespace

std::span<const std::uint8_t> sapling_params(std::string_view name) {
    const auto& set = params::published();
    const auto& files = published();
    if (name == set.spend.name && files.spend) return files.spend->bytes();
    if (name == set.output.name && files.output) return files.output->bytes();
    if (name != set.spend.name && name != set.output.name) return {};
    return embedded_files::get(name).value_or(std::span<const std::uint8_t>());
}

}  // namespace lightwallet
