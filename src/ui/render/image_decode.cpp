/*
 * Turns encoded image bytes into RGBA pixels or lists of small thumbnails, picking the decoder
 * from the leading bytes and not from the file name. WebP goes to libwebp and everything else to
 * stb_image. The functions that take a path load it through ReadFileBytes, which applies the file
 * size limit. Thumbnails pass through ThumbnailSize and AppendDownscaledFrame, and a delay is
 * pushed after each frame so that the two lists stay in step. Animated decoding falls back to the
 * still path when it can't start.
 */
#include "ui/render/image_decode.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

// The one copy of stb_image in the program, private to this file.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
#include <system_error>

#include "platform/files.h"

namespace zentara::ui {

namespace {

// A RIFF file starts with a tag, a four-byte size and a form tag, so bytes 4 to 7 vary and are not
// compared.
bool isWebP(const unsigned char* bytes, std::size_t count) {
    return count >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WEBP", 4) == 0;
}

// The four shared letters match both GIF87a and GIF89a.
bool isGif(const unsigned char* bytes, std::size_t count) { return count >= 4 && std::memcmp(bytes, "GIF8", 4) == 0; }

// The product is taken in 64 bits, because 65535 x 65535 would overflow an int. 8192 x 8192 just
// passes and needs 256 MiB as RGBA; 8193 x 8192 is refused.
bool sizeAllowed(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width * height <= kMaxImagePixels;
}

// Walks the GIF block structure; true once a second image descriptor is reached.
bool gifHasSecondImage(const unsigned char* bytes, std::size_t count) {
    // The signature takes 6 bytes and the logical screen descriptor 7, so blocks or the global
    // colour table start at 13.
    if (count <= 13) return false;
    std::size_t pos = 13;
    // The top bit announces a colour table of 2^(n+1) three-byte entries, n being the low three
    // bits. With n = 7 that is 256 entries or 768 bytes, which moves pos from 13 to 781.
    if (bytes[10] & 0x80) pos += 3u * (1u << ((bytes[10] & 7) + 1));
    // Data comes as runs of a length byte and that many bytes, closed by a zero length. A length
    // may carry pos past the end; the loop condition then stops the walk before another read.
    auto skipSubBlocks = [&]() {
        while (pos < count) {
            const std::size_t length = bytes[pos++];
            if (length == 0) return true;
            pos += length;
        }
        return false;
    };
    bool imageSeen = false;
    while (pos < count) {
        const unsigned char block = bytes[pos];
        // An image descriptor is 10 bytes with its separator, and its last byte holds the flags of
        // an optional local colour table.
        if (block == 0x2C) {
            if (imageSeen) return true;
            if (pos + 10 > count) return false;
            const unsigned char packed = bytes[pos + 9];
            pos += 10;
            if (packed & 0x80) pos += 3u * (1u << ((packed & 7) + 1));
            pos += 1;  // LZW minimum code size
            if (!skipSubBlocks()) return false;
            imageSeen = true;
        } else if (block == 0x21) {
            pos += 2;  // introducer and label
            if (!skipSubBlocks()) return false;
        } else {
            // The trailer and any unknown block end the walk: no second image was found.
            return false;
        }
    }
    return false;
}

// Decodes a GIF one frame at a time through stb_image's own frame reader, so that frames past
// the cap are never decoded and only two full frames are held at once.
class GifFrameReader {
public:
    // The context keeps a pointer into bytes, so they must outlive the reader. stb_image
    // recognises the first frame by a null gif_.out, hence the zeroed struct.
    GifFrameReader(const unsigned char* bytes, std::size_t count) {
        std::memset(&gif_, 0, sizeof(gif_));
        stbi__start_mem(&context_, bytes, static_cast<int>(count));
        valid_ = stbi__gif_test(&context_) != 0;
    }
    // stb_image allocates these while reading frames. If none was read they are still null from
    // the constructor.
    ~GifFrameReader() {
        STBI_FREE(gif_.out);
        STBI_FREE(gif_.history);
        STBI_FREE(gif_.background);
    }
    GifFrameReader(const GifFrameReader&) = delete;
    GifFrameReader& operator=(const GifFrameReader&) = delete;

