/*
 * Crashes forked children on purpose and reads the logs they leave, since a process that dies of a
 * fault cannot check its own report. The children install the crash handler, so the test runner's
 * own signal handling stays as it was. Where a report names code, the parent compares it with
 * addresses from its own image, which holds because a forked child keeps the parent's memory
 * layout. The block's text is also checked apart from any crash, by formatting fixed values into a
 * local buffer. The last test uses a child in the same way to see a blocked process ended from
 * another thread.
 */
#include "app/crash_report.h"

#include <link.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cinttypes>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/planted_names.h"
#include "support/test_env.h"

namespace zentara {
namespace {

// The crash the report must lead back to: its line, and a caller that is not a tail call.
constexpr int kFaultLine = __LINE__ + 4;
volatile int g_afterFault = 0;
[[gnu::noinline]] void faultHere() {
    volatile std::uintptr_t address = 0x10;
    *reinterpret_cast<volatile int*>(address) = 1;
}
// The addition after the call keeps this from becoming a tail call, so its frame is still on the
// stack when faultHere faults. The faulting write must stay exactly four lines below the
// declaration of kFaultLine: a line added in between, even a comment, shifts it and breaks the
// symboliser check.
[[gnu::noinline]] int callFaultHere() {
    faultHere();
    return g_afterFault + 1;
}

// This test program's load bias and executable ranges, as addr2line counts them.
struct OwnImage {
    // Run-time address minus the address in the file. With a bias of 0x555555554000, code running
    // at 0x55555555A100 has the offset 0x6100, the number that addr2line takes.
    std::uintptr_t bias = 0;
    // Start and end of each executable segment, the end exclusive, without the bias, so that a
    // reported offset can be compared directly.
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> text;
};
OwnImage ownImage() {
    OwnImage image;
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto& out = *static_cast<OwnImage*>(data);
            // The address of a function of this program tells its own image from the shared
            // libraries, which the walk visits too.
            const auto own = reinterpret_cast<std::uintptr_t>(&faultHere);
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const auto& segment = info->dlpi_phdr[i];
                if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
                const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
                if (own < start || own >= start + segment.p_memsz) continue;
                out.bias = info->dlpi_addr;
                // Once the image is known, all its executable segments are collected, not just the
                // one that holds faultHere.
                for (int j = 0; j < info->dlpi_phnum; ++j) {
                    const auto& text = info->dlpi_phdr[j];
                    if (text.p_type == PT_LOAD && (text.p_flags & PF_X)) out.text.emplace_back(text.p_vaddr, text.p_vaddr + text.p_memsz);
                }
                // A nonzero result ends the walk and 0 goes on to the next image. If none matched,
                // text stays empty, which the crash test checks before it uses the ranges.
                return 1;
            }
            return 0;
        },
        &image);
    return image;
}

// "<module>+0x<offset>" at the end of a line of the report.
std::optional<std::pair<std::string, std::uintptr_t>> parseLocation(const std::string& line) {
    // Both searches run from the right, so the frame number and address in front do not matter: "
    // #1 0x00000000007F0010 /usr/lib/libc.so.6+0x271C9" gives "/usr/lib/libc.so.6" and 0x271C9. A
    // line without "+0x", such as a frame shown as "?", gives nullopt.
    const std::size_t plus = line.rfind("+0x");
    const std::size_t space = line.rfind(' ', plus);
    if (plus == std::string::npos || space == std::string::npos) return std::nullopt;
    return std::make_pair(line.substr(space + 1, plus - space - 1), std::stoull(line.substr(plus + 3), nullptr, 16));
}

std::vector<std::string> linesAfter(const std::string& text, const std::string& heading) {
    std::vector<std::string> lines;
    std::istringstream in(text.substr(text.find(heading) + heading.size()));
    // Frame lines begin with two spaces and a "#"; the first line that does not, such as the end
    // marker, stops the reading.
    for (std::string line; std::getline(in, line) && line.rfind("  #", 0) == 0;) lines.push_back(line);
    return lines;
}

