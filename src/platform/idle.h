#pragma once

#include <chrono>
#include <cstdint>

namespace zentara::platform {

// Records a keyboard or mouse event seen by the program's own window. Used for the idle time
// when the X server offers no screen-saver extension (or there is no X server).
void noteUserInput(std::chrono::steady_clock::time_point when = std::chrono::steady_clock::now());

// Milliseconds since the user's last input: the X screen-saver extension's idle time when the
// display offers it, otherwise the time since the last noteUserInput() (or since the program
// started, before any input).
std::uint64_t idleMilliseconds();

}  // namespace zentara::platform
