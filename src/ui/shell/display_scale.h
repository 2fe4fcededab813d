#pragma once

namespace zentara::ui {

// The window's display (DPI) scale and the user's zoom, which together give the UI scale
// every pixel size of the shell is multiplied by. The display scale is the drawable size over
// the window size; the zoom lies between 1.0 and 1.5. UI thread only.
struct DisplayScale {
    float display = 1.0f;
    float userZoom = 1.0f;
    // The zoom the fonts were last built for (0 before the first build) and the request to
    // rebuild them for a changed zoom, carried out between frames.
    float builtZoom = 0.0f;
    bool zoomChanged = false;

    float ui() const { return display * userZoom; }
};

DisplayScale& displayScale();

// Sets the user's zoom here and for the type scale and layout code that read it process-wide.
void setUserZoom(float zoom);

}  // namespace zentara::ui
