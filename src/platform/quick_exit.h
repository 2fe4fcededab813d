#pragma once

#include <unistd.h>

// A sanitized build checks for leaks (and ThreadSanitizer settles its exit status) when the
// process ends normally; a process that leaves through _exit has to ask for the leak check
// itself, or its leaks could never fail a run.
#if defined(__SANITIZE_ADDRESS__)
#define ZENTARA_LEAK_CHECK_AT_EXIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define ZENTARA_LEAK_CHECK_AT_EXIT 1
#endif
#endif

#ifdef ZENTARA_LEAK_CHECK_AT_EXIT
#include <sanitizer/lsan_interface.h>
#endif

namespace zentara::platform {

// Ends the process at once with `code`, skipping static destructors (detached workers may
// still run), after the checks a sanitized build makes at exit. ThreadSanitizer intercepts
// _exit (not _Exit) to report its races in the exit status.
[[noreturn]] inline void quickExit(int code) {
#ifdef ZENTARA_LEAK_CHECK_AT_EXIT
    __lsan_do_leak_check();
#endif
    ::_exit(code);
}

}  // namespace zentara::platform
