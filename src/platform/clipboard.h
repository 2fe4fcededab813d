#pragma once

#include <optional>

namespace zentara::platform {

// Who holds the system clipboard now: the X window that owns its CLIPBOARD selection, asked on
// SDL's own connection, so that a text SDL has just put there is seen as held. Only the holder
// is asked, never the text. Nothing without an SDL window on X11 (headless, or another video
// driver). Call it on the thread that drives SDL.
std::optional<unsigned long> clipboardHolder();

// The X library keeps the requests it last sent in its output buffer until later ones overwrite
// them: a text just put on the clipboard among them. Once they are sent, the buffer of SDL's
// connection is wiped. Nothing to do without an SDL window on X11; on the thread that drives SDL.
void wipeSentClipboardText();

}  // namespace zentara::platform
