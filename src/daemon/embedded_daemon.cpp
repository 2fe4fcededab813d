/*
 * Takes a node process from its argument list to its exit report. start() runs its checks,
 * composes the arguments and hands them to launchProcess(), which notes the length of debug.log
 * before it spawns the child. A monitor thread then polls the child and copies new log bytes into
 * output_; if the child ends while stopping_ is clear, it counts a crash and reports Error. stop()
 * and the destructor share stopSteps(), which sets stopping_, waits for the child and joins the
 * monitor. Where locks nest, the order is process_mutex_, then tail_mutex_, then output_mutex_.
 */
#include "daemon/embedded_daemon.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "daemon/embedded_resources.h"
#include "daemon/node_probes.h"
#include "platform/system_info.h"
#include "rpc/connection_config.h"
#include "util/logger.h"
#include "util/paths.h"

namespace zentara::daemon {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

// The 262144 bytes between this and kKeptOutput mean that a trim is followed by a long run of
// cheap appends, instead of moving a megabyte of text on each one.
constexpr std::size_t kTrimThreshold = 1310720;
constexpr std::size_t kKeptOutput = 1048576;
constexpr std::size_t kReadChunk = 4095;
constexpr std::size_t kReportTail = 500;
constexpr int kMonitorPollMs = 250;
constexpr int kStopStepMs = 200;
constexpr int kForcedWaitMs = 2000;
constexpr int kDestructorStopMs = 3000;

// The link itself is examined, not its target, so a dangling symbolic link counts as existing. An
// empty path or a failed lookup gives false.
bool exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::exists(fs::symlink_status(path, ec));
}

// Follows symbolic links. An empty result means the size could not be read, which callers tell
// apart from an empty file.
std::optional<uint64_t> fileSize(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return static_cast<uint64_t>(st.st_size);
}

// "/usr/bin/node" gives "/usr/bin", "/node" gives "/", and a bare "node" gives ".", so the result
// can serve as a working directory.
std::string parentFolder(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool needsQuotes(const std::string& argument) {
    return argument.empty() || argument.find_first_of(" \t\n\v\"") != std::string::npos;
}

}  // namespace

// The bounds meet the division without a jump: 3607 MiB keeps 450 and 3608 gives 451, while 32767
// gives 4095 and 32768 gives 4096. A machine with 16384 MiB gets 2048. Comparing before the cast
// also keeps huge values out of the int.
std::string dbcacheArgument(std::optional<uint64_t> totalMemoryMiB) {
    int cache = 450;
    if (totalMemoryMiB) {
        const uint64_t m = *totalMemoryMiB;
        if (m > 32767) {
            cache = 4096;
        } else if (m > 3607) {
            cache = static_cast<int>(m / 8);
        }
    }
    return "-dbcache=" + std::to_string(cache);
}

std::vector<std::string> buildBaseArguments() {
    std::vector<std::string> args = {"-tls=only",         "-clientname=VantorMorvel", "-ac_name=ZENTARA",
                                     "-ac_algo=randomx",  "-ac_halving=3500000",      "-ac_reward=300000000",
                                     "-ac_blocktime=36",  "-ac_private=1"};
    for (const char* host : rpc::kSeedNodeHosts) args.push_back(std::string("-addnode=") + host);
    args.push_back("-experimentalfeatures");
    args.push_back("-developerencryptwallet");
    args.push_back("-usemnemonic=1");
    std::optional<uint64_t> memory;
    // The shift turns bytes into MiB. A failed reading or a total of zero leaves the value empty,
    // so dbcacheArgument() falls back to 450.
    if (const auto info = platform::readMemoryInfo(); info && info->totalBytes > 0) memory = info->totalBytes >> 20;
    args.push_back(dbcacheArgument(memory));
    DEBUG_LOG("[INFO] Using %s\n", args.back().c_str());
    return args;
}

// The result is for display and for the exit report; launchProcess() passes the arguments to the
// spawn as a separate list, so quoting here has no effect on what the node receives.
std::string quoteCommandLine(const std::string& executable, const std::vector<std::string>& arguments) {
    std::string line = "\"" + executable + "\"";
    for (const auto& argument : arguments) {
        line += ' ';
        if (!needsQuotes(argument)) {
            line += argument;
            continue;
        }
        line += '"';
        // Backslashes are held back until the next character shows whether they stand before a
        // quote, because that decides how many must be written.
        std::size_t backslashes = 0;
        for (const char c : argument) {
            if (c == '\\') {
                ++backslashes;
                continue;
            }
            if (c == '"') {
                // The pending backslashes are doubled and one more escapes the quote itself: two
                // backslashes and a quote in the argument become five backslashes and a quote.
                line.append(backslashes * 2 + 1, '\\');
            } else {
                line.append(backslashes, '\\');
            }
            backslashes = 0;
            line += c;
        }
        // Trailing backslashes stand before the closing quote, so they are doubled too; otherwise
        // the last one would read as escaping that quote.
        line.append(backslashes * 2, '\\');
        line += '"';
    }
    return line;
}

