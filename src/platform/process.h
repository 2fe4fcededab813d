#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <sys/types.h>

#include "platform/unique_fd.h"

namespace zentara::platform {

// What a child's standard stream is connected to.
enum class ChildStream {
    Inherit,   // this program's own stream
    Null,      // /dev/null
    Pipe,      // a pipe whose other end the Process holds
    ToStdout,  // (standard error only) the same place as standard output
};

struct SpawnOptions {
    // argv[0] names the program; without a '/' it is looked for along PATH. No shell is involved:
    // every element reaches the program as one argument, unchanged.
    std::vector<std::string> argv;
    ChildStream stdinMode = ChildStream::Null;
    ChildStream stdoutMode = ChildStream::Pipe;
    ChildStream stderrMode = ChildStream::Null;
    std::string workingDir = {};       // empty: this program's current folder
    std::vector<std::string> env = {}; // "NAME=value" entries set on top of this program's environment
    bool newProcessGroup = false;      // lets terminate() reach the child's own children too
};

// How a child ended. A child ended by a signal reports 128 plus the signal number, as shells do.
struct ExitStatus {
    bool exited = false;   // ended through exit()
    int code = -1;         // exit code, or 128 + signal
    int signal = 0;        // the signal that ended it, 0 when it exited
};

// One child process started with posix_spawn. The child gets only its three standard streams:
// every other descriptor of this program (the single-instance lock, the debug log, sockets) is
// closed in it. Every child is reaped exactly once: by wait()/terminate(), or, when the Process
// is dropped while the child still runs, by a reaper thread of its own.
class Process {
public:
    // Starts a child; nothing (and `error`) when it could not be started, a missing program included.
    static std::optional<Process> spawn(const SpawnOptions& options, std::error_code& error);

    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    pid_t pid() const { return pid_; }

    // This program's ends of the pipes asked for (invalid for streams that are not pipes).
    UniqueFd& stdinPipe() { return stdin_; }
    UniqueFd& stdoutPipe() { return stdout_; }
    UniqueFd& stderrPipe() { return stderr_; }

    // True while the child has not ended (it is reaped here when it has).
    bool running();

    // Waits for the child to end, at most `timeout` (negative: no limit). The status once ended.
    std::optional<ExitStatus> wait(std::chrono::milliseconds timeout = std::chrono::milliseconds(-1));

    // SIGTERM, up to `grace` for the child to end, then SIGKILL; returns once it is reaped.
    ExitStatus terminate(std::chrono::milliseconds grace = std::chrono::milliseconds(3000));

    // Sends a signal to the child (to its group when it has its own); false when it has ended.
    bool signal(int signo);

    // Gives up ownership: a reaper thread waits for the child so it never lingers as a zombie.
    void detach();

private:
    Process() = default;
    std::optional<ExitStatus> reapNow(bool block);

    pid_t pid_ = -1;
    bool ownGroup_ = false;
    std::optional<ExitStatus> status_;
    UniqueFd pidfd_;
    UniqueFd stdin_;
    UniqueFd stdout_;
    UniqueFd stderr_;
};

// Result of running a command to its end and collecting what it printed.
struct CaptureResult {
    bool started = false;
    bool timedOut = false;   // the limit passed; the child was terminated
    std::string output;      // standard output (with standard error when merged)
    ExitStatus status;
};

// Runs argv with standard input from `stdinMode`, standard output captured and standard error
// captured with it (`mergeStderr`) or discarded. `timeout` bounds the whole run (negative: none);
// a timed run gets its own process group, which terminate() ends as a whole.
CaptureResult runCapture(const std::vector<std::string>& argv, bool mergeStderr,
                         std::chrono::milliseconds timeout = std::chrono::milliseconds(-1),
                         ChildStream stdinMode = ChildStream::Null);

// Appends what is waiting in a pipe without blocking; false once the writing side has closed it
// (or on a read error), true while more may come.
bool readAvailable(int fd, std::string& out);

// Processes this program did not start itself (found by name or by port owner).
// Alive: it exists and has not ended (a zombie counts as ended).
bool processAlive(pid_t pid);
// Waits at most `timeout` for it to end; true when it has.
bool waitForProcessExit(pid_t pid, std::chrono::milliseconds timeout);
// SIGTERM, up to `grace` to end, then SIGKILL; true when it has ended (false also when it may not
// be signalled).
bool terminateProcess(pid_t pid, std::chrono::milliseconds grace);

// Splits a command line into words: blanks separate, double quotes group (the quotes are dropped),
// a backslash before a double quote stands for the quote itself. No other expansion happens.
std::vector<std::string> splitCommandLine(const std::string& commandLine);

// The full path of an executable file called `name` along PATH (or `name` itself when it holds a
// '/'); nothing when there is none.
std::optional<std::string> findExecutable(const std::string& name);

}  // namespace zentara::platform
