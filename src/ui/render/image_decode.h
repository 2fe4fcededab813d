#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zentara::ui {

// Image files larger than this are refused before they are read (a skin picture or an
// avatar is a few MiB at most), and so are decoded images above kMaxImagePixels.
inline constexpr std::int64_t kMaxImageFileBytes = 64 * 1024 * 1024;
inline constexpr std::int64_t kMaxImagePixels = 8192LL * 8192LL;

// Pixel buffers are 8-bit RGBA, rows top to bottom, packed; free them with FreeImagePixels.
// These functions touch no shared state and may run on worker threads.
unsigned char* DecodeImage(const unsigned char* bytes, std::size_t count, int* width, int* height);
unsigned char* DecodeImageMemory(const unsigned char* bytes, std::size_t count, int* width, int* height);
unsigned char* DecodeImageFile(const std::string& path, int* width, int* height);
void FreeImagePixels(unsigned char* pixels);

// The whole file, when it is not empty and not above kMaxImageFileBytes.
bool ReadFileBytes(const std::string& path, std::vector<unsigned char>& bytes);

bool IsAnimatedImageFile(const std::string& path);
// The same test over bytes already read.
bool IsAnimatedImage(const std::vector<unsigned char>& bytes);

struct AnimationThumbnails {
    std::vector<std::vector<unsigned char>> frames;  // RGBA, width x height each
    std::vector<float> delays;                       // seconds, one per frame
    int width = 0;
    int height = 0;
};

// Decodes at most maxFrames frames (0 or less counts as 1) of a GIF or WebP animation, or a
// still, into small thumbnails. Frames beyond the cap are never decoded.
bool DecodeAnimationThumbnails(const std::string& path, int maxFrames, AnimationThumbnails& out);

// Box-filters a frame down to targetWidth x targetHeight and appends it.
void AppendDownscaledFrame(const unsigned char* pixels, int sourceWidth, int sourceHeight, int targetWidth,
                           int targetHeight, AnimationThumbnails& out);

// Thumbnail size: the larger side at most 256 for a still and 128 for an animation.
std::pair<int, int> ThumbnailSize(int width, int height, int frameCount);
// Display time of a GIF frame with its delay in milliseconds (0 or less: 0.1 s).
float GifFrameDelaySeconds(int delayMs);
// Display time of a WebP frame from its timestamp step in milliseconds.
float WebPFrameDelaySeconds(int timestampStepMs);

}  // namespace zentara::ui
