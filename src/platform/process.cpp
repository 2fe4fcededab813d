/*
 * Starts child processes with posix_spawn, follows them until they are reaped, and handles
 * processes known only by pid. spawn() prepares pipes and signal state; the resulting Process
 * keeps the pid, a pidfd and this program's pipe ends. Its waiting methods go through reapNow(),
 * which stores the exit status so that waitpid is not repeated on a pid the system may have
 * reused. detach() hands that duty to a thread. runCapture() combines these steps under one
 * deadline, while the functions taking a plain pid rely on /proc, pidfds and kill. Command-line
 * splitting and the PATH search stand apart from the rest.
 */
#include "platform/process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zentara::platform {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Takes errno values and also the result of posix_spawn, which returns its error number instead of
// setting errno.
std::error_code errnoCode(int code) {
    return std::error_code(code, std::system_category());
}

// Keeps a descriptor clear of 0-2, so a dup2 onto a standard stream in the child never meets
// the descriptor itself (which would leave its close-on-exec flag set).
bool liftAboveStdio(UniqueFd& fd) {
    if (fd.get() > 2) return true;
    const int lifted = ::fcntl(fd.get(), F_DUPFD_CLOEXEC, 3);
    if (lifted < 0) return false;
    // The duplicate gets the lowest free number from 3 up, with close-on-exec requested again
    // because a plain duplicate would lose it. If this program runs with its stdin closed, pipe2
    // can hand out 0, and that end moves to 3 or higher here.
    fd.reset(lifted);
    return true;
}

bool makePipe(UniqueFd& readEnd, UniqueFd& writeEnd) {
    int fds[2];
    // Close-on-exec is set as the pipe is created, so a program started from another thread at
    // that moment cannot inherit an end. A stray write end would keep the reader from seeing end
    // of file.
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    readEnd.reset(fds[0]);
    writeEnd.reset(fds[1]);
    return liftAboveStdio(readEnd) && liftAboveStdio(writeEnd);
}

// A raw value that fits neither case leaves code at -1. SIGKILL is 9, so a killed child reports
// signal 9 and code 137.
ExitStatus decodeStatus(int raw) {
    ExitStatus status;
    if (WIFEXITED(raw)) {
        status.exited = true;
        status.code = WEXITSTATUS(raw);
    } else if (WIFSIGNALED(raw)) {
        status.signal = WTERMSIG(raw);
        status.code = 128 + status.signal;
    }
    return status;
}

std::vector<std::string> mergedEnvironment(const std::vector<std::string>& overrides) {
    std::vector<std::string> merged;
    auto overridden = [&](const char* entry) {
        const char* eq = std::strchr(entry, '=');
        const std::size_t nameLength = eq ? static_cast<std::size_t>(eq - entry) : std::strlen(entry);
        for (const auto& o : overrides) {
            // The '=' must sit exactly where the inherited name ends. For the entry "PATH=/bin"
            // nameLength is 4: "PATH=/opt" replaces it, while "PATHS=/opt" has 'S' at index 4 and
            // does not.
            if (o.size() > nameLength && o[nameLength] == '=' && o.compare(0, nameLength, entry, nameLength) == 0) {
                return true;
            }
        }
        return false;
    };
    for (char** e = environ; e && *e; ++e) {
        if (!overridden(*e)) merged.emplace_back(*e);
    }
    merged.insert(merged.end(), overrides.begin(), overrides.end());
    return merged;
}

// The pointers lead into the strings themselves, so the vector passed in must outlive the list and
// stay unchanged until the spawn call returns. The closing null is how exec finds the end of argv
// and envp.
std::vector<char*> pointerList(std::vector<std::string>& strings) {
    std::vector<char*> list;
    list.reserve(strings.size() + 1);
    for (auto& s : strings) list.push_back(s.data());
    list.push_back(nullptr);
    return list;
}

