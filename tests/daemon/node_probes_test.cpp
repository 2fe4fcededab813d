#include "daemon/node_probes.h"

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "daemon/sim_support.h"
#include "platform/process.h"
#include "support/closed_port.h"
#include "support/test_env.h"

namespace zentara::daemon {
namespace {

// A listener of this test process on a loopback port of the given family, its number held on the
// other loopback address too: no other program's socket shares it.
struct Listener {
    explicit Listener(int family) : port(held.port()) { ::listen(held.fd(family), 4); }
    const test::HeldPort held;
    const int port;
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
