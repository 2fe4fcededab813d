#include "lightlib/lightwallet/prover/sapling_params.h"

#include <sodium.h>

#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "lightlib/lightwallet/fault.h"
#include "lightlib/lightwallet/log.h"
#include "lightlib/lightwallet/prover/embedded_files.h"
#include "sapling/parameters/mapped_file.h"

namespace lightwallet {
namespace {

namespace params = sapling::parameters;

std::string sha256_hex(std::span<const std::uint8_t> bytes) {
    std::uint8_t digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, bytes.data(), bytes.size());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t byte : digest) {
        out += kHex[byte >> 4];
        out += kHex[byte & 0xf];
    }
    return out;
}

// The published pair of the selection's folder, checked again byte for byte as it is decoded:
// the files may have changed since the folder check, which a marker's stamps can spare.
std::variant<MemoryProver, std::string> decode_published(const params::Selection& selection) {
    const auto& set = selection.set();
    std::optional<params::MappedFile> files[2];
    const params::ParameterFile* expected[2] = {&set.spend, &set.output};
    for (int i = 0; i < 2; ++i) {
        const auto path = selection.pathOf(*expected[i]);
        files[i] = params::MappedFile::open(path);
        if (!files[i]) return path.string() + " cannot be read";
        if (files[i]->bytes().size() != expected[i]->size || sha256_hex(files[i]->bytes()) != expected[i]->sha256) {
            return path.string() + " is no longer the published file";
        }
    }
    try {
        return MemoryProver::create(files[0]->bytes(), files[1]->bytes());
    } catch (const Fault& fault) {
        return std::string(fault.what());
    }
}

MemoryProver decode_carried() {
    const auto spend = embedded_files::get("sapling-spend.params");
    const auto output = embedded_files::get("sapling-output.params");
    if (!spend || !output) throw Fault("couldn't deserialize Sapling spend parameters file");
    return MemoryProver::create(*spend, *output);
}

struct Decoded {
    bool published = false;
    std::filesystem::path folder;
    std::string spend_sha256;
    std::string output_sha256;
    std::shared_ptr<const MemoryProver> prover;

    bool made_from(const params::Selection& selection) const {
        const auto& set = selection.set();
        return published == selection.isPublished && folder == selection.folder && spend_sha256 == set.spend.sha256 &&
               output_sha256 == set.output.sha256;
    }
};

std::mutex decoded_mutex;
std::optional<Decoded> decoded;  // guarded by decoded_mutex

}  // namespace

std::string describe_sapling_params(const params::Selection& selection) {
    if (!selection.isPublished) return std::string(params::describe(selection));
    return "the " + std::string(params::describe(selection)) + " in " + selection.folder.string();
}

std::shared_ptr<const MemoryProver> sapling_prover() {
    std::lock_guard lock(decoded_mutex);
    auto selection = params::inUse();
    if (decoded && decoded->made_from(selection)) return decoded->prover;

    std::optional<MemoryProver> prover;
    if (selection.isPublished) {
        auto published = decode_published(selection);
        if (auto* made = std::get_if<MemoryProver>(&published)) {
            prover.emplace(std::move(*made));
        } else {
            log_error("Cannot prove with " + describe_sapling_params(selection) + ": " +
                      std::get<std::string>(published) + "; proving with " +
                      std::string(params::describe(params::Selection{})) + " for the rest of this run");
            params::dropPublished();
            selection = params::inUse();
        }
    }
    if (!prover) prover.emplace(decode_carried());
    log_info("Proving with " + describe_sapling_params(selection));
    const auto& set = selection.set();
    decoded = Decoded{selection.isPublished, selection.folder, std::string(set.spend.sha256),
                      std::string(set.output.sha256), std::make_shared<const MemoryProver>(std::move(*prover))};
    return decoded->prover;
}

}  // namespace lightwallet
