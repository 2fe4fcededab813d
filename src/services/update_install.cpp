// The install sequence of an updater: download, verify, unpack and put the executables in place.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include <nlohmann/json.hpp>
#include <zip.h>

#include "platform/files.h"
#include "services/updater.h"
#include "util/ascii.h"
#include "util/file_ops.h"
#include "util/release_verify.h"

namespace zentara::services {

namespace {

namespace fs = std::filesystem;

bool readWholeFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// An executable only its owner may touch, forced to disk before it is renamed into place.
bool writeExecutable(const std::string& path, const std::string& bytes) {
    std::error_code ec;
    const int fd = platform::createFreshFile(path, 0700, ec);
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, 0700) == 0;
    for (size_t done = 0; ok && done < bytes.size();) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) ok = false;
        else done += static_cast<size_t>(wrote);
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    return ok;
}

void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string baseNameOf(const std::string& stored) {
    const size_t slash = stored.find_last_of("/\\");
    return slash == std::string::npos ? stored : stored.substr(slash + 1);
}

// An open archive over bytes held elsewhere; discarded (never written) when it goes.
class ZipReader {
public:
    explicit ZipReader(const std::string& bytes) {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        if (source) {
            archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
            if (!archive_) zip_source_free(source);
        }
        zip_error_fini(&error);
    }
    ~ZipReader() {
        if (archive_) zip_discard(archive_);
    }
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    zip_t* get() const { return archive_; }

    bool extract(zip_uint64_t index, zip_uint64_t size, std::string& out) const {
        zip_file_t* file = zip_fopen_index(archive_, index, 0);
        if (!file) return false;
        out.assign(size, '\0');
        const zip_int64_t read = size ? zip_fread(file, out.data(), size) : 0;
        char extra;
        const bool more = zip_fread(file, &extra, 1) != 0;
        zip_fclose(file);
        return read >= 0 && static_cast<zip_uint64_t>(read) == size && !more;
    }

private:
    zip_t* archive_ = nullptr;
};

}  // namespace

template <class Release>
std::string ReleaseUpdater<Release>::verifyArchive(const Release& release,
                                                    const typename decltype(Release::assets)::value_type& archive,
                                                    const std::string& bytes) {
    const util::ChecksumMap checksums =
        profile_.nodeChecksumReading ? util::parseArchiveChecksumList(release.body) : util::parseChecksumList(release.body);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const std::string digest = util::sha256Hex(data, bytes.size());
    const auto published = checksums.find(profile_.nodeChecksumReading ? util::asciiLowerCopy(archive.name) : archive.name);
    if (published == checksums.end()) return "No published checksum for " + archive.name + " — refusing to install.";
    if (published->second != digest) return "Archive checksum mismatch — refusing to install (possible tampering).";
    const std::string key = source_.signingKey ? *source_.signingKey : profile_.pinnedKey();
    if (key.empty()) return "No signing key is pinned in this build — refusing to install.";
    const int signatureIndex = release.findSignatureAsset(archive);
    if (signatureIndex < 0) return "No signature published for this release — refusing to install.";
    setStatus(UpdaterState::Verifying, "Verifying signature…");
    const std::string signature = httpGet(release.assets[static_cast<size_t>(signatureIndex)].downloadUrl);
    if (signature.empty() || !util::verifyDetachedSignature(data, bytes.size(), signature, key)) {
        return "Signature verification failed — refusing to install.";
    }
    return {};
}

