#include "app/crash_report.h"

#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "platform/files.h"

namespace zentara {

namespace {

constexpr std::size_t kPathCapacity = 4096;
char g_crashPath[kPathCapacity];
char g_debugLogPath[kPathCapacity];
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// Opened at start-up: a crash may come when no descriptor is left to open it then. Read from
// its start, it tells the map as it is at that moment.
int g_mapsFd = -1;
std::uintptr_t g_pageSize = 4096;
constexpr std::size_t kMaxFrames = 32;
// Static, not on the 64 KiB alternate stack.
CrashFrame g_frames[kMaxFrames];
char g_block[16384];

// A bounded writer into a fixed buffer.
struct Sink {
    char* out;
    std::size_t capacity;
    std::size_t used = 0;

    void text(const char* s) {
        while (*s && used < capacity) out[used++] = *s++;
    }
    void decimal(unsigned long value) {
        char digits[24];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (n > 0 && used < capacity) out[used++] = digits[--n];
    }
    void hex(std::uintptr_t value, int minDigits) {
        char digits[20];
        int n = 0;
        do {
            digits[n++] = "0123456789ABCDEF"[value & 0xF];
            value >>= 4;
        } while (value != 0 || n < minDigits);
        while (n > 0 && used < capacity) out[used++] = digits[--n];
    }
    void pointer(const void* p) {
        text("0x");
        hex(reinterpret_cast<std::uintptr_t>(p), static_cast<int>(2 * sizeof(void*)));
    }
};

// One line of /proc/self/maps: "start-end perms offset dev inode   path".
struct Mapping {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    std::uintptr_t offset = 0;
    bool readable = false;
    const char* path = "";
};

std::uintptr_t parseHex(const char*& p) {
    std::uintptr_t value = 0;
    for (;; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            value = value * 16 + static_cast<std::uintptr_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            value = value * 16 + static_cast<std::uintptr_t>(c - 'a' + 10);
        } else {
            return value;
        }
    }
}

bool parseMapping(const char* line, Mapping& out) {
    const char* p = line;
    out.start = parseHex(p);
    if (*p++ != '-') return false;
    out.end = parseHex(p);
    if (*p++ != ' ') return false;
    out.readable = *p == 'r';
    while (*p && *p != ' ') ++p;
    if (*p++ != ' ') return false;
    out.offset = parseHex(p);
    for (int field = 0; field < 2; ++field) {  // device, inode
        while (*p == ' ') ++p;
        while (*p && *p != ' ') ++p;
    }
    while (*p == ' ') ++p;
    out.path = p;
    return out.end > out.start;
}

bool samePath(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

void copyText(char* target, std::size_t capacity, const char* text) {
    std::size_t n = 0;
    while (text[n] && n + 1 < capacity) {
        target[n] = text[n];
        ++n;
    }
    target[n] = '\0';
}

// What addr2line takes for an address of a file mapped from `base` (the mapping of its first
// bytes, where the ELF header lies): the address less the load bias, which is `base` less the
// first loaded segment's own address (0 for the program and its libraries, the link address for
// a program built to load at a fixed one).
std::uintptr_t fileOffset(std::uintptr_t address, const Mapping& base) {
    if (!base.readable || base.offset != 0 || base.end - base.start < sizeof(ElfW(Ehdr))) return address - base.start;
    const auto* header = reinterpret_cast<const ElfW(Ehdr)*>(base.start);
    if (std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0) return address - base.start;
    if (header->e_phoff + std::uintptr_t{header->e_phnum} * sizeof(ElfW(Phdr)) > base.end - base.start) {
        return address - base.start;
    }
    const auto* segments = reinterpret_cast<const ElfW(Phdr)*>(base.start + header->e_phoff);
    for (int i = 0; i < header->e_phnum; ++i) {
        if (segments[i].p_type != PT_LOAD) continue;
        return address - (base.start - (segments[i].p_vaddr & ~(g_pageSize - 1)));
    }
    return address - base.start;
}

void appendToFile(const char* path, const char* data, std::size_t size) {
    if (path[0] == '\0') return;
    static char kept[kPathCapacity + 64];
    const int fd = platform::openFileForAppend(path, kept, sizeof kept);
    if (fd < 0) return;
    // A folder in the way goes aside whole; the program ends now, so the report itself says where.
    if (kept[0] != '\0') {
        for (const int to : {fd, static_cast<int>(STDERR_FILENO)}) {
            platform::writeAll(to, "Kept the folder that stood at ");
            platform::writeAll(to, path);
            platform::writeAll(to, " as ");
            platform::writeAll(to, kept);
            platform::writeAll(to, "\n");
        }
    }
    platform::writeAll(fd, std::string_view(data, size));
    ::close(fd);
}

const void* faultingInstruction(void* context) {
#if defined(__x86_64__)
    return reinterpret_cast<const void*>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return reinterpret_cast<const void*>(static_cast<ucontext_t*>(context)->uc_mcontext.pc);
#else
    (void)context;
    return nullptr;
#endif
}

const char* accessTypeOf(int signal, void* context) {
    if (signal != SIGSEGV && signal != SIGBUS) return nullptr;
#if defined(__x86_64__)
    // Bit 1 of the page-fault error code marks a write.
    return (static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_ERR] & 2) ? "WRITE" : "READ";
#else
    (void)context;
    return "READ";
#endif
}

// The crashed thread's frames from the faulting instruction on: the handler's own frames and
// the signal trampoline are left out. backtrace() was loaded at start-up and allocates no more.
std::size_t collectFrames(const void* faulting) {
    void* stack[kMaxFrames];
    const int depth = ::backtrace(stack, static_cast<int>(kMaxFrames));
    int first = 0;
    for (int i = 0; i < depth; ++i) {
        if (stack[i] == faulting) {
            first = i;
            break;
        }
    }
    std::size_t count = 0;
    if (depth <= 0 || stack[first] != faulting) g_frames[count++].address = faulting;
    for (int i = first; i < depth && count < kMaxFrames; ++i) g_frames[count++].address = stack[i];
    const void* lookup[kMaxFrames];
    for (std::size_t i = 0; i < count; ++i) {
        // A return address is the instruction after the call: one byte back is the call's line.
        const auto at = reinterpret_cast<std::uintptr_t>(g_frames[i].address);
        lookup[i] = reinterpret_cast<const void*>(i == 0 || at == 0 ? at : at - 1);
    }
    CodeLocation where[kMaxFrames];
    locateCodeAddresses(lookup, where, count);
    for (std::size_t i = 0; i < count; ++i) g_frames[i].where = where[i];
    return count;
}

void onCrash(int signal, siginfo_t* info, void* context) {
    char* block = g_block;
    // A signal sent by another process (si_code <= 0) carries no faulting access.
    const char* access = info && info->si_code > 0 ? accessTypeOf(signal, context) : nullptr;
    const void* faulting = faultingInstruction(context);
    const std::size_t frames = collectFrames(faulting);
    const std::size_t size = formatCrashBlock(block, sizeof g_block, static_cast<unsigned long>(::getpid()),
                                              static_cast<unsigned long>(signal), faulting, access,
                                              info ? info->si_addr : nullptr, g_frames, frames);
    // The debug log gets the same lines under its own heading.
    static const char kLogHeading[] = "\n=== CRASH DETECTED ===";
    const char* body = static_cast<const char*>(std::memchr(block + 1, '\n', size - 1));
    appendToFile(g_debugLogPath, kLogHeading, sizeof kLogHeading - 1);
    if (body) appendToFile(g_debugLogPath, body, size - static_cast<std::size_t>(body - block));
    platform::writeAll(STDERR_FILENO, std::string_view(block, size));
    appendToFile(g_crashPath, block, size);

    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void copyPath(char* target, const std::string& path) {
    if (path.size() >= kPathCapacity) {
        target[0] = '\0';
        return;
    }
    std::memcpy(target, path.c_str(), path.size() + 1);
}

}  // namespace

bool locateCodeAddresses(const void* const* addresses, CodeLocation* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) out[i] = CodeLocation{};
    int fd = g_mapsFd;
    bool opened = false;
    if (fd < 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
        fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        opened = true;
    }
    // Longer lines keep their start: the path is cut, the numbers are whole.
    char chunk[4096];
    char line[512];
    char basePath[sizeof line];
    Mapping base;
    std::size_t used = 0;
    bool read = false;
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        read = true;
        for (ssize_t k = 0; k < n; ++k) {
            if (chunk[k] != '\n') {
                if (used + 1 < sizeof line) line[used++] = chunk[k];
                continue;
            }
            line[used] = '\0';
            used = 0;
            Mapping mapping;
            if (!parseMapping(line, mapping)) continue;
            // A file's mappings follow each other, the one of its first bytes first.
            if (mapping.offset == 0 && *mapping.path && *mapping.path != '[') {
                base = mapping;
                copyText(basePath, sizeof basePath, mapping.path);
                base.path = basePath;
            }
            for (std::size_t i = 0; i < count; ++i) {
                const auto at = reinterpret_cast<std::uintptr_t>(addresses[i]);
                if (at < mapping.start || at >= mapping.end || !*mapping.path) continue;
                copyText(out[i].module, sizeof out[i].module, mapping.path);
                out[i].offset = samePath(base.path, mapping.path) ? fileOffset(at, base)
                                                                  : at - mapping.start + mapping.offset;
            }
        }
    }
    if (opened) ::close(fd);
    return read;
}

