/*
 * Drives the window scaler against an SDL window and reads the outcome back from the shared
 * ui::displayScale() state, the app settings and the window's size. Alt and wheel change the zoom
 * at once, saveZoomWhenDue() later writes it to the settings, and followZoom() brings the window
 * to the matching size. The modifier state and the display scale outlive a test, so the tests
 * release Alt and return the scale they changed to 1.0 before they end.
 */
#include "app/window_scale.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "ui/shell/display_scale.h"
#include "window_fixture.h"

namespace zentara {
namespace {

using WindowScaleTest = test::WindowTest;

SDL_Event wheel(int notches) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = notches;
    return event;
}

TEST_F(WindowScaleTest, AltWheelZoomsSavesOnceAndGrowsTheWindow) {
    loop_->drawFrame();
    WindowScaler scaler(platform_.window, *app_);
    scaler.followZoom();  // measures the size at zoom 1.0

    EXPECT_FALSE(scaler.handleZoomWheel(wheel(1)));  // without Alt the wheel scrolls
    SDL_SetModState(KMOD_LALT);
    for (int notch = 0; notch < 2; ++notch) EXPECT_TRUE(scaler.handleZoomWheel(wheel(1)));
    // Taken before the last notch, so the difference measured below is at least the real age of
    // that notch. A difference under 200 therefore proves that the save was asked for too early.
    const Uint32 lastNotch = SDL_GetTicks();
    EXPECT_TRUE(scaler.handleZoomWheel(wheel(1)));
    SDL_SetModState(KMOD_NONE);
    EXPECT_FLOAT_EQ(ui::displayScale().userZoom, 1.15f);

    // Not yet: 200 ms after the last notch. A look that a busy machine delayed past them tells
    // nothing.
    scaler.saveZoomWhenDue();
    if (SDL_GetTicks() - lastNotch < 200) {
        EXPECT_FLOAT_EQ(app_->settings()->font_scale, 1.0f);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    scaler.saveZoomWhenDue();
    EXPECT_FLOAT_EQ(app_->settings()->font_scale, 1.15f);
    EXPECT_TRUE(ui::displayScale().zoomChanged);

    scaler.followZoom();
    int width = 0, height = 0;
    SDL_GetWindowSize(platform_.window, &width, &height);
    // Both sides grow by the zoom: 1200 x 1.15 = 1380 and 720 x 1.15 = 828.
    EXPECT_EQ(width, 1380);
    EXPECT_EQ(height, 828);

    ui::setUserZoom(1.0f);
}

TEST_F(WindowScaleTest, ZoomStopsAtOneAndAHalf) {
    WindowScaler scaler(platform_.window, *app_);
    SDL_SetModState(KMOD_RALT);
    // Three notches make 1.15 in the test above, so one is worth 0.05 and twenty would reach 2.0.
    // The zoom stops at 1.5 and five more notches don't move it.
    scaler.handleZoomWheel(wheel(20));
    scaler.handleZoomWheel(wheel(5));
    SDL_SetModState(KMOD_NONE);
    EXPECT_FLOAT_EQ(ui::displayScale().userZoom, 1.5f);
    ui::setUserZoom(1.0f);
}

TEST_F(WindowScaleTest, ScaleChangeRemembersTheSizeOfEachScale) {
    WindowScaler scaler(platform_.window, *app_);
    scaler.onDisplayScaleChanged(1.5f);
    int width = 0, height = 0;
    SDL_GetWindowSize(platform_.window, &width, &height);
    // 1200 x 1.5 = 1800 and 720 x 1.5 = 1080; the way back to 1.0 must give 1200 x 720 again.
    EXPECT_EQ(width, 1800);
    EXPECT_EQ(height, 1080);
    EXPECT_FLOAT_EQ(ui::displayScale().display, 1.5f);
    EXPECT_TRUE(ui::displayScale().zoomChanged);

    scaler.onDisplayScaleChanged(1.0f);
    SDL_GetWindowSize(platform_.window, &width, &height);
    EXPECT_EQ(width, 1200);
    EXPECT_EQ(height, 720);

    scaler.onDisplayScaleChanged(1.005f);  // too small a change to act on
    EXPECT_FLOAT_EQ(ui::displayScale().display, 1.0f);
    ui::displayScale().zoomChanged = false;
}

}  // namespace
}  // namespace zentara