// RAII holders for the posix_spawn attribute objects.
struct FileActions {
    posix_spawn_file_actions_t actions;
    FileActions() { posix_spawn_file_actions_init(&actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
};
struct SpawnAttributes {
    posix_spawnattr_t attributes;
    SpawnAttributes() { posix_spawnattr_init(&attributes); }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes); }
};

}  // namespace

std::optional<Process> Process::spawn(const SpawnOptions& options, std::error_code& error) {
    error.clear();
    if (options.argv.empty() || options.argv.front().empty()) {
        error = std::make_error_code(std::errc::invalid_argument);
        return std::nullopt;
    }

    // The pipe ends go straight into this object. An early return drops it with pid_ still -1, so
    // its destructor has no child to wait for.
    Process process;
    UniqueFd childEnds[3];
    UniqueFd devNull;
    // Opens /dev/null on first use and shares the descriptor between the streams that want it; a
    // negative result means it could not be opened.
    auto nullFd = [&]() -> int {
        if (!devNull) {
            devNull.reset(::open("/dev/null", O_RDWR | O_CLOEXEC));
            if (devNull && !liftAboveStdio(devNull)) devNull.reset();
        }
        return devNull.get();
    };

    // The child performs these actions in the order they are added. The dup2 calls must come
    // before the closing of descriptors from 3 up, because that also closes their sources.
    FileActions files;
    const ChildStream modes[3] = {options.stdinMode, options.stdoutMode, options.stderrMode};
    UniqueFd* parentEnds[3] = {&process.stdin_, &process.stdout_, &process.stderr_};
    for (int stream = 0; stream < 3; ++stream) {
        switch (modes[stream]) {
            case ChildStream::Inherit:
                break;
            case ChildStream::Null:
                if (nullFd() < 0) {
                    error = errnoCode(errno);
                    return std::nullopt;
                }
                posix_spawn_file_actions_adddup2(&files.actions, nullFd(), stream);
                break;
            case ChildStream::Pipe: {
                // Stdin runs the other way from the two output streams: the child gets the read
                // end and this program the write end.
                const bool ok = stream == 0 ? makePipe(childEnds[0], *parentEnds[0])
                                            : makePipe(*parentEnds[stream], childEnds[stream]);
                if (!ok) {
                    error = errnoCode(errno);
                    return std::nullopt;
                }
                posix_spawn_file_actions_adddup2(&files.actions, childEnds[stream].get(), stream);
                break;
            }
            case ChildStream::ToStdout:
                // Stream 1 was dealt with on the previous pass, so when stderr is duplicated here,
                // descriptor 1 in the child is already its final stdout, be it a pipe, /dev/null
                // or the inherited stream.
                posix_spawn_file_actions_adddup2(&files.actions, STDOUT_FILENO, stream);
                break;
        }
    }
    // Everything above the standard streams is closed in the child, including descriptors that
    // other code opened without close-on-exec (libraries' among them).
    posix_spawn_file_actions_addclosefrom_np(&files.actions, 3);
    // The directory change happens before the program is executed, so a relative argv[0] such as
    // "./tool" is looked up in workingDir, not in this program's own folder.
    if (!options.workingDir.empty()) {
        posix_spawn_file_actions_addchdir_np(&files.actions, options.workingDir.c_str());
    }

    SpawnAttributes attributes;
    sigset_t signals;
    // Blocked and ignored signals survive exec. An empty mask and default handling keep the child
    // from inheriting, for example, a blocked SIGTERM, which would make terminate() wait out its
    // whole grace period.
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes.attributes, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes.attributes, &signals);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (options.newProcessGroup) {
        flags |= POSIX_SPAWN_SETPGROUP;
        // Group 0 makes the child the leader of a new group whose id is its own pid, which is what
        // lets signal() address the group as -pid_.
        posix_spawnattr_setpgroup(&attributes.attributes, 0);
    }
    // The mask, default set and group stored above take effect only through these flags.
    posix_spawnattr_setflags(&attributes.attributes, flags);

    std::vector<std::string> argvCopy = options.argv;
    std::vector<char*> argv = pointerList(argvCopy);
    std::vector<std::string> envCopy;
    std::vector<char*> envList;
    char** envp = environ;
    if (!options.env.empty()) {
        envCopy = mergedEnvironment(options.env);
        envList = pointerList(envCopy);
        envp = envList.data();
    }

    pid_t pid = -1;
    const bool searchPath = options.argv.front().find('/') == std::string::npos;
    const int rc = searchPath ? posix_spawnp(&pid, argv[0], &files.actions, &attributes.attributes, argv.data(), envp)
                              : posix_spawn(&pid, argv[0], &files.actions, &attributes.attributes, argv.data(), envp);
    // The result also covers a failed file action or exec, such as a missing working directory or
    // program, so a nonzero value means there is no child to reap.
    if (rc != 0) {
        error = errnoCode(rc);
        return std::nullopt;
    }
    process.pid_ = pid;
    process.ownGroup_ = options.newProcessGroup;
    // Through syscall(): the glibc 2.36 header lacks C linkage. Kernels before 5.3 have no
    // pidfd; waits then poll waitpid instead.
    process.pidfd_.reset(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    // The child's pipe ends are dropped on return. If this program kept a write end open, reading
    // stdoutPipe() would not reach end of file when the child exits.
    return process;
}

