#pragma once

#include <SDL.h>

#include <map>

#include "app/window_geometry.h"

namespace zentara {

class App;

// The window's size across display-scale changes, user resizes and the zoom gesture. All
// sizes are physical pixels; the loop runs these steps on the UI thread.
class WindowScaler {
public:
    WindowScaler(SDL_Window* window, App& app);

    // Top of every loop iteration: one retry round while retries are pending (true when it
    // ran, so the loop draws at once), then one step of settling.
    bool retryStep();

    // A resize event after the framebuffer followed it; `polling` tells the two event paths
    // apart (after a wait the zoom base is left alone).
    void recordResize(int width, int height, bool polling);

    // A window event that may carry a new display scale.
    void checkDisplayScale(const char* path);
    void onDisplayScaleChanged(float newScale);

    void onMoved(int x, int y);

    // Alt + wheel: the zoom gesture; true when the event was consumed.
    bool handleZoomWheel(const SDL_Event& event);
    // Every drawn frame before the pre-frame work: the delayed save of a zoom.
    void saveZoomWhenDue();
    // Every drawn frame after the pre-frame work: the window follows the zoom.
    void followZoom();

private:
    void resizeTo(Size size);

    SDL_Window* window_;
    App& app_;
    std::map<int, Size> sizesByScale_;
    Size lastKnown_;
    Size target_;
    int retries_ = 0;
    int settle_ = 0;
    bool dpiPending_ = false;
    bool fsPending_ = false;
    int lastDisplay_ = -1;
    Size zoomBase_;
    float lastZoom_ = 0;
    Uint32 zoomSaveDeadline_ = 0;
};

}  // namespace zentara
