#include "app/crash_report.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "support/test_env.h"

namespace zentara {
namespace {

TEST(CrashReport, BlockOfAnAccessViolation) {
    char block[512];
    const std::size_t n = formatCrashBlock(block, sizeof block, 4242, 11, reinterpret_cast<const void*>(0x1234),
                                           "WRITE", reinterpret_cast<const void*>(0x10));
    const std::string text(block, n);
    EXPECT_EQ(text,
              "\n=== CRASH at PID 4242 ===\nException code: 0x0000000B\nException address: 0x0000000000001234"
              "\nAccess type: WRITE, target address: 0x0000000000000010\n=== END CRASH INFO ===\n");
}

TEST(CrashReport, OtherSignalsHaveNoAccessLine) {
    char block[512];
    const std::string text(block, formatCrashBlock(block, sizeof block, 1, 6, nullptr, nullptr, nullptr));
    EXPECT_EQ(text.find("Access type"), std::string::npos);
    EXPECT_NE(text.find("Exception code: 0x00000006"), std::string::npos);
}

TEST(CrashReport, ShortBufferIsCutNotOverrun) {
    char block[10] = {};
    EXPECT_EQ(formatCrashBlock(block, 8, 1, 6, nullptr, nullptr, nullptr), 8u);
    EXPECT_EQ(block[8], '\0');
}

TEST(CrashReport, SegfaultWritesTheBlockTwice) {
    const auto dir = test::makeTempDir("crash");
    for (int round = 0; round < 2; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            installCrashHandler(dir.string());
            // The address comes through a volatile so the compiler cannot see the fault coming.
            volatile std::uintptr_t address = 0x10;
            *reinterpret_cast<volatile int*>(address) = 1;
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    }
    const std::string crash = test::readFile(dir / "zentara-crash.log");
    EXPECT_EQ(crash.find("=== CRASH at PID"), crash.find("\n=== CRASH at PID") + 1);
    EXPECT_NE(crash.find("Access type: WRITE, target address: 0x0000000000000010"), std::string::npos);
    EXPECT_NE(crash.rfind("=== CRASH at PID"), crash.find("=== CRASH at PID"));
    const std::string log = test::readFile(dir / "zentara-debug.log");
    EXPECT_NE(log.find("=== CRASH DETECTED ==="), std::string::npos);
    EXPECT_NE(log.find("=== END CRASH INFO ==="), std::string::npos);
}

TEST(ExitWatchdog, EndsABlockedProcessWithCodeZero) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::thread([] { ExitWatchdogThread(1); }).detach();
        ::pause();  // an exit sequence that never finishes
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(950));
}

}  // namespace
}  // namespace zentara
