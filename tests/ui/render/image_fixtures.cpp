/*
 * Encodes RGBA pixels as PNG bytes in memory, using a private copy of the stb writer that the two
 * macros above its include compile into this translation unit.
 */
#include "image_fixtures.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace zentara::test {

std::string MakePng(int width, int height, const std::vector<unsigned char>& rgba) {
    std::string png;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            // stb may deliver the file in several chunks, so each one is appended.
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
        },
        &png, width, height, 4, rgba.data(), width * 4);
    return png;
}

}  // namespace zentara::test