std::string describeExit(const platform::ExitStatus& status) {
    if (!status.exited && status.signal > 0) {
        // sigabbrev_np() returns null for a number it does not know, which is shown as "SIG?".
        const char* name = sigabbrev_np(status.signal);
        return "signal " + std::to_string(status.signal) + " (SIG" + (name ? name : "?") + ")";
    }
    // A status that records neither an exit nor a signal is reported as code 0.
    return "exit code: " + std::to_string(status.exited ? status.code : 0);
}

std::string findDaemonExecutable() {
    const std::string programDir = util::getExecutableDir();
    const struct {
        std::string path;
        const char* found;
    } candidates[] = {
        {programDir.empty() ? "" : programDir + "/" + daemon::kDaemonName,
         "[INFO] Found daemon in wallet directory: %s\n"},
        {daemon::getDaemonPath(), "[INFO] Using extracted daemon at: %s\n"},
        {programDir.empty() ? "" : programDir + "/../" + daemon::kDaemonName,
         "[INFO] Found daemon launcher at: %s\n"},
        {std::string("/usr/bin/") + daemon::kDaemonName, "[INFO] Found daemon launcher at: %s\n"},
    };
    // The first existing candidate wins, so the order of the table is the search priority. When
    // the program's folder is unknown, its two entries have empty paths and exists() rejects them.
    for (const auto& candidate : candidates) {
        if (!exists(candidate.path)) continue;
        DEBUG_LOG(candidate.found, candidate.path.c_str());
        return candidate.path;
    }
    DEBUG_LOG("[ERROR] Daemon launcher not found in any standard location\n");
    return "";
}

EmbeddedDaemon::EmbeddedDaemon() = default;

EmbeddedDaemon::~EmbeddedDaemon() {
    // The owner is going away: nobody is left to hear about state changes.
    state_listener_ = nullptr;
    // No search by name here, so destruction does not wait for a node that this object did not
    // start. The call also joins the monitor thread, which must happen before the members go:
    // destroying a joinable std::thread ends the program.
    stopSteps(kDestructorStopMs, false);
}

bool EmbeddedDaemon::isPortInUse(int32_t port) { return daemon::isPortInUse(port); }

// Call this before start(). The folder and the extra arguments serve one start and are then
// cleared, while isolated_ stays set for the object's lifetime.
void EmbeddedDaemon::configureIsolated(const std::string& dataDir, std::vector<std::string> extraArgs) {
    isolated_ = true;
    data_dir_override_ = dataDir;
    extra_args_ = std::move(extraArgs);
}

// Runs the listener on the calling thread, which is the monitor's own thread after a crash. The
// state is stored first and error_mutex_ is already released, so a listener can call state() and
// lastError() and see the new values. States other than Error leave the last error text in place.
void EmbeddedDaemon::setState(State state, const std::string& message) {
    state_.store(static_cast<int32_t>(state));
    if (state == State::Error && !message.empty()) {
        std::lock_guard lock(error_mutex_);
        last_error_ = message;
    }
    if (state_listener_) state_listener_(state, message);
}

std::string EmbeddedDaemon::lastError() const {
    std::lock_guard lock(error_mutex_);
    return last_error_;
}

std::string EmbeddedDaemon::output() const {
    std::lock_guard lock(output_mutex_);
    return output_;
}

