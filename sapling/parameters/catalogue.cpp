/*
 * Decides which Sapling parameter files are in use: the published set from the first folder that
 * holds it, or else the set that belongs to this build. A search looks at each folder's file sizes
 * first and hashes only when both fit; checkFolder leaves a marker of sizes and write times so
 * that a later check can skip the hashing. Files that were turned down are collected with a reason
 * for each. The answer is settled once under a mutex and kept until it is dropped or the pinned
 * set changes.
 */
#include "sapling/parameters/catalogue.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <system_error>

#include "sapling/parameters/carried_digests.h"
#include "sapling/parameters/mapped_file.h"

namespace sapling::parameters {
namespace {

// The published Sapling parameter files (Zcash's sapling-spend.params and sapling-output.params).
constexpr ParameterSet kPublished{
    {"sapling-spend.params", 47958396, "8e48ffd23abb3a5fd9c5589204f32d9c31285a04b78096ba40a79b75677efc13"},
    {"sapling-output.params", 3592860, "2f0ebbcbb9bb0bcffe95a397e7eba89c29eb4dde6191c339db88570e3f3fb0e4"},
};

constexpr ParameterSet kCarried{
    {"sapling-spend.params", carried_files::kSpendSize, carried_files::kSpendSha256},
    {"sapling-output.params", carried_files::kOutputSize, carried_files::kOutputSha256},
};

// Null means kPublished; otherwise it points to a set owned by whoever made the
// ScopedPublishedSet.
const ParameterSet* pinnedPublished = nullptr;

std::mutex settledMutex;
// Empty means not looked for yet, which differs from a held Selection that found no published set.
std::optional<Selection> settled;  // guarded by settledMutex

void unsettle() {
    std::lock_guard lock(settledMutex);
    settled.reset();
}

std::string sha256Hex(const std::uint8_t* data, std::size_t length) {
    // An empty string stands for "could not hash"; fileMatches treats it as a mismatch.
    if (sodium_init() < 0) return "";
    std::uint8_t digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, data, length);
    char hex[2 * sizeof digest + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

// The marker written whole into a new file beside it (O_EXCL, 0600) and renamed over its name:
// what stands there, a link or a second name of another file, is never opened, only replaced.
void writeMarker(const std::filesystem::path& path, const std::string& text) {
    // In the marker's own folder, so the rename stays within one file system. mkostemp replaces
    // the X's in this string, which then names the file for rename and unlink.
    std::string temporary = path.string() + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return;
    bool written = true;
    for (std::size_t done = 0; written && done < text.size();) {
        // write may take only part of the text, so done advances by what was taken. An interrupted
        // call is repeated; any other error, or a count of zero, ends the loop as a failure.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        written = n > 0;
        if (written) done += static_cast<std::size_t>(n);
    }
    // The call stands left of && so that it runs even after a failed write; the same order below
    // means the descriptor is always closed.
    written = ::fsync(fd) == 0 && written;
    written = ::close(fd) == 0 && written;
    // The name is replaced only by a complete, synced file. Failure is not reported, since a
    // missing marker only costs another hashing.
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) ::unlink(temporary.c_str());
}

// "<size>:<write time in whole seconds>"; empty when the size cannot be read.
std::string stampOf(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return "";
    long long seconds = 0;
    const auto written = std::filesystem::last_write_time(path, ec);
    if (!ec) {
        const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(written.time_since_epoch()).count();
        // Fractions of a second are dropped: 3592860 bytes written 1700000000.9 seconds after the
        // clock's epoch give "3592860:1700000000". An unreadable time counts as 0.
        seconds = static_cast<long long>(nanos / 1000000000);
    }
    return std::to_string(size) + ":" + std::to_string(seconds);
}

// Whether the file is the expected one; `digest` gets what the file hashed to, when it was hashed.
bool fileMatches(const std::filesystem::path& path, const ExpectedFile& expected, std::string& digest) {
    auto mapped = MappedFile::open(path);
    if (!mapped || mapped->bytes().empty()) return false;
    // An expected size of 0 accepts any length. This return and the one above leave digest as it
    // was, so a caller can tell "not hashed" by an empty string.
    if (expected.size != 0 && mapped->bytes().size() != expected.size) return false;
    digest = sha256Hex(mapped->bytes().data(), mapped->bytes().size());
    return !digest.empty() && digest == expected.sha256;
}

// What a look into a folder found: the published set, or the files it passed over (none when
// the folder holds neither file).
struct FolderLook {
    bool holdsSet = false;
    std::vector<PassedOver> passedOver;
};

// Why a file of the published size is not the published one, from its digest.
std::string digestReason(const std::filesystem::path& path, const std::string& sha256) {
    // The digest is empty when the file could not be mapped, had become empty, or no longer had
    // the expected size.
    if (sha256.empty()) return "cannot be read whole";
    for (const ParameterFile& f : carried().files()) {
        if (path.filename() == f.name && sha256 == f.sha256) return "this build's own file, not the published one";
    }
    return "its SHA-256 " + sha256 + " is not the published file's";
}

// Works from cheap to costly: existence, type and size of each file, then checkFolder, and only
// after a failed check a verdict for each file.
FolderLook lookInto(const std::filesystem::path& folder, const ParameterSet& set) {
    namespace fs = std::filesystem;
    FolderLook look;
    auto& out = look.passedOver;
    const auto files = set.files();
    std::vector<std::string_view> absent;
    std::vector<fs::path> present;
    std::vector<fs::path> refused;
    std::vector<fs::path> sized;  // of the published size, not yet hashed
    for (const ParameterFile& f : files) {
        const fs::path path = folder / std::string(f.name);
        std::error_code ec;
        // status follows links, so a link to a regular file is accepted. A path that cannot be
        // examined counts as absent, like one that does not exist.
        const auto status = fs::status(path, ec);
        if (ec || !fs::exists(status)) {
            absent.push_back(f.name);
            continue;
        }
        present.push_back(path);
        if (!fs::is_regular_file(status)) {
            out.push_back({path, "not a file"});
            refused.push_back(path);
            continue;
        }
        const auto size = fs::file_size(path, ec);
        if (ec) {
            out.push_back({path, "its size cannot be read (" + ec.message() + ")"});
            refused.push_back(path);
        } else if (size != f.size) {
            out.push_back({path, std::to_string(size) + " bytes, not the published file's " + std::to_string(f.size)});
            refused.push_back(path);
        } else {
            sized.push_back(path);
        }
    }
    // A folder with neither file is not worth a report, so it adds nothing to the passed-over
    // list.
    if (present.empty()) return look;
    for (const auto name : absent) {
        // Reported against the file that is there: with only the spend file present, its entry
        // says it was found without sapling-output.params.
        out.push_back({present.front(), "found without " + std::string(name) + " beside it"});
    }
    // Only a folder with both files of the published sizes is worth hashing; a file of the
    // published size beside one that is not is named unhashed.
    if (!out.empty()) {
        // With nothing refused, the only complaint is an absent file, and the entry above already
        // names the one that is present.
        if (!refused.empty()) {
            for (const auto& path : sized) {
                out.push_back({path, "not checked: " + refused.front().filename().string() +
                                         " beside it is not the published file"});
            }
        }
        return look;
    }
    const FolderCheck check = checkFolder(folder, expectedFiles(set));
    if (check.ok()) {
        look.holdsSet = true;
        return look;
    }
    // Both files existed a moment ago, so one was removed between the look above and this check.
    if (check.outcome == FolderCheck::Outcome::Missing) {
        out.push_back({check.path, "gone while it was looked at"});
        return look;
    }
    // The check stops at the first file that fails: the others are named too, each for itself.
    std::vector<std::pair<fs::path, std::string>> verdicts;  // empty reason: the published file
    // Turns true at the file the check failed on. Files before it had already passed; those after
    // it were never hashed. If the spend file fails, the output file is hashed below; if the
    // output file fails, the spend file is known to be good.
    bool after = false;
    for (const ParameterFile& f : files) {
        const fs::path path = folder / std::string(f.name);
        if (path == check.path) {
            verdicts.emplace_back(path, digestReason(path, check.sha256));
            after = true;
        } else if (!after) {
            verdicts.emplace_back(path, "");
        } else {
            std::string digest;
            const bool matches = fileMatches(path, {std::string(f.name), std::string(f.sha256), f.size}, digest);
            verdicts.emplace_back(path, matches ? "" : digestReason(path, digest));
        }
    }
    for (const auto& [path, why] : verdicts) {
        if (!why.empty()) {
            out.push_back({path, why});
        } else {
            out.push_back({path, "the published file, but " + check.path.filename().string() + " beside it is not"});
        }
    }
    return look;
}

}  // namespace

const ParameterSet& published() { return pinnedPublished ? *pinnedPublished : kPublished; }
const ParameterSet& carried() { return kCarried; }

// Keeps the address of set, which must outlive this object. Nested scopes have to end in reverse
// order, because each restores the pointer it found.
ScopedPublishedSet::ScopedPublishedSet(const ParameterSet& set) : previous_(pinnedPublished) {
    pinnedPublished = &set;
    // Without this, inUse() would go on returning a choice made against the previous set. It also
    // undoes an earlier dropPublished().
    unsettle();
}
ScopedPublishedSet::~ScopedPublishedSet() {
    pinnedPublished = previous_;
    unsettle();
}

std::vector<ExpectedFile> expectedFiles(const ParameterSet& set) {
    std::vector<ExpectedFile> out;
    for (const ParameterFile& f : set.files()) out.push_back({std::string(f.name), std::string(f.sha256), f.size});
    return out;
}

FolderCheck checkFolder(const std::filesystem::path& folder, const std::vector<ExpectedFile>& files) {
    FolderCheck result;
    if (folder.empty()) {
        result.outcome = FolderCheck::Outcome::EmptyFolder;
        return result;
    }
    if (files.empty()) return result;

    // All files are looked for before any is hashed, so a missing second file is noticed without
    // reading the first.
    std::vector<std::filesystem::path> paths;
    for (const ExpectedFile& f : files) {
        std::error_code ec;
        paths.push_back(folder / f.name);
        if (!std::filesystem::exists(paths.back(), ec)) {
            result.outcome = FolderCheck::Outcome::Missing;
            result.path = paths.back();
            return result;
        }
    }

    // Taken before the hashing: a file rewritten meanwhile with another size or second will not
    // match the marker written below, and is hashed again next time.
    std::vector<std::string> stamps;
    bool allStamped = true;
    for (const auto& path : paths) {
        stamps.push_back(stampOf(path));
        if (stamps.back().empty()) allStamped = false;
    }
    const std::filesystem::path markerPath = folder / kMarkerName;
    if (allStamped) {
        std::ifstream marker(markerPath);
        if (marker) {
            std::vector<std::string> lines;
            std::string line;
            while (std::getline(marker, line)) lines.push_back(line);
            // Lines are compared in the order of files and must agree in number, so a reordered
            // list or an extra line leads to hashing.
            if (lines == stamps) {
                result.outcome = FolderCheck::Outcome::Verified;
                return result;
            }
        }
    }

    result.hashed = true;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        std::string digest;
        if (!fileMatches(paths[i], files[i], digest)) {
            result.outcome = FolderCheck::Outcome::Failed;
            result.path = paths[i];
            // Stays empty when the file was refused before hashing; digestReason relies on that.
            result.sha256 = std::move(digest);
            return result;
        }
    }
    std::string marker;
    // A file without a stamp leaves a blank line, which never matches later, since the marker is
    // consulted only when every stamp is non-empty.
    for (const auto& stamp : stamps) marker += stamp + "\n";
    writeMarker(markerPath, marker);
    result.outcome = FolderCheck::Outcome::Verified;
    return result;
}

