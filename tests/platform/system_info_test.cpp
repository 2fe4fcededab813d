#include "platform/system_info.h"

#include <filesystem>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/process.h"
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

TEST(PlatformSystemInfo, FindsTheOwnerOfAListeningPort) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    const std::uint16_t port = ntohs(address.sin_port);

    EXPECT_FALSE(tcpPortOwner(port).has_value()) << "bound only: not in the table yet";
    ASSERT_EQ(::listen(fd, 4), 0);
    EXPECT_EQ(tcpPortOwner(port), getpid());
    ::close(fd);
    // Let go, the port may at once be another program's, for a connection of its own.
    EXPECT_NE(tcpPortOwner(port), std::optional<pid_t>(getpid())) << "closed: ours no more";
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

    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    sockaddr_in local{};
    length = sizeof local;
    ::getsockname(client, reinterpret_cast<sockaddr*>(&local), &length);
    EXPECT_EQ(tcpPortOwner(ntohs(local.sin_port)), getpid()) << "an established connection";
    ::close(client);
    ::close(listener);
}

TEST(PlatformSystemInfo, FindsAnIpv6Listener) {
    const int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) GTEST_SKIP() << "no IPv6";
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        GTEST_SKIP() << "no IPv6 loopback";
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ASSERT_EQ(::listen(fd, 4), 0);
    EXPECT_EQ(tcpPortOwner(ntohs(address.sin6_port)), getpid());
    ::close(fd);
}

}  // namespace
}  // namespace zentara::platform
