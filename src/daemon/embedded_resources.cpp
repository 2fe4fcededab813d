#include "daemon/embedded_resources.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <span>

#include <nlohmann/json.hpp>

#include "embedded/daemon_asmap.h"
#include "embedded/daemon_miner.h"
#include "embedded/res_base.h"
#include "embedded/sapling_carried_params.h"
#include "embedded/ui_skins.h"
#include "platform/files.h"
#include "sapling/parameters/catalogue.h"
#include "util/hex.h"
#include "util/logger.h"
#include "util/paths.h"
#include "util/release_feed.h"

namespace zentara::daemon {

namespace fs = std::filesystem;

namespace {

std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Names live as long as the tables; a deque never moves what it holds.
const char* keepName(std::string name) {
    static std::deque<std::string> names;
    names.push_back(std::move(name));
    return names.back().c_str();
}

EmbeddedResource record(std::optional<std::span<const unsigned char>> bytes, const char* name) {
    if (!bytes) return {nullptr, 0, name};
    return {bytes->data(), bytes->size(), name};
}

struct Tables {
    std::vector<EmbeddedResource> resources;
    std::vector<EmbeddedResource> images;
};

const Tables& tables() {
    static const Tables built = [] {
        Tables t;
        t.resources.push_back(record(sapling::carried_params::get(kSpendParams), kSpendParams));
        t.resources.push_back(record(sapling::carried_params::get(kOutputParams), kOutputParams));
        for (const auto& name : daemon::carried_asmapNames()) {
            t.resources.push_back(record(daemon::carried_asmap(name), kAsmap));
        }
        for (const auto& name : daemon::carried_minerNames()) {
            t.resources.push_back(record(daemon::carried_miner(name), kMinerName));
        }
        t.resources.push_back(record(res::baseFile("img/backgrounds/gradient/dark_gradient.png"), "dark_gradient.png"));
        t.resources.push_back(record(res::baseFile("img/logos/logo_VantorMorvel_dark.png"), "logo_VantorMorvel_dark.png"));
        std::erase_if(t.resources, [](const EmbeddedResource& r) { return r.data == nullptr; });
        for (const auto& name : embedded::carriedSkinNames()) {
            if (!name.ends_with(".png")) continue;
            t.images.push_back(record(embedded::carriedSkin(name), keepName(baseName(name))));
        }
        for (const auto& name : res::baseFileNames()) {
            if (!name.ends_with(".png")) continue;
            t.images.push_back(record(res::baseFile(name), keepName(baseName(name))));
        }
        return t;
    }();
    return built;
}

const EmbeddedResource* findIn(const std::vector<EmbeddedResource>& table, const std::string& name) {
    for (const auto& entry : table) {
        if (entry.name && name == entry.name) return &entry;
    }
    return nullptr;
}

bool isExecutableName(const char* name) {
    return name && (std::strcmp(name, kMinerName) == 0 || std::strcmp(name, kDaemonName) == 0);
}

std::string placeIn(const std::string& dir, const char* name) { return dir + "/" + name; }

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::string fileSha256(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    std::vector<char> buffer(1 << 16);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto got = in.gcount();
        if (got > 0) crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(buffer.data()),
                                               static_cast<unsigned long long>(got));
    }
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&state, digest);
    return util::toHex(digest, sizeof digest);
}


