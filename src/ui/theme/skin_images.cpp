#include "ui/theme/skin_images.h"

#include <filesystem>

namespace zentara::ui {

bool isImageNameInsideFolder(std::string_view name) {
    const std::filesystem::path path{std::string(name)};
    if (name.empty() || path.has_root_path()) return false;
    for (const auto& component : path) {
        if (component == "..") return false;
    }
    return true;
}

}  // namespace zentara::ui
