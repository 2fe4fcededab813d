#pragma once

#include <string>

namespace zentara {

// Installs the crash handler for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT on an alternate
// stack. On a crash it appends the crash block to the debug log and to "zentara-crash.log"
// in `appDir`, then lets the signal end the process. The handler uses only async-signal-safe
// calls (open, write, close): it never takes the logger's lock, which the crashing thread may
// hold. The paths are prepared here, before any crash.
void installCrashHandler(const std::string& appDir);

// Formats the crash block into `out` (at most `capacity` bytes, no terminator) without
// allocating or locking, so the handler can use it; returns the byte count. `accessType` is
// null when the crash was no invalid memory access.
std::size_t formatCrashBlock(char* out, std::size_t capacity, unsigned long pid, unsigned long code,
                             const void* address, const char* accessType, const void* target);

// The body of the exit watchdog: sleeps `seconds` (resuming after signals), flushes the
// standard streams and ends the process with exit code 0.
[[noreturn]] void ExitWatchdogThread(unsigned seconds = 15);

}  // namespace zentara