std::vector<std::filesystem::path> publishedFolders() {
    std::vector<std::filesystem::path> out;
    const char* home = std::getenv("HOME");
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A variable set to an empty string counts as unset. With only HOME=/home/u, the result is
    // /home/u/.local/share/ZcashParams, then /home/u/.zcash-params.
    if (xdg && *xdg) {
        out.push_back(std::filesystem::path(xdg) / "ZcashParams");
    } else if (home && *home) {
        out.push_back(std::filesystem::path(home) / ".local/share/ZcashParams");
    }
    if (home && *home) out.push_back(std::filesystem::path(home) / ".zcash-params");
    return out;
}

Selection select(const std::vector<std::filesystem::path>& folders) {
    Selection selection;
    for (const auto& folder : folders) {
        FolderLook look = lookInto(folder, published());
        if (look.holdsSet) {
            selection.isPublished = true;
            selection.folder = folder;
            // The first folder with the set wins and later ones are not looked at; what earlier
            // folders were turned down for stays in the result.
            return selection;
        }
        for (auto& file : look.passedOver) selection.passedOver.push_back(std::move(file));
    }
    return selection;
}

Selection inUse() {
    std::lock_guard lock(settledMutex);
    // Done while holding the lock, so threads that ask at the same time wait for one search
    // instead of each hashing the files. Nothing called from select() may take settledMutex.
    // Callers get a copy.
    if (!settled) settled = select();
    return *settled;
}

void dropPublished() {
    std::lock_guard lock(settledMutex);
    // Stores a default Selection rather than clearing the value: clearing would make the next
    // inUse() search again and find the same folder.
    settled = Selection{};
}

std::string_view describe(const Selection& selection) {
    return selection.isPublished
               ? "published Sapling parameters"
               : "this build's own Sapling parameters (proofs valid only against this build's keys)";
}

}  // namespace sapling::parameters
