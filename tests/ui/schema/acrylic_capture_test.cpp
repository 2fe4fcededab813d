/*
 * Counts calls to show that an invalidation reaches a callback only while it is installed.
 */
#include "ui/schema/acrylic_capture.h"

#include <gtest/gtest.h>

namespace zentara::ui {
namespace {

TEST(AcrylicCapture, InvalidationReachesTheInstalledRendererOnly) {
    InvalidateAcrylicCapture();  // nothing installed: nothing happens
    int calls = 0;
    SetAcrylicCaptureInvalidator([&] { ++calls; });
    InvalidateAcrylicCapture();
    InvalidateAcrylicCapture();
    // The lambda refers to the local calls, so it must not outlive this test.
    SetAcrylicCaptureInvalidator(nullptr);
    InvalidateAcrylicCapture();
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace zentara::ui
