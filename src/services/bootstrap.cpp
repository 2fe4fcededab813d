/*
 * Runs a bootstrap from first byte to finished install on a worker thread, while another thread
 * starts, cancels and polls it. The worker goes through fixed stages: download (or resume) the
 * archive, verify it, wait for the node to stop, then unpack. Progress passes between the threads
 * as one record under a mutex, and cancellation as an atomic flag that the stages and the curl
 * callback look at. Stages report by setting a state and returning false, so an early return in
 * the worker is how a run ends. A partial archive left on disk is what lets a later run resume.
 */
#include "services/bootstrap.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "platform/files.h"
#include "util/curl_easy.h"
#include "util/http_fetch.h"
#include "util/logger.h"

namespace zentara::services {

namespace fs = std::filesystem;

namespace {

// The probe is asked about once a second, so this is also the number of one-second sleeps before
// the run gives up on the node.
constexpr int kNodeWaitSeconds = 60;

// Gives no value for a missing path and for anything but a regular file, so a folder at the
// archive's name never counts as a partial download.
std::optional<int64_t> sizeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<int64_t>(st.st_size);
}

void removeFile(const std::string& path) {
    // With an error_code the call does not throw, and a file already gone is no error; a failed
    // removal passes silently.
    std::error_code ec;
    fs::remove(path, ec);
}

}  // namespace

// Tries to reopen the file for resuming and falls back to a new one when that fails. The returned
// stream owns the descriptor, so the caller's fclose releases both; on null nothing is left open.
std::FILE* Bootstrap::openOwnForWriting(const std::string& path, int64_t& keep) {
    std::error_code ec;
    std::string keptAs;
    int fd = -1;
    if (keep > 0) {
        // A download resumed is written on where it stands, in the program's own file only.
        fd = platform::openOwnFile(path, O_WRONLY, ec, &keptAs);
        struct stat st {};
        // The size was measured before the file was opened. If it no longer equals `keep`,
        // appending would leave a gap or overwrite bytes, so the descriptor is dropped and the
        // file begun anew.
        if (fd >= 0 && (::fstat(fd, &st) != 0 || st.st_size != keep)) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        // Begun anew, it is a new file: what stands at the name is never opened nor emptied.
        keep = 0;
        std::string folderKept;
        if (platform::moveFolderAside(path, ec, &folderKept)) {
            fd = platform::createFreshFile(path, platform::kPrivateFileMode, ec);
        }
        if (!folderKept.empty()) keptAs = folderKept;
    }
    if (!keptAs.empty()) DEBUG_LOG("[Bootstrap] Moved the folder at %s aside to %s\n", path.c_str(), keptAs.c_str());
    if (fd < 0) {
        DEBUG_LOG("[Bootstrap] Could not open %s: %s\n", path.c_str(), ec.message().c_str());
        return nullptr;
    }
    if (::lseek(fd, keep, SEEK_SET) != keep) {
        ::close(fd);
        return nullptr;
    }
    // Unlike fopen, fdopen with "w" does not truncate, so the bytes before the resume position
    // survive.
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) ::close(fd);
    return file;
}

// An empty function is accepted: waitForNodeToStop tests it before each call and then takes the
// node as stopped.
Bootstrap::Bootstrap(NodeRunningProbe nodeRunning) : node_running_(std::move(nodeRunning)) {}

Bootstrap::~Bootstrap() {
    // The flag must be set before the join, or destruction would wait for the whole download. The
    // joinable test covers an object that was never started, where join would throw.
    cancel_ = true;
    if (worker_.joinable()) worker_.join();
}

std::string Bootstrap::archiveUrl(const std::string& host) { return "https://" + host + "/ZENTARA.zip"; }

void Bootstrap::start(const std::string& dataDir, const std::string& url) {
    if (running_) return;
    // A thread that has finished stays joinable until joined, and assigning a new one over it
    // would end the program.
    if (worker_.joinable()) worker_.join();
    // Both flags are set before the thread exists: the worker must not see an old cancel, and a
    // second start must find the run in progress.
    cancel_ = false;
    running_ = true;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        // A run that cannot begin ends at once, so a dialog waiting for the end is not left hanging.
        setState(State::Failed, "Cannot create the data folder " + dataDir + ": " + ec.message());
        running_ = false;
        return;
    }
    // std::thread copies both strings, so the caller's arguments need not outlive this call.
    worker_ = std::thread(&Bootstrap::runWorker, this, dataDir, url);
}

BootstrapProgress Bootstrap::getProgress() const {
    std::lock_guard lock(mutex_);
    return progress_;
}

bool Bootstrap::isFinished() const {
    std::lock_guard lock(mutex_);
    return progress_.state == static_cast<int32_t>(State::Done) || progress_.state == static_cast<int32_t>(State::Failed);
}

