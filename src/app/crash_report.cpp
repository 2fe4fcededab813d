#include "app/crash_report.h"

#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace zentara {

namespace {

constexpr std::size_t kPathCapacity = 4096;
char g_crashPath[kPathCapacity];
char g_debugLogPath[kPathCapacity];
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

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

void writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void appendToFile(const char* path, const char* data, std::size_t size) {
    if (path[0] == '\0') return;
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    writeAll(fd, data, size);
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

void onCrash(int signal, siginfo_t* info, void* context) {
    char block[1024];
    // A signal sent by another process (si_code <= 0) carries no faulting access.
    const char* access = info && info->si_code > 0 ? accessTypeOf(signal, context) : nullptr;
    const std::size_t size = formatCrashBlock(block, sizeof block, static_cast<unsigned long>(::getpid()),
                                              static_cast<unsigned long>(signal), faultingInstruction(context),
                                              access, info ? info->si_addr : nullptr);
    // The debug log gets the same lines under its own heading.
    static const char kLogHeading[] = "\n=== CRASH DETECTED ===";
    const char* body = static_cast<const char*>(std::memchr(block + 1, '\n', size - 1));
    appendToFile(g_debugLogPath, kLogHeading, sizeof kLogHeading - 1);
    if (body) appendToFile(g_debugLogPath, body, size - static_cast<std::size_t>(body - block));
    writeAll(STDERR_FILENO, block, size);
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

std::size_t formatCrashBlock(char* out, std::size_t capacity, unsigned long pid, unsigned long code,
                             const void* address, const char* accessType, const void* target) {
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
    sink.text("\n=== END CRASH INFO ===\n");
    return sink.used;
}

void installCrashHandler(const std::string& appDir) {
    copyPath(g_crashPath, (std::filesystem::path(appDir) / "zentara-crash.log").string());
    copyPath(g_debugLogPath, (std::filesystem::path(appDir) / "zentara-debug.log").string());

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
