#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

// Xlib's two calls the held client needs, declared here: its header's macros (None, Status,
// Success...) would clash with the names of the tests that include this one.
struct _XDisplay;
extern "C" _XDisplay* XOpenDisplay(const char* name);
extern "C" int XCloseDisplay(_XDisplay* display);

namespace zentara::test {

// Xvfb as the PATH the process started with finds it: a test may narrow PATH before its window
// opens (to hide a miner, say), and its display must not depend on that.
inline std::string findXvfb() {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    for (std::size_t from = 0; from <= folders.size();) {
        const std::size_t colon = std::min(folders.find(':', from), folders.size());
        const std::string candidate = folders.substr(from, colon - from) + "/Xvfb";
        if (colon > from && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        from = colon + 1;
    }
    return {};
}
inline const std::string kXvfb = findXvfb();

// An X server of the test process's own, so that its windows have the display's one pointer and
// one keyboard focus to themselves: the windows of tests running beside it are on servers of
// their own.
// Xvfb picks a free display number itself and writes it to a pipe once it accepts clients
// (-displayfd), so two tests starting at once never take the same number, and the wait is for
// that line, not for a time. Without Xvfb (a developer's own desktop) the display the test was
// given stays in use.
class OwnDisplay {
public:
    OwnDisplay() {
        if (kXvfb.empty()) {
            std::fprintf(stderr, "[own display] no Xvfb on PATH: the display the test was given stays in use\n");
            return;
        }
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            error_ = "no pipe for Xvfb";
            return;
        }
        const int childFd = fds[1] == 9 ? 10 : 9;
        const std::string fd = std::to_string(childFd);
        // The screen of the display scripts/test gives; -terminate: the server ends with its last
        // client, also when the test dies.
        std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                                         "-terminate"};
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], childFd);
        // Quiet: while it looks for a free number it reports each one taken by a server beside it.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawn(&pid_, kXvfb.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (spawned != 0) {
            pid_ = -1;
            ::close(fds[0]);
            error_ = kXvfb + " could not be started";
            return;
        }
        // Starting a server on a loaded machine is slow work: the limit only keeps a server that
        // never answers from holding the test for ever.
        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, 1000) < 0) continue;
            if (!(p.revents & (POLLIN | POLLHUP))) continue;
            char c = 0;
            const ssize_t n = ::read(fds[0], &c, 1);
            if (n <= 0 || c == '\n') break;
            number += c;
        }
        ::close(fds[0]);
        if (number.empty()) {
            stop();
            error_ = "Xvfb did not start";
            return;
        }
        if (const char* given = std::getenv("DISPLAY")) given_ = given;
        const std::string display = ":" + number;
        ::setenv("DISPLAY", display.c_str(), 1);
        // A client of its own keeps the server up between the windows of the process's tests
        // (-terminate ends it with its last client); it goes with the process, and so does the
        // server.
        held_ = XOpenDisplay(display.c_str());
        if (!held_) error_ = "Xvfb took no client on " + display;
    }
    // The display the test was given comes back.
    ~OwnDisplay() {
        if (given_) ::setenv("DISPLAY", given_->c_str(), 1);
        if (held_) XCloseDisplay(held_);
        stop();
    }
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;

    // Why there is no display of the test's own though Xvfb is there; empty when there is one,
    // or when there is no Xvfb to start.
    const std::string& error() const { return error_; }

private:
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    pid_t pid_ = -1;
    _XDisplay* held_ = nullptr;
    std::optional<std::string> given_;
    std::string error_;
};

// The X server of this test process, started with its first test that needs one and kept to its
// end: the tests of a process run one after another, and the program keeps a connection of its
// own for the whole run (the idle-time query's) that must find the same server in each of them.
inline OwnDisplay& processDisplay() {
    static OwnDisplay* display = new OwnDisplay();  // its server ends with the process
    return *display;
}

}  // namespace zentara::test