bool EmbeddedDaemon::start(const std::string& executablePath) {
    const State current = state();
    if (current == State::Starting || current == State::Running) {
        DEBUG_LOG("[INFO] Daemon already %s\n", current == State::Starting ? "starting" : "running");
        return true;
    }
    // The state can be Stopping or Error while the child is still alive, so the process id is
    // checked as well before a second node is launched.
    if (isRunning()) {
        DEBUG_LOG("[INFO] Daemon process already running\n");
        return true;
    }
    // A node already answering on the default port is left to its owner: the state becomes Stopped
    // rather than Error, and external_detected_ lets the controller tell this case from a failed
    // launch.
    if (!isolated_ && daemon::isPortInUse(kDefaultRpcPort)) {
        const std::string owner = describePortOwner(kDefaultRpcPort);
        external_detected_ = true;
        setState(State::Stopped, "External daemon detected on port " + std::to_string(kDefaultRpcPort) +
                                     " (owned by " + owner + ")");
        return false;
    }
    external_detected_ = false;

    // A node that has closed its port may still be shutting down. It gets three checks 100 ms
    // apart, about 300 ms in all, before the start is given up with an Error.
    if (!isolated_ && data_dir_override_.empty() && findDaemonProcessId() != 0) {
        bool gone = false;
        for (int i = 0; i < 3 && !gone; ++i) {
            std::this_thread::sleep_for(milliseconds(100));
            gone = findDaemonProcessId() == 0;
        }
        if (!gone) {
            setState(State::Error,
                     "A previous zentarad is still shutting down and holding the data directory lock. "
                     "Retrying shortly\xE2\x80\xA6");
            return false;
        }
    }

    setState(State::Starting, "Looking for zentarad binary...");
    const std::string executable = executablePath.empty() ? findDaemonExecutable() : executablePath;
    if (executable.empty() || !exists(executable)) {
        DEBUG_LOG("[ERROR] zentarad binary not found\n");
        setState(State::Error,
                 "zentarad binary not found.\n\nTo use embedded daemon, place zentarad in the same directory as "
                 "the wallet.\n\nAlternatively, start zentarad manually and the wallet will connect to it.");
        return false;
    }
    DEBUG_LOG("[INFO] Starting zentarad from: %s\n", executable.c_str());

    std::vector<std::string> args = buildBaseArguments();
    for (const auto& category : debug_categories_) args.push_back("-debug=" + category);
    if (max_connections_ > 0) args.push_back("-maxconnections=" + std::to_string(max_connections_));
    if (stratum_enabled_) {
        args.push_back("-stratum");
        if (!stratum_allow_ip_.empty()) args.push_back("-stratumallowip=" + stratum_allow_ip_);
    }
    // The default name needs no argument. A start with its own data folder skips the selection as
    // well, since the chosen wallet belongs to the usual folder.
    if (!wallet_file_.empty() && wallet_file_ != "wallet.dat" && data_dir_override_.empty()) {
        DEBUG_LOG("[INFO] Loading wallet file: %s\n", wallet_file_.c_str());
        args.push_back("-wallet=" + wallet_file_);
    }
    // Each repair request is used up by the start that reads it, even if the launch then fails.
    // One is applied per start, in the order salvage, zap, rescan, and the stronger one clears the
    // weaker: with salvage and rescan both set, the node gets -salvagewallet and no rescan is left
    // for a later start.
    if (salvage_wallet_on_next_start_.exchange(false)) {
        DEBUG_LOG("[INFO] Adding -salvagewallet flag to recover a corrupt wallet\n");
        args.push_back("-salvagewallet");
        zap_wallet_txes_on_next_start_ = false;
        rescan_on_next_start_ = false;
    } else if (zap_wallet_txes_on_next_start_.exchange(false)) {
        DEBUG_LOG("[INFO] Adding -zapwallettxes=2 flag for wallet repair (zap & rebuild)\n");
        args.push_back("-zapwallettxes=2");
        rescan_on_next_start_ = false;
    } else if (rescan_on_next_start_.exchange(false)) {
        DEBUG_LOG("[INFO] Adding -rescan flag for blockchain rescan\n");
        args.push_back("-rescan");
    }
    // Independent of the wallet repairs above, so -reindex can accompany any of them.
    if (reindex_on_next_start_.exchange(false)) {
        DEBUG_LOG("[INFO] Adding -reindex flag to rebuild the block database from raw blocks\n");
        args.push_back("-reindex");
    }
    // The node's own data folder decides where its debug.log lies (an isolated node's is its own).
    const std::string dataDir = data_dir_override_.empty() ? util::getDataDir() : data_dir_override_ + "/";
    if (!data_dir_override_.empty()) {
        DEBUG_LOG("[INFO] Isolated start override: -datadir=%s\n", data_dir_override_.c_str());
        args.push_back("-datadir=" + data_dir_override_);
    }
    // Extra arguments go last, after the ones composed above.
    for (const auto& extra : extra_args_) args.push_back(extra);
    // Cleared before the launch, so the override does not carry over to another start, whatever
    // the outcome of this one.
    data_dir_override_.clear();
    extra_args_.clear();
    // Must be set before launchProcess(), which measures this file to decide where tailing begins.
    debug_log_path_ = dataDir + "debug.log";

    if (launchProcess(executable, args)) {
        // Running is announced before the monitor thread is created, so a node that dies at once
        // is seen as Running and then Error, not the other way round.
        setState(State::Running, "zentarad started");
        DEBUG_LOG("[INFO] zentarad process started successfully\n");
        // Cleared ahead of the thread's creation, because monitorLoop() leaves at once when it
        // finds the flag set.
        stopping_ = false;
        if (!monitor_thread_.joinable()) monitor_thread_ = std::thread(&EmbeddedDaemon::monitorLoop, this);
        return true;
    }
    // launchProcess() has normally left the system's error text here; setState() then passes it on
    // to the listener.
    std::string message = lastError();
    if (message.empty()) message = "Failed to start zentarad process";
    DEBUG_LOG("[ERROR] %s\n", message.c_str());
    setState(State::Error, message);
    return false;
}

