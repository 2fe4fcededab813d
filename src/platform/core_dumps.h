#pragma once

#include <string>

namespace zentara::platform {

// An unlocked wallet holds its seed and spending keys in memory, and a core file of the
// process would carry them to disk (and often on to a crash reporter). The process marks itself
// not dumpable, which also keeps other processes of the same user from attaching to it, and
// sets its core-file limit to zero, which child processes inherit.
struct CoreDumpGuard {
    bool notDumpable = false;   // prctl(PR_SET_DUMPABLE, 0) took effect
    bool noCoreFiles = false;   // RLIMIT_CORE is 0, soft and hard
    std::string error;          // what failed, empty when both held
    bool ok() const { return notDumpable && noCoreFiles; }
};
CoreDumpGuard disableCoreDumps();

}  // namespace zentara::platform
