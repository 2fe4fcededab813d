#include "app/window_scale.h"

#include <cmath>

#include "app/app.h"
#include "app/window_shell.h"
#include "ui/schema/ui_schema.h"
#include "ui/shell/display_scale.h"
#include "util/logger.h"

namespace zentara {

namespace {

Size windowSize(SDL_Window* window) {
    Size size;
    SDL_GetWindowSize(window, &size.width, &size.height);
    return size;
}

std::optional<Size> usableArea(SDL_Window* window) {
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_Rect bounds;
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &bounds) != 0) return std::nullopt;
    return Size{bounds.w, bounds.h};
}

float windowDisplayScale(SDL_Window* window) {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &pw, &ph);
    return displayScaleOf(w, pw);
}

}  // namespace

WindowScaler::WindowScaler(SDL_Window* window, App& app) : window_(window), app_(app) {
    lastKnown_ = windowSize(window);
    sizesByScale_[static_cast<int>(std::lround(100 * ui::displayScale().display))] = lastKnown_;
}

void WindowScaler::resizeTo(Size size) {
    dpiPending_ = true;
    SDL_SetWindowSize(window_, size.width, size.height);
}

bool WindowScaler::retryStep() {
    bool ran = false;
    if (retries_ > 0) {
        ran = true;
        const Size current = windowSize(window_);
        if (current == target_) {
            winLog("RETRY done: reached target %dx%d", target_.width, target_.height);
            retries_ = 0;
        } else {
            resizeTo(target_);
            DEBUG_LOG("  Deferred resize retry %d: %dx%d -> %dx%d\n", retries_, current.width, current.height,
                      target_.width, target_.height);
            winLog("RETRY %d: cur %dx%d != target %dx%d -> SetWindowSize(target)", retries_, current.width,
                   current.height, target_.width, target_.height);
            if (retries_ == 1) LogWindowMetrics(window_, "RETRY-last(stuck?)");
            --retries_;
        }
    }
    if (settle_ > 0) --settle_;
    return ran;
}

void WindowScaler::recordResize(int width, int height, bool polling) {
    const float actual = windowDisplayScale(window_);
    const float stored = ui::displayScale().display;
    const bool ignored = settle_ > 0 || dpiPending_ || std::fabs(actual - stored) > 0.01f;
    const char* verdict = ignored ? "IGNORED(dpi)" : "RECORDED(user)";
    if (polling) {
        winLog("RESIZED(poll) evt=%dx%d actualScale=%.3f storedScale=%.3f dpiPending=%d settle=%d retries=%d "
               "fsPending=%d -> %s",
               width, height, actual, stored, dpiPending_, settle_, retries_, fsPending_, verdict);
    } else {
        winLog("RESIZED(wait) evt=%dx%d actualScale=%.3f storedScale=%.3f dpiPending=%d settle=%d retries=%d -> %s",
               width, height, actual, stored, dpiPending_, settle_, retries_, verdict);
    }
    dpiPending_ = false;
    if (!ignored) {
        sizesByScale_[static_cast<int>(std::lround(100 * stored))] = {width, height};
        lastKnown_ = {width, height};
        if (polling && !fsPending_) {
            const float zoom = ui::displayScale().userZoom;
            zoomBase_ = {static_cast<int>(std::lround(width / zoom)), static_cast<int>(std::lround(height / zoom))};
        }
    }
    if (polling) fsPending_ = false;
}

void WindowScaler::checkDisplayScale(const char* path) {
    const float scale = windowDisplayScale(window_);
    if (std::fabs(scale - ui::displayScale().display) <= 0.01f) return;
    winLog("SCALE_CHANGED(%s) reported newScale=%.3f", path, scale);
    onDisplayScaleChanged(scale);
}

