#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

#include "platform/process.h"

namespace zentara::daemon {

// One full-node process (zentarad) run as a child of the wallet: the checks before a launch,
// the command line, the capture of its debug.log, the watch for an exit nobody asked for, and
// the stop. Owned by the daemon controller or by the isolated seed-wallet creation.
class EmbeddedDaemon {
public:
    enum class State : int32_t { Stopped = 0, Starting = 1, Running = 2, Stopping = 3, Error = 4 };
    using StateListener = std::function<void(State, const std::string&)>;

    EmbeddedDaemon();
    ~EmbeddedDaemon();
    EmbeddedDaemon(const EmbeddedDaemon&) = delete;
    EmbeddedDaemon& operator=(const EmbeddedDaemon&) = delete;

    // An empty path locates the executable. True when a process of ours is starting or running.
    bool start(const std::string& executablePath);
    // Waits up to `timeoutMs` for the node to end (after the owner sent it the RPC stop), then
    // terminates our own process; a node found by name that we did not start is waited for but
    // never killed.
    void stop(int32_t timeoutMs);

    bool isRunning() const;
    double memoryUsageMB() const;
    std::vector<std::string> recentOutputLines(int32_t count) const;

    State state() const { return static_cast<State>(state_.load()); }
    std::string lastError() const;
    std::string output() const;
    std::string debugLogPath() const { return debug_log_path_; }
    std::string commandLine() const { return command_line_; }
    int32_t crashCount() const { return crash_count_.load(); }

    // A second node of its own: no default-port probe, no wait for other node processes, no
    // search by name on stop; the next start runs with -datadir=`dataDir` and `extraArgs`.
    void configureIsolated(const std::string& dataDir, std::vector<std::string> extraArgs);

    static bool isPortInUse(int32_t port);

private:
    friend class DaemonController;

    void setState(State state, const std::string& message);
    bool launchProcess(const std::string& executable, const std::vector<std::string>& arguments);
    void monitorLoop();
    void tailDebugLog();
    void appendOutput(const char* data, std::size_t size);  // output_mutex_ held
    void stopSteps(int32_t timeoutMs, bool searchByName);
    std::string exitReport(const platform::ExitStatus& status);

    std::atomic<int32_t> state_{static_cast<int32_t>(State::Stopped)};
    std::atomic<bool> external_detected_{false};
    mutable std::mutex error_mutex_;
    std::string last_error_;  // guarded by error_mutex_
    mutable std::mutex output_mutex_;
    std::string output_;  // guarded by output_mutex_
    StateListener state_listener_;
    mutable std::mutex process_mutex_;
    std::optional<platform::Process> process_;  // guarded by process_mutex_
    std::atomic<pid_t> child_pid_{0};           // the live child's id, 0 when none
    std::string debug_log_path_;
    std::mutex tail_mutex_;            // one tail at a time: offset, read, advance
    uint64_t debug_log_offset_ = 0;    // guarded by tail_mutex_
    std::string command_line_;
    std::string executable_path_;
    std::string working_dir_;
    std::thread monitor_thread_;
    std::mutex wake_mutex_;
    std::condition_variable wake_;     // cuts the monitor's poll short when a stop begins
    std::atomic<bool> stopping_{false};
    std::set<std::string> debug_categories_;
    int32_t max_connections_ = 0;
    bool stratum_enabled_ = false;
    std::string stratum_allow_ip_;
    std::string wallet_file_;
    std::atomic<int32_t> crash_count_{0};
    std::atomic<bool> rescan_on_next_start_{false};
    std::atomic<bool> zap_wallet_txes_on_next_start_{false};
    std::atomic<bool> salvage_wallet_on_next_start_{false};
    std::atomic<bool> reindex_on_next_start_{false};
    std::string data_dir_override_;
    std::vector<std::string> extra_args_;
    bool isolated_ = false;
};

// The node executable: beside the program, in the working folder, one folder up, or the
// system's; empty when none exists.
std::string findDaemonExecutable();

// The chain's fixed node arguments, the cache size last.
std::vector<std::string> buildBaseArguments();
// "-dbcache=<MiB>": an eighth of the physical memory, 450 to 4096; 450 when it is unknown.
std::string dbcacheArgument(std::optional<uint64_t> totalMemoryMiB);

// The command line as a log shows it: the executable quoted, each argument quoted only when
// it must be (blanks, quotes or empty), backslashes before a quote doubled.
std::string quoteCommandLine(const std::string& executable, const std::vector<std::string>& arguments);

// "exit code: 3" or "signal 11 (SIGSEGV)".
std::string describeExit(const platform::ExitStatus& status);

}  // namespace zentara::daemon
