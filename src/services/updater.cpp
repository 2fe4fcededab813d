#include "services/updater.h"

#include <mutex>
#include <utility>

#include "util/http_fetch.h"
#include "util/service_defaults.h"

namespace zentara::services {

namespace {

constexpr int64_t kMiB = 1024 * 1024;

std::mutex serverMutex;
std::string serverUrl{util::defaults::kReleaseServerUrl};  // guarded by serverMutex

// Kept as two halves and joined only when an install reaches the signature step.
std::string assembleKey(const char* head, const char* tail) {
    std::string key(head);
    key += tail;
    return key;
}

const UpdaterProfile& minerProfile() {
    static const UpdaterProfile profile{
        "[xmrig-updater]", "Zentara/znt-xmrig", "linux-x64", ".znt-xmrig-download.zip", 64 * kMiB, 64 * kMiB,
        {"xmrig.exe", "WinRing0x64.sys"}, {"xmrig"},
        false, false, false, util::kInstalledMinerRecord, pinnedMinerSigningKey,
        "Checking for the latest miner…", "A new miner is available (", "The miner is up to date (",
        "No miner build is available for this platform (", "Installing miner…",
        "Could not verify/install the miner binary.", "Miner binary not found in the archive.", "Miner installed ("};
    return profile;
}

const UpdaterProfile& nodeProfile() {
    static const UpdaterProfile profile{
        "[daemon-updater]", "Zentara/zentara", "linux-amd64", ".zentara-daemon-download.zip", 256 * kMiB, 128 * kMiB,
        {"zentarad.exe", "zentara-cli.exe", "zentara-tx.exe"}, {"zentarad", "zentara-cli", "zentara-tx"},
        true, true, true, nullptr, pinnedNodeSigningKey,
        "Checking for the latest node…", "A new node version is available (", "The node is up to date (",
        "No node build is available for this platform (", "Installing node…",
        "Could not verify/install the node binaries.", "Daemon binary not found in the archive.", "Node installed ("};
    return profile;
}

// A new list or install job keeps the versions that an earlier check found.
void resetProgress(UpdaterStatus& status, UpdaterState state, const char* message) {
    status.state = state;
    status.message = message;
    status.error.clear();
    status.percent = 0.0f;
    status.downloadedBytes = 0.0;
    status.totalBytes = 0.0;
}

std::vector<std::string> filesForTag(const UpdaterProfile& profile, const std::string& platformTag) {
    return platformTag.rfind("win", 0) == 0 ? profile.windowsFiles : profile.otherFiles;
}

}  // namespace

std::string pinnedMinerSigningKey() { return assembleKey(ZENTARA_MINER_KEY_HEAD, ZENTARA_MINER_KEY_TAIL); }
std::string pinnedNodeSigningKey() { return assembleKey(ZENTARA_NODE_KEY_HEAD, ZENTARA_NODE_KEY_TAIL); }

void setReleaseServerUrl(const std::string& url) {
    std::lock_guard lock(serverMutex);
    serverUrl = url.empty() ? std::string(util::defaults::kReleaseServerUrl) : url;
}

std::string releaseServerUrl() {
    std::lock_guard lock(serverMutex);
    return serverUrl;
}

template <class Release>
ReleaseUpdater<Release>::ReleaseUpdater(const UpdaterProfile& profile, UpdaterSource source)
    : profile_(profile), source_(std::move(source)) {}

template <class Release>
ReleaseUpdater<Release>::~ReleaseUpdater() {
    cancel_ = true;
    if (worker_.joinable()) worker_.join();
}

template <class Release>
template <class Reset, class Body>
void ReleaseUpdater<Release>::startJob(Reset reset, Body body) {
    if (busy_.exchange(true)) return;
    cancel_ = false;
    if (worker_.joinable()) worker_.join();  // its job has ended: it cleared busy_
    {
        std::lock_guard lock(mutex_);
        reset(status_);
    }
    try {
        worker_ = std::thread([this, body = std::move(body)]() mutable {
            body();
            busy_ = false;
        });
    } catch (...) {
        busy_ = false;  // a later start may try again
        throw;
    }
}

template <class Release>
void ReleaseUpdater<Release>::startListReleases() {
    startJob([](UpdaterStatus& status) { resetProgress(status, UpdaterState::LoadingReleases, "Loading releases…"); },
             [this] { runListReleases(); });
}

template <class Release>
void ReleaseUpdater<Release>::startCheck(const std::string& installedVersion) {
    startJob(
        [this, &installedVersion](UpdaterStatus& status) {
            status = UpdaterStatus{};
            status.currentVersion = installedVersion;
            status.state = UpdaterState::Checking;
            status.message = profile_.checkingText;
        },
        [this, installedVersion] { runCheck(installedVersion); });
}

template <class Release>
void ReleaseUpdater<Release>::startInstall(const std::string& installDir) {
    startJob([](UpdaterStatus& status) { resetProgress(status, UpdaterState::Downloading, "Preparing…"); },
             [this, installDir] { runInstallLatest(installDir); });
}

template <class Release>
void ReleaseUpdater<Release>::startInstallRelease(const std::string& installDir, Release release) {
    startJob([](UpdaterStatus& status) { resetProgress(status, UpdaterState::Downloading, "Preparing…"); },
             [this, installDir, release = std::move(release)] { installRelease(installDir, release); });
}

template <class Release>
UpdaterStatus ReleaseUpdater<Release>::getStatus() const {
    std::lock_guard lock(mutex_);
    return status_;
}

template <class Release>
std::vector<Release> ReleaseUpdater<Release>::getReleases() const {
    std::lock_guard lock(mutex_);
    return releases_;
}

template <class Release>
void ReleaseUpdater<Release>::setStatus(UpdaterState state, const std::string& message, double total) {
    std::lock_guard lock(mutex_);
    status_.state = state;
    status_.message = message;
    if (total > 0.0) {
        status_.totalBytes = total;
        status_.percent = static_cast<float>(100.0 * status_.downloadedBytes / total);
    } else if (status_.totalBytes > 0.0) {
        status_.percent = static_cast<float>(100.0 * status_.downloadedBytes / status_.totalBytes);
    }
    if (state == UpdaterState::Failed) status_.error = message;
}

template <class Release>
std::string ReleaseUpdater<Release>::httpGet(const std::string& url) {
    // Cancelling (a closing dialog, the destructor) ends a request within a second.
    return util::httpGetString(url, profile_.logTag, &cancel_, source_.requestTimeoutSeconds);
}

template <class Release>
bool ReleaseUpdater<Release>::downloadToFile(const std::string& url, const std::string& path) {
    const util::DownloadProgress progress = [this](double downloaded, double total) {
        {
            std::lock_guard lock(mutex_);
            status_.downloadedBytes = downloaded;
            if (total > 0.0) {
                status_.totalBytes = total;
                status_.percent = static_cast<float>(100.0 * downloaded / total);
            } else if (status_.totalBytes > 0.0) {
                status_.percent = static_cast<float>(100.0 * downloaded / status_.totalBytes);
            }
        }
        return !cancel_.load();
    };
    return util::httpDownloadToFile(url, path, profile_.logTag, profile_.downloadCap, progress);
}

template <class Release>
std::vector<std::string> ReleaseUpdater<Release>::filesFor(const std::string& platformTag) const {
    return filesForTag(profile_, platformTag);
}

template <class Release>
void ReleaseUpdater<Release>::runListReleases() {
    const std::string reply = httpGet(source_.serverUrl + util::feedPathsFor(profile_.repository).list);
    if (reply.empty()) {
        setStatus(UpdaterState::Failed, "Could not reach the update server.");
        return;
    }
    std::vector<Release> releases = util::parseReleaseList<Release>(reply);
    const bool none = releases.empty();
    {
        std::lock_guard lock(mutex_);
        releases_ = std::move(releases);
    }
    if (none) {
        setStatus(UpdaterState::Failed, "No releases found.");
    } else {
        setStatus(UpdaterState::ReleasesReady, "Select a version to install.");
    }
}

template <class Release>
bool ReleaseUpdater<Release>::fetchLatest(Release& release) {
    const std::string reply = httpGet(source_.serverUrl + util::feedPathsFor(profile_.repository).latest);
    if (reply.empty()) {
        setStatus(UpdaterState::Failed, "Could not reach the update server.");
        return false;
    }
    release = util::parseRelease<Release>(reply);
    if (!release.valid) {
        setStatus(UpdaterState::Failed, release.error.empty() ? "Invalid release data." : release.error);
        return false;
    }
    return true;
}

template <class Release>
void ReleaseUpdater<Release>::runCheck(const std::string& installedVersion) {
    Release release;
    if (!fetchLatest(release)) return;
    const std::string platform = profile_.platformTag;
    const bool hasBuild = release.findAssetFor(platform) >= 0;
    {
        std::lock_guard lock(mutex_);
        status_.latestVersion = release.tag;
        status_.currentVersion = installedVersion;
    }
    if (!hasBuild) {
        setStatus(UpdaterState::NoPlatformBuild,
                  profile_.noBuildText + (platform.empty() ? std::string("unknown") : platform) + ").");
        return;
    }
    // Any difference counts, an older release too: versions are compared as texts only.
    bool differs;
    if (profile_.compareExtractedVersions) {
        const std::string installed = util::extractVersion(installedVersion);
        differs = installed.empty() || installed != util::extractVersion(release.tag);
    } else {
        differs = installedVersion.empty() || installedVersion != release.tag;
    }
    {
        std::lock_guard lock(mutex_);
        status_.updateAvailable = differs;
    }
    setStatus(differs ? UpdaterState::UpdateAvailable : UpdaterState::UpToDate,
              (differs ? profile_.availableText : profile_.upToDateText) + release.tag + ").");
}

template <class Release>
void ReleaseUpdater<Release>::runInstallLatest(const std::string& installDir) {
    setStatus(UpdaterState::Checking, profile_.checkingText);
    Release release;
    if (!fetchLatest(release)) return;
    installRelease(installDir, release);
}

XmrigUpdater::XmrigUpdater() : XmrigUpdater(UpdaterSource{releaseServerUrl(), std::nullopt}) {}
XmrigUpdater::XmrigUpdater(UpdaterSource source) : ReleaseUpdater(minerProfile(), std::move(source)) {}
std::string XmrigUpdater::platformAssetTag() { return minerProfile().platformTag; }
std::vector<std::string> XmrigUpdater::fileNamesFor(const std::string& platformTag) {
    return filesForTag(minerProfile(), platformTag);
}

DaemonUpdater::DaemonUpdater() : DaemonUpdater(UpdaterSource{releaseServerUrl(), std::nullopt}) {}
DaemonUpdater::DaemonUpdater(UpdaterSource source) : ReleaseUpdater(nodeProfile(), std::move(source)) {}
std::string DaemonUpdater::platformAssetTag() { return nodeProfile().platformTag; }
std::vector<std::string> DaemonUpdater::fileNamesFor(const std::string& platformTag) {
    return filesForTag(nodeProfile(), platformTag);
}

template class ReleaseUpdater<util::XmrigRelease>;
template class ReleaseUpdater<util::DaemonRelease>;

}  // namespace zentara::services
