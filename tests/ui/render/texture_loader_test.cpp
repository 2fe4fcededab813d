/*
 * Follows images from encoded bytes, files or SVG text to a GL texture and reads the texels back
 * to compare them. The pictures are made at run time from patternPixels and MakePng, so the
 * expected bytes are known exactly. Successful loads need a current GL context, which is why those
 * tests open a GLWindow first, and the textures are released while it still exists. Failed loads
 * must return false, log the reason and leave the caller's outputs alone.
 */
#include "ui/render/texture_loader.h"

#include <gtest/gtest.h>

#include "gl_test_window.h"
#include "image_fixtures.h"
#include "support/test_env.h"
#include "support/third_party_leak.h"
#include "ui/render/image_decode.h"

namespace zentara::ui {
namespace {

using test::GLWindow;
using test::ImGuiFrames;
using test::LogCapture;

// Red grows by 20 per column and green falls by 30 per row, so swapped axes, flipped rows or
// mixed-up channels all change the result. The values stay within a byte up to 11 columns and 7
// rows.
std::vector<unsigned char> patternPixels(int width, int height) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            p[0] = static_cast<unsigned char>(40 + x * 20);
            p[1] = static_cast<unsigned char>(200 - y * 30);
            p[2] = static_cast<unsigned char>(90);
            p[3] = 255;
        }
    return pixels;
}

// Width and height must be the texture's real size, because GL writes the whole of level 0 into a
// buffer sized from them.
std::vector<unsigned char> textureBytes(ImTextureID texture, int width, int height) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    glBindTexture(GL_TEXTURE_2D, TextureName(texture));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return pixels;
}

TEST(TextureLoader, PngTextureReadsBackAsDecodedAndSamplesNonBlack) {
    LogCapture log;
    GLWindow w(64, 64);
    ZENTARA_REQUIRE_GL_WINDOW(w);
    ASSERT_TRUE(w.initContext());
    const auto pixels = patternPixels(5, 4);
    const std::string png = test::MakePng(5, 4, pixels);
    ImTextureID texture = nullptr;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(LoadTextureFromMemory(reinterpret_cast<const unsigned char*>(png.data()), png.size(), &texture, &width,
                                      &height));
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 4);
    EXPECT_TRUE(log.contains("LoadTextureFromMemory: 5x4 -> GL texture "));
    // Exact equality also rules out flipped rows, changed channel order and any scaling.
    EXPECT_EQ(textureBytes(texture, 5, 4), pixels);

    // GL's default minifying filter expects mipmaps, and a texture without them samples as black.
    // The filter therefore has to be set explicitly.
    GLint minFilter = 0;
    glBindTexture(GL_TEXTURE_2D, TextureName(texture));
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(minFilter, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);

    ImGuiFrames frames(64, 64);
    ASSERT_TRUE(frames.ready());
    frames.frame([&] { ImGui::GetBackgroundDrawList()->AddImage(texture, ImVec2(0, 0), ImVec2(64, 64)); });
    const auto px = test::ScreenPixel(32, 32, 64);
    // The darkest texel of the pattern adds up to 40 + 110 + 90 = 240, so a sum above 100
    // separates a sampled picture from black with room to spare.
    EXPECT_GT(px[0] + px[1] + px[2], 100);
    ReleaseTexture(texture);
}

TEST(TextureLoader, FileLoadingAndFailures) {
    LogCapture log;
    GLWindow w(16, 16);
    ZENTARA_REQUIRE_GL_WINDOW(w);
    ASSERT_TRUE(w.initContext());
    const auto dir = test::makeTempDir("tex");
    test::writeFile(dir / "pic.png", test::MakePng(3, 2, patternPixels(3, 2)));
    // The file can be read but not decoded, which separates this failure from that of the missing
    // file.
    test::writeFile(dir / "bad.png", "garbage");
    ImTextureID texture = nullptr;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(LoadTextureFromFile((dir / "pic.png").string(), &texture, &width, &height));
    EXPECT_EQ(width, 3);
    EXPECT_TRUE(log.contains("LoadTextureFromFile: loaded '"));
    ReleaseTexture(texture);

    // An invented handle and a width of -1 act as markers. Both must survive all the failing calls
    // below, which shows that outputs are written only on success.
    ImTextureID untouched = reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(77));
    width = -1;
    EXPECT_FALSE(LoadTextureFromFile((dir / "missing.png").string(), &untouched, &width, &height));
    EXPECT_TRUE(log.contains("LoadTextureFromFile: failed to read '"));
    EXPECT_FALSE(LoadTextureFromFile((dir / "bad.png").string(), &untouched, &width, &height));
    EXPECT_TRUE(log.contains("LoadTextureFromFile: decode failed for '"));
    EXPECT_FALSE(LoadTextureFromMemory(nullptr, 0, &untouched, &width, &height));
    EXPECT_TRUE(log.contains("LoadTextureFromMemory: null/empty data"));
    EXPECT_EQ(TextureName(untouched), 77u);
    EXPECT_EQ(width, -1);
    // A null handle is accepted, so callers can release a texture that was never loaded.
    ReleaseTexture(nullptr);
}

