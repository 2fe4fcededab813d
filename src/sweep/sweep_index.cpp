// Which skins a sweep photographs, where each capture goes, and the index of a full sweep.
#include <filesystem>

#include "sweep/sweep.h"

namespace zentara::sweep {

namespace {

constexpr const char* kBaseSkinId = "zentara";

}  // namespace

// The base schema stands in for a skin only where no carried skin is valid; every carried
// skin draws over it anyway.
std::vector<std::string> SweepSkinIds(const std::vector<ui::SkinManager::SkinEntry>& entries) {
    std::vector<std::string> ids;
    for (const ui::SkinManager::SkinEntry& entry : entries) {
        if (entry.valid && entry.id != kBaseSkinId) ids.push_back(entry.id);
    }
    if (ids.empty()) {
        for (const ui::SkinManager::SkinEntry& entry : entries) {
            if (entry.valid) ids.push_back(entry.id);
        }
    }
    return ids;
}

std::string SweepCapturePath(const std::string& outputDir, const std::string& surfaceId, const std::string& skinId) {
    return (std::filesystem::path(outputDir) / std::filesystem::path(surfaceId) /
            std::filesystem::path(skinId + ".png"))
        .string();
}

std::string SweepIndexText(const std::vector<SweepIndexEntry>& surfaces, const std::vector<std::string>& skins) {
    std::string text = "# Full UI sweep\n\n";
    text += std::to_string(surfaces.size()) + " surfaces x " + std::to_string(skins.size()) + " skins\n\n";
    for (const SweepIndexEntry& surface : surfaces) {
        text += "## " + surface.id + "  (base: " + surface.base + ")\n\n";
        for (const std::string& skin : skins) text += "- " + skin + ": `" + surface.id + "/" + skin + ".png`\n";
        text += "\n";
    }
    return text;
}

}  // namespace zentara::sweep
