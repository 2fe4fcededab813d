#pragma once

#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace zentara::fuzz {

// A broken promise ends the run as a crash, so libFuzzer keeps the input that shows it.
inline void require(bool condition) {
    if (!condition) std::abort();
}

// The logger echoes every line to standard output; at fuzzing speed that is only noise.
// libFuzzer reports on standard error, which stays.
inline void silenceStandardOutput() {
    std::fflush(stdout);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return;
    ::dup2(null, STDOUT_FILENO);
    ::close(null);
}

}  // namespace zentara::fuzz
