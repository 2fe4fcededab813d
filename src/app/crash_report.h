#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zentara {

// Installs the crash handler for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT on an alternate
// stack. On a crash it appends the crash block to the debug log and to "zentara-crash.log"
// in `appDir`, then lets the signal end the process. The handler uses only async-signal-safe
// calls (open, read, write, close, and platform::openFileForAppend, which never writes through
// a link planted at either name) and the unwinder, which is loaded here: it never allocates
// nor takes the logger's lock, which the crashing thread may hold. The paths and the process's
// memory map are opened here, before any crash.
void installCrashHandler(const std::string& appDir);

// Where a code address lies: the file mapped there and the offset in it that
// `addr2line -e <module> <offset>` resolves to a line. An empty module: no file maps it.
struct CodeLocation {
    char module[256] = {};
    std::uintptr_t offset = 0;
};

// The locations of `count` addresses, read from the process's memory map without allocating
// or locking; false when the map cannot be read (the locations are then empty).
bool locateCodeAddresses(const void* const* addresses, CodeLocation* out, std::size_t count);

// One frame of the crashed thread: the faulting instruction first, then return addresses,
// whose locations are those of the call (the address less one), so they name the calling line.
struct CrashFrame {
    const void* address = nullptr;
    CodeLocation where;
};

// Formats the crash block into `out` (at most `capacity` bytes, no terminator) without
// allocating or locking, so the handler can use it; returns the byte count. `accessType` is
// null when the crash was no invalid memory access. With frames, the block names the faulting
// instruction's module and offset and lists the backtrace before its last line.
std::size_t formatCrashBlock(char* out, std::size_t capacity, unsigned long pid, unsigned long code,
                             const void* address, const char* accessType, const void* target,
                             const CrashFrame* frames = nullptr, std::size_t frameCount = 0);

// The body of the exit watchdog: sleeps `seconds` (resuming after signals), flushes the
// standard streams and ends the process with exit code 0.
[[noreturn]] void ExitWatchdogThread(unsigned seconds = 15);

}  // namespace zentara