template <class Release>
typename ReleaseUpdater<Release>::Unpack ReleaseUpdater<Release>::unpackArchive(const std::string& installDir,
                                                                                const std::string& bytes,
                                                                                Unpacked& unpacked) {
    const ZipReader zip(bytes);
    if (!zip.get()) return Unpack::NotAZip;
    const std::vector<std::string> files = filesFor(profile_.platformTag);
    const std::string& primary = files.front();

    std::map<std::string, std::string> staged;  // target -> its written ".tmp"
    const auto discardStaged = [&staged] {
        for (const auto& [target, temporary] : staged) util::deleteFile(temporary);
        return Unpack::Failed;
    };
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        if (cancel_) return discardStaged();
        zip_stat_t stat;
        zip_stat_init(&stat);
        const bool named = zip_stat_index(zip.get(), static_cast<zip_uint64_t>(index), 0, &stat) == 0 &&
                           (stat.valid & ZIP_STAT_NAME);
        if (!named) continue;
        const std::string stored = stat.name;
        if (stored.empty() || stored.back() == '/' || stored.back() == '\\') continue;  // a folder
        // Only the base name reaches the file system: no stored path can climb out.
        const std::string base = baseNameOf(stored);
        if (std::find(files.begin(), files.end(), base) == files.end()) continue;
        if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > static_cast<zip_uint64_t>(profile_.entryCap)) {
            return discardStaged();
        }
        std::string content;
        if (!zip.extract(static_cast<zip_uint64_t>(index), stat.size, content)) return discardStaged();
        const std::string target = (fs::path(installDir) / base).string();
        const std::string temporary = target + ".tmp";
        if (profile_.moveAsideWhenReplaceFails) util::deleteFile(target + ".old");  // the last install's
        staged[target] = temporary;
        if (!writeExecutable(temporary, content)) return discardStaged();
        if (base == primary) {
            unpacked.primarySha256 = util::sha256Hex(reinterpret_cast<const uint8_t*>(content.data()), content.size());
            unpacked.primarySize = static_cast<int64_t>(content.size());
        }
    }

    for (const auto& [target, temporary] : staged) {
        // A rename over the target is atomic: the old file stays until the new one is whole.
        bool moved = ::rename(temporary.c_str(), target.c_str()) == 0;
        if (!moved && profile_.moveAsideWhenReplaceFails) {
            ::rename(target.c_str(), (target + ".old").c_str());
            moved = ::rename(temporary.c_str(), target.c_str()) == 0;
        }
        if (!moved) return discardStaged();
        if (baseNameOf(target) == primary) unpacked.primaryInstalled = true;
    }
    syncFolder(installDir);
    return Unpack::Done;
}

template <class Release>
void ReleaseUpdater<Release>::installRelease(const std::string& installDir, const Release& release) {
    const std::string platform = profile_.platformTag;
    const int archiveIndex = release.findAssetFor(platform);
    if (archiveIndex < 0) {
        setStatus(UpdaterState::NoPlatformBuild,
                  profile_.noBuildText + (platform.empty() ? std::string("unknown") : platform) + ").");
        return;
    }
    const auto& archive = release.assets[static_cast<size_t>(archiveIndex)];
    {
        std::lock_guard lock(mutex_);
        status_.latestVersion = release.tag;
    }
    if (cancel_) return setStatus(UpdaterState::Failed, "Cancelled.");

    std::error_code ignored;
    fs::create_directories(installDir, ignored);
    const std::string download = (fs::path(installDir) / profile_.archiveName).string();
    setStatus(UpdaterState::Downloading, "Downloading " + archive.name + "…",
              archive.size > 0 ? static_cast<double>(archive.size) : 0.0);
    if (!downloadToFile(archive.downloadUrl, download)) return setStatus(UpdaterState::Failed, "Download failed.");
    const auto fail = [&](const std::string& text) {
        util::deleteFile(download);
        setStatus(UpdaterState::Failed, text);
    };
    if (cancel_) return fail("Cancelled.");

    setStatus(UpdaterState::Verifying, "Verifying download…");
    std::string bytes;
    if (!readWholeFile(download, bytes)) return fail("Could not read the downloaded archive.");
    if (const std::string refusal = verifyArchive(release, archive, bytes); !refusal.empty()) return fail(refusal);

    setStatus(UpdaterState::Installing, profile_.installingText);
    Unpacked unpacked;
    const Unpack result = unpackArchive(installDir, bytes, unpacked);
    util::deleteFile(download);
    if (result == Unpack::NotAZip) return setStatus(UpdaterState::Failed, "Could not open the downloaded archive.");
    if (result == Unpack::Failed) return setStatus(UpdaterState::Failed, profile_.unpackFailedText);
    if (!unpacked.primaryInstalled) return setStatus(UpdaterState::Failed, profile_.primaryMissingText);
    if (profile_.installedRecord) {
        const nlohmann::json record = {
            {"tag", release.tag}, {"size", unpacked.primarySize}, {"sha256", unpacked.primarySha256}};
        util::writeFileAtomic((fs::path(installDir) / profile_.installedRecord).string(), record.dump());
    }
    setStatus(UpdaterState::Installed, profile_.installedText + release.tag + ").");
}

template void ReleaseUpdater<util::XmrigRelease>::installRelease(const std::string&, const util::XmrigRelease&);
template void ReleaseUpdater<util::DaemonRelease>::installRelease(const std::string&, const util::DaemonRelease&);
// The fuzz target of archive unpacking calls the step on its own.
template ReleaseUpdater<util::XmrigRelease>::Unpack ReleaseUpdater<util::XmrigRelease>::unpackArchive(
    const std::string&, const std::string&, ReleaseUpdater<util::XmrigRelease>::Unpacked&);
template ReleaseUpdater<util::DaemonRelease>::Unpack ReleaseUpdater<util::DaemonRelease>::unpackArchive(
    const std::string&, const std::string&, ReleaseUpdater<util::DaemonRelease>::Unpacked&);

}  // namespace zentara::services
