#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zentara {

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

inline constexpr Size kDefaultWindowSize{1200, 720};
inline constexpr Size kMinimumLogicalSize{1024, 720};

// The start-up size from the saved settings: restored when both sides reach the minimum,
// else the default. `logLine` receives the line to log ("" for none).
Size startupWindowSize(int savedWidth, int savedHeight, std::string* logLine);

// The size to save at exit: the physical size over the display scale, rounded; nothing when
// below the minimum.
Size logicalWindowSize(int physicalWidth, int physicalHeight, float displayScale);
bool isSavableWindowSize(Size logical);

// "ZENTARA_WIN_GEOM": "%dx%d" with two positive numbers, else nothing.
std::optional<Size> parseWindowGeometry(const char* text);

// The display for a requested geometry: the smallest usable area that holds it, else the
// largest; earlier displays win ties. -1 for an empty list.
int pickDisplayFor(Size wanted, const std::vector<Rect>& usableBounds);

// The DPI scale: drawable size over window size, 1 when unknown or not positive.
float displayScaleOf(int windowWidth, int drawableWidth);

// The user's zoom is kept between 1.0 and 1.5; one wheel notch moves it by 0.05.
float clampZoom(float zoom);
float zoomAfterWheel(float zoom, float wheel);

// The window size after a display-scale change: the size remembered for the new scale, else
// the last size scaled by the ratio; at least the minimum for the new scale, at most the
// usable area when known (the usable area wins).
struct ScaleChange {
    Size size;
    Size minimum;
    bool restored = false;
};
ScaleChange sizeForScaleChange(std::map<int, Size>& sizesByScale, Size lastKnown, float storedScale,
                               float newScale, std::optional<Size> usable);

// The hit test of the borderless window in client coordinates.
enum class HitArea { Client, Caption, Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight };
struct HitTestInput {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool maximized = false;
    float dpi = 1.0f;
    float titleBarHeight = 20.0f;
    float dragLimit = 0.0f;
    bool itemActive = false;
};
HitArea hitTestBorderless(const HitTestInput& in);

// The header in the band of the main window's top padding: the logo's height (`logoTexture`
// false: none) and the title's top edge, both from the window top. The band is at least as tall
// as the logo (or, without one, the title) with pad-y above and below, so a skin whose top
// padding is thinner than the title cannot push it above the window.
struct HeaderPlacement {
    float logoHeight = 0;
    float titleTop = 0;
};
HeaderPlacement placeHeader(float paddingY, float padY, float offsetY, float titleSize, bool logoTexture, float scale);

}  // namespace zentara