// Replaces the whole visible progress in one locked step; left-out numbers reset the bar to 0.
// Entry 3 of 12 gives 25 percent, and a total of 0 gives 0 without dividing. The mutex is not
// recursive, so callers must not hold it.
void Bootstrap::setState(State state, const std::string& text, double current, double total) {
    std::lock_guard lock(mutex_);
    progress_.state = static_cast<int32_t>(state);
    progress_.status = text;
    progress_.current = current;
    progress_.total = total;
    progress_.percent = total > 0 ? static_cast<float>(current * 100.0 / total) : 0.0f;
    if (state == State::Failed) progress_.error = text;
}

std::string Bootstrap::formatBytes(double bytes) {
    char text[64];
    if (bytes < 1024) {
        std::snprintf(text, sizeof text, "%.0f %s", bytes, "B");
        return text;
    }
    static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB"};
    int unit = -1;
    // The first pass always divides, so `unit` is at least 0 when it indexes the table. 1048576
    // becomes 1024 at KB, then 1 at MB, printed "1.00 MB". The limit of 3 keeps larger values in
    // TB, as in "2048.00 TB".
    while (unit < 3 && (unit < 0 || bytes >= 1024)) {
        bytes /= 1024;
        ++unit;
    }
    std::snprintf(text, sizeof text, "%.2f %s", bytes, kUnits[unit]);
    return text;
}

bool Bootstrap::waitForNodeToStop() {
    // The probe comes before the sleep, so a stopped node costs no delay. Sleeping one second at a
    // time lets a cancel be noticed soon.
    for (int waited = 0; waited < kNodeWaitSeconds && !cancel_ && node_running_ && node_running_();) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        ++waited;
        if (waited % 5 == 0) DEBUG_LOG("[Bootstrap] Still waiting for daemon to stop... (%ds)\n", waited);
    }
    // The loop ends for several reasons, told apart here. Cancel comes first, so a cancelled run
    // is not reported as a node still running.
    if (cancel_) {
        setState(State::Failed, "Cancelled while waiting for daemon");
        return false;
    }
    // Asking once more lets a node that stopped during the last sleep still pass.
    if (node_running_ && node_running_()) {
        setState(State::Failed, "Daemon is still running \xE2\x80\x94 stop it before using bootstrap");
        return false;
    }
    return true;
}

void Bootstrap::runWorker(std::string dataDir, std::string url) {
    const std::string archive = dataDir + "/bootstrap_tmp.zip";
    // The stages sit in a lambda so that each early return still reaches the line that clears
    // `running_`; without that, start() would ignore further calls.
    [&] {
        if (const auto size = sizeOf(archive); size && *size > 0) {
            DEBUG_LOG("[Bootstrap] Found partial download: %s (%s)\n", archive.c_str(),
                      formatBytes(static_cast<double>(*size)).c_str());
            setState(State::Downloading,
                     "Resuming download (" + formatBytes(static_cast<double>(*size)) + " already on disk)...");
        } else {
            setState(State::Downloading, std::string("Connecting to ") + kMainHost + "...");
        }

        if (!downloadFile(url, archive)) {
            setState(State::Failed, cancel_ ? "Download cancelled"
                                            : "Download failed \xE2\x80\x94 check your internet connection");
            // An empty file has nothing to resume and is removed; one with bytes stays for the
            // next run to continue.
            if (sizeOf(archive).value_or(0) == 0) removeFile(archive);
            return;
        }
        // Catches a cancel that arrived after the last progress callback, when the transfer itself
        // had succeeded.
        if (cancel_) return setState(State::Failed, "Download cancelled");

        const auto slash = url.find_last_of('/');
        const std::string base = slash == std::string::npos ? url : url.substr(0, slash);
        const bool verified = verifyChecksums(archive, base);
        // An archive that failed its check is deleted, so no later run can build on it. A
        // cancelled check proves nothing about the file, which therefore stays.
        if (!verified && !cancel_) {
            removeFile(archive);
            return;
        }
        if (cancel_) return setState(State::Failed, "Verification cancelled");

        setState(State::Extracting, "Waiting for daemon to stop...");
        // Must come after verification and before unpacking: the chain folders are not touched
        // while the probe still reports a node. The failure state is already set by the call.
        if (!waitForNodeToStop()) return;

        if (extractZip(archive, dataDir)) {
            setState(State::Done, "Bootstrap complete!");
        } else {
            setState(State::Failed, cancel_ ? "Extraction cancelled" : "Extraction failed \xE2\x80\x94 zip file may be corrupted");
        }
    }();
    running_ = false;
}

