#pragma once

namespace zentara::ui {

// Wheel scrolling of the current window that eases toward its target instead of jumping;
// call right after beginning the scrolled child (which takes no wheel scrolling of its own),
// with speed 12. Sets AnimationActive while it still moves.
void ApplySmoothScroll(float speed);

}  // namespace zentara::ui