bool copyFileWhole(const std::string& from, const std::string& to, mode_t mode) {
    std::ifstream in(from, std::ios::binary);
    if (!in) return false;
    const std::string temporary = to + ".tmp";
    std::error_code ec;
    const int fd = platform::createFreshFile(temporary, mode, ec);
    if (fd < 0) return false;
    bool ok = true;
    std::vector<char> buffer(1 << 16);
    while (ok && in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        std::size_t left = static_cast<std::size_t>(in.gcount());
        const char* p = buffer.data();
        while (ok && left > 0) {
            const ssize_t n = ::write(fd, p, left);
            if (n < 0 && errno == EINTR) continue;
            ok = n > 0;
            if (ok) {
                p += n;
                left -= static_cast<std::size_t>(n);
            }
        }
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(temporary.c_str(), to.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

}  // namespace

bool hasEmbeddedResources() { return true; }

const std::vector<EmbeddedResource>& resourceTable() { return tables().resources; }

const EmbeddedResource* getEmbeddedResource(const std::string& name) {
    if (const auto* found = findIn(tables().resources, name)) return found;
    return findIn(tables().images, name);
}

std::string getDaemonDirectory() { return util::getConfigDir() + "/zentara"; }

std::string emptyPath() { return ""; }

bool needsUpdate(const EmbeddedResource* resource, const std::string& path) {
    if (!resource || !resource->data || resource->size == 0) return false;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return true;
    return static_cast<uint64_t>(st.st_size) != resource->size;
}

bool minerMatchesInstallRecord(const std::string& dir) {
    const auto text = platform::readFile(dir + "/" + util::kInstalledMinerRecord);
    if (!text) return false;
    const auto record = nlohmann::json::parse(*text, nullptr, false);
    if (!record.is_object() || !record.contains("size") || !record.contains("sha256")) return false;
    const std::string path = placeIn(dir, kMinerName);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !record["size"].is_number_integer() || !record["sha256"].is_string()) {
        return false;
    }
    if (record["size"].get<int64_t>() != static_cast<int64_t>(st.st_size)) return false;
    return fileSha256(path) == record["sha256"].get<std::string>();
}

namespace {

// The parameter files the node should find: the published ones when the user has them (the
// same sizes as the carried ones, so only their digests tell them apart), else the carried ones.
bool parameterFilesStale(const std::vector<EmbeddedResource>& table, const std::string& dir) {
    const sapling::parameters::Selection selection = sapling::parameters::select();
    if (selection.isPublished) {
        return !sapling::parameters::checkFolder(dir, sapling::parameters::expectedFiles(selection.set())).ok();
    }
    for (const char* name : {kSpendParams, kOutputParams}) {
        if (const auto* r = findIn(table, name); r && needsUpdate(r, placeIn(dir, name))) return true;
    }
    return false;
}

bool writeParameterFiles(const std::vector<EmbeddedResource>& table, const std::string& dir) {
    const sapling::parameters::Selection selection = sapling::parameters::select();
    bool ok = true;
    for (const char* name : {kSpendParams, kOutputParams}) {
        const std::string path = placeIn(dir, name);
        if (selection.isPublished) {
            const std::string from = (selection.folder / name).string();
            DEBUG_LOG("[INFO] Extracting %s (published parameters from %s)...\n", name, selection.folder.c_str());
            std::error_code ec;
            platform::makeDirectories(dir, ec);
            if (!copyFileWhole(from, path, platform::kPrivateFileMode)) {
                DEBUG_LOG("[ERROR] Failed to copy %s to %s\n", from.c_str(), path.c_str());
                ok = false;
            }
            continue;
        }
        const auto* r = findIn(table, name);
        if (!r || !needsUpdate(r, path)) continue;
        DEBUG_LOG("[INFO] Extracting %s (%zu MB)...\n", name, static_cast<std::size_t>(r->size / 1048576));
        ok = extractResource(r, path) && ok;
    }
    return ok;
}

}  // namespace

bool needsExtraction(const std::vector<EmbeddedResource>& table, const std::string& dir) {
    if (parameterFilesStale(table, dir)) return true;
    const auto* miner = findIn(table, kMinerName);
    return miner && needsUpdate(miner, placeIn(dir, kMinerName)) && !minerMatchesInstallRecord(dir);
}

bool needsExtraction() { return needsExtraction(resourceTable(), getDaemonDirectory()); }

bool extractEmbeddedResources(const std::vector<EmbeddedResource>& table, const std::string& dir) {
    bool ok = !parameterFilesStale(table, dir) || writeParameterFiles(table, dir);
    if (const auto* r = findIn(table, kAsmap); r && needsUpdate(r, placeIn(dir, kAsmap))) {
        DEBUG_LOG("[INFO] Extracting asmap.dat...\n");
        ok = extractResource(r, placeIn(dir, kAsmap)) && ok;
    }
    const std::string minerPath = placeIn(dir, kMinerName);
    if (const auto* r = findIn(table, kMinerName); r && needsUpdate(r, minerPath)) {
        if (minerMatchesInstallRecord(dir)) {
            DEBUG_LOG("[INFO] Keeping the installed xmrig (matches its install record)\n");
        } else {
            if (exists(minerPath)) DEBUG_LOG("[INFO] Updating stale xmrig (size mismatch)...\n");
            DEBUG_LOG("[INFO] Extracting xmrig (%zu MB)...\n", static_cast<std::size_t>(r->size / 1048576));
            ok = extractResource(r, minerPath) && ok;
        }
    }
    for (const char* name : {kDaemonName, kMinerName}) {
        std::error_code ec;
        fs::remove(placeIn(dir, name) + ".old", ec);
    }
    return ok;
}

bool extractEmbeddedResources() { return extractEmbeddedResources(resourceTable(), getDaemonDirectory()); }

bool extractResource(const EmbeddedResource* resource, const std::string& path) {
    if (!resource || !resource->data || resource->size == 0) return false;
    const std::string parent = fs::path(path).parent_path().string();
    if (!parent.empty()) {
        std::error_code ec;
        if (!platform::makeDirectories(parent, ec)) {
            DEBUG_LOG("[ERROR] Failed to create directory %s: %s\n", parent.c_str(), ec.message().c_str());
            return false;
        }
    }
    // Written beside the target and renamed over it: a running miner keeps its own file, and a
    // failed write leaves the old one whole.
    const std::string temporary = path + ".tmp";
    const mode_t mode = isExecutableName(resource->name) ? 0700 : platform::kPrivateFileMode;
    std::error_code ec;
    const int fd = platform::createFreshFile(temporary, mode, ec);
    if (fd < 0) {
        DEBUG_LOG("[ERROR] Failed to open %s for writing: %s\n", temporary.c_str(), ec.message().c_str());
        return false;
    }
    ::fchmod(fd, mode);
    bool ok = true;
    const unsigned char* p = resource->data;
    uint64_t left = resource->size;
    while (ok && left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<std::size_t>(std::min<uint64_t>(left, 1 << 20)));
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) {
            p += n;
            left -= static_cast<uint64_t>(n);
        }
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(temporary.c_str());
        DEBUG_LOG("[ERROR] Failed to write %zu bytes to %s\n", static_cast<std::size_t>(resource->size), path.c_str());
        return false;
    }
    platform::syncDirectory(parent);
    DEBUG_LOG("[INFO] Extracted %s (%zu bytes)\n", path.c_str(), static_cast<std::size_t>(resource->size));
    return true;
}

