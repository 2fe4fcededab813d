#pragma once

#include <cstdint>
#include <functional>

namespace zentara::test {

// A loopback port to write into what a program reads before it listens (a configuration file,
// an environment variable), for the programs that cannot take port 0 and say which one they got.
// It lies outside the range the system gives to outgoing connections and its reserved ports, so
// that none of this computer's connections takes it between the choice and the start, away from
// the ports the program and its tools choose themselves, and was free when chosen. Another test
// may choose it as well: whoever starts the program tries another when it turns out taken.
// With `count` above 1, the first of as many ports in a row, all of that kind.
std::uint16_t fixedLoopbackPort(int count = 1);

// Calls `start` with fixedLoopbackPort()s until it answers true (it got its port) or `attempts`
// ports were taken; the port it got, or 0.
std::uint16_t startOnFixedPort(const std::function<bool(std::uint16_t port)>& start, int attempts = 10);

}  // namespace zentara::test