TEST(CrashReport, BlockOfAnAccessViolation) {
    char block[512];
    // Signal 11 is printed as eight hexadecimal digits, 0x0000000B, and addresses as sixteen. The
    // text is taken by the returned length, not up to a NUL.
    const std::size_t n = formatCrashBlock(block, sizeof block, 4242, 11, reinterpret_cast<const void*>(0x1234),
                                           "WRITE", reinterpret_cast<const void*>(0x10));
    const std::string text(block, n);
    EXPECT_EQ(text,
              "\n=== CRASH at PID 4242 ===\nException code: 0x0000000B\nException address: 0x0000000000001234"
              "\nAccess type: WRITE, target address: 0x0000000000000010\n=== END CRASH INFO ===\n");
}

TEST(CrashReport, OtherSignalsHaveNoAccessLine) {
    char block[512];
    // A null access kind leaves out the whole access line, target included; the exception code is
    // printed all the same.
    const std::string text(block, formatCrashBlock(block, sizeof block, 1, 6, nullptr, nullptr, nullptr));
    EXPECT_EQ(text.find("Access type"), std::string::npos);
    EXPECT_NE(text.find("Exception code: 0x00000006"), std::string::npos);
}

TEST(CrashReport, ShortBufferIsCutNotOverrun) {
    char block[10] = {};
    // The buffer has 10 bytes but the call is told 8. The result is the count that fitted, and
    // byte 8 must keep its zero, so nothing is written past the limit.
    EXPECT_EQ(formatCrashBlock(block, 8, 1, 6, nullptr, nullptr, nullptr), 8u);
    EXPECT_EQ(block[8], '\0');
}

// A child with the handler for `dir` writes to address 0x10; it must end by that fault.
void crashInChild(const std::filesystem::path& dir) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Installed after the fork, so the handler belongs to the child alone.
        installCrashHandler(dir.string());
        // The address comes through a volatile so the compiler cannot see the fault coming.
        volatile std::uintptr_t address = 0x10;
        *reinterpret_cast<volatile int*>(address) = 1;
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The handler has to let the signal end the process after it has written. A child that got
    // past the write would leave through _exit(0), and that fails here as well.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
}

TEST(CrashReport, SegfaultWritesTheBlockTwice) {
    const auto dir = test::makeTempDir("crash");
    for (int round = 0; round < 2; ++round) {
        crashInChild(dir);
        // An ASSERT in crashInChild returns only from that helper, so the caller has to look for
        // the failure itself before it reads the logs.
        if (HasFatalFailure()) return;
    }
    const std::string crash = test::readFile(dir / "zentara-crash.log");
    // The first header must follow a line break. If there were no header, both searches would give
    // npos and npos + 1 wraps to 0, so the check fails then too.
    EXPECT_EQ(crash.find("=== CRASH at PID"), crash.find("\n=== CRASH at PID") + 1);
    EXPECT_NE(crash.find("Access type: WRITE, target address: 0x0000000000000010"), std::string::npos);
    // The first and the last header differ, so the second crash was added to the log and did not
    // replace the first.
    EXPECT_NE(crash.rfind("=== CRASH at PID"), crash.find("=== CRASH at PID"));
    const std::string log = test::readFile(dir / "zentara-debug.log");
    EXPECT_NE(log.find("=== CRASH DETECTED ==="), std::string::npos);
    EXPECT_NE(log.find("=== END CRASH INFO ==="), std::string::npos);
}

// The handler, which may only make async-signal-safe calls, still never appends through a
// link, a FIFO or a folder planted at either log's name; a folder goes aside whole, and the
// program, which ends at once, says where in what it writes.
TEST(CrashReport, NeverWritesThroughWhatStandsAtTheLogsNames) {
    for (const test::PlantedKind& kind : test::plantedKinds()) {
        SCOPED_TRACE(kind.what);
        // A folder of its own for each kind, so nothing planted or moved aside in one round is
        // there in the next.
        const auto dir = test::makeTempDir("crash-planted");
        const test::PlantedName crashLog(kind.kind, dir / "zentara-crash.log", dir / "outside");
        const test::PlantedName debugLog(kind.kind, dir / "zentara-debug.log", dir / "outside");
        crashInChild(dir);
        if (HasFatalFailure()) return;
        EXPECT_TRUE(crashLog.leftAlone());
        EXPECT_TRUE(debugLog.leftAlone());
        EXPECT_TRUE(crashLog.replacedWith("=== CRASH at PID "));
        EXPECT_TRUE(crashLog.replacedWith("=== END CRASH INFO ===\n"));
        EXPECT_TRUE(debugLog.replacedWith("\n=== CRASH DETECTED ===\nException code: 0x0000000B"));
        if (kind.kind == test::Planted::FolderWithFile) {
            const std::string crash = (dir / "zentara-crash.log").string();
            // The text is compared up to ".kept-" only, which leaves the rest of the new name
            // open.
            EXPECT_TRUE(crashLog.replacedWith("Kept the folder that stood at " + crash + " as " + crash + ".kept-"));
        }
    }
}

