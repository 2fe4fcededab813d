/*
 * Pins down how the backdrop calls behave on a desktop that has none: the version queries report
 * nothing, and Apply fails for null and non-null windows alike.
 */
#include "ui/render/windows_backdrop.h"

#include <gtest/gtest.h>

#include "ui/render/gl_test_window.h"

namespace zentara {
namespace {

TEST(WindowsBackdrop, TheVersionIsTheEmptyRecordSoBuildTestsFallBack) {
    const WindowsVersion v = GetWindowsVersion();
    EXPECT_EQ(v.major, 0u);
    EXPECT_EQ(v.build, 0u);
    EXPECT_FALSE(v.isWindows11);
    EXPECT_FALSE(IsWindows10OrLater());
    EXPECT_FALSE(SystemBackdropAvailable());
}

TEST(WindowsBackdrop, ApplyReportsThatNoBackdropExists) {
    test::LogCapture log;
    EXPECT_FALSE(WindowsBackdrop::Apply(nullptr, WindowsBackdrop::Type::Auto));
    EXPECT_TRUE(log.contains("WindowsBackdrop: Failed to get native window"));
    // Apply only needs a non-null value here, to get past the null case and reach the second
    // message.
    auto* fakeWindow = reinterpret_cast<SDL_Window*>(&log);  // never dereferenced
    EXPECT_FALSE(WindowsBackdrop::Apply(fakeWindow, WindowsBackdrop::Type::Acrylic));
    EXPECT_TRUE(log.contains("WindowsBackdrop: No system backdrop available on this desktop"));
    // Passes by returning, though nothing was applied.
    WindowsBackdrop::Remove(fakeWindow);
}

}  // namespace
}  // namespace zentara
