/*
 * Loads the coin icons, the header logo and the skin background into textures that the App owns,
 * with images carried in the program as a second source beside files on disk. The logos are cached
 * against the palette and rebuilt when its darkness or primary colour changes. Loading a
 * background drops that cache, so the next loadHeaderLogos call picks the logo of the skin then
 * active. Logos prefer the file on disk, while backgrounds prefer the carried copy.
 */
#include <filesystem>
#include <optional>
#include <span>

#include "app/app.h"
#include "embedded/app_images.h"
#include "embedded/res_base.h"
#include "ui/render/texture_loader.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/carried_skins.h"
#include "ui/theme/color_palette.h"
#include "ui/theme/skin_manager.h"
#include "util/logger.h"
#include "util/paths.h"

namespace zentara {

namespace {

constexpr const char* kMainWindow = "components.main-window";

// A file the program carries, found by its file name.
std::optional<std::span<const unsigned char>> carriedImage(const std::string& fileName) {
    // A path that is empty or ends in a separator has no file name, and finds nothing.
    if (fileName.empty()) return std::nullopt;
    // Directories are ignored and the first match wins, so of two images with the same file name
    // the base file hides the app image, and both hide a skin's.
    for (const std::string& name : res::baseFileNames()) {
        if (std::filesystem::path(name).filename() == fileName) return res::baseFile(name);
    }
    for (const std::string& name : res::appImageNames()) {
        if (std::filesystem::path(name).filename() == fileName) return res::appImage(name);
    }
    // The built-in skins' backgrounds travel with the skins, not with the base files.
    return ui::carriedSkinImage(fileName);
}

// A key that is missing and a key with empty text both give the fallback, so the result is empty
// only if the fallback is.
std::string schemaText(const char* name, const char* key, const char* fallback) {
    const ui::SchemaElement& element = ui::UISchema::instance().element(kMainWindow, name);
    const auto it = element.textProperties.find(key);
    return it != element.textProperties.end() && !it->second.empty() ? it->second : fallback;
}

// The handle is nulled as well as released: loadHeaderLogos tests it for null to decide on a
// fallback, and a stale value would pass for a loaded texture.
void release(ImTextureID& texture) {
    ui::ReleaseTexture(texture);
    texture = nullptr;
}

}  // namespace

void App::loadHeaderLogos() {
    const ui::ColorPalette& palette = ui::GetColorPalette();
    const bool dark = ui::IsDarkPalette();
    if (logo_loaded_ && dark == logo_dark_ && palette.primary == logo_primary_) return;
    logo_dark_ = dark;
    logo_primary_ = palette.primary;
    // Set before any loading, so a failed load is not tried again on each call, only after a
    // palette change or a new background.
    logo_loaded_ = true;
    const ImU32 second = dark ? IM_COL32(255, 255, 255, 255) : palette.onSurface;

    release(coin_icon_small_);
    release(coin_icon_texture_);
    const auto svg = res::appImage("img/logos/coin_zentara.svg");
    if (svg) {
        // Copied because a span promises no terminating zero, which the C string passed below
        // needs.
        const std::string text(reinterpret_cast<const char*>(svg->data()), svg->size());
        ui::LoadTextureFromSvg(text.c_str(), 96, palette.primary, second, &coin_icon_small_, &coin_icon_small_width_,
                               &coin_icon_small_height_);
        ui::LoadTextureFromSvg(text.c_str(), 128, palette.primary, second, &coin_icon_texture_, &coin_icon_width_,
                               &coin_icon_height_);
    }
    coin_icon_attempted_ = true;
    // Reached with a null texture when the SVG is not carried or did not load; the raster image
    // then comes from the resource directory, or else from the carried images.
    if (!coin_icon_texture_) {
        const std::string name = schemaText("coin-icon", "icon", "logos/logo_zentara_128.png");
        const std::string path = util::getResourceDir() + "/res/img/" + name;
        if (!std::filesystem::exists(path) ||
            !ui::LoadTextureFromFile(path, &coin_icon_texture_, &coin_icon_width_, &coin_icon_height_)) {
            if (const auto bytes = carriedImage(std::filesystem::path(name).filename().string())) {
                ui::LoadTextureFromMemory(bytes->data(), bytes->size(), &coin_icon_texture_, &coin_icon_width_,
                                          &coin_icon_height_);
            }
        }
    }

    release(header_logo_texture_);
    header_logo_width_ = header_logo_height_ = 0;
    std::string path;
    ui::SkinManager& skins = ui::SkinManager::instance();
    // A logo named by the active skin wins over the schema's and is used as a path unchanged; the
    // schema's names are relative to the image directory.
    if (const ui::SkinManager::SkinEntry* skin = skins.findSkin(skins.activeSkinId); skin && !skin->logo.empty()) {
        path = skin->logo;
    } else {
        const std::string name = dark ? schemaText("header-icon", "icon-dark", "logos/logo_VantorMorvel_dark.png")
                                      : schemaText("header-icon", "icon-light", "logos/logo_VantorMorvel_light.png");
        path = util::getResourceDir() + "/res/img/" + name;
    }
    if (std::filesystem::exists(path) &&
        ui::LoadTextureFromFile(path, &header_logo_texture_, &header_logo_width_, &header_logo_height_)) {
        DEBUG_LOG("Loaded header logo from %s (%dx%d)\n", path.c_str(), header_logo_width_, header_logo_height_);
        return;
    }
    // Only the file name counts here: ".../res/img/logos/logo_VantorMorvel_light.png" is looked up
    // as "logo_VantorMorvel_light.png". A skin logo whose name is not carried ends at the dark
    // logo, whatever the palette.
    auto carried = carriedImage(std::filesystem::path(path).filename().string());
    if (!carried) carried = carriedImage("logo_VantorMorvel_dark.png");
    if (!carried) {
        DEBUG_LOG("Note: Header logo not found at %s (text-only header)\n", path.c_str());
        return;
    }
    if (ui::LoadTextureFromMemory(carried->data(), carried->size(), &header_logo_texture_, &header_logo_width_,
                                  &header_logo_height_)) {
        DEBUG_LOG("Loaded header logo from embedded: %s (%dx%d)\n",
                  std::filesystem::path(path).filename().string().c_str(), header_logo_width_, header_logo_height_);
    } else {
        DEBUG_LOG("Note: Failed to decode embedded logo (text-only header)\n");
    }
}

// An empty path removes the background, and so does a path that cannot be loaded, since the null
// texture still replaces the old one.
void App::loadSkinBackground(const std::string& path) {
    ImTextureID texture = nullptr;
    if (!path.empty()) {
        int width = 0;
        int height = 0;
        const std::string name = std::filesystem::path(path).filename().string();
        // The carried image is tried first, so a file on disk with the same name is read only when
        // the carried one is empty or fails to load.
        if (const auto carried = carriedImage(name); carried && !carried->empty() &&
                                                     ui::LoadTextureFromMemory(carried->data(), carried->size(),
                                                                               &texture, &width, &height)) {
            DEBUG_LOG("[App] Loaded theme background from embedded: %s (%dx%d)\n", name.c_str(), width, height);
        } else if (ui::LoadTextureFromFile(path, &texture, &width, &height)) {
            DEBUG_LOG("[App] Loaded theme background image: %s (%dx%d)\n", path.c_str(), width, height);
        } else {
            DEBUG_LOG("[App] Warning: Failed to load theme background: %s\n", path.c_str());
            texture = nullptr;
        }
    }
    // The member gets its new value before the old texture is released, so it never holds a
    // released handle.
    ImTextureID old = skin_background_texture_;
    skin_background_texture_ = texture;
    ui::ReleaseTexture(old);

    release(header_logo_texture_);
    header_logo_width_ = header_logo_height_ = 0;
    // Without this reset loadHeaderLogos would return early under an unchanged palette, and the
    // textures released here would stay null.
    logo_loaded_ = false;
    release(coin_icon_texture_);
    coin_icon_width_ = coin_icon_height_ = 0;
    coin_icon_attempted_ = false;
}

}  // namespace zentara