// A user's report is enough to find the line: the module and offset of the faulting
// instruction and of each caller, which addr2line resolves.
TEST(CrashReport, NamesTheModuleAndOffsetOfTheFaultAndItsCallers) {
    const auto dir = test::makeTempDir("crash-where");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        installCrashHandler(dir.string());
        // Storing the result in a volatile keeps the compiler from dropping the call.
        g_afterFault = callFaultHere();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string crash = test::readFile(dir / "zentara-crash.log");
    // The link is resolved to the real path of the program file, the form in which the report
    // names the module. Parent and child run the same file, so the parent can ask for itself.
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();

    const std::size_t moduleLine = crash.find("\nModule: ");
    ASSERT_NE(moduleLine, std::string::npos) << crash;
    // The search began at the line break before "Module: ", so one is added to skip it, and the
    // line is cut at the next break.
    const auto fault = parseLocation(crash.substr(moduleLine + 1, crash.find('\n', moduleLine + 1) - moduleLine - 1));
    ASSERT_TRUE(fault) << crash;
    EXPECT_EQ(fault->first, self);
    const OwnImage image = ownImage();
    ASSERT_FALSE(image.text.empty());
    // Inside the faulting function: a few instructions, some more under a sanitizer.
    constexpr std::uintptr_t kSmallFunction = 512;
    // Taking off the bias turns the run-time addresses of both functions into offsets like those
    // in the report.
    const std::uintptr_t faultStart = reinterpret_cast<std::uintptr_t>(&faultHere) - image.bias;
    const std::uintptr_t callerStart = reinterpret_cast<std::uintptr_t>(&callFaultHere) - image.bias;
    EXPECT_GE(fault->second, faultStart) << crash;
    EXPECT_LT(fault->second, faultStart + kSmallFunction) << crash;
    // The compiler and linker choose the order of the two functions. Only when the caller lies
    // after faultHere does its start give a closer upper limit than the 512 bytes.
    if (callerStart > faultStart) {
        EXPECT_LT(fault->second, callerStart) << crash;
    }
    EXPECT_TRUE(std::any_of(image.text.begin(), image.text.end(), [&](const auto& range) {
        return fault->second >= range.first && fault->second < range.second;
    }));

    // The backtrace starts at the faulting instruction, then its caller's call.
    const std::vector<std::string> frames = linesAfter(crash, "\nBacktrace:\n");
    ASSERT_GE(frames.size(), 2u) << crash;
    // Module and offset must both equal those of the Module line: the backtrace begins at the
    // fault and not inside the handler.
    EXPECT_EQ(parseLocation(frames[0]), fault) << frames[0];
    const auto caller = parseLocation(frames[1]);
    ASSERT_TRUE(caller) << frames[1];
    EXPECT_EQ(caller->first, self);
    EXPECT_GE(caller->second, callerStart) << frames[1];
    EXPECT_LT(caller->second, callerStart + kSmallFunction) << frames[1];
    // The mirror of the check above: if faultHere comes second, the caller's offset must end
    // before it.
    if (faultStart > callerStart) {
        EXPECT_LT(caller->second, faultStart) << frames[1];
    }
    EXPECT_NE(test::readFile(dir / "zentara-debug.log").find("\nBacktrace:\n  #0 "), std::string::npos);

    // The offset leads a symboliser to the faulting line, where one is installed that reads the
    // build's debug info (addr2line 2.40 gives no line from split debug info, only the file).
    char offset[32];
    std::snprintf(offset, sizeof offset, "0x%" PRIxPTR, fault->second);
    const std::string wanted = "crash_report_test.cpp:" + std::to_string(kFaultLine);
    // Either tool may be absent. Its answer then names no file, and the loop goes on without a
    // failure.
    for (const std::string& tool : {"addr2line -e '" + self + "' ", "llvm-symbolizer --obj='" + self + "' "}) {
        FILE* pipe = ::popen((tool + offset + " 2>/dev/null").c_str(), "r");
        if (!pipe) continue;
        std::string answer;
        char chunk[512];
        while (std::fgets(chunk, sizeof chunk, pipe)) answer += chunk;
        ::pclose(pipe);
        const std::size_t file = answer.find("crash_report_test.cpp:");
        // 22 is the length of "crash_report_test.cpp:", so this looks at the first character after
        // the colon. A "?" there means that the tool knows the file but not the line.
        if (file == std::string::npos || answer.compare(file + 22, 1, "?") == 0) continue;
        EXPECT_EQ(answer.compare(file, wanted.size(), wanted), 0) << tool << offset << ": " << answer;
        EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(answer[file + wanted.size()]))) << answer;
    }
}

