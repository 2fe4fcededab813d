#include "platform/idle.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace zentara::platform {
namespace {

using namespace std::chrono_literals;

// Without an X server the idle time is the program's own record of input.
TEST(PlatformIdle, CountsFromTheLastInputSeenByTheProgram) {
    unsetenv("DISPLAY");
    // Read a moment after the input is noted, however long a busy machine makes that moment.
    noteUserInput(std::chrono::steady_clock::now() - 10min);
    const std::uint64_t idle = idleMilliseconds();
    EXPECT_GE(idle, 600000u);
    EXPECT_LT(idle, 660000u);

    noteUserInput();
    EXPECT_LT(idleMilliseconds(), 60000u);
}

}  // namespace
}  // namespace zentara::platform