// The source is left with pid_ -1 and no status, so its destructor does nothing. Moving an
// optional would leave it engaged, hence the exchange for status_.
Process::Process(Process&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      ownGroup_(other.ownGroup_),
      status_(std::exchange(other.status_, std::nullopt)),
      pidfd_(std::move(other.pidfd_)),
      stdin_(std::move(other.stdin_)),
      stdout_(std::move(other.stdout_)),
      stderr_(std::move(other.stderr_)) {}

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        // A child still held here is not killed by the assignment; it runs on and a reaper thread
        // collects it.
        if (pid_ > 0 && !status_) detach();
        pid_ = std::exchange(other.pid_, -1);
        ownGroup_ = other.ownGroup_;
        status_ = std::exchange(other.status_, std::nullopt);
        pidfd_ = std::move(other.pidfd_);
        stdin_ = std::move(other.stdin_);
        stdout_ = std::move(other.stdout_);
        stderr_ = std::move(other.stderr_);
    }
    return *this;
}

Process::~Process() {
    // A child that has already ended is reaped on the spot, which spares a thread. One that still
    // runs is left running.
    if (pid_ > 0 && !status_ && !reapNow(false)) detach();
}

// Returns nothing while the child runs, or when there is no child. Once a status is stored it is
// returned without another system call.
std::optional<ExitStatus> Process::reapNow(bool block) {
    if (status_ || pid_ <= 0) return status_;
    int raw = 0;
    pid_t r;
    do {
        r = ::waitpid(pid_, &raw, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    // Zero comes back only from the non-blocking call and means the child has not ended.
    if (r == 0) return std::nullopt;
    // r < 0 (ECHILD): someone else reaped it; it has ended all the same, its status unknown.
    status_ = r == pid_ ? decodeStatus(raw) : ExitStatus{};
    pidfd_.reset();
    return status_;
}

bool Process::running() {
    return pid_ > 0 && !reapNow(false);
}

std::optional<ExitStatus> Process::wait(milliseconds timeout) {
    if (status_ || pid_ <= 0) return status_;
    if (timeout.count() < 0) return reapNow(true);

    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // The check comes before the deadline test, so a zero timeout still makes one attempt, and
        // a child that ended during the last sleep is still reported.
        if (auto status = reapNow(false)) return status;
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return std::nullopt;
        if (pidfd_) {
            // The time left was cut down to whole milliseconds, so one is added to keep the poll
            // from waking just short of the deadline. Its result can be ignored because the next
            // pass asks waitpid.
            pollfd p{pidfd_.get(), POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(left.count()) + 1);
        } else {
            std::this_thread::sleep_for(std::min(left, milliseconds(5)));
        }
    }
}

// A negative pid makes kill address the whole group. Once the status is stored nothing is sent,
// since the number may by then belong to a stranger.
bool Process::signal(int signo) {
    if (pid_ <= 0 || status_) return false;
    // Not reaped yet, so the pid cannot have been handed to another process.
    return ::kill(ownGroup_ ? -pid_ : pid_, signo) == 0;
}

ExitStatus Process::terminate(milliseconds grace) {
    if (pid_ <= 0) return ExitStatus{};
    if (status_) return *status_;
    signal(SIGTERM);
    // A negative grace means no limit to wait(), so SIGKILL would then not be reached.
    if (auto status = wait(grace)) return *status;
    signal(SIGKILL);
    return reapNow(true).value_or(ExitStatus{});
}

void Process::detach() {
    if (pid_ > 0 && !status_) {
        const pid_t pid = pid_;
        // The thread takes its own copy of the pid because this object may be gone before the
        // child ends. No signal is sent. Afterwards the object is as empty as one that was moved
        // from.
        std::thread([pid] {
            int raw = 0;
            while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    }
    pid_ = -1;
    status_.reset();
    pidfd_.reset();
    stdin_.reset();
    stdout_.reset();
    stderr_.reset();
}

CaptureResult runCapture(const std::vector<std::string>& argv, bool mergeStderr, milliseconds timeout,
                         ChildStream stdinMode) {
    CaptureResult result;
    SpawnOptions options;
    options.argv = argv;
    options.stdinMode = stdinMode;
    options.stdoutMode = ChildStream::Pipe;
    options.stderrMode = mergeStderr ? ChildStream::ToStdout : ChildStream::Null;
    // With a time limit the child gets a group of its own, so ending it also ends whatever it
    // started (those would otherwise keep running, holding the output pipe).
    options.newProcessGroup = timeout.count() >= 0;
    std::error_code error;
    auto process = Process::spawn(options, error);
    // The reason for the failure is not passed on; the caller sees only that started is false.
    if (!process) return result;
    result.started = true;

    const bool limited = timeout.count() >= 0;
    // One deadline covers both reading and waiting: with a limit of 1000 ms and output that ends
    // after 700 ms, the child has about 300 ms left to exit.
    const auto deadline = Clock::now() + (limited ? timeout : milliseconds(0));
    auto remaining = [&]() -> int {
        if (!limited) return -1;
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
        return left > 0 ? static_cast<int>(left) : 0;
    };

    const int fd = process->stdoutPipe().get();
    char buffer[4096];
    for (;;) {
        // The returned events need no check: when the last writer closes, poll also wakes, and
        // read then gives 0.
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, remaining());
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (ready == 0) {
            result.timedOut = true;
            break;
        }
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            break;
        }
        if (n == 0) break;
        result.output.append(buffer, static_cast<std::size_t>(n));
    }
    // Closed before waiting, so a child that is still writing gets SIGPIPE or an error instead of
    // blocking on a full pipe that nobody reads.
    process->stdoutPipe().reset();

    if (!result.timedOut) {
        if (auto status = process->wait(limited ? milliseconds(remaining()) : milliseconds(-1))) {
            result.status = *status;
            return result;
        }
        result.timedOut = true;
    }
    // Output read before the limit is kept. A child that dies from the SIGTERM reports 143, one
    // that needs the SIGKILL 137.
    result.status = process->terminate(milliseconds(200));
    return result;
}

bool readAvailable(int fd, std::string& out) {
    char buffer[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, 0);
        if (ready < 0 && errno == EINTR) continue;
        // Zero means nothing is waiting now, which is not the end. Bytes may have been appended on
        // an earlier pass even when the result is false, so callers should use `out` in both
        // cases.
        if (ready <= 0) return ready == 0;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno == EAGAIN;
        }
        if (n == 0) return false;
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

bool processAlive(pid_t pid) {
    if (pid <= 0) return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (std::getline(stat, text)) {
        // "pid (comm) S ...": the state follows the last ')', as comm may hold anything.
        const std::size_t close = text.rfind(')');
        // In "123 (a) b) S 1" the last ')' is at index 9 and the state at 11. A line too short for
        // that falls through to the kill test.
        if (close != std::string::npos && close + 2 < text.size()) {
            const char state = text[close + 2];
            return state != 'Z' && state != 'X';
        }
    }
    // Signal 0 delivers nothing and only tests the pid. EPERM still proves that the process
    // exists, under another user.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Here a zero or negative timeout means a single check, unlike Process::wait(), where negative
// means no limit.
bool waitForProcessExit(pid_t pid, milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    // A pidfd becomes readable when the process ends, child of ours or not.
    UniqueFd pidfd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    for (;;) {
        if (!processAlive(pid)) return true;
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        if (pidfd) {
            pollfd p{pidfd.get(), POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(left.count()) + 1);
        } else {
            std::this_thread::sleep_for(std::min(left, milliseconds(10)));
        }
    }
}

bool terminateProcess(pid_t pid, milliseconds grace) {
    // This also turns away pids of 0 and below, which kill would take as process groups; for them
    // the result is true.
    if (!processAlive(pid)) return true;
    // ESRCH means the process ended after the check above, so the wait below confirms it at once.
    // Another error, such as EPERM, gives up.
    if (::kill(pid, SIGTERM) != 0 && errno != ESRCH) return false;
    if (waitForProcessExit(pid, grace)) return true;
    if (::kill(pid, SIGKILL) != 0 && errno != ESRCH) return false;
    return waitForProcessExit(pid, milliseconds(5000));
}

std::vector<std::string> splitCommandLine(const std::string& commandLine) {
    std::vector<std::string> words;
    std::string current;
    // Kept apart from `current` so that an empty pair of quotes still makes a word: a "" b gives
    // three words, the middle one empty. An unclosed quote takes the rest of the line without an
    // error.
    bool inWord = false;
    bool inQuotes = false;
    for (std::size_t i = 0; i < commandLine.size(); ++i) {
        const char c = commandLine[i];
        // Tested before the plain quote, or the escaped one would toggle grouping. A backslash
        // before anything else is kept as it is.
        if (c == '\\' && i + 1 < commandLine.size() && commandLine[i + 1] == '"') {
            current += '"';
            inWord = true;
            ++i;
        } else if (c == '"') {
            inQuotes = !inQuotes;
            inWord = true;
        } else if (!inQuotes && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
            if (inWord) words.push_back(std::move(current));
            current.clear();
            inWord = false;
        } else {
            current += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(std::move(current));
    return words;
}

std::optional<std::string> findExecutable(const std::string& name) {
    auto usable = [](const std::string& path) {
        struct stat st {};
        // Directories usually carry the execute bit too, so access alone would accept them.
        return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
    };
    if (name.empty()) return std::nullopt;
    if (name.find('/') != std::string::npos) {
        return usable(name) ? std::optional<std::string>(name) : std::nullopt;
    }
    const char* pathVariable = std::getenv("PATH");
    const std::string path = pathVariable ? pathVariable : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find(':', start);
        // With "/a:/b" the first pass takes two characters from 0 and the next starts at 3. An
        // empty entry, as in "/a::/b" or an empty PATH, stands for the current folder.
        const std::string_view dir =
            std::string_view(path).substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string candidate(dir.empty() ? std::string_view(".") : dir);
        candidate.push_back('/');
        candidate.append(name);
        if (usable(candidate)) return candidate;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace zentara::platform
