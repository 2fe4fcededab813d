#include "platform/idle.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace zentara::platform {
namespace {

using namespace std::chrono_literals;

// Without an X server the idle time is the program's own record of input.
TEST(PlatformIdle, CountsFromTheLastInputSeenByTheProgram) {
    unsetenv("DISPLAY");
    noteUserInput(std::chrono::steady_clock::now() - 1999ms);
    const std::uint64_t idle = idleMilliseconds();
    EXPECT_GE(idle, 1999u);
    EXPECT_LT(idle, 3000u);

    noteUserInput();
    EXPECT_LT(idleMilliseconds(), 1000u);
}

}  // namespace
}  // namespace zentara::platform
