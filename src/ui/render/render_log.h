#pragma once

namespace zentara::ui {

// The verbose switch of the rendering lines: the shell sets it from the "verbose" setting at
// start-up and the settings page changes it. Off at start.
bool RenderVerbose();
void SetRenderVerbose(bool on);

}  // namespace zentara::ui
