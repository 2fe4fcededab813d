/*
 * Unpacks a verified archive and exchanges the node's chain folders for the ones it brings.
 * Control runs through three phases: the names of all entries are checked, chain entries are
 * streamed into a staging folder, and then the folders are swapped by renames that can be undone.
 * A failure before the swap just drops the staging folder, and a failure during it triggers the
 * undo. Cancel is looked at between entries but no longer once the swap has begun. Staging and the
 * set-aside old chain both lie inside the data folder, which normally keeps the renames on one
 * file system.
 */
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "services/bootstrap.h"
#include "util/logger.h"

namespace zentara::services {

namespace fs = std::filesystem;

namespace {

// The chain data an archive may bring: nothing else of the node's folder (its configuration
// with the RPC credentials, its wallets, its cookie) is ever written from a download.
constexpr const char* kChainFolders[] = {"blocks", "chainstate", "notarizations"};
// These are deleted after a successful swap but not unpacked: isChainDataEntry accepts just the
// folders above, so an archive's own copies are skipped.
constexpr const char* kChainFiles[] = {"fee_estimates.dat", "peers.dat", "banlist.dat", "db.log", ".lock"};

// Holds the zip handle for one scope. The handle is null when opening failed, which the user must
// test. Discarding closes it without writing to the archive. It must not be copied, as both copies
// would discard the same handle.
struct ZipArchive {
    explicit ZipArchive(const std::string& path) {
        int error = 0;
        archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    }
    ~ZipArchive() {
        if (archive) zip_discard(archive);
    }
    zip_t* archive = nullptr;
};

bool isWalletName(const std::string& name) {
    // Matches the bare name or a last path component, so "blocks/wallet.dat" counts and
    // "mywallet.dat" does not. The size test keeps the subtraction of 11 from wrapping below zero.
    return name == "wallet.dat" || (name.size() > 10 && name.compare(name.size() - 11, 11, "/wallet.dat") == 0);
}

bool isFolderEntry(const std::string& name) { return !name.empty() && name.back() == '/'; }

// Streams one entry into `path`; false when it could not be read or written whole.
bool extractEntry(zip_t* archive, zip_uint64_t index, const std::string& path) {
    zip_file_t* entry = zip_fopen_index(archive, index, 0);
    if (!entry) return false;
    // A `keep` of 0 asks for a new file, so an entry is never appended to something already there.
    int64_t keep = 0;
    std::FILE* out = Bootstrap::openOwnForWriting(path, keep);
    bool ok = out != nullptr;
    std::vector<char> buffer(1 << 16);
    while (ok) {
        const zip_int64_t got = zip_fread(entry, buffer.data(), buffer.size());
        // A negative count is a read error and fails the entry; zero is its normal end.
        if (got < 0) ok = false;
        if (got <= 0) break;
        ok = std::fwrite(buffer.data(), 1, static_cast<std::size_t>(got), out) == static_cast<std::size_t>(got);
    }
    // fclose comes first in the expression so that it runs even after a failure. Its result counts
    // because the last buffered bytes may fail to be written only here.
    if (out) ok = std::fclose(out) == 0 && ok;
    zip_fclose(entry);
    return ok;
}

}  // namespace

bool Bootstrap::isSafeEntryName(const std::string& name) {
    if (name.empty()) return false;
    std::string copy = name;
    // Backslashes become slashes in a copy, so "..\x" is split and judged like "../x".
    for (auto& c : copy) {
        if (c == '\\') c = '/';
    }
    if (copy.front() == '/') return false;
    if (copy.size() > 1 && copy[1] == ':' && std::isalpha(static_cast<unsigned char>(copy[0]))) return false;
    std::size_t begin = 0;
    // Looks at one path component at a time. "a/.." yields "a" and then "..", which is refused,
    // while "a..b" is a single component and passes. With no further slash, min turns npos into
    // the length, and the next `begin` lies past the end.
    while (begin <= copy.size()) {
        const std::size_t end = std::min(copy.find('/', begin), copy.size());
        if (copy.compare(begin, end - begin, "..") == 0 && end - begin == 2) return false;
        begin = end + 1;
    }
    return true;
}

bool Bootstrap::isChainDataEntry(const std::string& name) {
    for (const char* folder : kChainFolders) {
        // The slash belongs to the test: "blocks/x" matches, "blocks2/x" and a plain file named
        // "blocks" do not.
        const std::string prefix = std::string(folder) + "/";
        if (name.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

void Bootstrap::removeOldChainData(const std::string& dataDir) {
    for (const char* folder : kChainFolders) {
        const fs::path path = fs::path(dataDir) / folder;
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(path, ec))) continue;
        fs::remove_all(path, ec);
        if (ec) DEBUG_LOG("[Bootstrap] Warning: could not remove %s: %s\n", path.c_str(), ec.message().c_str());
    }
    for (const char* file : kChainFiles) {
        std::error_code ec;
        fs::remove(fs::path(dataDir) / file, ec);
    }
}

// Every name is checked before anything is written, the entries go to a staging folder, and the
// old chain data is swapped for it only once all of them are there: a refused name, a failed
// write or a cancel leaves the node's chain as it was.
bool Bootstrap::extractZip(const std::string& archivePath, const std::string& dataDir) {
    ZipArchive zip(archivePath);
    if (!zip.archive) {
        setState(State::Failed, "Failed to open zip file");
        return false;
    }
    // libzip may answer -1, which would become a huge vector size; it is clamped to 0.
    const zip_int64_t count = std::max<zip_int64_t>(zip_get_num_entries(zip.archive, 0), 0);
    std::vector<std::string> names(static_cast<std::size_t>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // An entry without a readable name keeps an empty string at its index, and the unpacking
        // loop passes over it.
        if (zip_stat_index(zip.archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) {
            continue;
        }
        names[static_cast<std::size_t>(i)] = stat.name;
        // One bad name refuses the whole archive, even if that entry would have been skipped as
        // not being chain data.
        if (!isSafeEntryName(stat.name)) {
            DEBUG_LOG("[Bootstrap] Unsafe archive path rejected: %s\n", stat.name);
            setState(State::Failed, std::string("Refusing to extract unsafe archive entry: ") + stat.name);
            return false;
        }
    }

    const fs::path data(dataDir);
    const fs::path staging = data / "bootstrap_staging";
    std::error_code ec;
    // Clears what an interrupted run may have left, so stale files cannot be swapped in with the
    // new ones.
    fs::remove_all(staging, ec);
    fs::create_directories(staging, ec);
    if (ec) {
        setState(State::Failed, "Cannot create " + staging.string() + ": " + ec.message());
        return false;
    }
    // Uses its own error code: the swap's failure path drops staging before it puts `ec` into the
    // message.
    const auto dropStaging = [&] {
        std::error_code ignored;
        fs::remove_all(staging, ignored);
    };

    for (zip_int64_t i = 0; i < count; ++i) {
        if (cancel_) {
            dropStaging();
            return false;
        }
        const std::string& name = names[static_cast<std::size_t>(i)];
        if (name.empty()) continue;
        // Tested before the chain data check, because a wallet file under "blocks/" would pass
        // that one.
        if (isWalletName(name)) {
            DEBUG_LOG("[Bootstrap] Skipping wallet.dat (protected)\n");
            continue;
        }
        if (!isChainDataEntry(name)) {
            DEBUG_LOG("[Bootstrap] Skipping %s (not chain data)\n", name.c_str());
            continue;
        }
        const fs::path target = staging / name;
        if (isFolderEntry(name)) {
            fs::create_directories(target, ec);
        } else {
            fs::create_directories(target.parent_path(), ec);
            if (!extractEntry(zip.archive, static_cast<zip_uint64_t>(i), target.string())) {
                DEBUG_LOG("[Bootstrap] Failed to extract: %s\n", name.c_str());
                setState(State::Failed, "Failed to extract critical file: " + name);
                dropStaging();
                return false;
            }
        }
        // Skipped entries count in the position too, so entry 50 of 200 shows 25 percent however
        // many were unpacked.
        setState(State::Extracting, "Extracting: " + name, static_cast<double>(i + 1), static_cast<double>(count));
    }

    setState(State::Extracting, "Removing old chain data...");
    // The old folders move aside first, so a failed move of a new one can put them back.
    const fs::path previous = data / "bootstrap_previous";
    fs::remove_all(previous, ec);
    fs::create_directories(previous, ec);
    std::vector<std::string> movedAside;
    std::vector<std::string> movedIn;
    // The flag carries the outcome instead of `ec`, because the existence tests in the loop write
    // to `ec` as well.
    bool swapped = !ec;
    for (const char* folder : kChainFolders) {
        if (!swapped) break;
        // symlink_status does not follow links, so a link at the name, even a dangling one, is
        // itself moved aside.
        if (fs::exists(fs::symlink_status(data / folder, ec))) {
            fs::rename(data / folder, previous / folder, ec);
            if (ec) {
                swapped = false;
                break;
            }
            movedAside.push_back(folder);
        }
        // A folder the archive lacks is simply not moved in; its old copy has been set aside all
        // the same.
        if (fs::exists(fs::symlink_status(staging / folder, ec))) {
            fs::rename(staging / folder, data / folder, ec);
            if (ec) {
                swapped = false;
                break;
            }
            movedIn.push_back(folder);
        }
    }
    if (!swapped) {
        DEBUG_LOG("[Bootstrap] Could not swap in the new chain data: %s\n", ec.message().c_str());
        std::error_code ignored;
        // New folders go first, since a rename cannot replace a folder that has content. If moving
        // in "chainstate" fails, the new "blocks" is deleted, then the old "blocks" and
        // "chainstate" both return.
        for (const auto& folder : movedIn) fs::remove_all(data / folder, ignored);
        for (const auto& folder : movedAside) fs::rename(previous / folder, data / folder, ignored);
        fs::remove_all(previous, ignored);
        dropStaging();
        setState(State::Failed, "Could not install the new chain data: " + ec.message());
        return false;
    }
    // From here the new chain is in place, so trouble with cleaning up is logged at most and does
    // not fail the run.
    fs::remove_all(previous, ec);
    if (ec) DEBUG_LOG("[Bootstrap] Warning: could not remove %s: %s\n", previous.c_str(), ec.message().c_str());
    for (const char* file : kChainFiles) fs::remove(data / file, ec);
    dropStaging();
    // Reached on success alone. The handle is still open, but POSIX lets an open file be unlinked.
    fs::remove(archivePath, ec);
    return true;
}

}  // namespace zentara::services
