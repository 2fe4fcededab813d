#pragma once

#include <imgui.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/render/image_decode.h"

namespace zentara::ui {

// A regular file counts as a picture when its lower-cased name is longer than and ends with
// one of the twelve image extensions.
bool IsPickerImageName(std::string_view name);
// Case-insensitive byte order, the shorter first on a common prefix.
void SortPickerNames(std::vector<std::string>& names);

struct PickerListing {
    std::vector<std::string> folders;
    std::vector<std::string> images;
};
// The sub-folders and pictures of a folder (at most 8000 entries read; hidden names skipped).
PickerListing ListPickerFolder(const std::string& folder);

// A still thumbnail: at most 128 on the longer side, each pixel the average of its source box.
struct ThumbPixels {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};
ThumbPixels DownscaleThumb(const unsigned char* rgba, int width, int height);

// A modal file browser for pictures; the chosen path goes to the opener's callback. All state
// is static, so the last folder shown is remembered between openings. UI thread only, but for
// the decoding of animated thumbnails on short-lived threads.
class ImagePicker {
public:
    // One animated-thumbnail decode, shared by the picker and its worker; `anim` is the
    // worker's until `done` is set.
    struct AnimJob {
        std::atomic<bool> done{false};
        AnimationThumbnails anim;
    };
    struct Thumb {
        ImTextureID texture = nullptr;
        int width = 0;
        int height = 0;
        bool animated = false;
        bool animStarted = false;
        bool animUploading = false;
        bool animDone = false;
        std::shared_ptr<AnimJob> job;
        std::vector<std::vector<unsigned char>> framePixels;
        std::vector<float> pendingDelays;
        int frameWidth = 0;
        int frameHeight = 0;
        std::size_t nextUpload = 0;
        std::vector<ImTextureID> frameTextures;
        std::vector<float> frameDelays;
        int animWidth = 0;
        int animHeight = 0;
        float cycleSeconds = 0;
    };

    static void open(const std::string& startFolder, std::function<void(const std::string&)> onPicked);
    static bool isOpen();
    static void close();
    static void render();
    static void releaseThumbs();

    static void scanFolder(const std::string& folder);
    static Thumb* loadThumb(const std::string& path);
    static void driveThumbAnim(Thumb& thumb, const std::string& path);
    // The decode thread's body: fills the job, publishes it and frees its in-flight slot.
    static void runThumbDecode(std::shared_ptr<AnimJob> job, std::shared_ptr<std::atomic<int>> inFlight,
                               std::string path);
    static std::string defaultPicturesFolder();

    // Read and cleared by takeAnimationActivity.
    static bool takeAnimActivity();

    // What the picker shows (tests read these).
    static const std::string& currentFolder();
    static const std::vector<std::string>& folders();
    static const std::vector<std::string>& images();
    static const std::string& selectedPath();
    static void select(const std::string& path);
    static void pick();
    static void resetFrameBudget();
};

}  // namespace zentara::ui
