#include "platform/desktop.h"

#include <cstdlib>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "support/test_env.h"

namespace zentara::platform {
namespace {

namespace fs = std::filesystem;

// A stand-in for xdg-open that records its arguments, one per line.
fs::path installFakeOpener() {
    const fs::path bin = test::makeTempDir("bin");
    const fs::path record = bin / "opened.txt";
    test::writeFile(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + record.string() + ".part\"\nmv \"" +
                                          record.string() + ".part\" \"" + record.string() + "\"\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);
    return record;
}

std::string waitForFile(const fs::path& path) {
    for (int i = 0; i < 250 && !fs::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return test::readFile(path);
}

TEST(PlatformDesktop, HandsTheTargetToXdgOpenAsOneArgument) {
    const fs::path record = installFakeOpener();
    ASSERT_TRUE(openWithDesktop("https://example.org/a b?c=$HOME;d"));
    EXPECT_EQ(waitForFile(record), "https://example.org/a b?c=$HOME;d\n");
}

TEST(PlatformDesktop, RefusesTargetsThatLookLikeOptions) {
    installFakeOpener();
    EXPECT_FALSE(openWithDesktop(""));
    EXPECT_FALSE(openWithDesktop("--help"));
}

TEST(PlatformDesktop, FailsWithoutXdgOpen) {
    setenv("PATH", test::makeTempDir("emptybin").c_str(), 1);
    EXPECT_FALSE(openWithDesktop("/tmp"));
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
