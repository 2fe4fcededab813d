/*
 * Reads pixels back from the bound GL framebuffer, flips them into top-down rows and writes them
 * as a PNG. A bad size yields an empty buffer, which the writer then rejects, so SaveFramePng
 * needs no check of its own.
 */
#include "ui/render/frame_capture.h"

#include <stb_image_write.h>

#include <cstdint>
#include <vector>

#include "ui/render/gl.h"

namespace zentara::ui {

std::vector<unsigned char> ReadFrameRgba(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<unsigned char> pixels(rowBytes * static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom-up; the file's run top-down.
    std::vector<unsigned char> image(pixels.size());
    for (int y = 0; y < height; ++y) {
        // With height 1080, output row 0 comes from GL row 1079.
        const unsigned char* source = pixels.data() + static_cast<std::size_t>(height - 1 - y) * rowBytes;
        unsigned char* target = image.data() + static_cast<std::size_t>(y) * rowBytes;
        for (std::size_t x = 0; x < rowBytes; x += 4) {
            target[x] = source[x];
            target[x + 1] = source[x + 1];
            target[x + 2] = source[x + 2];
            // Forced opaque so that translucent window pixels do not make the picture see-through.
            target[x + 3] = 255;
        }
    }
    return image;
}

bool WriteRgbaPng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba) {
    // The exact size test keeps the encoder from reading past the end of rgba.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) return false;
    stbi_write_png_compression_level = 6;
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

bool SaveFramePng(const std::string& path, int width, int height) {
    return WriteRgbaPng(path, width, height, ReadFrameRgba(width, height));
}

}  // namespace zentara::ui