    // The next composed frame (RGBA, width() x height()), or null at the end or on an error.
    const unsigned char* next() {
        if (!valid_) return nullptr;
        int components = 0;
        // Disposal "restore to previous" reads the frame before the last one.
        unsigned char* twoBack = frames_ >= 2 ? previous_[frames_ % 2].data() : nullptr;
        // The two slots alternate. With frames_ at 2, slot 0 holds frame 0, which is two back from
        // the frame about to be read, and it is overwritten only after this call.
        unsigned char* frame = stbi__gif_load_next(&context_, &gif_, &components, 4, twoBack);
        // stb_image returns the context's own address as its end marker, not as pixels. Once
        // valid_ is false, later calls return null.
        if (!frame || frame == reinterpret_cast<unsigned char*>(&context_)) {
            valid_ = false;
            return nullptr;
        }
        if (!sizeAllowed(gif_.w, gif_.h)) {
            valid_ = false;
            return nullptr;
        }
        const std::size_t size = static_cast<std::size_t>(gif_.w) * gif_.h * 4;
        auto& slot = previous_[frames_ % 2];
        // Copied because stb_image draws the next frame into the same buffer. The returned pointer
        // survives one more next(); the call after that reuses the slot.
        slot.assign(frame, frame + size);
        ++frames_;
        return slot.data();
    }
    int width() const { return gif_.w; }
    int height() const { return gif_.h; }
    int delayMs() const { return gif_.delay; }

private:
    stbi__context context_;
    stbi__gif gif_;
    bool valid_ = false;
    int frames_ = 0;
    std::vector<unsigned char> previous_[2];
};

// Fails only when the first frame can't be read. Damage further on ends the loop and keeps the
// frames gathered so far.
bool decodeGifThumbnails(const std::vector<unsigned char>& bytes, int maxFrames, AnimationThumbnails& out) {
    GifFrameReader reader(bytes.data(), bytes.size());
    const unsigned char* first = reader.next();
    if (!first) return false;
    const int width = reader.width();
    const int height = reader.height();
    const std::vector<unsigned char> firstFrame(first, first + static_cast<std::size_t>(width) * height * 4);
    // Saved now, since reading the second frame replaces the reader's delay.
    const int firstDelay = reader.delayMs();
    // The limit depends on whether there is a second frame, so read it before scaling.
    const unsigned char* second = maxFrames > 1 ? reader.next() : nullptr;
    // With a cap of 1 the second frame is not decoded, so the block walk decides instead. A
    // two-frame 512 x 256 GIF then still gets 128 x 64, not 256 x 128.
    const bool animated = second != nullptr || (maxFrames <= 1 && gifHasSecondImage(bytes.data(), bytes.size()));
    const auto [tw, th] = ThumbnailSize(width, height, animated ? 2 : 1);
    AppendDownscaledFrame(firstFrame.data(), width, height, tw, th, out);
    out.delays.push_back(GifFrameDelaySeconds(firstDelay));
    const unsigned char* frame = second;
    while (frame && static_cast<int>(out.frames.size()) < maxFrames) {
        // tw and th were worked out for the first frame's size, and the frames share one width and
        // height in out.
        if (reader.width() != width || reader.height() != height) break;
        AppendDownscaledFrame(frame, width, height, tw, th, out);
        out.delays.push_back(GifFrameDelaySeconds(reader.delayMs()));
        // Checked before next(), so no frame past the cap is decoded just to be dropped.
        if (static_cast<int>(out.frames.size()) >= maxFrames) break;
        frame = reader.next();
    }
    out.width = tw;
    out.height = th;
    return true;
}

bool decodeStillThumbnail(const std::vector<unsigned char>& bytes, AnimationThumbnails& out) {
    int width = 0;
    int height = 0;
    unsigned char* pixels = DecodeImage(bytes.data(), bytes.size(), &width, &height);
    if (!pixels) return false;
    const auto [tw, th] = ThumbnailSize(width, height, 1);
    AppendDownscaledFrame(pixels, width, height, tw, th, out);
    // A still has no display time, but the entry keeps delays as long as frames.
    out.delays.push_back(0.0f);
    out.width = tw;
    out.height = th;
    FreeImagePixels(pixels);
    return true;
}

// Lets unique_ptr release the decoder on every return path.
struct AnimDecoderDeleter {
    void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

}  // namespace

// width and height are written only on success. The byte limit also keeps count within an int for
// the stb_image calls.
unsigned char* DecodeImage(const unsigned char* bytes, std::size_t count, int* width, int* height) {
    if (!bytes || count == 0 || static_cast<std::int64_t>(count) > kMaxImageFileBytes) return nullptr;
    if (isWebP(bytes, count)) {
        int w = 0;
        int h = 0;
        // The header alone gives the size, so an oversized picture is turned down before its
        // pixels are allocated or decoded.
        if (!WebPGetInfo(bytes, count, &w, &h) || !sizeAllowed(w, h)) return nullptr;
        const std::size_t size = static_cast<std::size_t>(w) * h * 4;
        auto* pixels = static_cast<unsigned char*>(std::malloc(size));
        if (!pixels) return nullptr;
        if (!WebPDecodeRGBAInto(bytes, count, pixels, size, w * 4)) {
            std::free(pixels);
            return nullptr;
        }
        *width = w;
        *height = h;
        return pixels;
    }
    int w = 0;
    int h = 0;
    int components = 0;
    if (!stbi_info_from_memory(bytes, static_cast<int>(count), &w, &h, &components) || !sizeAllowed(w, h)) return nullptr;
    // The final 4 forces RGBA output; components only reports what the file held.
    unsigned char* stbPixels = stbi_load_from_memory(bytes, static_cast<int>(count), &w, &h, &components, 4);
    if (!stbPixels) return nullptr;
    // Callers free every buffer with FreeImagePixels, so hand out one from the same heap.
    const std::size_t size = static_cast<std::size_t>(w) * h * 4;
    auto* pixels = static_cast<unsigned char*>(std::malloc(size));
    // Both buffers exist during the copy, so peak memory is about twice the decoded size.
    if (pixels) std::memcpy(pixels, stbPixels, size);
    stbi_image_free(stbPixels);
    if (!pixels) return nullptr;
    *width = w;
    *height = h;
    return pixels;
}

unsigned char* DecodeImageMemory(const unsigned char* bytes, std::size_t count, int* width, int* height) {
    if (!bytes || count == 0) return nullptr;
    return DecodeImage(bytes, count, width, height);
}

unsigned char* DecodeImageFile(const std::string& path, int* width, int* height) {
    std::vector<unsigned char> bytes;
    if (!ReadFileBytes(path, bytes)) return nullptr;
    return DecodeImage(bytes.data(), bytes.size(), width, height);
}

// Pairs with the malloc in DecodeImage; null is allowed.
void FreeImagePixels(unsigned char* pixels) { std::free(pixels); }

bool ReadFileBytes(const std::string& path, std::vector<unsigned char>& bytes) {
    // Through platform::readFile: a FIFO or a folder at a skin's image name is no image, and is
    // never waited on.
    std::error_code ec;
    // On error file_size returns the largest value, which would look like a huge file. The !ec
    // test leaves that case to readFile.
    if (std::filesystem::file_size(path, ec) > static_cast<std::uintmax_t>(kMaxImageFileBytes) && !ec) return false;
    const auto text = platform::readFile(path, ec);
    // The size is tested again on what was read, as the file may have grown since the first look.
    if (!text || text->empty() || text->size() > static_cast<std::size_t>(kMaxImageFileBytes)) return false;
    bytes.assign(text->begin(), text->end());
    return true;
}

// WebP is judged by the animation flag in its header, so one flagged frame is enough, while a GIF
// needs a second image descriptor.
bool IsAnimatedImage(const std::vector<unsigned char>& bytes) {
    if (bytes.size() < 12) return false;
    if (isWebP(bytes.data(), bytes.size())) {
        WebPBitstreamFeatures features;
        return WebPGetFeatures(bytes.data(), bytes.size(), &features) == VP8_STATUS_OK && features.has_animation;
    }
    if (isGif(bytes.data(), bytes.size()) && bytes.size() > 12) return gifHasSecondImage(bytes.data(), bytes.size());
    return false;
}

bool IsAnimatedImageFile(const std::string& path) {
    std::vector<unsigned char> bytes;
    return ReadFileBytes(path, bytes) && IsAnimatedImage(bytes);
}

// Never enlarges. A 1024 x 512 still scales by 0.25 to 256 x 128; with two or more frames it
// scales by 0.125 to 128 x 64. The floor of 1 matters for thin pictures: 4000 x 3 gives a height
// of 0.19, which would truncate to 0.
std::pair<int, int> ThumbnailSize(int width, int height, int frameCount) {
    const int limit = frameCount >= 2 ? 128 : 256;
    const int larger = std::max(width, height);
    if (larger <= limit) return {width, height};
    const float scale = static_cast<float>(limit) / static_cast<float>(larger);
    return {std::max(1, static_cast<int>(static_cast<float>(width) * scale)),
            std::max(1, static_cast<int>(static_cast<float>(height) * scale))};
}

// A delay of 0 gives 0.1 s, 10 ms is raised to 0.02 s and 50 ms stays 0.05 s.
float GifFrameDelaySeconds(int delayMs) {
    if (delayMs <= 0) return 0.1f;
    return std::max(0.02f, static_cast<float>(delayMs) / 1000.0f);
}

// A step of 0 becomes 0.02 s here, not the 0.1 s a GIF frame gets.
float WebPFrameDelaySeconds(int timestampStepMs) {
    return std::max(0.02f, static_cast<float>(timestampStepMs) / 1000.0f);
}

// Each target pixel is the mean of a block of source pixels. Going from 5 columns to 2, the blocks
// are columns 0-1 and 2-4: they meet without gap or overlap. Both target sides must be at least 1,
// which ThumbnailSize ensures for non-empty sources.
void AppendDownscaledFrame(const unsigned char* pixels, int sourceWidth, int sourceHeight, int targetWidth,
                           int targetHeight, AnimationThumbnails& out) {
    std::vector<unsigned char> frame(static_cast<std::size_t>(targetWidth) * targetHeight * 4);
    for (int i = 0; i < targetHeight; ++i) {
        const int y0 = static_cast<int>(static_cast<std::int64_t>(i) * sourceHeight / targetHeight);
        // At least one row is taken, so n below can't be 0 even if the target is larger than the
        // source.
        const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<std::int64_t>(i + 1) * sourceHeight / targetHeight));
        for (int j = 0; j < targetWidth; ++j) {
            const int x0 = static_cast<int>(static_cast<std::int64_t>(j) * sourceWidth / targetWidth);
            const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<std::int64_t>(j + 1) * sourceWidth / targetWidth));
            std::uint64_t sum[4] = {0, 0, 0, 0};
            for (int y = y0; y < y1; ++y) {
                const unsigned char* row = pixels + (static_cast<std::size_t>(y) * sourceWidth + x0) * 4;
                for (int x = x0; x < x1; ++x, row += 4)
                    for (int c = 0; c < 4; ++c) sum[c] += row[c];
            }
            const std::uint64_t n = static_cast<std::uint64_t>(y1 - y0) * (x1 - x0);
            unsigned char* dst = frame.data() + (static_cast<std::size_t>(i) * targetWidth + j) * 4;
            // The division truncates, and alpha is averaged like the colours, without weighting
            // them by it.
            for (int c = 0; c < 4; ++c) dst[c] = static_cast<unsigned char>(sum[c] / n);
        }
    }
    out.frames.push_back(std::move(frame));
}

