#include "platform/core_dumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <gtest/gtest.h>

namespace zentara::platform {
namespace {

// Runs `body` in a child process, so the test process keeps its own dumpable flag and limit;
// the child's exit code is what `body` returned.
template <typename Body>
int inChild(Body body) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(body());
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

bool coreLimitIsZero() {
    rlimit core{};
    return ::getrlimit(RLIMIT_CORE, &core) == 0 && core.rlim_cur == 0 && core.rlim_max == 0;
}

// A process starts dumpable; afterwards the kernel reports it not dumpable with a core limit of
// zero, soft and hard, and a second call changes nothing.
TEST(CoreDumps, TheProcessEndsUpNotDumpableWithACoreLimitOfZero) {
    EXPECT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 1);
    const int code = inChild([] {
        if (::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 1) return 10;
        const CoreDumpGuard guard = disableCoreDumps();
        if (!guard.ok() || !guard.error.empty()) return 11;
        if (::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 0) return 12;
        if (!coreLimitIsZero()) return 13;
        if (!disableCoreDumps().ok() || ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 0 || !coreLimitIsZero()) return 14;
        return 0;
    });
    EXPECT_EQ(code, 0);
}

// What the program starts (a miner, a node) inherits the limit, and a crash writes no core.
TEST(CoreDumps, ACrashingChildOfTheGuardedProcessLeavesNoCore) {
    const int code = inChild([] {
        if (!disableCoreDumps().ok()) return 20;
        const pid_t crasher = ::fork();
        if (crasher == 0) {
            if (!coreLimitIsZero()) ::_exit(21);
            std::signal(SIGABRT, SIG_DFL);
            ::raise(SIGABRT);
            ::_exit(22);
        }
        int status = 0;
        if (crasher < 0 || ::waitpid(crasher, &status, 0) != crasher) return 23;
        if (WIFEXITED(status)) return WEXITSTATUS(status);
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGABRT) return 24;
        return WCOREDUMP(status) ? 25 : 0;
    });
    EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace zentara::platform
