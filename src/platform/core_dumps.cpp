/*
 * Turns core dumps off by two independent kernel settings, reading each back before its flag is
 * set; when the first fails, the second is still tried.
 */
#include "platform/core_dumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>

namespace zentara::platform {

CoreDumpGuard disableCoreDumps() {
    CoreDumpGuard guard;
    if (::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0 && ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0) {
        guard.notDumpable = true;
    } else {
        guard.error = std::string("prctl(PR_SET_DUMPABLE): ") + std::strerror(errno);
    }
    // Soft and hard limit both go to zero: an unprivileged process can't raise a hard limit again,
    // so the soft one stays down too.
    const rlimit none{0, 0};
    rlimit now{};
    if (::setrlimit(RLIMIT_CORE, &none) == 0 && ::getrlimit(RLIMIT_CORE, &now) == 0 && now.rlim_cur == 0 &&
        now.rlim_max == 0) {
        guard.noCoreFiles = true;
    } else {
        if (!guard.error.empty()) guard.error += "; ";
        guard.error += std::string("setrlimit(RLIMIT_CORE): ") + std::strerror(errno);
    }
    return guard;
}

}  // namespace zentara::platform
