#pragma once

#include <functional>

namespace zentara::ui {

// The acrylic layer lives in the rendering library, above the schema and the themes. It
// installs its capture invalidation here; the schema and the skin registry call it after a
// change of colours or background, and it does nothing while no renderer is installed.
void SetAcrylicCaptureInvalidator(std::function<void()> invalidate);
void InvalidateAcrylicCapture();

}  // namespace zentara::ui
