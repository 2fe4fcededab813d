#include "platform/system_info.h"

#include <filesystem>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/process.h"
#include "support/closed_port.h"
#include "support/test_env.h"

namespace zentara::platform {
namespace {

namespace fs = std::filesystem;

TEST(PlatformSystemInfo, MemoryFigures) {
    const auto memory = readMemoryInfo();
    ASSERT_TRUE(memory.has_value());
    EXPECT_GT(memory->totalBytes, 0u);
    EXPECT_GT(memory->availableBytes, 0u);
    EXPECT_LE(memory->availableBytes, memory->totalBytes);

    const auto own = residentBytes();
    ASSERT_TRUE(own.has_value());
    EXPECT_GT(*own, 0u);
    EXPECT_TRUE(residentBytes(getpid()).has_value());
    EXPECT_FALSE(residentBytes(-5).has_value());
}

TEST(PlatformSystemInfo, FindsProcessesByNameIgnoringCase) {
    // Copies of sleep under names of our choosing; the kernel's short name is the file name.
    const fs::path dir = test::makeTempDir("names");
    fs::copy_file("/bin/sleep", dir / "zt-sleeper");
    fs::copy_file("/bin/sleep", dir / "ZT-SLEEPER");
    std::error_code ec;
    auto lower = Process::spawn({.argv = {(dir / "zt-sleeper").string(), "30"}}, ec);
    auto upper = Process::spawn({.argv = {(dir / "ZT-SLEEPER").string(), "30"}}, ec);
    ASSERT_TRUE(lower && upper);

    EXPECT_EQ(processName(lower->pid()), "zt-sleeper");
    std::vector<pid_t> found = findProcessesByName("Zt-Sleeper");
    std::sort(found.begin(), found.end());
    std::vector<pid_t> expected = {lower->pid(), upper->pid()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    EXPECT_TRUE(findProcessesByName("zt-sleeper-not-running").empty());

    lower->terminate();
    upper->terminate();
}

TEST(PlatformSystemInfo, AnEndedChildNoLongerRunsBeforeItIsReaped) {
    EXPECT_TRUE(processRunning(getpid()));
    EXPECT_FALSE(processRunning(0));
    EXPECT_FALSE(processRunning(-3));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    // Ended but not yet reaped: the kernel still lists it, as a zombie.
    EXPECT_TRUE(test::waitFor([&] { return !processRunning(child); }));
    EXPECT_TRUE(fs::exists("/proc/" + std::to_string(child)));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(processRunning(child));
}

TEST(PlatformSystemInfo, LongNamesCompareOnTheKernelsShortName) {
    const fs::path dir = test::makeTempDir("long");
    fs::copy_file("/bin/sleep", dir / "a-very-long-program-name");
    std::error_code ec;
    auto p = Process::spawn({.argv = {(dir / "a-very-long-program-name").string(), "30"}}, ec);
    ASSERT_TRUE(p);
    const auto found = findProcessesByName("a-very-long-program-name");
    EXPECT_NE(std::find(found.begin(), found.end(), p->pid()), found.end());
    p->terminate();
}

// The ports of these tests are held on both loopback addresses: another program's connection or
// listener with the same number would otherwise be an owner as good as this one.
TEST(PlatformSystemInfo, FindsTheOwnerOfAListeningPort) {
    const test::HeldPort held;
    const std::uint16_t port = held.port();
    EXPECT_FALSE(tcpPortOwner(port).has_value()) << "bound only: not in the table yet";
    ASSERT_EQ(::listen(held.fd(AF_INET), 4), 0);
    EXPECT_EQ(tcpPortOwner(port), getpid());
    // No longer listening, and still held: nobody else can turn up on the port meanwhile.
    ASSERT_EQ(::shutdown(held.fd(AF_INET), SHUT_RDWR), 0);
    EXPECT_FALSE(tcpPortOwner(port).has_value());
}

TEST(PlatformSystemInfo, WithoutAListenerAnyConnectionOnThePortNamesItsOwner) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);

    // Connected from the held port: the system shares a port it picks for a connection with
    // connections elsewhere.
    const test::HeldPort held;
    ASSERT_EQ(::connect(held.fd(AF_INET), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(tcpPortOwner(held.port()), getpid()) << "an established connection";
    ::close(listener);
}

TEST(PlatformSystemInfo, FindsAnIpv6Listener) {
    const test::HeldPort held;
    if (held.fd(AF_INET6) < 0) GTEST_SKIP() << "no IPv6 loopback";
    ASSERT_EQ(::listen(held.fd(AF_INET6), 4), 0);
    EXPECT_EQ(tcpPortOwner(held.port()), getpid());
}

}  // namespace
}  // namespace zentara::platform
