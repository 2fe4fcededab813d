/*
 * Activates skins, resolves their images, and imports and removes user skins. Activation loads the
 * skin's document into the shared UISchema first, since colours, effects and image names are all
 * read from there, and records the id only once that has worked. Resolved image paths are stored
 * in the catalogue entry and passed to onImagesChanged. Import and removal change the files on
 * disk and then rescan through refresh, which rebuilds the entries, so a SkinEntry pointer must
 * not be held across either.
 */
#include <filesystem>

#include <sys/stat.h>

#include "platform/files.h"

#include "ui/schema/acrylic_capture.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/imgui_style.h"
#include "ui/theme/skin_images.h"
#include "ui/theme/skin_manager.h"
#include "ui/theme/theme_effects.h"
#include "util/logger.h"

namespace zentara::ui {

namespace fs = std::filesystem;

namespace {

// These ids have a palette in code, so setActiveSkin can still apply them when no document loads.
// The list has to match the names SetThemeByName accepts.
bool isBuiltInThemeName(const std::string& id) { return id == "zentara" || id == "dark" || id == "light"; }

// A path that cannot be examined counts as missing; the error_code overload keeps a file system
// error from throwing.
bool pathExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// Loads the skin's document into the schema; false when nothing could be loaded.
bool loadSkinDocument(UISchema& schema, const SkinManager::SkinEntry& entry) {
    // An overlay can be merged only onto a base, which comes either from a file or from embedded
    // text.
    const bool haveBase = !schema.basePath().empty() || !schema.embeddedText().empty();
    // An entry without a file is the base skin that refresh adds when it finds no ui.toml. Its
    // document is the base itself.
    if (entry.themePath.empty()) {
        if (entry.id.empty() || !haveBase) return false;
        schema.reloadBase();
        return true;
    }
    // The entry points at the base file, so reloading is enough and the base is not merged onto
    // itself.
    if (!schema.basePath().empty() && schema.basePath() == entry.themePath) {
        schema.reloadBase();
        return true;
    }
    // The base is reloaded before the merge, so the overlay lands on the base and not on the
    // previous skin's values. If either step fails, the file is tried as a complete document of
    // its own.
    if (haveBase && schema.reloadBase() && schema.mergeOverlay(entry.themePath)) return true;
    return schema.load(entry.themePath);
}

// Copies keep their source's modes; what lands below the application folder is the user's alone.
void makeTreePrivate(const fs::path& root) {
    std::error_code ec;
    // The iterator yields only what lies below the root, so the root is handled separately.
    platform::makeOwnPrivate(root.string(), platform::kPrivateFolderMode);
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        // Kept apart from ec, which is the loop condition: one entry whose type cannot be read
        // does not end the walk.
        std::error_code typeError;
        // What a link leads to, or a second name of another file, keeps its mode.
        if (it->is_symlink(typeError)) continue;
        platform::makeOwnPrivate(it->path().string(), it->is_directory(typeError) ? platform::kPrivateFolderMode
                                                                                  : platform::kPrivateFileMode);
    }
}

}  // namespace

// Returns false without changing the active skin when the id is unknown, the entry is invalid or
// the document of a skin that is not built in fails to load. The entry pointer refers into the
// skins vector, so nothing called before its last use here may refresh the catalogue.
bool SkinManager::setActiveSkin(const std::string& id) {
    SkinEntry* entry = findMutable(id);
    if (!entry) {
        DEBUG_LOG("[SkinManager] Skin not found: %s\n", id.c_str());
        return false;
    }
    if (!entry->valid) {
        DEBUG_LOG("[SkinManager] Skin is invalid: %s (%s)\n", id.c_str(), entry->error.c_str());
        return false;
    }

    UISchema& schema = UISchema::instance();
    // A skin that cannot be loaded leaves the previous skin in force: document, colours and id.
    UISchema::State previous = schema.snapshot();
    const bool loaded = loadSkinDocument(schema, *entry);
    if (!loaded) {
        // Only skins without a palette in code are rolled back. For "dark" with no loadable
        // document, the fallback below applies the coded palette and activation still succeeds.
        if (!isBuiltInThemeName(id)) {
            schema.restore(std::move(previous));
            DEBUG_LOG("[SkinManager] Failed to load skin: %s\n", id.c_str());
            return false;
        }
        SetThemeByName(id);
        DEBUG_LOG("[SkinManager] Loaded via built-in theme fallback: %s\n", id.c_str());
    } else {
        schema.applyColors();
    }

    // Set after every failure return, so the id always names the last skin that was activated.
    activeSkinId = id;
    DEBUG_LOG("[SkinManager] Activated skin: %s (%s)\n", id.c_str(), entry->name.c_str());
    // Effects and images are read from the schema and must therefore follow the load. The capture
    // is invalidated last, once the new background has been announced.
    ThemeEffects::instance().loadFromSchema();
    resolveImages(entry, skinImageDir(entry));
    InvalidateAcrylicCapture();
    return true;
}

