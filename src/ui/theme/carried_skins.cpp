/*
 * Looks up the skins embedded in the program and brings a folder on disk in line with them. The
 * list is built once on first use, and both folder functions walk it and leave the comparing and
 * writing to one helper. One of them prepares the folder first, the other touches only a folder
 * that already exists. Background pictures are looked up separately and are not written to disk
 * here.
 */
#include "ui/theme/carried_skins.h"

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

#include "embedded/ui_skins.h"
#include "platform/files.h"
#include "util/logger.h"

namespace zentara::ui {

namespace fs = std::filesystem;

namespace {

// Each name serves twice: after "skins/" as the key of the embedded bytes, and as the file name on
// disk. The views point at literals, so they stay valid for the whole run.
constexpr std::string_view kSkinFiles[] = {"color-pop-dark.toml", "color-pop-light.toml", "dark.toml",
                                           "dune.toml",           "iridescent.toml",      "jade.toml",
                                           "light.toml",          "marble.toml",          "vantor.toml"};

// Writes the carried bytes only when the file holds something else, and then atomically, so a
// reader (or a crash) never meets half a skin. True when the file was written.
bool syncSkin(const fs::path& path, const CarriedSkin& skin, bool& failed) {
    const std::string_view carried(reinterpret_cast<const char*>(skin.bytes.data()), skin.bytes.size());
    // A file that cannot be read yields no value and counts as different, so it is written.
    // `failed` is assigned only when a write is tried; callers must start it at false.
    const auto current = platform::readFile(path.string());
    if (current && *current == carried) return false;
    std::error_code ec;
    failed = !platform::writeFileAtomic(path.string(), carried, ec);
    return !failed;
}

}  // namespace

const std::vector<CarriedSkin>& carriedSkins() {
    static const std::vector<CarriedSkin> skins = [] {
        std::vector<CarriedSkin> list;
        for (std::string_view name : kSkinFiles) {
            // A name without embedded bytes is skipped, so the list can be shorter than the table.
            if (const auto bytes = embedded::carriedSkin("skins/" + std::string(name))) list.push_back({name, *bytes});
        }
        return list;
    }();
    return skins;
}

std::optional<std::span<const unsigned char>> carriedSkinImage(std::string_view fileName) {
    // Only a bare file name is accepted, so a caller cannot step into another embedded folder with
    // a slash.
    if (fileName.empty() || fileName.find('/') != std::string_view::npos) return std::nullopt;
    // The texture folder is searched first and wins if both hold the same name.
    for (const char* folder : {"skins/img/backgrounds/texture/", "skins/img/backgrounds/gradient/"}) {
        if (auto bytes = embedded::carriedSkin(folder + std::string(fileName))) return bytes;
    }
    return std::nullopt;
}

// A result of 0 can mean that nothing needed writing, that nothing is carried or that the folder
// could not be made, so it does not signal an error.
int extractBundledThemes(const std::string& folder) {
    if (carriedSkins().empty()) return 0;
    std::error_code ec;
    if (!platform::makeDirectories(folder, ec)) {
        DEBUG_LOG("[ERROR] EmbeddedResources: Failed to create theme dir: %s\n", folder.c_str());
        return 0;
    }
    // The folder is the program's own, below the application folder: private, and a write cut
    // short by a kill leaves nothing behind for long.
    platform::makeOwnPrivate(folder, platform::kPrivateFolderMode);
    platform::removeAtomicWriteTemporaries(folder);
    int written = 0;
    for (const CarriedSkin& skin : carriedSkins()) {
        const fs::path path = fs::path(folder) / skin.fileName;
        // Reset for each skin; a failed write is logged and the remaining skins are still tried.
        bool failed = false;
        if (syncSkin(path, skin, failed)) {
            DEBUG_LOG("[INFO] EmbeddedResources: Extracted theme: %s (%zu bytes)\n", std::string(skin.fileName).c_str(),
                      skin.bytes.size());
            ++written;
        } else if (failed) {
            DEBUG_LOG("[ERROR] EmbeddedResources: Failed to write theme: %s\n", path.string().c_str());
        }
    }
    return written;
}

int updateStaleThemes(const std::string& folder) {
    if (carriedSkins().empty()) return 0;
    std::error_code ec;
    // With the error code overload a failed check gives false instead of throwing, and so ends
    // like a missing folder.
    if (!fs::exists(folder, ec)) return 0;
    int written = 0;
    for (const CarriedSkin& skin : carriedSkins()) {
        bool failed = false;
        // False covers an unchanged file as well as a failed write; neither is counted.
        if (!syncSkin(fs::path(folder) / skin.fileName, skin, failed)) continue;
        DEBUG_LOG("[INFO] EmbeddedResources: Updated stale theme: %s (%zu bytes)\n", std::string(skin.fileName).c_str(),
                  skin.bytes.size());
        ++written;
    }
    return written;
}

}  // namespace zentara::ui