bool EmbeddedDaemon::launchProcess(const std::string& executable, const std::vector<std::string>& arguments) {
    const std::string line = quoteCommandLine(executable, arguments);
    DEBUG_LOG("[INFO] Starting daemon: %s\n", line.c_str());
    std::string workingDir = parentFolder(executable);
    if (workingDir.empty()) workingDir = ".";
    DEBUG_LOG("[INFO] Working directory: %s\n", workingDir.c_str());
    // Kept for exitReport(), which describes this launch if the node later dies.
    command_line_ = line;
    executable_path_ = executable;
    working_dir_ = workingDir;
    if (const auto size = fileSize(executable)) {
        DEBUG_LOG("[INFO] Daemon binary size: %llu bytes\n", static_cast<unsigned long long>(*size));
    }
    {
        // Tailing starts at the log's present end, so text from earlier runs is not taken for this
        // node's output. This has to happen before the spawn, or the first new lines could be
        // skipped. A log that does not exist yet starts at 0.
        std::lock_guard lock(tail_mutex_);
        debug_log_offset_ = fileSize(debug_log_path_).value_or(0);
        DEBUG_LOG("[INFO] Will tail daemon output from: %s (offset %zu)\n", debug_log_path_.c_str(),
                  static_cast<std::size_t>(debug_log_offset_));
    }

    platform::SpawnOptions options;
    // A bare name would make the spawn search PATH; the folder we found it in is meant.
    options.argv.push_back(executable.find('/') == std::string::npos ? "./" + executable : executable);
    options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
    // Both streams are discarded; what the wallet shows as node output is read from debug.log
    // instead.
    options.stdoutMode = platform::ChildStream::Null;
    options.stderrMode = platform::ChildStream::Null;
    options.workingDir = workingDir;
    std::error_code error;
    auto process = platform::Process::spawn(options, error);
    if (!process) {
        {
            std::lock_guard lock(error_mutex_);
            last_error_ = "Failed to start zentarad (error " + std::to_string(error.value()) + "): " + error.message();
        }
        DEBUG_LOG("[ERROR] Failed to start zentarad: error %d - %s\nCommand: %s\n", error.value(),
                  error.message().c_str(), line.c_str());
        return false;
    }
    // The id and the process object change together under the lock. isRunning() and
    // memoryUsageMB() read just the atomic id and so need no lock.
    std::lock_guard lock(process_mutex_);
    child_pid_ = process->pid();
    process_ = std::move(process);
    return true;
}

// Once past the threshold, the buffer is cut back to about its last megabyte. At 1310721 bytes the
// cut falls at 262145 and moves on to just after the next newline, so the kept text begins with a
// whole line. If there is no newline, or just the final one, the cut stays where it is, since
// moving it would drop everything.
void EmbeddedDaemon::appendOutput(const char* data, std::size_t size) {
    output_.append(data, size);
    if (output_.size() <= kTrimThreshold) return;
    const std::size_t cut = output_.size() - kKeptOutput;
    const std::size_t newline = output_.find('\n', cut);
    if (newline == std::string::npos || newline == output_.size() - 1) {
        output_.erase(0, cut);
    } else {
        output_.erase(0, newline + 1);
    }
}

