/*
 * Fills a buffer with one opaque colour and writes it through stb_image_write, whose static
 * implementation is compiled into each source file that includes this header.
 */
#pragma once

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <string>
#include <vector>

namespace zentara::test {

// A width × height PNG in one colour at `path`.
inline bool WriteSolidPng(const std::string& path, int width, int height, unsigned char r, unsigned char g,
                          unsigned char b) {
    // The cast comes first so that the product is computed in size_t, not int.
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = r;
        rgba[i + 1] = g;
        rgba[i + 2] = b;
        rgba[i + 3] = 255;
    }
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace zentara::test
