#pragma once

#include <string>

namespace zentara::ui {

// The red banner across the current window saying the light wallet could not be opened, with
// as much of `openError` as fits after it.
void RenderNodeStatusBanner(const std::string& openError);

}  // namespace zentara::ui