bool forceExtractXmrig() {
    const std::string target = placeIn(getDaemonDirectory(), kMinerName);
    const auto* miner = findIn(resourceTable(), kMinerName);
    if (!miner) {
        DEBUG_LOG("[ERROR] forceExtractXmrig: no embedded xmrig resource\n");
        return false;
    }
    DEBUG_LOG("[INFO] forceExtractXmrig: extracting xmrig (%zu MB) to %s\n",
              static_cast<std::size_t>(miner->size / 1048576), target.c_str());
    if (!extractResource(miner, target)) {
        DEBUG_LOG("[ERROR] forceExtractXmrig: extraction failed\n");
        return false;
    }
    return true;
}

std::string getXmrigPath() {
    const std::string dir = getDaemonDirectory();
    DEBUG_LOG("[DEBUG] getXmrigPath: daemonDir=%s\n", dir.c_str());
    const std::string embedded = placeIn(dir, kMinerName);
    DEBUG_LOG("[DEBUG] getXmrigPath: checking embedded path %s\n", embedded.c_str());
    if (!exists(embedded)) {
        DEBUG_LOG("[DEBUG] getXmrigPath: not found, force re-extracting xmrig\n");
        forceExtractXmrig();
    }
    if (exists(embedded)) {
        DEBUG_LOG("[INFO] getXmrigPath: found at %s\n", embedded.c_str());
        return embedded;
    }
    std::error_code ec;
    const fs::path local = fs::current_path(ec) / kMinerName;
    if (!ec && exists(local.string())) {
        DEBUG_LOG("[INFO] getXmrigPath: found in local directory\n");
        return local.string();
    }
    const std::string programDir = util::getExecutableDir();
    if (!programDir.empty() && exists(programDir + "/" + kMinerName)) {
        DEBUG_LOG("[INFO] getXmrigPath: found alongside wallet at %s\n", (programDir + "/" + kMinerName).c_str());
        return programDir + "/" + kMinerName;
    }
    DEBUG_LOG("[ERROR] getXmrigPath: xmrig binary not found anywhere\n");
    return "";
}

