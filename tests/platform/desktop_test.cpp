/*
 * Runs the opening of targets and the message box against a PATH and environment the tests set
 * themselves. A test that opens something first points PATH at a folder holding a shell script
 * named xdg-open, or at an empty one, and nothing here puts PATH back, so the next such test has
 * to set its own. Failed opens gather in a list shared by the process and emptied by
 * takeFailedDesktopOpens, which is why tests that count them drain it first.
 */
#include "platform/desktop.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_env.h"

namespace zentara::platform {
namespace {

namespace fs = std::filesystem;

// A stand-in for xdg-open that records its arguments, one per line.
fs::path installFakeOpener() {
    const fs::path bin = test::makeTempDir("bin");
    const fs::path record = bin / "opened.txt";
    // The script writes to a .part file and renames it, because waitForFile looks only for
    // existence and could otherwise read a half-written record.
    test::writeFile(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + record.string() + ".part\"\nmv \"" +
                                          record.string() + ".part\" \"" + record.string() + "\"\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    // The system folders stay behind the fake one, since the script itself needs mv.
    setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);
    return record;
}

std::string waitForFile(const fs::path& path) {
    test::waitFor([&] { return fs::exists(path); });
    return test::readFile(path);
}

TEST(PlatformDesktop, HandsTheTargetToXdgOpenAsOneArgument) {
    const fs::path record = installFakeOpener();
    // A shell would split this target at the space, expand $HOME and end the command at the
    // semicolon; one unchanged line in the record rules out all three.
    ASSERT_TRUE(openWithDesktop("https://example.org/a b?c=$HOME;d"));
    EXPECT_EQ(waitForFile(record), "https://example.org/a b?c=$HOME;d\n");
}

TEST(PlatformDesktop, RefusesTargetsThatLookLikeOptions) {
    // With an opener in place, a refusal cannot come from xdg-open being absent.
    installFakeOpener();
    EXPECT_FALSE(openWithDesktop(""));
    EXPECT_FALSE(openWithDesktop("--help"));
}

TEST(PlatformDesktop, FailsWithoutXdgOpen) {
    setenv("PATH", test::makeTempDir("emptybin").c_str(), 1);
    takeFailedDesktopOpens();
    EXPECT_FALSE(openWithDesktop("/tmp"));
    const std::vector<FailedDesktopOpen> failed = takeFailedDesktopOpens();
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].target, "/tmp");
    EXPECT_EQ(failed[0].exitCode, -1);
    EXPECT_TRUE(takeFailedDesktopOpens().empty()) << "each failure is taken once";
}

// xdg-open starts, finds nothing to open the target with and says so in its exit code (3: no
// tool, 4: the action failed); an opener that succeeds is no failure.
TEST(PlatformDesktop, AnOpenerThatEndsWithAnErrorIsAFailedOpen) {
    const fs::path bin = test::makeTempDir("failbin");
    test::writeFile(bin / "xdg-open", "#!/bin/sh\ncase \"$1\" in *ok*) exit 0;; *tool*) exit 3;; esac\nexit 4\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);
    takeFailedDesktopOpens();
    ASSERT_TRUE(openWithDesktop("https://example.org/no-tool"));
    ASSERT_TRUE(openWithDesktop("https://example.org/ok"));
    ASSERT_TRUE(openWithDesktop("https://example.org/failed"));
    std::vector<FailedDesktopOpen> failed;
    // Openers end in their own time and each take empties the list, so the results of successive
    // polls are added up.
    test::waitFor([&] {
        for (FailedDesktopOpen& one : takeFailedDesktopOpens()) failed.push_back(std::move(one));
        return failed.size() >= 2;
    });
    // Leaves time for a failure wrongly reported for the "ok" target, which would make the count
    // 3.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (FailedDesktopOpen& one : takeFailedDesktopOpens()) failed.push_back(std::move(one));
    ASSERT_EQ(failed.size(), 2u);
    // The openers may end in any order.
    std::sort(failed.begin(), failed.end(), [](const auto& a, const auto& b) { return a.exitCode < b.exitCode; });
    EXPECT_EQ(failed[0].target, "https://example.org/no-tool");
    EXPECT_EQ(failed[0].exitCode, 3);
    EXPECT_EQ(failed[1].target, "https://example.org/failed");
    EXPECT_EQ(failed[1].exitCode, 4);
}

TEST(PlatformDesktop, OnlyTheLastSixteenFailuresAreKept) {
    setenv("PATH", test::makeTempDir("emptybin").c_str(), 1);
    takeFailedDesktopOpens();
    // Failures 0 to 19 exceed the limit by four, so 0 to 3 are dropped and /tmp/4 is the oldest
    // left.
    for (int i = 0; i < 20; ++i) openWithDesktop("/tmp/" + std::to_string(i));
    const std::vector<FailedDesktopOpen> failed = takeFailedDesktopOpens();
    ASSERT_EQ(failed.size(), 16u);
    EXPECT_EQ(failed.front().target, "/tmp/4");
    EXPECT_EQ(failed.back().target, "/tmp/19");
}

TEST(PlatformDesktop, MessageBoxFallsBackToStandardError) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    testing::internal::CaptureStderr();
    showMessageBox(MessageKind::Information, "VantorMorvelLite", "Another instance is running.");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("VantorMorvelLite: Another instance is running.\n"), std::string::npos) << err;
}

}  // namespace
}  // namespace zentara::platform
