#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zentara::test {

// Small images made at test time, so each test shows the exact pixels it checks.

// A GIF with a 4-colour palette (black, red, green, blue); each frame fills the whole canvas
// with one palette index and carries its delay in hundredths of a second.
struct GifFrame {
    int colorIndex = 0;
    int delayCentiseconds = 0;
};
inline std::string MakeGif(int width, int height, const std::vector<GifFrame>& frames) {
    std::string gif = "GIF89a";
    auto put16 = [&gif](int v) {
        gif.push_back(static_cast<char>(v & 0xFF));
        gif.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    put16(width);
    put16(height);
    gif.push_back(static_cast<char>(0x81));  // global table of 4 entries
    gif.push_back(0);
    gif.push_back(0);
    const unsigned char palette[12] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    gif.append(reinterpret_cast<const char*>(palette), sizeof palette);
    for (const GifFrame& frame : frames) {
        const unsigned char control[8] = {0x21, 0xF9, 4, 0x04, static_cast<unsigned char>(frame.delayCentiseconds & 0xFF),
                                          static_cast<unsigned char>(frame.delayCentiseconds >> 8), 0, 0};
        gif.append(reinterpret_cast<const char*>(control), sizeof control);
        gif.push_back(0x2C);
        put16(0);
        put16(0);
        put16(width);
        put16(height);
        gif.push_back(0);
        gif.push_back(2);  // LZW minimum code size
        // Literal codes of 3 bits with a clear code after every two, so the code width never grows.
        std::vector<unsigned char> data;
        std::uint32_t bits = 0;
        int bitCount = 0;
        auto emit = [&](unsigned code) {
            bits |= code << bitCount;
            bitCount += 3;
            while (bitCount >= 8) {
                data.push_back(static_cast<unsigned char>(bits & 0xFF));
                bits >>= 8;
                bitCount -= 8;
            }
        };
        const long pixels = static_cast<long>(width) * height;
        for (long i = 0; i < pixels; ++i) {
            if (i % 2 == 0) emit(4);
            emit(static_cast<unsigned>(frame.colorIndex));
        }
        emit(5);
        if (bitCount > 0) data.push_back(static_cast<unsigned char>(bits & 0xFF));
        for (std::size_t pos = 0; pos < data.size(); pos += 255) {
            const std::size_t n = std::min<std::size_t>(255, data.size() - pos);
            gif.push_back(static_cast<char>(n));
            gif.append(reinterpret_cast<const char*>(data.data() + pos), n);
        }
        gif.push_back(0);
    }
    gif.push_back(0x3B);
    return gif;
}

// RGBA pixels of one colour.
inline std::vector<unsigned char> SolidPixels(int width, int height, std::uint32_t rgba) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = static_cast<unsigned char>(rgba >> 24);
        pixels[i + 1] = static_cast<unsigned char>(rgba >> 16);
        pixels[i + 2] = static_cast<unsigned char>(rgba >> 8);
        pixels[i + 3] = static_cast<unsigned char>(rgba);
    }
    return pixels;
}

// PNG bytes of RGBA pixels.
std::string MakePng(int width, int height, const std::vector<unsigned char>& rgba);

}  // namespace zentara::test