std::string getDaemonPath() {
    DEBUG_LOG("[DEBUG] getDaemonPath: daemonDir=%s\n", getDaemonDirectory().c_str());
    std::error_code ec;
    // Absolute: a bare name would have the spawn search PATH instead of the working folder.
    const fs::path local = fs::current_path(ec) / kDaemonName;
    if (!ec && exists(local.string())) {
        DEBUG_LOG("[INFO] getDaemonPath: found in local directory\n");
        return local.string();
    }
    DEBUG_LOG("[ERROR] getDaemonPath: daemon binary not found anywhere\n");
    return "";
}

std::string scanVersion(const std::string& bytes) {
    const std::size_t n = bytes.size();
    if (n <= 5) return "";
    const auto digit = [&](std::size_t i) { return i < n && bytes[i] >= '0' && bytes[i] <= '9'; };
    const auto hexDigit = [&](std::size_t i) { return i < n && std::isxdigit(static_cast<unsigned char>(bytes[i])); };
    for (std::size_t k = 0; k + 6 <= n; ++k) {
        if (bytes[k] != 'v') continue;
        std::size_t i = k + 1;
        bool matched = true;
        for (int group = 0; group < 2 && matched; ++group) {
            const std::size_t start = i;
            while (digit(i)) ++i;
            matched = i > start && i < n && bytes[i] == '.';
            ++i;
        }
        if (!matched || !digit(i)) continue;
        while (digit(i)) ++i;
        std::size_t end = i;
        if (i < n && bytes[i] == '-' && i + 1 < n) {
            std::size_t j = i + 1;
            while (hexDigit(j)) ++j;
            if (j - (i + 1) >= 6) end = j;
        }
        return bytes.substr(k, end - k);
    }
    return "";
}

DaemonExecutableInfo inspectExecutable(const std::string& path) {
    DaemonExecutableInfo info;
    info.path = path;
    std::error_code ec;
    if (!fs::exists(fs::status(path, ec))) return info;
    info.exists = true;
    const auto size = fs::file_size(path, ec);
    if (!ec) info.sizeBytes = size;
    const auto written = fs::last_write_time(path, ec);
    if (!ec) {
        const auto system = std::chrono::file_clock::to_sys(written);
        info.modifiedTime = std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
    }
    std::ifstream in(path, std::ios::binary);
    if (in) {
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        info.version = scanVersion(bytes);
    }
    return info;
}

DaemonExecutableInfo getDaemonExecutableInfo() { return inspectExecutable(placeIn(getDaemonDirectory(), kDaemonName)); }

}  // namespace zentara::daemon
