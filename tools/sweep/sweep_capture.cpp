#include <filesystem>
#include <system_error>

#include "app/app.h"
#include "app/frame_capture.h"
#include "tools/sweep/sweep.h"

namespace zentara {

void CaptureSweepFrameIfPending(App& app, int width, int height) {
    if (!app.sweepCapturePending()) return;
    const std::filesystem::path path = std::filesystem::path(app.sweepCapturePath());
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    const bool saved = !ec && SaveFramePng(path.string(), width, height);
    app.captureSweepFrame(saved);
}

}  // namespace zentara