// Copies the log's new bytes into output_ and advances the offset. Both the monitor and
// stopSteps() call it, and tail_mutex_ keeps them from reading the same bytes twice. A missing log
// is no error; the next call tries again.
void EmbeddedDaemon::tailDebugLog() {
    std::lock_guard tail(tail_mutex_);
    if (debug_log_path_.empty()) return;
    std::ifstream in(debug_log_path_, std::ios::binary);
    if (!in) return;
    const auto size = fileSize(debug_log_path_);
    if (!size) return;
    // A log shorter than the offset has been truncated or replaced, so reading restarts at its
    // beginning.
    if (*size < debug_log_offset_) debug_log_offset_ = 0;
    if (debug_log_offset_ >= *size) return;
    in.seekg(static_cast<std::streamoff>(debug_log_offset_));
    char buffer[kReadChunk];
    // Reads up to the size measured above, so a log that keeps growing cannot hold the loop; later
    // bytes wait for the next call. output_mutex_ is taken per chunk to let readers in between.
    while (debug_log_offset_ < *size) {
        const auto want = static_cast<std::streamsize>(std::min<uint64_t>(*size - debug_log_offset_, kReadChunk));
        in.read(buffer, want);
        const std::streamsize got = in.gcount();
        if (got <= 0) break;
        {
            std::lock_guard lock(output_mutex_);
            appendOutput(buffer, static_cast<std::size_t>(got));
        }
        debug_log_offset_ += static_cast<uint64_t>(got);
    }
}

// Polls until a stop is requested or the child is gone, then decides which of the two it was. Body
// of monitor_thread_.
void EmbeddedDaemon::monitorLoop() {
    for (;;) {
        if (stopping_) break;
        {
            std::lock_guard lock(process_mutex_);
            if (!process_ || !process_->running()) break;
        }
        tailDebugLog();
        std::unique_lock lock(wake_mutex_);
        // Sleeps up to 250 ms, but returns early when stopSteps() sets stopping_ and notifies. The
        // predicate also guards against spurious wakeups.
        wake_.wait_for(lock, milliseconds(kMonitorPollMs), [this] { return stopping_.load(); });
    }
    // The node may have written its last lines after the previous poll, and these often explain
    // the exit.
    tailDebugLog();
    // An exit during a requested stop is expected: it is not counted as a crash, and stopSteps()
    // reports the final state.
    if (stopping_) return;
    platform::ExitStatus status;
    {
        std::lock_guard lock(process_mutex_);
        if (process_ && process_->running()) return;
        // The child has already ended, so a wait of zero just collects its status; a default
        // status stands in if none is available.
        if (process_) status = process_->wait(milliseconds(0)).value_or(platform::ExitStatus{});
        child_pid_ = 0;
    }
    // Counted before the listener runs, so a listener that reads crashCount() already sees this
    // exit included.
    crash_count_.fetch_add(1);
    setState(State::Error, exitReport(status));
}

std::string EmbeddedDaemon::exitReport(const platform::ExitStatus& status) {
    std::string report = "zentarad exited unexpectedly (" + describeExit(status) + ")";
    report += "\n\nLaunch details:";
    report += "\n  Binary: " + executable_path_;
    report += "\n  Working dir: " + working_dir_;
    report += "\n  Command: " + command_line_;
    struct stat st {};
    if (::stat(executable_path_.c_str(), &st) == 0) {
        report += "\n  Binary size: " + std::to_string(static_cast<unsigned long long>(st.st_size)) + " bytes";
    } else {
        report += "\n  Binary size: could not read (" + std::string(std::strerror(errno)) + ")";
    }
    if (!debug_log_path_.empty()) {
        if (const auto size = fileSize(debug_log_path_)) {
            std::lock_guard tail(tail_mutex_);
            const uint64_t extra = *size > debug_log_offset_ ? *size - debug_log_offset_ : 0;
            report += "\n  debug.log new bytes: " + std::to_string(extra);
        }
    }
    // output() returns a copy, so the report is built without holding output_mutex_. Longer output
    // is cut to its last 500 bytes behind "...".
    std::string captured = output();
    if (!captured.empty()) {
        if (captured.size() > kReportTail) captured = "..." + captured.substr(captured.size() - kReportTail);
        report += "\n\nDaemon output:\n" + captured;
    }
    return report;
}

void EmbeddedDaemon::stop(int32_t timeoutMs) { stopSteps(timeoutMs, !isolated_); }