bool DecodeAnimationThumbnails(const std::string& path, int maxFrames, AnimationThumbnails& out) {
    // Emptied before the file is read, so a failed read can't leave frames from an earlier call.
    out.frames.clear();
    out.delays.clear();
    out.width = 0;
    out.height = 0;
    std::vector<unsigned char> bytes;
    if (!ReadFileBytes(path, bytes)) return false;
    if (maxFrames <= 0) maxFrames = 1;

    if (isWebP(bytes.data(), bytes.size())) {
        WebPAnimDecoderOptions options;
        WebPAnimDecoderOptionsInit(&options);
        options.color_mode = MODE_RGBA;
        // Only points at bytes, which are declared earlier and so outlive the decoder.
        const WebPData data{bytes.data(), bytes.size()};
        std::unique_ptr<WebPAnimDecoder, AnimDecoderDeleter> decoder(WebPAnimDecoderNew(&data, &options));
        // Bytes the animation decoder won't take still get a try as a single picture.
        if (!decoder) return decodeStillThumbnail(bytes, out);
        WebPAnimInfo info;
        if (!WebPAnimDecoderGetInfo(decoder.get(), &info) || info.canvas_width == 0 || info.canvas_height == 0 ||
            !sizeAllowed(info.canvas_width, info.canvas_height))
            return false;
        const int width = static_cast<int>(info.canvas_width);
        const int height = static_cast<int>(info.canvas_height);
        // The count comes from the container, so an animation gets the 128 limit even when
        // maxFrames is 1.
        const auto [tw, th] = ThumbnailSize(width, height, static_cast<int>(info.frame_count));
        int previous = 0;
        while (WebPAnimDecoderHasMoreFrames(decoder.get()) && static_cast<int>(out.frames.size()) < maxFrames) {
            std::uint8_t* canvas = nullptr;
            int timestamp = 0;
            if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp)) break;
            // The canvas belongs to the decoder and is reused by the next call, so it is scaled
            // down right away.
            AppendDownscaledFrame(canvas, width, height, tw, th, out);
            // Timestamps mark the end of each frame counted from the start. Ends at 100 and 250 ms
            // give delays of 0.1 and 0.15 s.
            out.delays.push_back(WebPFrameDelaySeconds(timestamp - previous));
            previous = timestamp;
        }
        // A decoding error after the first frame keeps what was gathered; only an empty result
        // counts as failure.
        if (out.frames.empty()) return false;
        out.width = tw;
        out.height = th;
        return true;
    }

    if (bytes.size() > 5 && isGif(bytes.data(), bytes.size())) {
        if (decodeGifThumbnails(bytes, maxFrames, out)) return true;
        out.frames.clear();
        out.delays.clear();
    }
    // Reached by GIFs whose first frame failed above and by the other formats, such as PNG or
    // JPEG.
    return decodeStillThumbnail(bytes, out);
}

}  // namespace zentara::ui
