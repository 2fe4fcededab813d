#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "util/release_feed.h"

namespace zentara::services {

// The number of each state is what the update dialogs switch on.
enum class UpdaterState : int32_t {
    Idle = 0,
    Checking = 1,
    UpToDate = 2,
    UpdateAvailable = 3,
    NoPlatformBuild = 4,
    LoadingReleases = 5,
    ReleasesReady = 6,
    Downloading = 7,
    Verifying = 8,
    Installing = 9,
    Installed = 10,
    Failed = 11,
};

struct UpdaterStatus {
    UpdaterState state = UpdaterState::Idle;
    double downloadedBytes = 0.0;
    double totalBytes = 0.0;  // 0 until a size is known
    float percent = 0.0f;     // keeps its last value while no size is known
    std::string message;
    std::string error;  // the last failure since the last start
    std::string latestVersion;
    std::string currentVersion;
    bool updateAvailable = false;
};

// Where an updater reads its feed and which key its releases must be signed with.
struct UpdaterSource {
    std::string serverUrl;  // scheme and host of the release server
    // Base64 of the signer's Ed25519 public key; empty refuses every install. Unset: the key this
    // build pins, assembled only when an install checks a signature.
    std::optional<std::string> signingKey;
    // How long a request to the feed may take, answered or not; cancelling ends it sooner.
    long requestTimeoutSeconds = 30;
};

// What sets the miner's and the node's updater apart.
struct UpdaterProfile {
    const char* logTag;
    const char* repository;
    const char* platformTag;
    const char* archiveName;  // the download's temporary name inside the install folder
    int64_t downloadCap;
    int64_t entryCap;
    std::vector<std::string> windowsFiles;
    std::vector<std::string> otherFiles;  // the first of each list is the primary executable
    bool compareExtractedVersions;
    bool nodeChecksumReading;
    bool moveAsideWhenReplaceFails;
    const char* installedRecord;  // written beside the primary executable; null: none
    std::string (*pinnedKey)();
    const char* checkingText;
    const char* availableText;  // + tag + ")."
    const char* upToDateText;   // + tag + ")."
    const char* noBuildText;    // + platform tag + ")."
    const char* installingText;
    const char* unpackFailedText;
    const char* primaryMissingText;
    const char* installedText;  // + tag + ")."
};

// Lists, checks and installs one product's releases on a worker thread of its own; the UI
// thread starts a job and polls getStatus(). A start while a job runs is ignored. Destroying
// the updater cancels the job and waits for it (a second at most while a request is under way).
template <class Release>
class ReleaseUpdater {
public:
    ReleaseUpdater(const UpdaterProfile& profile, UpdaterSource source);
    ~ReleaseUpdater();
    ReleaseUpdater(const ReleaseUpdater&) = delete;
    ReleaseUpdater& operator=(const ReleaseUpdater&) = delete;

    void startListReleases();
    void startCheck(const std::string& installedVersion);
    void startInstall(const std::string& installDir);
    void startInstallRelease(const std::string& installDir, Release release);

    UpdaterStatus getStatus() const;
    std::vector<Release> getReleases() const;
    void cancel() { cancel_ = true; }
    // A job runs; a start now would be ignored.
    bool isBusy() const { return busy_.load(); }

    // The install sequence of one release, on the worker thread; every outcome is a status.
    void installRelease(const std::string& installDir, const Release& release);

protected:
    template <class Reset, class Body>
    void startJob(Reset reset, Body body);
    void setStatus(UpdaterState state, const std::string& message, double total = 0.0);
    std::string httpGet(const std::string& url);
    bool downloadToFile(const std::string& url, const std::string& path);

    void runListReleases();
    void runCheck(const std::string& installedVersion);
    void runInstallLatest(const std::string& installDir);
    // The latest release, or nothing with the status already Failed.
    bool fetchLatest(Release& release);
    // The verification stage: the refusal text, or empty when the archive may be unpacked.
    std::string verifyArchive(const Release& release, const typename decltype(Release::assets)::value_type& archive,
                              const std::string& bytes);
    enum class Unpack { NotAZip, Failed, Done };
    struct Unpacked {
        bool primaryInstalled = false;
        std::string primarySha256;
        int64_t primarySize = 0;
    };
    // Writes every taken entry beside its target first and moves them in only when all were
    // written, so a failure before that leaves every installed file as it was.
    Unpack unpackArchive(const std::string& installDir, const std::string& bytes, Unpacked& unpacked);
    std::vector<std::string> filesFor(const std::string& platformTag) const;

private:
    const UpdaterProfile& profile_;
    const UpdaterSource source_;

    mutable std::mutex mutex_;  // guards status_ and releases_; never held across a transfer
    UpdaterStatus status_;
    std::vector<Release> releases_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> busy_{false};
    std::thread worker_;
};

class XmrigUpdater : public ReleaseUpdater<util::XmrigRelease> {
public:
    XmrigUpdater();
    explicit XmrigUpdater(UpdaterSource source);
    static std::string platformAssetTag();
    static std::vector<std::string> fileNamesFor(const std::string& platformTag);
};

class DaemonUpdater : public ReleaseUpdater<util::DaemonRelease> {
public:
    DaemonUpdater();
    explicit DaemonUpdater(UpdaterSource source);
    static std::string platformAssetTag();
    static std::vector<std::string> fileNamesFor(const std::string& platformTag);
};

// The release server's base address (scheme and host): the built-in one unless a setting
// changed it. Updaters made afterwards read from it.
void setReleaseServerUrl(const std::string& url);
std::string releaseServerUrl();

// The pinned signing keys of this build (empty when the build pinned none), assembled when
// asked for.
std::string pinnedMinerSigningKey();
std::string pinnedNodeSigningKey();

}  // namespace zentara::services
