#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

#include "platform/process.h"

namespace zentara::daemon {

// The pool miner the program carries (or the user installed), run as a child of its own process
// group at the lowest priority: its configuration file, its output, its local statistics
// interface and the pool's public statistics. The application's mining thread runs start and
// stop; the UI thread reads state, figures and output every frame; a monitor thread per run
// polls the process and the statistics.
class XmrigManager {
public:
    enum class State : int32_t { Stopped = 0, Starting = 1, Running = 2, Stopping = 3, Error = 4 };

    struct PoolConfig {
        std::string url;   // "host:port" or a URL with a scheme
        std::string user;  // the pool login: payout address or worker name
        std::string pass;
        std::string algo;  // e.g. "rx/pellin"
        int32_t threads = 0;  // 0 or less: automatic
        bool tls = false;
        bool hugePages = false;
    };

    struct Stats {
        double hashrate10s = 0;
        double hashrate60s = 0;
        double hashrate15m = 0;
        int64_t accepted = 0;
        int64_t rejected = 0;
        int64_t uptime = 0;  // seconds connected to the pool
        double difficulty = 0;
        std::string pool;
        std::string algo;
        std::string version;
        bool connected = false;  // uptime above 0
        int64_t memoryFree = 0;
        int64_t memoryTotal = 0;
        int64_t residentSetMemory = 0;
        int32_t threads = 0;
        double poolHashrate = 0;  // the whole pool's, from its public statistics
    };

    // Why the last start failed, for the user's words (getLastError() keeps the log's).
    enum class StartFailure : int32_t {
        None,
        AlreadyRunning,
        NoBinary,
        Refused,      // the system would not run the executable (EACCES, EPERM: a scanner, noexec)
        NotLaunched,  // any other launch error; its number is `code`
        NoConfig,     // no free port or no configuration file
    };
    struct StartOutcome {
        StartFailure failure = StartFailure::None;
        std::string folder;  // Refused: the folder of the executable that was refused
        int code = 0;        // Refused, NotLaunched: the launch's error number
        std::string log;     // getLastError()
    };

    XmrigManager();
    ~XmrigManager();
    XmrigManager(const XmrigManager&) = delete;
    XmrigManager& operator=(const XmrigManager&) = delete;

    // Mining thread. True when the miner was launched and is being watched; false with
    // getLastError() set ("Already running" leaves a running miner alone).
    bool start(const PoolConfig& config);
    // Mining thread, or the UI thread once the mining thread has ended. Terminates the miner
    // (SIGTERM, SIGKILL after `waitMs`) and joins the monitor; nothing when already stopped.
    void stop(int32_t waitMs);

    // Any thread.
    bool isRunning();
    double memoryUsageMB();
    void drainOutput();
    std::vector<std::string> recentOutputLines(int32_t maxLines);
    // The output after `offset` (empty when there is none); `offset` becomes the current length.
    std::string outputSince(std::size_t& offset);
    int32_t getState() const { return state_.load(); }
    std::string getLastError() const;
    void setLastError(const std::string& text);
    // What the last start ended in: nothing after a launch, else the reason.
    StartOutcome lastStartOutcome() const;
    int32_t getThreads() const { return threads_.load(); }
    Stats getStats() const;
    // The local statistics interface of the current run (0 before the first).
    int32_t apiPort() const { return api_port_; }
    // What the last start was asked for; a pool switch restarts the miner with it.
    PoolConfig lastConfig() const;

    // Runs the miner once with --version in the background, on the first call of the run only.
    static void startVersionDetection();
    // Runs `executable` --version (killed after `timeout`) and reads the version it prints; empty
    // for a path a command line could misread.
    static std::string probeVersion(const std::string& executable, std::chrono::milliseconds timeout);
    static std::string detectedVersion();
    // The version in a --version output ("XMRig 6.22.2" gives "6.22.2"); empty when none.
    static std::string parseVersion(const std::string& output);

    // The configuration file of every run: <data>/VantorMorvel/xmrig-pool.json.
    static std::string configPath();
    // The miner executable: the daemon directory's copy (written from the carried one when
    // missing), else one along PATH; empty when there is none.
    static std::string findXmrigBinary();

    // The configuration document of a run (members in the order the miner's own files use).
    static std::string configDocument(const PoolConfig& config, int32_t apiPort, const std::string& accessToken);
    // The thread count a run gets for a request on a machine with `hardwareThreads` processors.
    static int32_t effectiveThreads(int32_t requested, uint32_t hardwareThreads);
    // The host part of a pool address, for the pool's statistics.
    static std::string poolHostOf(const std::string& url);
    // True for hosts whose statistics are never fetched: loopback, private, link-local, .local,
    // no dot.
    static bool isPrivatePoolHost(const std::string& host);
    // Copies what a /2/summary document holds into `stats`; a member of an unexpected type ends
    // the update there, as the miner's answer was only partly usable.
    static void applySummary(const std::string& body, Stats& stats);

private:
    bool writeConfig(const PoolConfig& config, const std::string& path);
    bool launchProcess(const std::string& executable, const std::string& configPath, int32_t threads);
    void monitorLoop();
    void pollStats();
    void pollPoolStats();
    bool processEnded();
    void appendOutput(const std::string& chunk);  // output_mutex_ held
    void sleepCycle();
    void setState(State state) { state_.store(static_cast<int32_t>(state)); }
    void failStart(StartFailure failure, const std::string& text, int code = 0, std::string folder = {});

    std::atomic<int32_t> state_{static_cast<int32_t>(State::Stopped)};
    mutable std::mutex error_mutex_;
    std::string last_error_;  // guarded by error_mutex_
    StartOutcome last_start_;  // guarded by error_mutex_
    PoolConfig last_config_;  // guarded by error_mutex_
    std::mutex output_mutex_;
    std::string output_;  // guarded by output_mutex_, at most 1 MiB
    int32_t api_port_ = 0;
    std::string access_token_;
    std::atomic<int32_t> threads_{0};
    std::string pool_host_;
    mutable std::mutex stats_mutex_;
    Stats stats_;  // guarded by stats_mutex_
    platform::UniqueFd output_pipe_;  // guarded by output_mutex_
    std::mutex process_mutex_;
    std::optional<platform::Process> process_;  // guarded by process_mutex_
    std::atomic<pid_t> pid_{0};                 // the current run's process, 0 when none
    std::thread monitor_thread_;
    std::mutex wake_mutex_;
    std::condition_variable wake_;  // cuts the monitor's 100 ms cycle short on a stop
    std::atomic<bool> stop_requested_{false};

    static std::mutex version_mutex_;
    static std::string detected_version_text_;  // guarded by version_mutex_
    static std::atomic<bool> version_detection_started_;
};

}  // namespace zentara::daemon
