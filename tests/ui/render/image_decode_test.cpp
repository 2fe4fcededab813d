/*
 * Feeds generated PNG, GIF and WebP data through the image decoder and checks sizes, pixels,
 * delays and refusals. Images are made in memory with known solid colours, and written to a
 * temporary folder where the function under test takes a path. The pure size and delay rules are
 * tested first, and the thumbnail tests then expect the same numbers from whole files. Decoded
 * pixel buffers belong to the caller and go back through FreeImagePixels.
 */
#include "ui/render/image_decode.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <filesystem>
#include <fstream>

#include "image_fixtures.h"
#include "support/test_env.h"

namespace zentara::ui {
namespace {

using test::GifFrame;
using test::MakeGif;
using test::MakePng;
using test::SolidPixels;

std::string writeTemp(const std::string& name, const std::string& bytes) {
    const auto path = test::makeTempDir("img") / name;
    test::writeFile(path, bytes);
    return path.string();
}

// Encodes frames that alternate between red and green, starting with red. Lossless coding keeps
// the colours exact, so tests can compare bytes and tell which frame they got.
std::string makeAnimatedWebP(int width, int height, int frames, int frameMs) {
    WebPAnimEncoderOptions options;
    WebPAnimEncoderOptionsInit(&options);
    WebPAnimEncoder* encoder = WebPAnimEncoderNew(width, height, &options);
    WebPPicture picture;
    WebPPictureInit(&picture);
    picture.width = width;
    picture.height = height;
    // Must be set before the allocation, which picks the buffer layout from it; lossless coding
    // works on ARGB.
    picture.use_argb = 1;
    WebPPictureAlloc(&picture);
    WebPConfig config;
    WebPConfigInit(&config);
    config.lossless = 1;
    for (int i = 0; i < frames; ++i) {
        const auto pixels = SolidPixels(width, height, i % 2 ? 0x00FF00FFu : 0xFF0000FFu);
        WebPPictureImportRGBA(&picture, pixels.data(), width * 4);
        WebPAnimEncoderAdd(encoder, &picture, i * frameMs, &config);
    }
    // A null picture marks the end and gives the last frame its length. With 4 frames of 50 ms the
    // starts are 0, 50, 100 and 150, and this call passes 200.
    WebPAnimEncoderAdd(encoder, nullptr, frames * frameMs, nullptr);
    WebPData data;
    WebPDataInit(&data);
    WebPAnimEncoderAssemble(encoder, &data);
    // The bytes are copied out before the encoder's data is released.
    std::string bytes(reinterpret_cast<const char*>(data.bytes), data.size);
    WebPDataClear(&data);
    WebPPictureFree(&picture);
    WebPAnimEncoderDelete(encoder);
    return bytes;
}

TEST(ImageDecode, ThumbnailSizes) {
    struct Case {
        int width, height, frames, expectedWidth, expectedHeight;
    };
    // Stills fit within 256 and animations within 128, keeping the aspect ratio and truncating:
    // 100x3000 gives a width of 8.53, so 8. A side never drops to zero, so 300x1 keeps one row
    // instead of 0.43. Images already small enough are not enlarged.
    const Case cases[] = {
        {1000, 500, 1, 256, 128}, {1000, 500, 3, 128, 64}, {100, 3000, 1, 8, 256},
        {300, 1, 2, 128, 1},      {200, 100, 1, 200, 100}, {128, 128, 2, 128, 128},
    };
    for (const Case& c : cases) {
        const auto [w, h] = ThumbnailSize(c.width, c.height, c.frames);
        EXPECT_EQ(w, c.expectedWidth) << c.width << "x" << c.height << " frames " << c.frames;
        EXPECT_EQ(h, c.expectedHeight) << c.width << "x" << c.height << " frames " << c.frames;
    }
}

TEST(ImageDecode, FrameDelays) {
    struct Case {
        int ms;
        float gif;
        float webp;
    };
    // Both formats raise short delays to 0.02 s, as with 10 ms. They differ at zero and below,
    // where a GIF frame gets 0.1 s and a WebP frame still gets 0.02 s.
    const Case cases[] = {{0, 0.1f, 0.02f}, {10, 0.02f, 0.02f}, {70, 0.07f, 0.07f}, {-5, 0.1f, 0.02f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(GifFrameDelaySeconds(c.ms), c.gif) << c.ms;
        EXPECT_FLOAT_EQ(WebPFrameDelaySeconds(c.ms), c.webp) << c.ms;
    }
}

TEST(ImageDecode, TwoByTwoDownscalesToTheBoxAverage) {
    // Red sums to 510 and green to 254 over the four pixels; divided by four these are 127.5 and
    // 63.5, truncated to 127 and 63. Blue matches red, and alpha stays 255.
    const unsigned char pixels[16] = {255, 0, 0, 255, 0, 127, 255, 255, 255, 127, 0, 255, 0, 0, 255, 255};
    AnimationThumbnails out;
    AppendDownscaledFrame(pixels, 2, 2, 1, 1, out);
    ASSERT_EQ(out.frames.size(), 1u);
    const std::vector<unsigned char> expected = {127, 63, 127, 255};
    EXPECT_EQ(out.frames[0], expected);
    AppendDownscaledFrame(pixels, 2, 2, 2, 2, out);  // same size copies
    EXPECT_EQ(out.frames[1], std::vector<unsigned char>(pixels, pixels + 16));
}

TEST(ImageDecode, PngDecodesToRgba) {
    // The colour is packed with red in the top byte and alpha in the lowest. A partial alpha of
    // 0x44 would expose a decoder that premultiplied or dropped it.
    const auto pixels = SolidPixels(4, 2, 0x11223344u);
    const std::string png = MakePng(4, 2, pixels);
    int w = 0;
    int h = 0;
    unsigned char* decoded = DecodeImageMemory(reinterpret_cast<const unsigned char*>(png.data()), png.size(), &w, &h);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    // 32 bytes are 4 by 2 pixels of four channels.
    EXPECT_EQ(std::vector<unsigned char>(decoded, decoded + 32), pixels);
    FreeImagePixels(decoded);
    EXPECT_EQ(DecodeImageMemory(nullptr, 10, &w, &h), nullptr);
    EXPECT_EQ(DecodeImageMemory(reinterpret_cast<const unsigned char*>("xyz"), 3, &w, &h), nullptr);
}

TEST(ImageDecode, StillThumbnails) {
    const std::string wide = writeTemp("wide.png", MakePng(1000, 500, SolidPixels(1000, 500, 0x336699FFu)));
    const std::string tall = writeTemp("tall.png", MakePng(100, 3000, SolidPixels(100, 3000, 0x336699FFu)));
    AnimationThumbnails out;
    ASSERT_TRUE(DecodeAnimationThumbnails(wide, 300, out));
    EXPECT_EQ(out.width, 256);
    EXPECT_EQ(out.height, 128);
    ASSERT_EQ(out.frames.size(), 1u);
    // A still image has one frame that never advances, so its delay is zero rather than a format's
    // minimum.
    EXPECT_FLOAT_EQ(out.delays[0], 0.0f);
    EXPECT_EQ(out.frames[0][0], 0x33);
    ASSERT_TRUE(DecodeAnimationThumbnails(tall, 300, out));
    EXPECT_EQ(out.width, 8);
    EXPECT_EQ(out.height, 256);
    EXPECT_FALSE(DecodeAnimationThumbnails(writeTemp("junk.png", "not an image at all"), 300, out));
    // The result object still held the tall image's frame, so a failed decode has to clear it and
    // not leave old frames behind.
    EXPECT_TRUE(out.frames.empty());
}

TEST(ImageDecode, GifAnimationThumbnailsAndDelays) {
    // Each pair is a colour index and a delay in hundredths of a second. Delays 0, 1 and 7 are 0,
    // 10 and 70 ms, which become 0.1, 0.02 and 0.07 s by the GIF rule.
    const std::string path = writeTemp("three.gif", MakeGif(1000, 500, {{1, 0}, {2, 1}, {3, 7}}));
    EXPECT_TRUE(IsAnimatedImageFile(path));
    AnimationThumbnails out;
    ASSERT_TRUE(DecodeAnimationThumbnails(path, 300, out));
    EXPECT_EQ(out.width, 128);
    EXPECT_EQ(out.height, 64);
    ASSERT_EQ(out.frames.size(), 3u);
    EXPECT_FLOAT_EQ(out.delays[0], 0.1f);
    EXPECT_FLOAT_EQ(out.delays[1], 0.02f);
    EXPECT_FLOAT_EQ(out.delays[2], 0.07f);
    const std::vector<unsigned char> red = {255, 0, 0, 255};
    const std::vector<unsigned char> blue = {0, 0, 255, 255};
    EXPECT_EQ(std::vector<unsigned char>(out.frames[0].begin(), out.frames[0].begin() + 4), red);
    EXPECT_EQ(std::vector<unsigned char>(out.frames[2].begin(), out.frames[2].begin() + 4), blue);
}

TEST(ImageDecode, GifFramesAreCappedWhileDecoding) {
    const std::string path = writeTemp("five.gif", MakeGif(40, 20, {{1, 2}, {2, 2}, {3, 2}, {1, 2}, {2, 2}}));
    AnimationThumbnails out;
    // The file has five frames but only two may be kept, and delays must stay in step with frames.
    ASSERT_TRUE(DecodeAnimationThumbnails(path, 2, out));
    EXPECT_EQ(out.frames.size(), 2u);
    EXPECT_EQ(out.delays.size(), 2u);
    ASSERT_TRUE(DecodeAnimationThumbnails(path, 0, out));  // 0 counts as 1
    EXPECT_EQ(out.frames.size(), 1u);
    EXPECT_EQ(out.width, 40);  // still limited like an animation: 40 is below 128 anyway
}

TEST(ImageDecode, NarrowGifKeepsAtLeastOneRow) {
    const std::string path = writeTemp("narrow.gif", MakeGif(300, 1, {{1, 5}, {2, 5}}));
    AnimationThumbnails out;
    ASSERT_TRUE(DecodeAnimationThumbnails(path, 300, out));
    EXPECT_EQ(out.width, 128);
    EXPECT_EQ(out.height, 1);
}

TEST(ImageDecode, AnimationDetection) {
    std::string single = MakeGif(8, 8, {{1, 0}});
    EXPECT_FALSE(IsAnimatedImage(std::vector<unsigned char>(single.begin(), single.end())));
    std::string two = MakeGif(8, 8, {{1, 0}, {2, 0}});
    // Detection must therefore answer from the file's structure, without needing the second frame
    // to decode.
    two.resize(two.size() - 10);  // the second frame's data cut off
    EXPECT_TRUE(IsAnimatedImage(std::vector<unsigned char>(two.begin(), two.end())));
    const std::string riff = "RIFF1234567";  // 11 bytes: not WebP
    EXPECT_FALSE(IsAnimatedImage(std::vector<unsigned char>(riff.begin(), riff.end())));
}

TEST(ImageDecode, AnimatedWebPThumbnails) {
    const std::string path = writeTemp("anim.webp", makeAnimatedWebP(300, 150, 4, 50));
    EXPECT_TRUE(IsAnimatedImageFile(path));
    AnimationThumbnails out;
    // Three of the four frames are asked for. The size follows the animation limit: 300x150 scaled
    // to a width of 128 gives 64 rows.
    ASSERT_TRUE(DecodeAnimationThumbnails(path, 3, out));
    EXPECT_EQ(out.width, 128);
    EXPECT_EQ(out.height, 64);
    ASSERT_EQ(out.frames.size(), 3u);
    for (float delay : out.delays) EXPECT_FLOAT_EQ(delay, 0.05f);
    // The first frame is red and the second green, which shows that frames arrive in order and are
    // distinct.
    EXPECT_EQ(out.frames[0][0], 255);
    EXPECT_EQ(out.frames[1][1], 255);
}

TEST(ImageDecode, StillWebPDecodes) {
    const auto pixels = SolidPixels(6, 3, 0x10E0F0FFu);
    std::uint8_t* encoded = nullptr;
    // The stride is 24 bytes, 6 pixels of four channels.
    const std::size_t size = WebPEncodeLosslessRGBA(pixels.data(), 6, 3, 24, &encoded);
    ASSERT_GT(size, 0u);
    int w = 0;
    int h = 0;
    unsigned char* decoded = DecodeImage(encoded, size, &w, &h);
    // The encoded data is freed before the pixels are compared, so the decoded buffer must not
    // point into it.
    WebPFree(encoded);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(w, 6);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(std::vector<unsigned char>(decoded, decoded + 72), pixels);
    FreeImagePixels(decoded);
}

TEST(ImageDecode, OversizedAndEmptyFilesAreRefused) {
    const auto dir = test::makeTempDir("big");
    const auto big = dir / "huge.png";
    {
        // The inner scope closes the stream, so its bytes are on disk before the file is resized.
        std::ofstream file(big, std::ios::binary);
        file << MakePng(2, 2, SolidPixels(2, 2, 0xFFFFFFFFu));
    }
    // Growing the file to one byte over the limit leaves a valid PNG at its start, so the refusal
    // comes from the size and not from bad content.
    std::filesystem::resize_file(big, static_cast<std::uintmax_t>(kMaxImageFileBytes) + 1);
    std::vector<unsigned char> bytes;
    EXPECT_FALSE(ReadFileBytes(big.string(), bytes));
    int w = 0;
    int h = 0;
    EXPECT_EQ(DecodeImageFile(big.string(), &w, &h), nullptr);
    EXPECT_FALSE(IsAnimatedImageFile(big.string()));
    const auto empty = dir / "empty.png";
    test::writeFile(empty, "");
    EXPECT_FALSE(ReadFileBytes(empty.string(), bytes));
    EXPECT_FALSE(ReadFileBytes((dir / "missing.png").string(), bytes));
}

// A FIFO nobody writes to or a folder at an image's name is no image, and is never waited on.
TEST(ImageDecode, AFifoOrAFolderIsNoImage) {
    const auto dir = test::makeTempDir("special");
    const auto fifo = dir / "fifo.png";
    // Opening a FIFO for reading normally blocks until a writer appears, so a reader that did not
    // check the file type would hang this test rather than fail it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder.png");
    for (const auto& at : {fifo, dir / "folder.png"}) {
        std::vector<unsigned char> bytes;
        EXPECT_FALSE(ReadFileBytes(at.string(), bytes)) << at;
        int w = 0;
        int h = 0;
        EXPECT_EQ(DecodeImageFile(at.string(), &w, &h), nullptr) << at;
    }
}

}  // namespace
}  // namespace zentara::ui
