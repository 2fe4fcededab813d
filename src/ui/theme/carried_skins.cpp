#include "ui/theme/carried_skins.h"

#include <filesystem>
#include <fstream>

#include "embedded/ui_skins.h"
#include "util/logger.h"

namespace zentara::ui {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSkinFiles[] = {"color-pop-dark.toml", "color-pop-light.toml", "dark.toml",
                                           "dune.toml",           "iridescent.toml",      "jade.toml",
                                           "light.toml",          "marble.toml",          "vantor.toml"};

// The outcome of the write itself is not examined: a short file is stale by size and is
// replaced the next time.
bool writeSkin(const fs::path& path, const CarriedSkin& skin) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out.is_open()) return false;
    out.write(reinterpret_cast<const char*>(skin.bytes.data()), static_cast<std::streamsize>(skin.bytes.size()));
    return true;
}

}  // namespace

const std::vector<CarriedSkin>& carriedSkins() {
    static const std::vector<CarriedSkin> skins = [] {
        std::vector<CarriedSkin> list;
        for (std::string_view name : kSkinFiles) {
            if (const auto bytes = embedded::carriedSkin("skins/" + std::string(name))) list.push_back({name, *bytes});
        }
        return list;
    }();
    return skins;
}

std::optional<std::span<const unsigned char>> carriedSkinImage(std::string_view fileName) {
    if (fileName.empty() || fileName.find('/') != std::string_view::npos) return std::nullopt;
    for (const char* folder : {"skins/img/backgrounds/texture/", "skins/img/backgrounds/gradient/"}) {
        if (auto bytes = embedded::carriedSkin(folder + std::string(fileName))) return bytes;
    }
    return std::nullopt;
}

int extractBundledThemes(const std::string& folder) {
    if (carriedSkins().empty()) return 0;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder)) {
        DEBUG_LOG("[ERROR] EmbeddedResources: Failed to create theme dir: %s\n", folder.c_str());
        return 0;
    }
    int written = 0;
    for (const CarriedSkin& skin : carriedSkins()) {
        const fs::path path = fs::path(folder) / skin.fileName;
        if (writeSkin(path, skin)) {
            DEBUG_LOG("[INFO] EmbeddedResources: Extracted theme: %s (%zu bytes)\n", std::string(skin.fileName).c_str(),
                      skin.bytes.size());
            ++written;
        } else {
            DEBUG_LOG("[ERROR] EmbeddedResources: Failed to write theme: %s\n", path.string().c_str());
        }
    }
    return written;
}

int updateStaleThemes(const std::string& folder) {
    if (carriedSkins().empty()) return 0;
    std::error_code ec;
    if (!fs::exists(folder, ec)) return 0;
    int written = 0;
    for (const CarriedSkin& skin : carriedSkins()) {
        const fs::path path = fs::path(folder) / skin.fileName;
        std::error_code sizeError;
        const auto size = fs::file_size(path, sizeError);
        if (!sizeError && size == skin.bytes.size()) continue;
        if (!writeSkin(path, skin)) continue;
        DEBUG_LOG("[INFO] EmbeddedResources: Updated stale theme: %s (%zu bytes)\n", std::string(skin.fileName).c_str(),
                  skin.bytes.size());
        ++written;
    }
    return written;
}

}  // namespace zentara::ui
