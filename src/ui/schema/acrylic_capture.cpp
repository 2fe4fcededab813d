#include "ui/schema/acrylic_capture.h"

#include <utility>

namespace zentara::ui {

namespace {
std::function<void()>& invalidator() {
    static std::function<void()> fn;
    return fn;
}
}  // namespace

void SetAcrylicCaptureInvalidator(std::function<void()> invalidate) { invalidator() = std::move(invalidate); }

void InvalidateAcrylicCapture() {
    if (invalidator()) invalidator()();
}

}  // namespace zentara::ui
