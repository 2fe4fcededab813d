#include "rpc/sapling_params.h"

#include <sodium.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "rpc/sapling_param_digests.h"
#include "util/logger.h"
#include "util/paths.h"

namespace zentara::rpc {

namespace {

constexpr char kMarkerName[] = ".sapling_verified";

std::string sha256Hex(const unsigned char* data, std::size_t length) {
    if (sodium_init() < 0) return "";
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, data, length);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * sizeof digest);
    for (unsigned char byte : digest) {
        out += kHex[byte >> 4];
        out += kHex[byte & 0xf];
    }
    return out;
}

// "<size>:<write time in whole seconds>"; empty when the size cannot be read.
std::string stampOf(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return "";
    long long seconds = 0;
    const auto written = std::filesystem::last_write_time(path, ec);
    if (!ec) {
        const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(written.time_since_epoch()).count();
        seconds = static_cast<long long>(nanos / 1000000000);
    }
    return std::to_string(size) + ":" + std::to_string(seconds);
}

bool fileMatches(const std::string& path, const std::string& expected) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size < 1) return false;
    std::string buffer(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(buffer.data(), size)) return false;
    const std::string digest = sha256Hex(reinterpret_cast<const unsigned char*>(buffer.data()), buffer.size());
    return !digest.empty() && digest == expected;
}

}  // namespace

const SaplingParamList& saplingParamTable() {
    static const SaplingParamList table = {
        {"sapling-spend.params", kSaplingSpendParamsSha256},
        {"sapling-output.params", kSaplingOutputParamsSha256},
    };
    return table;
}

bool verifySaplingParams(const std::string& folder, const SaplingParamList& params) {
    if (folder.empty()) {
        DEBUG_LOG("verifySaplingParams: params dir is empty\n");
        return false;
    }
    if (params.empty()) return false;

    std::vector<std::string> paths;
    for (const auto& [name, digest] : params) {
        const std::string path = folder + "/" + name;
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) {
            DEBUG_LOG("verifySaplingParams: %s MISSING\n", path.c_str());
            return false;
        }
        paths.push_back(path);
    }

    std::vector<std::string> stamps;
    bool allStamped = true;
    for (const auto& path : paths) {
        stamps.push_back(stampOf(path));
        if (stamps.back().empty()) allStamped = false;
    }
    const std::string markerPath = folder + "/" + kMarkerName;
    if (allStamped) {
        std::ifstream marker(markerPath);
        if (marker) {
            std::vector<std::string> lines;
            std::string line;
            while (std::getline(marker, line)) lines.push_back(line);
            if (lines == stamps) return true;
        }
    }

    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!fileMatches(paths[i], params[i].second)) {
            DEBUG_LOG("verifySaplingParams: %s FAILED integrity check (truncated or corrupt)\n", paths[i].c_str());
            return false;
        }
    }

    std::ofstream marker(markerPath, std::ios::trunc);
    if (marker) {
        for (const auto& stamp : stamps) marker << stamp << "\n";
    }
    DEBUG_LOG("verifySaplingParams: %zu params verified (sha256)\n", params.size());
    return true;
}

bool verifyDaemonSaplingParams() {
    return verifySaplingParams(util::getConfigDir() + "/zentara", saplingParamTable());
}

}  // namespace zentara::rpc
