#pragma once

#include <chrono>

namespace zentara::test {

// How long a test waits for something that must come (a frame's drawing, a dialog, a worker's
// answer, a log line, a process's exit): far above its slowest time on a busy machine, where one
// frame or a program's start can take seconds, and short of a test's CTest limit. A wait ends as
// soon as its thing comes, so only a test that fails pays it.
inline constexpr std::chrono::seconds kMustCome{120};
inline constexpr double kMustComeSeconds = static_cast<double>(kMustCome.count());

}  // namespace zentara::test