// The result tells whether the requested skin is active, not whether any is: for an unknown id the
// base skin is activated and the result is still false. A failing "zentara" is not tried a second
// time.
bool SkinManager::activateSavedSkin(const std::string& id) {
    if (setActiveSkin(id)) return true;
    if (id == "zentara") return false;
    DEBUG_LOG("[SkinManager] Saved skin '%s' could not be activated; the base skin is used for this run\n", id.c_str());
    setActiveSkin("zentara");
    return false;
}

// Tries the gradient variant of this background, then the generic dark or light gradient. When
// neither exists it returns the variant's relative name, so the result is not necessarily an
// existing path.
std::string SkinManager::gradientBackgroundPath(const std::string& background, const std::string& imageDir,
                                                bool dark) const {
    // Only the file name survives: "photos/sea.jpg" gives "backgrounds/gradient/gradient_sea.jpg",
    // and the "photos" folder is dropped.
    const fs::path name(background);
    const std::string variant =
        "backgrounds/gradient/gradient_" + name.stem().string() + name.extension().string();
    if (pathExists(fs::path(imageDir) / variant)) return (fs::path(imageDir) / variant).string();
    const std::string generic =
        std::string("backgrounds/gradient/") + (dark ? "dark_gradient.png" : "light_gradient.png");
    if (pathExists(fs::path(imageDir) / generic)) return (fs::path(imageDir) / generic).string();
    return variant;
}

// Reads the image names from the loaded schema, not from the entry, so the skin's document must be
// loaded first. A null entry is allowed: nothing is stored, but listeners are still told. Empty
// strings mean no image.
void SkinManager::resolveImages(SkinEntry* entry, const std::string& imageDir) {
    const UISchema& schema = UISchema::instance();
    // Names come from the skin's document, so each is checked before it is joined to the image
    // folder. A rejected name is treated like a missing one.
    const auto inside = [](const std::string& name) {
        if (isImageNameInsideFolder(name)) return true;
        DEBUG_LOG("[SkinManager] Ignoring image outside the skin folder: %s\n", name.c_str());
        return false;
    };
    // A file that does not exist in the folder is passed on under its bare name, so the receiver
    // can get a relative name instead of a full path.
    const auto plain = [&](const std::string& name) {
        const fs::path full = fs::path(imageDir) / name;
        return pathExists(full) ? full.string() : name;
    };

    std::string background;
    const std::string& backgroundName = schema.backgroundImage();
    if (!backgroundName.empty() && inside(backgroundName)) {
        background = gradientBackground ? gradientBackgroundPath(backgroundName, imageDir, schema.dark())
                                        : plain(backgroundName);
    }
    std::string logo;
    if (!schema.logo().empty() && inside(schema.logo())) logo = plain(schema.logo());

    if (entry) {
        entry->backgroundImage = background;
        entry->logo = logo;
    }
    DEBUG_LOG("[SkinManager] Resolved images (gradient=%s): bg='%s', logo='%s'\n", gradientBackground ? "on" : "off",
              background.c_str(), logo.c_str());
    if (onImagesChanged) onImagesChanged(background, logo);
}

// With no skin active only the flag changes, and the next activation picks it up. Otherwise the
// images are resolved again without reloading the document or the colours.
void SkinManager::setGradientBackground(bool on) {
    if (on == gradientBackground) return;
    gradientBackground = on;
    SkinEntry* entry = findMutable(activeSkinId);
    if (!entry) return;
    resolveImages(entry, skinImageDir(entry));
    InvalidateAcrylicCapture();
}

// An unknown id gives a null entry, which both calls accept: the built-in image folder is used and
// only the listeners are updated.
void SkinManager::reloadImages(const std::string& id) {
    SkinEntry* entry = findMutable(id);
    resolveImages(entry, skinImageDir(entry));
}