// Asks for the headers alone. The result is -1 when the request fails and also when curl knows no
// length, so callers test for less than 1.
int64_t Bootstrap::getRemoteFileSize(const std::string& url) {
    const util::CurlEasy handle = util::makeCurlEasy();
    CURL* curl = handle.get();
    if (!curl) return -1;
    util::applyCurlSetup(curl, util::CurlSetup{url, util::kHttpUserAgent, 15L, 10L});
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    const CURLcode rc = curl_easy_perform(curl);
    curl_off_t length = -1;
    if (rc == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (rc != CURLE_OK) {
        DEBUG_LOG("[Bootstrap] HEAD request failed: %s\n", curl_easy_strerror(rc));
        return -1;
    }
    DEBUG_LOG("[Bootstrap] Remote file size: %lld bytes\n", static_cast<long long>(length));
    return static_cast<int64_t>(length);
}

// curl calls this on the worker thread during the transfer, which is why `resume_offset_` needs no
// lock. A non-zero return makes curl abort, and so a cancel ends the download.
int Bootstrap::progressCallback(void* self, int64_t downloadTotal, int64_t downloaded, int64_t, int64_t) {
    auto* bootstrap = static_cast<Bootstrap*>(self);
    if (bootstrap->cancel_) return 1;
    // curl counts just the part being fetched. With 400 bytes kept of 1000 it reports a total of
    // 600; after 200 of those the user sees 600 of 1000, or 60 percent.
    const double total = downloadTotal >= 1 ? static_cast<double>(downloadTotal) + bootstrap->resume_offset_ : 0.0;
    const double count = static_cast<double>(downloaded) + bootstrap->resume_offset_;
    const std::string text = formatBytes(count) + " / " + (total > 0 ? formatBytes(total) : std::string("unknown"));
    std::lock_guard lock(bootstrap->mutex_);
    bootstrap->progress_.state = static_cast<int32_t>(State::Downloading);
    bootstrap->progress_.status = text;
    bootstrap->progress_.current = count;
    bootstrap->progress_.total = total;
    bootstrap->progress_.percent = total > 0 ? static_cast<float>(count * 100.0 / total) : 0.0f;
    return 0;
}

std::size_t Bootstrap::writeFileCallback(char* data, std::size_t size, std::size_t count, void* file) {
    // fwrite returns items and curl expects bytes. A smaller number, as on a full disk, makes curl
    // stop with a write error.
    return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
}

bool Bootstrap::downloadFile(const std::string& url, const std::string& path) {
    const util::CurlEasy handle = util::makeCurlEasy();
    CURL* curl = handle.get();
    if (!curl) {
        setState(State::Failed, "Failed to initialise libcurl");
        return false;
    }
    int64_t resumeFrom = 0;
    // Resuming needs a known remote size larger than the local one: 400 bytes against 1000
    // continues at 400. Otherwise the file is removed and fetched from the start; at equal size
    // there is no rest to ask for.
    if (const auto local = sizeOf(path); local && *local > 0) {
        const int64_t remote = getRemoteFileSize(url);
        if (remote < 1) {
            DEBUG_LOG("[Bootstrap] Could not determine remote file size, re-downloading to be safe\n");
            removeFile(path);
        } else if (remote > *local) {
            resumeFrom = *local;
        } else {
            DEBUG_LOG("[Bootstrap] Local file (%lld bytes) >= remote (%lld bytes), re-downloading\n",
                      static_cast<long long>(*local), static_cast<long long>(remote));
            removeFile(path);
        }
    }
    // This may set `resumeFrom` back to 0, so the offset and the range request are derived from it
    // only afterwards.
    std::FILE* file = openOwnForWriting(path, resumeFrom);
    if (!file) {
        setState(State::Failed, "Failed to open output file: " + path);
        return false;
    }
    resume_offset_ = static_cast<double>(resumeFrom);
    if (resumeFrom > 0) {
        curl_easy_setopt(curl, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(resumeFrom));
        DEBUG_LOG("[Bootstrap] Resuming download from byte %lld\n", static_cast<long long>(resumeFrom));
    }
    // No limit on the whole transfer: only the connect and a stall below 1 KiB/s for a minute.
    util::applyCurlSetup(curl, util::CurlSetup{url, util::kHttpUserAgent, 0L, 30L});
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Bootstrap::writeFileCallback);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Bootstrap::progressCallback);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1024L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    const CURLcode rc = curl_easy_perform(curl);
    // Closing flushes the buffered bytes, so it has to happen before the file is measured, hashed,
    // or removed for a restart.
    std::fclose(file);
    if (rc == CURLE_OK) return true;
    if (rc == CURLE_RANGE_ERROR) {
        DEBUG_LOG("[Bootstrap] Server does not support resume, restarting download\n");
        resume_offset_ = 0;
        removeFile(path);
        // With the file gone, the second call finds no size, sends no range and starts from byte
        // 0.
        return downloadFile(url, path);
    }
    DEBUG_LOG("[Bootstrap] curl error: %s\n", curl_easy_strerror(rc));
    return false;
}

}  // namespace zentara::services
