#pragma once

// Another program holding the clipboard with a text, in a process of its own
// (clipboard_hold_client): the text goes to it over a pipe straight from where the test keeps it,
// so that the test's memory gains no copy.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

extern char** environ;

namespace zentara::test {

class OtherProgramHolding {
public:
    // Holds `text` (no line end in it) once held() says so; `client` is the hold client's path.
    OtherProgramHolding(const char* client, const char* text) {
        int in[2];
        int out[2];
        if (::pipe2(in, O_CLOEXEC) != 0) return;
        if (::pipe2(out, O_CLOEXEC) != 0) {
            ::close(in[0]);
            ::close(in[1]);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        char* argv[] = {const_cast<char*>(client), nullptr};
        const int spawned = posix_spawn(&pid_, client, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        if (spawned != 0) {
            pid_ = -1;
            ::close(out[0]);
            return;
        }
        const bool sent = ::write(input_, text, std::strlen(text)) == static_cast<ssize_t>(std::strlen(text)) &&
                          ::write(input_, "\n", 1) == 1;
        // It answers at once; the bound only ends a wait for one that never does.
        char said[8] = {};
        pollfd wait{out[0], POLLIN, 0};
        held_ = sent && ::poll(&wait, 1, 90000) == 1 && ::read(out[0], said, 5) == 5 && std::strncmp(said, "held\n", 5) == 0;
        ::close(out[0]);
    }
    ~OtherProgramHolding() {
        if (input_ >= 0) ::close(input_);
        if (pid_ <= 0) return;
        int status = 0;
        for (int i = 0; i < 9000 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i) ::usleep(10000);
        if (::waitpid(pid_, &status, WNOHANG) == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
    }
    OtherProgramHolding(const OtherProgramHolding&) = delete;
    OtherProgramHolding& operator=(const OtherProgramHolding&) = delete;

    bool held() const { return held_; }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    bool held_ = false;
};

}  // namespace zentara::test
