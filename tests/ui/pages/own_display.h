#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace zentara::test {

// An X server of the test's own (Xvfb on a free display number), so a test that moves the real
// pointer is not covered by the windows of tests running beside it. Without Xvfb the shared
// display stays in use.
class OwnDisplay {
public:
    OwnDisplay() {
        for (int number = 90 + static_cast<int>(getpid() % 400); number < 1000; number += 7) {
            const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
            if (std::filesystem::exists(lock) || std::filesystem::exists(socket)) continue;
            const std::string display = ":" + std::to_string(number);
            // -terminate: the server ends with its last client, also when the test dies.
            std::vector<std::string> args = {"Xvfb", display, "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                                             "-terminate"};
            std::vector<char*> argv;
            for (auto& arg : args) argv.push_back(arg.data());
            argv.push_back(nullptr);
            if (posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, argv.data(), environ) != 0) return;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (std::chrono::steady_clock::now() < deadline) {
                if (std::filesystem::exists(socket)) {
                    setenv("DISPLAY", display.c_str(), 1);
                    return;
                }
                int status = 0;
                if (waitpid(pid_, &status, WNOHANG) == pid_) {
                    pid_ = -1;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            stop();
        }
    }
    ~OwnDisplay() { stop(); }
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;

private:
    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    pid_t pid_ = -1;
};

}  // namespace zentara::test