std::size_t formatCrashBlock(char* out, std::size_t capacity, unsigned long pid, unsigned long code,
                             const void* address, const char* accessType, const void* target,
                             const CrashFrame* frames, std::size_t frameCount) {
    Sink sink{out, capacity};
    sink.text("\n=== CRASH at PID ");
    sink.decimal(pid);
    sink.text(" ===\nException code: 0x");
    sink.hex(code, 8);
    sink.text("\nException address: ");
    sink.pointer(address);
    if (accessType) {
        sink.text("\nAccess type: ");
        sink.text(accessType);
        sink.text(", target address: ");
        sink.pointer(target);
    }
    const auto location = [&sink](const CodeLocation& where) {
        if (!where.module[0]) {
            sink.text("?");
            return;
        }
        sink.text(where.module);
        sink.text("+0x");
        sink.hex(where.offset, 1);
    };
    if (frameCount > 0) {
        sink.text("\nModule: ");
        location(frames[0].where);
        sink.text("\nBacktrace:");
        for (std::size_t i = 0; i < frameCount; ++i) {
            sink.text("\n  #");
            sink.decimal(i);
            sink.text(" ");
            sink.pointer(frames[i].address);
            sink.text(" ");
            location(frames[i].where);
        }
    }
    sink.text("\n=== END CRASH INFO ===\n");
    return sink.used;
}

void installCrashHandler(const std::string& appDir) {
    copyPath(g_crashPath, (std::filesystem::path(appDir) / "zentara-crash.log").string());
    copyPath(g_debugLogPath, (std::filesystem::path(appDir) / "zentara-debug.log").string());
    if (g_mapsFd < 0) g_mapsFd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (const long page = ::sysconf(_SC_PAGESIZE); page > 0) g_pageSize = static_cast<std::uintptr_t>(page);
    // The first call loads the unwinder (with allocations); the handler's calls then load nothing.
    void* warm[1];
    ::backtrace(warm, 1);

    static char alternateStack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action{};
    action.sa_sigaction = onCrash;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
}

void ExitWatchdogThread(unsigned seconds) {
    timespec remaining{static_cast<time_t>(seconds), 0};
    while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(0);
}

}  // namespace zentara