void WindowScaler::onDisplayScaleChanged(float newScale) {
    ui::DisplayScale& scale = ui::displayScale();
    const float stored = scale.display;
    if (std::fabs(newScale - stored) <= 0.01f) return;
    DEBUG_LOG("Display scale changed: %.2f -> %.2f (ratio %.2f)\n", stored, newScale, newScale / stored);
    winLog("======== DPI CHANGE  storedScale %.3f -> newScale %.3f (ratio %.3f) ========", stored, newScale,
           newScale / stored);
    LogWindowMetrics(window_, "  entry");
    g_borderlessDpi = newScale;
    const int oldPct = static_cast<int>(std::lround(stored * 100));
    DEBUG_LOG("  Saved %dx%d for scale %d%%\n", lastKnown_.width, lastKnown_.height, oldPct);
    const ScaleChange change = sizeForScaleChange(sizesByScale_, lastKnown_, stored, newScale, usableArea(window_));
    winLog("  %s %dx%d for scale %ld%%", change.restored ? "restore saved" : "proportional", change.size.width,
           change.size.height, std::lround(100 * newScale));
    SDL_SetWindowMinimumSize(window_, change.minimum.width, change.minimum.height);
    resizeTo(change.size);
    lastKnown_ = target_ = change.size;
    retries_ = 30;
    settle_ = 40;
    DEBUG_LOG("  Window resized: %dx%d (scale %.2f, pct %ld)\n", change.size.width, change.size.height, newScale,
              std::lround(100 * newScale));
    winLog("  SetWindowMinimumSize(%dx%d) then SetWindowSize(%dx%d); armed retries=30 settle=40", change.minimum.width,
           change.minimum.height, change.size.width, change.size.height);
    LogWindowMetrics(window_, "  after set");

    scale.display = newScale;
    scale.zoomChanged = true;
    ImGui::GetStyle() = ImGuiStyle();
    ui::UISchema::instance().applyColors();
    if (newScale > 1.01f) ImGui::GetStyle().ScaleAllSizes(newScale);
    DEBUG_LOG("  DPI transition complete\n");
}

void WindowScaler::onMoved(int x, int y) {
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display == lastDisplay_) return;
    winLog("MOVED to display %d  pos=%d,%d  dispScale=%.3f", display, x, y, windowDisplayScale(window_));
    LogWindowMetrics(window_, "  on-cross");
    lastDisplay_ = display;
}

bool WindowScaler::handleZoomWheel(const SDL_Event& event) {
    if (event.type != SDL_MOUSEWHEEL || !(SDL_GetModState() & KMOD_ALT)) return false;
    ui::DisplayScale& scale = ui::displayScale();
    const float zoom = zoomAfterWheel(scale.userZoom, static_cast<float>(event.wheel.y));
    if (zoom != scale.userZoom) {
        ui::setUserZoom(zoom);
        zoomSaveDeadline_ = SDL_GetTicks() + 200;
    }
    return true;
}

void WindowScaler::saveZoomWhenDue() {
    if (zoomSaveDeadline_ == 0 || SDL_TICKS_PASSED(SDL_GetTicks(), zoomSaveDeadline_) == 0) return;
    zoomSaveDeadline_ = 0;
    ui::DisplayScale& scale = ui::displayScale();
    ui::setUserZoom(clampZoom(scale.userZoom));
    if (scale.userZoom != scale.builtZoom) scale.zoomChanged = true;
    if (Settings* settings = app_.settings()) {
        settings->font_scale = scale.userZoom;
        settings->save();
    }
}

void WindowScaler::followZoom() {
    const float zoom = ui::displayScale().userZoom;
    const float d = ui::displayScale().display;
    if (lastZoom_ < 0.001f) {
        const Size size = windowSize(window_);
        zoomBase_ = {static_cast<int>(std::lround(size.width / zoom)), static_cast<int>(std::lround(size.height / zoom))};
        lastZoom_ = zoom;
        return;
    }
    if (std::fabs(zoom - lastZoom_) <= 0.001f) return;
    Size size{static_cast<int>(std::lround(zoomBase_.width * zoom)),
              static_cast<int>(std::lround(zoomBase_.height * zoom))};
    if (const auto usable = usableArea(window_)) {
        size.width = std::min(size.width, usable->width);
        size.height = std::min(size.height, usable->height);
    }
    SDL_SetWindowMinimumSize(window_, static_cast<int>(kMinimumLogicalSize.width * d),
                             static_cast<int>(kMinimumLogicalSize.height * d));
    SDL_SetWindowSize(window_, size.width, size.height);
    lastKnown_ = size;
    fsPending_ = true;
    lastZoom_ = zoom;
}

}  // namespace zentara
