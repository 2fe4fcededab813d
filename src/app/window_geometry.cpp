#include "app/window_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zentara {

Size startupWindowSize(int savedWidth, int savedHeight, std::string* logLine) {
    std::string line;
    Size size = kDefaultWindowSize;
    char text[160];
    if (savedWidth > kMinimumLogicalSize.width - 1 && savedHeight > kMinimumLogicalSize.height - 1) {
        size = {savedWidth, savedHeight};
        std::snprintf(text, sizeof text, "Restored window size from settings: %dx%d\n", savedWidth, savedHeight);
        line = text;
    } else if (savedWidth > 0 || savedHeight > 0) {
        std::snprintf(text, sizeof text,
                      "Ignored saved window size %dx%d (below 1024x720 minimum) \xE2\x80\x94 using default %dx%d\n",
                      savedWidth, savedHeight, kDefaultWindowSize.width, kDefaultWindowSize.height);
        line = text;
    }
    if (logLine) *logLine = line;
    return size;
}

Size logicalWindowSize(int physicalWidth, int physicalHeight, float displayScale) {
    const float d = displayScale > 0 ? displayScale : 1.0f;
    return {static_cast<int>(std::lround(physicalWidth / d)), static_cast<int>(std::lround(physicalHeight / d))};
}

bool isSavableWindowSize(Size logical) {
    return logical.width > kMinimumLogicalSize.width - 1 && logical.height > kMinimumLogicalSize.height - 1;
}

std::optional<Size> parseWindowGeometry(const char* text) {
    if (!text) return std::nullopt;
    int width = 0;
    int height = 0;
    if (std::sscanf(text, "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) return std::nullopt;
    return Size{width, height};
}

int pickDisplayFor(Size wanted, const std::vector<Rect>& usableBounds) {
    int best = -1;
    bool bestFits = false;
    long long bestArea = 0;
    for (std::size_t i = 0; i < usableBounds.size(); ++i) {
        const Rect& r = usableBounds[i];
        const bool fits = r.width >= wanted.width && r.height >= wanted.height;
        const long long area = static_cast<long long>(r.width) * r.height;
        bool take = best < 0;
        if (!take && fits && !bestFits) take = true;
        if (!take && fits && bestFits && area < bestArea) take = true;
        if (!take && !fits && !bestFits && area > bestArea) take = true;
        if (take) {
            best = static_cast<int>(i);
            bestFits = fits;
            bestArea = area;
        }
    }
    return best;
}

float displayScaleOf(int windowWidth, int drawableWidth) {
    if (windowWidth <= 0 || drawableWidth <= 0) return 1.0f;
    const float scale = static_cast<float>(drawableWidth) / static_cast<float>(windowWidth);
    return scale > 0 ? scale : 1.0f;
}

float clampZoom(float zoom) { return std::clamp(zoom, 1.0f, 1.5f); }

float zoomAfterWheel(float zoom, float wheel) { return clampZoom(zoom + 0.05f * wheel); }

ScaleChange sizeForScaleChange(std::map<int, Size>& sizesByScale, Size lastKnown, float storedScale,
                               float newScale, std::optional<Size> usable) {
    ScaleChange change;
    sizesByScale[static_cast<int>(std::lround(storedScale * 100))] = lastKnown;
    const int newPct = static_cast<int>(std::lround(100 * newScale));
    const auto saved = sizesByScale.find(newPct);
    if (saved != sizesByScale.end()) {
        change.size = saved->second;
        change.restored = true;
    } else {
        const float ratio = newScale / storedScale;
        change.size = {static_cast<int>(std::lround(lastKnown.width * ratio)),
                       static_cast<int>(std::lround(lastKnown.height * ratio))};
    }
    change.minimum = {static_cast<int>(kMinimumLogicalSize.width * newScale),
                      static_cast<int>(kMinimumLogicalSize.height * newScale)};
    change.size.width = std::max(change.size.width, change.minimum.width);
    change.size.height = std::max(change.size.height, change.minimum.height);
    if (usable) {
        change.size.width = std::min(change.size.width, usable->width);
        change.size.height = std::min(change.size.height, usable->height);
    }
    return change;
}

HitArea hitTestBorderless(const HitTestInput& in) {
    if (!in.maximized) {
        const int b = static_cast<int>(5 * in.dpi);
        const bool top = in.y <= b;
        const bool bottom = in.y >= in.height - b;
        const bool left = in.x <= b;
        const bool right = in.x >= in.width - b;
        if (top && left) return HitArea::TopLeft;
        if (top && right) return HitArea::TopRight;
        if (bottom && left) return HitArea::BottomLeft;
        if (bottom && right) return HitArea::BottomRight;
        if (top) return HitArea::Top;
        if (bottom) return HitArea::Bottom;
        if (left) return HitArea::Left;
        if (right) return HitArea::Right;
    }
    if (in.y >= static_cast<int>(in.titleBarHeight)) return HitArea::Client;
    if (in.x >= static_cast<int>(in.dragLimit)) return HitArea::Client;
    return in.itemActive ? HitArea::Client : HitArea::Caption;
}

HeaderPlacement placeHeader(float paddingY, float padY, float offsetY, float titleSize, bool logoTexture, float scale) {
    HeaderPlacement placement;
    if (logoTexture) placement.logoHeight = std::max(16 * scale, paddingY - 2 * padY);
    const float band = std::max(paddingY, (logoTexture ? placement.logoHeight : titleSize) + 2 * padY);
    placement.titleTop = offsetY + (band - titleSize) * 0.5f;
    return placement;
}

}  // namespace zentara
