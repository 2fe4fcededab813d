#pragma once

#include <string>

namespace zentara::ui {

// Set by animated widgets while they still move; the main loop clears it at the start of each
// frame and keeps producing frames while it was set.
inline bool AnimationActive = false;

// The overlay flags (overlay_dialog.h) through which the shell and the widgets learn that an
// overlay covers the window.
inline int LastOverlayFrame = -1000;          // ImGui frame of the last BeginOverlayDialog
inline std::string CurrentOverlayDialogId;    // content window of an automatic-height dialog being drawn
inline bool OverlayMeasureClipPushed = false; // a zero-size clip hides content being measured
inline bool OverlayShownThisFrame = false;    // an acrylic-scrim overlay was drawn (shell clears it)
inline bool OverlayClosedThisFrame = false;  // that overlay's open flag was cleared while it was drawn
inline bool OverlayScrimCapturing = false;    // the scrim asked for a background capture this frame
inline bool OverlayShownLastFrame = false;    // written by the shell at the end of its render pass
inline bool ForcePlainGlassPanels = false;    // the shell's cheap drawing under an open overlay

}  // namespace zentara::ui
