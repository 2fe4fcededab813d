#include "lightlib/lightwallet/prover/sapling_params.h"

#include <openssl/sha.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "lightlib/lightwallet/data/serialize.h"
#include "lightlib/lightwallet/log.h"
#include "lightlib/lightwallet/prover/embedded_files.h"

namespace lightwallet {
namespace {

std::vector<std::filesystem::path> published_folders() {
    std::vector<std::filesystem::path> folders;
    const char* home = std::getenv("HOME");
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data) {
        folders.emplace_back(std::filesystem::path(data) / "ZcashParams");
    } else if (home && *home) {
        folders.emplace_back(std::filesystem::path(home) / ".local/share/ZcashParams");
    }
    if (home && *home) folders.emplace_back(std::filesystem::path(home) / ".zcash-params");
    return folders;
}

std::optional<std::vector<std::uint8_t>> published_file(std::string_view name, std::string_view digest) {
    for (const auto& folder : published_folders()) {
        std::ifstream in(folder / std::string(name), std::ios::binary);
        if (!in) continue;
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::array<std::uint8_t, 32> sha{};
        SHA256(bytes.data(), bytes.size(), sha.data());
        if (to_hex(sha) == digest) {
            log_info("Using the published " + std::string(name) + " from " + folder.string());
            return bytes;
        }
    }
    return std::nullopt;
}

}  // namespace

std::span<const std::uint8_t> sapling_params(std::string_view name) {
    std::string_view digest;
    if (name == "sapling-spend.params") {
        digest = kPublishedSpendParamsSha256;
    } else if (name == "sapling-output.params") {
        digest = kPublishedOutputParamsSha256;
    } else {
        return {};
    }
    static std::mutex mutex;
    static std::map<std::string, std::optional<std::vector<std::uint8_t>>, std::less<>> published;
    std::lock_guard lock(mutex);
    auto found = published.find(name);
    if (found == published.end()) found = published.emplace(std::string(name), published_file(name, digest)).first;
    if (found->second) return *found->second;
    return embedded_files::get(name).value_or(std::span<const std::uint8_t>());
}

}  // namespace lightwallet