TEST(CrashReport, BlockWithFramesNamesEachFramesModule) {
    CrashFrame frames[3];
    frames[0].address = reinterpret_cast<const void*>(0x5580AB);
    std::strcpy(frames[0].where.module, "/usr/bin/vantormorvellite");
    frames[0].where.offset = 0x4A7C98;
    frames[1].address = reinterpret_cast<const void*>(0x7F0010);
    std::strcpy(frames[1].where.module, "/usr/lib/x86_64-linux-gnu/libc.so.6");
    frames[1].where.offset = 0x271C9;
    // No module is set for this frame, so it is printed with its address and a "?".
    frames[2].address = reinterpret_cast<const void*>(0x30);
    char block[1024];
    const std::size_t n = formatCrashBlock(block, sizeof block, 7, 11, frames[0].address, "READ",
                                           reinterpret_cast<const void*>(0x8), frames, 3);
    // The Module line repeats the location of frame 0. Offsets are printed without leading zeros,
    // unlike the addresses.
    EXPECT_EQ(std::string(block, n),
              "\n=== CRASH at PID 7 ===\nException code: 0x0000000B\nException address: 0x00000000005580AB"
              "\nAccess type: READ, target address: 0x0000000000000008"
              "\nModule: /usr/bin/vantormorvellite+0x4A7C98\nBacktrace:"
              "\n  #0 0x00000000005580AB /usr/bin/vantormorvellite+0x4A7C98"
              "\n  #1 0x00000000007F0010 /usr/lib/x86_64-linux-gnu/libc.so.6+0x271C9"
              "\n  #2 0x0000000000000030 ?\n=== END CRASH INFO ===\n");
}

TEST(CrashReport, LocatesItsOwnCodeAndNothingInUnmappedMemory) {
    const void* addresses[] = {reinterpret_cast<const void*>(&faultHere), reinterpret_cast<const void*>(0x10)};
    CodeLocation where[2];
    // An address in no module does not make the call fail: it still returns true and leaves that
    // entry's module empty.
    ASSERT_TRUE(locateCodeAddresses(addresses, where, 2));
    EXPECT_EQ(std::string(where[0].module), std::filesystem::canonical("/proc/self/exe").string());
    // The expected offset comes from ownImage, which walks the program headers itself, so the
    // result is checked against a separate calculation.
    EXPECT_EQ(where[0].offset, reinterpret_cast<std::uintptr_t>(&faultHere) - ownImage().bias);
    EXPECT_STREQ(where[1].module, "");
}

TEST(ExitWatchdog, EndsABlockedProcessWithCodeZero) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Detached because the main thread goes on to block in pause and never joins it. The
        // watchdog has to end the whole process from this thread.
        std::thread([] { ExitWatchdogThread(1); }).detach();
        ::pause();  // an exit sequence that never finishes
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // The child's own way out after pause is _exit(3), so a code of 0 shows that the watchdog
    // ended it.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The watchdog was given 1 second. The start was taken before the fork, and 50 ms of tolerance
    // are allowed, so this catches one that ends the process too early.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(950));
}

}  // namespace
}  // namespace zentara
