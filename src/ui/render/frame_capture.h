#pragma once

#include <string>
#include <vector>

namespace zentara::ui {

// The frame drawn so far (the GL back buffer, `width` x `height` pixels) as RGBA rows in
// top-down order with alpha 255. Empty for a size that is not positive.
std::vector<unsigned char> ReadFrameRgba(int width, int height);

// `rgba` (as ReadFrameRgba gives it) as a PNG at `path`, compression level 6. False when the
// file cannot be written.
bool WriteRgbaPng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba);

// Both at once. The screenshot sweep reads the frame after it is drawn and before it is
// presented.
bool SaveFramePng(const std::string& path, int width, int height);

}  // namespace zentara::ui