TEST(TextureLoader, NothingIsCreatedWithoutAContext) {
    LogCapture log;
    // The PNG is valid and needs no context to build, so only the missing GL context can make the
    // load fail.
    const std::string png = test::MakePng(2, 2, patternPixels(2, 2));
    ImTextureID texture = nullptr;
    int width = 0;
    int height = 0;
    EXPECT_FALSE(LoadTextureFromMemory(reinterpret_cast<const unsigned char*>(png.data()), png.size(), &texture, &width,
                                       &height));
    EXPECT_TRUE(log.contains("LoadTextureFromMemory: no GL context available"));
    const auto pixels = patternPixels(2, 2);
    EXPECT_FALSE(CreateRawTexture(pixels.data(), 2, 2, &texture));
}

TEST(TextureLoader, SvgRasterisesAtTheTargetWidthWithThemeColours) {
    LogCapture log;
    GLWindow w(16, 16);
    ZENTARA_REQUIRE_GL_WINDOW(w);
    ASSERT_TRUE(w.initContext());
    // The left half is light through an attribute and the right half dark through a style, so both
    // ways of giving a fill are recoloured.
    const char* svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"128\" height=\"64\">"
        "<rect x=\"0\" y=\"0\" width=\"64\" height=\"64\" fill=\"#ffffff\"/>"
        "<rect x=\"64\" y=\"0\" width=\"64\" height=\"64\" style=\"fill:#202020\"/></svg>";
    const ImU32 dark = IM_COL32(10, 20, 200, 255);
    const ImU32 light = IM_COL32(250, 200, 10, 255);
    ImTextureID texture = nullptr;
    int width = 0;
    int height = 0;
    // The height follows from the aspect ratio: 96 * 64 / 128 = 48.
    ASSERT_TRUE(LoadTextureFromSvg(svg, 96, dark, light, &texture, &width, &height));
    EXPECT_EQ(width, 96);
    EXPECT_EQ(height, 48);
    const auto pixels = textureBytes(texture, 96, 48);
    // Both samples come from the middle row, 24. The halves meet at column 48, so columns 10 and
    // 80 are far from the blended edge.
    const unsigned char* left = pixels.data() + (24 * 96 + 10) * 4;
    const unsigned char* right = pixels.data() + (24 * 96 + 80) * 4;
    EXPECT_EQ(std::vector<unsigned char>(left, left + 4), (std::vector<unsigned char>{250, 200, 10, 255}));
    EXPECT_EQ(std::vector<unsigned char>(right, right + 4), (std::vector<unsigned char>{10, 20, 200, 255}));
    ReleaseTexture(texture);

    {
        // SDL_image 2.6 keeps the parsed image of an SVG whose size is zero.
        const test::ThirdPartyLeak sdlImage;
        EXPECT_FALSE(LoadTextureFromSvg("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"0\" height=\"10\"></svg>",
                                        96, dark, light, &texture, &width, &height));
    }
    EXPECT_TRUE(log.contains("LoadTextureFromSvg: parse failed / empty image"));
    // A target width of 0 and a null text are refused as well, before any size can be derived from
    // them.
    EXPECT_FALSE(LoadTextureFromSvg(svg, 0, dark, light, &texture, &width, &height));
    EXPECT_FALSE(LoadTextureFromSvg(nullptr, 96, dark, light, &texture, &width, &height));
}

}  // namespace
}  // namespace zentara::ui
