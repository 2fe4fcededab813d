#include "daemon/node_probes.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "daemon/sim_support.h"
#include "platform/process.h"
#include "support/closed_port.h"
#include "support/test_env.h"

namespace zentara::daemon {
namespace {

// A listener of this test process on a loopback port of the given family.
struct Listener {
    explicit Listener(int family) {
        fd = ::socket(family, SOCK_STREAM, 0);
        if (family == AF_INET) {
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
            socklen_t length = sizeof a;
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
            port = ntohs(a.sin_port);
        } else {
            sockaddr_in6 a{};
            a.sin6_family = AF_INET6;
            a.sin6_addr = in6addr_loopback;
            ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
            socklen_t length = sizeof a;
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
            port = ntohs(a.sin6_port);
        }
        ::listen(fd, 4);
    }
    ~Listener() { ::close(fd); }
    int fd = -1;
    int port = 0;
};

TEST(NodeProbes, AListenerOnEitherLoopbackAddressMakesThePortInUse) {
    Listener v4(AF_INET);
    EXPECT_TRUE(isPortInUse(v4.port));
    Listener v6(AF_INET6);
    EXPECT_TRUE(isPortInUse(v6.port));
    const test::ClosedPort free;
    EXPECT_FALSE(isPortInUse(free.port()));
    EXPECT_FALSE(isPortInUse(0));
    EXPECT_FALSE(isPortInUse(70000));
}

TEST(NodeProbes, ThePortOwnerIsNamedWithItsProcess) {
    Listener v4(AF_INET);
    EXPECT_EQ(describePortOwner(v4.port),
              "PID " + std::to_string(::getpid()) + " (daemon_node_pro)");
    const test::ClosedPort free;
    EXPECT_EQ(describePortOwner(free.port()), "unknown (no PID found for port " + std::to_string(free.port()) + ")");
}

TEST(NodeProbes, ARunningNodeIsFoundByName) {
    auto node = test::startForeignNode("probe");
    ASSERT_TRUE(node.process) << node.error.message();
    ASSERT_EQ(node.outcome, test::NodeStart::Serving) << "on port " << node.port;
    ASSERT_TRUE(isPortInUse(node.port));
    EXPECT_NE(findDaemonProcessId(), 0);
    EXPECT_TRUE(isDaemonProcessRunning());
    EXPECT_EQ(describePortOwner(node.port), "PID " + std::to_string(node.process->pid()) + " (zentarad)");
    node.process->terminate(std::chrono::milliseconds(3000));
}

}  // namespace
}  // namespace zentara::daemon
