#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace zentara::services {

// What the user interface shows of a bootstrap run, copied out once a frame.
struct BootstrapProgress {
    int32_t state = 0;   // a Bootstrap::State
    double current = 0;  // bytes on disk / 0-100 while verifying / entry number while unpacking
    double total = 0;    // same unit; 0 when unknown
    float percent = 0;
    std::string status;
    std::string error;   // set only when the run failed
};

// Downloads the chain bootstrap archive into the node's data folder (resuming an earlier partial
// download), checks it against the checksums published beside it, waits for the node to stop,
// and swaps the archive's chain data in. One object serves one run: create a new one for every
// start. The UI thread starts, cancels and polls it; a worker thread does the rest. Destroying it
// cancels the run and waits for the worker.
class Bootstrap {
public:
    enum class State : int32_t { Idle = 0, Downloading = 1, Verifying = 2, Extracting = 3, Done = 4, Failed = 5 };

    // True while a node may still hold the data folder (its RPC port answers or its process
    // runs); the run installs nothing until it answers false.
    using NodeRunningProbe = std::function<bool()>;

    explicit Bootstrap(NodeRunningProbe nodeRunning);
    ~Bootstrap();
    Bootstrap(const Bootstrap&) = delete;
    Bootstrap& operator=(const Bootstrap&) = delete;

    // `dataDir` is the node's data folder, `url` the archive ("https://<host>/ZENTARA.zip");
    // ignored while a run is in progress.
    void start(const std::string& dataDir, const std::string& url);
    void cancel() { cancel_ = true; }
    BootstrapProgress getProgress() const;
    bool isFinished() const;

    // "1023 B", "1.50 KB", "1.00 MB", ... up to TB.
    static std::string formatBytes(double bytes);
    // The first word of a checksum companion, lower-cased; empty when there is none.
    static std::string parseChecksumFile(const std::string& text);
    // Whether an archive entry name may be unpacked at all (no absolute path, drive letter or "..").
    static bool isSafeEntryName(const std::string& name);
    // Whether an entry is chain data (blocks/, chainstate/, notarizations/), the only entries
    // written into the data folder.
    static bool isChainDataEntry(const std::string& name);
    // The node folder's own file at `path` opened for writing, never through what else stands
    // there (a link, a second name of another file, a FIFO, a folder), which loses the name.
    // Written on at `keep` when it holds that many bytes, else made anew (`keep` is then 0).
    static std::FILE* openOwnForWriting(const std::string& path, int64_t& keep);

    // The archive's host names; the checksum companions lie beside the archive.
    static constexpr const char* kMainHost = "bootstrap.zentara.network";
    static constexpr const char* kMirrorHost = "bootstrap-mirror.zentara.network";
    static std::string archiveUrl(const std::string& host);

private:
    void setState(State state, const std::string& text, double current = 0, double total = 0);
    void runWorker(std::string dataDir, std::string url);
    int64_t getRemoteFileSize(const std::string& url);
    bool downloadFile(const std::string& url, const std::string& path);
    static int progressCallback(void* self, int64_t downloadTotal, int64_t downloaded, int64_t uploadTotal,
                                int64_t uploaded);
    static std::size_t writeFileCallback(char* data, std::size_t size, std::size_t count, void* file);

    bool verifyChecksums(const std::string& archivePath, const std::string& baseUrl);
    bool verifyStep(const char* name, const std::string& companion, const std::string& archivePath, float offset,
                    float scale);
    std::string downloadText(const std::string& url);
    std::string computeDigest(const char* name, const std::string& archivePath, float offset, float scale);

    bool waitForNodeToStop();
    void removeOldChainData(const std::string& dataDir);
    bool extractZip(const std::string& archivePath, const std::string& dataDir);

    NodeRunningProbe node_running_;
    mutable std::mutex mutex_;
    BootstrapProgress progress_;  // guarded by mutex_
    std::atomic<bool> cancel_{false};
    std::thread worker_;
    std::atomic<bool> running_{false};
    double resume_offset_ = 0;  // worker thread only
};

// The MD5 digest of `bytes` in lower-case hexadecimal.
std::string md5Hex(const std::string& bytes);

}  // namespace zentara::services
