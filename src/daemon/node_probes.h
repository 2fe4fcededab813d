#pragma once

#include <cstdint>
#include <string>

#include <sys/types.h>

namespace zentara::daemon {

// The node's RPC port when its configuration names none.
inline constexpr int kDefaultRpcPort = 21769;
// The node executable's name.
inline constexpr const char* kDaemonProcessName = "zentarad";

// True when a TCP connection to the port succeeds on 127.0.0.1 or, failing that, on ::1.
bool isPortInUse(int32_t port);
bool isDefaultRpcPortInUse();

// The first running process named "zentarad" (any letter case), or 0.
pid_t findDaemonProcessId();
bool isDaemonProcessRunning();

// "PID <id> (<name>)" for the process owning the local TCP port, else a text beginning "unknown (".
std::string describePortOwner(int32_t port);

// True while a node may still hold its data folder: the default RPC port answers or a node
// process runs. The bootstrap waits on it before it replaces chain data.
bool isNodeStillRunning();

}  // namespace zentara::daemon
