/*
 * Checks how the data folder, the home folder and the executable's path are found, by changing
 * environment variables in the test process itself and asking again, so each test sets or clears
 * the variables it depends on.
 */
#include "platform/paths.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

namespace zentara::platform {
namespace {

TEST(PlatformPaths, DataHomeFollowsXdgRules) {
    struct Case {
        const char* xdg;  // nullptr: unset
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {"/tmp/x", "/home/u", "/tmp/x"},
        {nullptr, "/home/u", "/home/u/.local/share"},
        {"", "/home/u", "/home/u/.local/share"},
        {nullptr, "/home/u/", "/home/u/.local/share"},
    };
    for (const Case& c : cases) {
        // This tests the pointer, so the empty string is really set and must still give the
        // fallback under HOME, as the XDG rules treat empty like unset.
        if (c.xdg) {
            setenv("XDG_DATA_HOME", c.xdg, 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        setenv("HOME", c.home, 1);
        EXPECT_EQ(dataHome(), c.expected) << (c.xdg ? c.xdg : "(unset)") << " " << c.home;
    }
}

TEST(PlatformPaths, HomeFallsBackToThePasswordDatabase) {
    unsetenv("HOME");
    const std::string home = homeDir();
    EXPECT_FALSE(home.empty());
    EXPECT_EQ(home.front(), '/');
}

TEST(PlatformPaths, ExecutablePathNamesThisProgram) {
    const auto path = executablePath();
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(std::filesystem::path(*path).filename(), "platform_paths_tests");
}

}  // namespace
}  // namespace zentara::platform
