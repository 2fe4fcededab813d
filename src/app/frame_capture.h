#pragma once

#include <string>

namespace zentara {

// Saves the frame drawn so far (the GL back buffer, `width` x `height` pixels) as an opaque
// PNG at `path`: rows in top-down order, alpha 255, compression level 6. The screenshot sweep
// calls it after a frame is drawn and before it is presented. False when the file cannot be
// written.
bool SaveFramePng(const std::string& path, int width, int height);

}  // namespace zentara