// Sends no stop command itself; it waits for one the owner has sent and falls back on termination
// for its own child. It ends in Stopped even when a node found by name keeps running.
void EmbeddedDaemon::stopSteps(int32_t timeoutMs, bool searchByName) {
    stopping_ = true;
    {
        // The empty locked block prevents a lost wakeup: the monitor is either yet to test
        // stopping_, and will see it set, or already waiting, and will receive the notification.
        std::lock_guard lock(wake_mutex_);
    }
    wake_.notify_all();
    setState(State::Stopping, "Stopping zentarad...");

    bool trackedWasRunning = false;
    {
        // Held for the whole wait, so the monitor cannot inspect the process meanwhile. When it
        // gets the lock again, process_ is empty and its loop ends.
        std::lock_guard lock(process_mutex_);
        if (process_ && process_->running()) {
            trackedWasRunning = true;
            DEBUG_LOG("Waiting up to %d ms for tracked daemon process to exit...\n", timeoutMs);
            const auto begin = Clock::now();
            for (;;) {
                tailDebugLog();
                // Waiting in 200 ms steps lets shutdown output reach the wallet as it appears. The
                // deadline is tested after a step, so even a timeout of 0 allows one step, and a
                // timeout of 3000 takes about fifteen.
                if (process_->wait(milliseconds(kStopStepMs))) break;
                if (Clock::now() - begin >= milliseconds(timeoutMs)) {
                    DEBUG_LOG("Timeout \xE2\x80\x94 forcing daemon termination...\n");
                    process_->terminate(milliseconds(kForcedWaitMs));
                    break;
                }
            }
            tailDebugLog();
        }
        process_.reset();
        child_pid_ = 0;
    }

    // Another node is looked for only when no child of ours was running, so a normal stop does not
    // go on to wait for someone else's process.
    if (!trackedWasRunning && searchByName) {
        const pid_t pid = findDaemonProcessId();
        if (pid == 0) {
            DEBUG_LOG("No zentarad process found \xE2\x80\x94 daemon may have already exited\n");
        } else {
            // Not ours: it got the RPC stop from the owner, so it is waited for, never killed.
            DEBUG_LOG("Found zentarad not started by this wallet (PID %d) \xE2\x80\x94 waiting for RPC stop to take "
                      "effect...\n",
                      static_cast<int>(pid));
            // A negative timeout is raised to 0 before it is used as a wait time.
            if (platform::waitForProcessExit(pid, milliseconds(std::max(timeoutMs, 0)))) {
                DEBUG_LOG("zentarad stopped\n");
            } else {
                DEBUG_LOG("zentarad (PID %d) still running after %d ms \xE2\x80\x94 leaving it alone, it was not "
                          "started by this wallet\n",
                          static_cast<int>(pid), timeoutMs);
            }
            tailDebugLog();
        }
    }

    tailDebugLog();
    // Joined after process_mutex_ is released, because the monitor needs that lock to finish. A
    // state listener running on the monitor thread must not call stop(), since a thread cannot
    // join itself.
    if (monitor_thread_.joinable()) monitor_thread_.join();
    setState(State::Stopped, "zentarad stopped");
}

bool EmbeddedDaemon::isRunning() const {
    const pid_t pid = child_pid_.load();
    return pid > 0 && platform::processAlive(pid);
}

double EmbeddedDaemon::memoryUsageMB() const {
    const pid_t pid = child_pid_.load();
    if (pid <= 0) return 0.0;
    const auto bytes = platform::residentBytes(pid);
    // Bytes to MiB; a missing child or an unreadable figure gives 0.0.
    return bytes ? static_cast<double>(*bytes) / 1048576.0 : 0.0;
}

// Walks backwards from the end and reverses the result, so the lines come out oldest first without
// scanning the whole buffer. Blank lines use up the count but are not returned: for "a\n\nb\n" and
// a count of 2, the result is just "b".
std::vector<std::string> EmbeddedDaemon::recentOutputLines(int32_t count) const {
    std::vector<std::string> lines;
    std::lock_guard lock(output_mutex_);
    if (output_.empty() || count <= 0) return lines;
    std::size_t end = output_.size();
    // The final newline ends the last line rather than starting an empty one. If it was the whole
    // buffer, nothing is left to return.
    if (output_[end - 1] == '\n') --end;
    if (end == 0) return lines;
    for (int32_t counted = 1;; ++counted) {
        const std::size_t newline = end == 0 ? std::string::npos : output_.rfind('\n', end - 1);
        const std::size_t begin = newline == std::string::npos ? 0 : newline + 1;
        if (end > begin) lines.push_back(output_.substr(begin, end - begin));
        // A newline at position 0 has just an empty line before it, so the walk can end there.
        if (newline == std::string::npos || newline == 0 || counted >= count) break;
        end = newline;
    }
    std::reverse(lines.begin(), lines.end());
    return lines;
}

}  // namespace zentara::daemon
