#pragma once

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string_view>
#include <thread>

namespace zentara::sim {

// With ZENTARA_SIM_TIED_TO_PARENT=1 in its environment (the shared test main sets it, so it
// reaches simulators that the program under test starts as well), a simulator ends once the
// process that started it is gone: a test that crashed leaves none behind holding CTest's output
// open until its time-out. The parent is watched rather than asked for a parent-death signal,
// since that signal follows the thread that started us, and the program starts its node from
// worker threads that end long before the node should.
inline void endWithParentWhenTied() {
    const char* tied = std::getenv("ZENTARA_SIM_TIED_TO_PARENT");
    if (!tied || std::string_view(tied) != "1") return;
    const pid_t parent = ::getppid();
    // The watcher takes no signal: the simulators wait for theirs on threads of their own.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    std::thread([parent] {
        while (::getppid() == parent) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ::_exit(0);
    }).detach();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace zentara::sim