// Takes a folder with a theme.toml or a single theme file, and stores either one as a folder below
// the user's themes. Validation and the duplicate checks come before the copy, so a refused skin
// leaves no files behind. The imported skin is listed but not activated.
bool SkinManager::importSkin(const std::string& path) {
    std::error_code ec;
    const fs::path userDir(userThemesDir());
    platform::makeDirectories(userDir.string(), ec);
    if (ec) {
        DEBUG_LOG("[SkinManager] Failed to create themes directory: %s\n", ec.message().c_str());
        return false;
    }
    const fs::path source(path);
    const bool isFolder = fs::is_directory(source, ec);

    // The id is the last component of the path; a path ending in "/", "." or ".." names no
    // skin and would aim the copy at the themes folder or above it.
    const std::string id = isFolder ? source.filename().string() : source.stem().string();
    // A folder keeps its full name while a file loses its last extension: the folder "ocean.v2"
    // gives "ocean.v2", and the file "ocean.v2.toml" gives the same id.
    if (id.empty() || id == "." || id == "..") {
        DEBUG_LOG("[SkinManager] Import refused: '%s' does not name a skin\n", path.c_str());
        return false;
    }

    if (isFolder) {
        const fs::path themeFile = source / "theme.toml";
        if (!fs::exists(themeFile, ec)) {
            DEBUG_LOG("[SkinManager] Import folder has no theme.toml: %s\n", path.c_str());
            return false;
        }
        const ValidationResult validation = validateThemeFile(themeFile.string());
        if (!validation.valid) {
            DEBUG_LOG("[SkinManager] Import validation failed: %s\n", validation.error.c_str());
            return false;
        }
    } else {
        const ValidationResult validation = validateThemeFile(path);
        if (!validation.valid) {
            DEBUG_LOG("[SkinManager] Import validation failed: %s\n", validation.error.c_str());
            return false;
        }
    }

    const fs::path destination = userDir / id;
    // Without a scan the duplicate check would miss skins that exist only in the catalogue, such
    // as the bundled ones.
    if (skins.empty()) refresh();
    // The disk is checked as well as the catalogue, because a folder without a theme.toml or a
    // file that does not parse occupies the name without being listed.
    if (findSkin(id) || fs::exists(destination, ec) || fs::exists(userDir / (id + ".toml"), ec)) {
        DEBUG_LOG("[SkinManager] Import refused: a skin with the id '%s' already exists\n", id.c_str());
        return false;
    }

    if (isFolder) {
        // The destination is new: a name planted in it meanwhile makes the copy fail rather than be
        // written through.
        fs::copy(source, destination, fs::copy_options::recursive, ec);
        if (ec) {
            DEBUG_LOG("[SkinManager] Failed to copy theme folder: %s\n", ec.message().c_str());
            return false;
        }
        DEBUG_LOG("[SkinManager] Imported theme folder: %s → %s\n", path.c_str(), destination.c_str());
    } else {
        fs::create_directories(destination, ec);
        // The file is renamed to theme.toml, the name scanDirectory looks for in a folder. With no
        // copy options an existing target is an error instead of being overwritten.
        if (!ec) fs::copy_file(source, destination / "theme.toml", fs::copy_options::none, ec);
        if (ec) {
            DEBUG_LOG("[SkinManager] Failed to import skin file: %s\n", ec.message().c_str());
            return false;
        }
        DEBUG_LOG("[SkinManager] Imported skin file as folder: %s → %s\n", path.c_str(), destination.c_str());
    }
    makeTreePrivate(destination);
    refresh();
    return true;
}

// Only user skins can be removed. When deletion reports an error, the entry and the active skin
// stay as they are.
bool SkinManager::removeSkin(const std::string& id) {
    const SkinEntry* entry = findSkin(id);
    if (!entry) {
        DEBUG_LOG("[SkinManager] Skin not found: %s\n", id.c_str());
        return false;
    }
    if (entry->builtIn) {
        DEBUG_LOG("[SkinManager] Cannot remove bundled skin: %s\n", id.c_str());
        return false;
    }
    std::error_code ec;
    // A folder skin is deleted with its images and everything else inside. A standalone skin loses
    // just its .toml file, since its folder is shared with other skins.
    if (!entry->folder.empty() && fs::is_directory(entry->folder, ec)) {
        fs::remove_all(entry->folder, ec);
    } else {
        // Removing a file that is already gone is not an error, so a stale entry can still be
        // cleared.
        fs::remove(entry->themePath, ec);
    }
    if (ec) {
        DEBUG_LOG("[SkinManager] Failed to remove skin: %s\n", ec.message().c_str());
        return false;
    }
    DEBUG_LOG("[SkinManager] Removed skin: %s\n", id.c_str());
    // Switches to the base skin while the catalogue is still filled, because setActiveSkin looks
    // the id up there. The refresh afterwards drops the deleted entry.
    if (activeSkinId == id) setActiveSkin("zentara");
    refresh();
    return true;
}

}  // namespace zentara::ui
