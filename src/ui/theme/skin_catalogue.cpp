/*
 * Builds the catalogue of skins from disk and answers lookups in it. A refresh clears the list,
 * scans the bundled folder and then the user's, adds the base skin if no scan found one, and sorts
 * the result. Bundled skins are single .toml files, while user skins are folders with a theme.toml
 * or standalone files, and each layout keeps its images in a different place. Broken standalone
 * files are skipped, but a broken user folder stays listed with its error so that activation can
 * refuse it with a reason. Creating the shared instance also connects the theme code to the
 * schema.
 */
#include <algorithm>
#include <filesystem>

#include <toml++/toml.h>

#include "ui/schema/ui_schema.h"
#include "ui/theme/carried_skins.h"
#include "ui/theme/imgui_style.h"
#include "ui/theme/skin_images.h"
#include "ui/theme/skin_manager.h"
#include "util/logger.h"
#include "util/paths.h"

namespace zentara::ui {

namespace fs = std::filesystem;

namespace {

constexpr const char* kBaseSkinAuthor = "The Zentara Developers";

// A parse error becomes an empty result, so one broken file costs one skin and not the whole scan.
// Other exceptions pass through.
std::optional<toml::table> parseQuietly(const fs::path& path) {
    try {
        return ui::parseTomlFile(path.string());
    } catch (const toml::parse_error&) {
        return std::nullopt;
    }
}

// A skin file standing alone in a skins folder: a TOML document with a [theme] table. Nothing
// otherwise, with the reason logged (`noTheme` when the table is missing).
std::optional<toml::table> readSkinFile(const fs::path& path, const char* noTheme) {
    const std::string fileName = path.filename().string();
    auto root = parseQuietly(path);
    if (!root) {
        DEBUG_LOG("[SkinManager] Skipping '%s': invalid TOML\n", fileName.c_str());
        return std::nullopt;
    }
    // The typed lookup is also null when "theme" exists but is not a table, so a line such as
    // theme = 1 is skipped too.
    if (!root->get_as<toml::table>("theme")) {
        DEBUG_LOG("[SkinManager] Skipping '%s': %s\n", fileName.c_str(), noTheme);
        return std::nullopt;
    }
    return root;
}

// The head of a skin file: display name, author, darkness and the images that exist.
void readHead(const toml::table& root, SkinManager::SkinEntry& entry, const fs::path& imageDir) {
    // Fields that are missing or of the wrong type keep what the caller put in the entry, which is
    // why scanDirectory sets the name to the id beforehand.
    const auto* theme = root.get_as<toml::table>("theme");
    if (!theme) return;
    if (const auto* name = theme->get_as<std::string>("name")) entry.name = name->get();
    if (const auto* author = theme->get_as<std::string>("author")) entry.author = author->get();
    // Accepts a boolean or an integer: true and 1 both mean dark, 0 means light, and a string
    // leaves the default.
    if (const auto* dark = theme->get_as<bool>("dark")) {
        entry.dark = dark->get();
    } else if (const auto* number = theme->get_as<std::int64_t>("dark")) {
        entry.dark = number->get() != 0;
    }
    if (const auto* images = theme->get_as<toml::table>("images")) {
        // An image is recorded only if its name stays inside the folder and the file exists;
        // otherwise the field is left untouched.
        const auto resolve = [&](const char* key, std::string& field) {
            const auto* value = images->get_as<std::string>(key);
            if (!value || !isImageNameInsideFolder(value->get())) return;
            std::error_code ec;
            const fs::path full = imageDir / value->get();
            if (fs::exists(full, ec)) field = full.string();
        };
        resolve("background_image", entry.backgroundImage);
        resolve("logo", entry.logo);
    }
}

// A .toml file besides the base schema.
bool holdsSkinFile(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        // A folder holding just ui.toml does not count, since that file is the base schema and not
        // a skin.
        if (path.extension() == ".toml" && path.filename() != "ui.toml") return true;
    }
    return false;
}

}  // namespace

// The manager is built before the handler is installed. The handler calls instance() again, so it
// may run only after both statics have been initialised, not from within the installation itself.
SkinManager& SkinManager::instance() {
    static SkinManager manager = [] {
        SkinManager m(util::getResourceDir(), util::getConfigDir());
        return m;
    }();
    // A static initialiser runs once, so later calls neither reconnect the theme nor replace the
    // handler.
    static const bool connected = [] {
        ConnectThemeToSchema();
        UISchema::instance().setImagesChangedHandler([] {
            SkinManager& registry = SkinManager::instance();
            // Until a skin has been activated there is no id whose images could be resolved.
            if (!registry.activeSkinId.empty()) registry.reloadImages(registry.activeSkinId);
        });
        return true;
    }();
    (void)connected;
    return manager;
}

// Stores the two paths without scanning, so the catalogue stays empty until refresh is called.
SkinManager::SkinManager(std::string resourceDir, std::string configDir)
    : resourceDir_(std::move(resourceDir)), configDir_(std::move(configDir)) {}

// The first match wins. After a refresh the sort puts a built-in entry ahead of a user entry with
// the same id, so the built-in one is found. The pointer is valid only until the skins vector
// changes.
const SkinManager::SkinEntry* SkinManager::findSkin(const std::string& id) const {
    for (const SkinEntry& entry : skins) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

// The cast is sound because this method is not const, so the entries it reaches are not const
// either.
SkinManager::SkinEntry* SkinManager::findMutable(const std::string& id) {
    return const_cast<SkinEntry*>(findSkin(id));
}

std::string SkinManager::userThemesDir() const { return (fs::path(configDir_) / "themes").string(); }

// Tries the program's own folder, then the working directory, then a copy extracted below the
// configuration folder. Although const, it can write to disk, since it updates stale themes or
// extracts the bundled ones, and it repeats this on every call.
std::string SkinManager::builtInThemesDir() const {
    std::error_code ec;
    const fs::path programThemes = fs::path(resourceDir_) / "res" / "themes";
    if (fs::exists(programThemes, ec)) {
        const int updated = updateStaleThemes(programThemes.string());
        if (updated > 0) DEBUG_LOG("[SkinManager] Updated %d stale theme(s) in %s\n", updated, programThemes.c_str());
        return programThemes.string();
    }
    // Started from a source tree, ./res/themes holds only the base schema: the carried skins
    // then come from the extracted copy instead of vanishing.
    const fs::path workingThemes = fs::current_path(ec) / "res" / "themes";
    // The error check comes first: if the current directory could not be read, the path built from
    // it would be relative and meaningless.
    if (!ec && holdsSkinFile(workingThemes)) return workingThemes.string();
    const fs::path bundled = fs::path(configDir_) / "bundled-themes";
    const int extracted = extractBundledThemes(bundled.string());
    if (extracted > 0) DEBUG_LOG("[SkinManager] Extracted %d embedded bundled themes to %s\n", extracted, bundled.c_str());
    if (fs::exists(bundled, ec)) return bundled.string();
    // Reached when no candidate exists. The scan then finds no directory, and refresh still adds
    // the base skin.
    return programThemes.string();
}

// Stops at the first failed check and returns its message; valid is set to true only after all of
// them have passed.
SkinManager::ValidationResult SkinManager::validateThemeFile(const std::string& path) {
    ValidationResult result;
    toml::table root;
    try {
        root = ui::parseTomlFile(path);
    } catch (const toml::parse_error& e) {
        result.error = "Invalid TOML: " + std::string(e.description());
        return result;
    }
    const auto* theme = root.get_as<toml::table>("theme");
    if (!theme) {
        result.error = "Missing or invalid 'theme' section";
        return result;
    }
    const auto* name = theme->get_as<std::string>("name");
    if (!name || name->get().empty()) {
        result.error = "theme.name must be a non-empty string";
        return result;
    }
    const auto* palette = theme->get_as<toml::table>("palette");
    if (!palette) {
        result.error = "Missing theme.palette table";
        return result;
    }
    // Only the presence of the two required colours is checked, not whether their values can be
    // read as colours.
    if (!palette->contains("--primary")) {
        result.error = "Palette missing required '--primary' color";
        return result;
    }
    if (!palette->contains("--background")) {
        result.error = "Palette missing required '--background' color";
        return result;
    }
    // The table is optional, but a value of another type under that name is refused.
    if (root.contains("globals") && !root.get("globals")->is_table()) {
        result.error = "'globals' must be a table";
        return result;
    }
    result.valid = true;
    return result;
}

// Appends to the catalogue without clearing it or looking for duplicates; refresh clears it first.
// A missing folder is logged and adds nothing.
void SkinManager::scanDirectory(const std::string& folder, bool builtIn) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        DEBUG_LOG("[SkinManager] Directory does not exist: %s\n", folder.c_str());
        return;
    }
    DEBUG_LOG("[SkinManager] Scanning %s directory: %s\n", builtIn ? "bundled" : "user", folder.c_str());

    // The listing is collected once because user folders are walked twice, first for skin folders
    // and then for standalone files.
    std::vector<fs::directory_entry> items;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) items.push_back(*it);

    const auto isTomlFile = [](const fs::directory_entry& item) {
        std::error_code e;
        return item.is_regular_file(e) && item.path().extension() == ".toml";
    };

    if (builtIn) {
        for (const auto& item : items) {
            // The base schema ui.toml lies in the same folder as the bundled skins and is not a
            // skin of its own.
            if (!isTomlFile(item) || item.path().stem() == "ui") continue;
            const auto root = readSkinFile(item.path(), "no [theme] section");
            if (!root) continue;
            SkinEntry entry;
            entry.id = item.path().stem().string();
            entry.name = entry.id;
            entry.themePath = item.path().string();
            readHead(*root, entry, item.path().parent_path().parent_path() / "img");
            skins.push_back(std::move(entry));
        }
        return;
    }

    for (const auto& item : items) {
        std::error_code e;
        if (!item.is_directory(e)) continue;
        const std::string folderName = item.path().filename().string();
        const fs::path themeFile = item.path() / "theme.toml";
        if (!fs::exists(themeFile, e)) {
            DEBUG_LOG("[SkinManager] Skipping folder '%s': no theme.toml found\n", folderName.c_str());
            continue;
        }
        DEBUG_LOG("[SkinManager] Found theme folder: %s (theme.toml exists)\n", folderName.c_str());
        const ValidationResult validation = validateThemeFile(themeFile.string());
        SkinEntry entry;
        entry.id = entry.name = folderName;
        entry.themePath = themeFile.string();
        entry.folder = item.path().string();
        entry.builtIn = false;
        const auto root = parseQuietly(themeFile);
        // Both cases are listed. A file that does not parse gets a short error, while one that
        // parses but fails validation keeps the validator's message and still shows its name and
        // author.
        if (!root) {
            entry.valid = false;
            entry.error = "Invalid TOML";
        } else {
            entry.valid = validation.valid;
            entry.error = validation.error;
            readHead(*root, entry, item.path() / "img");
        }
        skins.push_back(std::move(entry));
    }

    for (const auto& item : items) {
        if (!isTomlFile(item)) continue;
        const auto root = readSkinFile(item.path(), "unrecognized TOML format");
        if (!root) continue;
        SkinEntry entry;
        entry.id = entry.name = item.path().stem().string();
        entry.themePath = item.path().string();
        entry.builtIn = false;
        // A standalone file has no img folder of its own, so its images are looked up right beside
        // it.
        readHead(*root, entry, fs::path(folder));
        const ValidationResult validation = validateThemeFile(entry.themePath);
        entry.valid = validation.valid;
        entry.error = validation.error;
        skins.push_back(std::move(entry));
    }
}

// Has to agree with the image folders scanDirectory hands to readHead, or the images found while
// listing would not be found on activation.
std::string SkinManager::skinImageDir(const SkinEntry* entry) const {
    // A lambda, so that builtInThemesDir with its disk work runs only on the branches that need
    // it.
    const auto builtInImages = [this] { return (fs::path(builtInThemesDir()).parent_path() / "img").string(); };
    if (!entry) return builtInImages();
    if (entry->builtIn) {
        // The injected base skin may have no file to derive a folder from.
        if (entry->themePath.empty()) return builtInImages();
        return (fs::path(entry->themePath).parent_path().parent_path() / "img").string();
    }
    if (!entry->folder.empty()) return (fs::path(entry->folder) / "img").string();
    if (!entry->themePath.empty()) return fs::path(entry->themePath).parent_path().string();
    return builtInImages();
}

// Each key decides only when the two entries differ in it, which gives std::sort the strict
// ordering it requires. The result is zentara first, then built-in before user skins, dark before
// light within each group, and names last. "Zebra" comes before "apple", because Z is 90 and a is
// 97.
bool SkinManager::skinOrderLess(const SkinEntry& a, const SkinEntry& b) {
    const bool aBase = a.id == "zentara", bBase = b.id == "zentara";
    if (aBase != bBase) return aBase;
    if (a.builtIn != b.builtIn) return a.builtIn;
    if (a.dark != b.dark) return a.dark;
    // std::string compares bytes as unsigned chars, the shorter name first on a tie.
    return a.name < b.name;
}

// Invalidates every SkinEntry pointer handed out before. The active id is kept as it is, and image
// paths stored by resolveImages are replaced by what readHead finds.
void SkinManager::refresh() {
    skins.clear();
    scanDirectory(builtInThemesDir(), true);
    std::error_code ec;
    if (fs::exists(userThemesDir(), ec)) scanDirectory(userThemesDir(), false);
    // The base skin must always be listed, because activateSavedSkin and removeSkin fall back to
    // it.
    if (!findSkin("zentara")) {
        SkinEntry base;
        base.id = "zentara";
        base.name = "Zentara";
        base.author = kBaseSkinAuthor;
        const fs::path basePath = fs::path(builtInThemesDir()) / "ui.toml";
        // Left empty when there is no ui.toml on disk; loadSkinDocument then reloads the base the
        // schema already has.
        if (fs::exists(basePath, ec)) base.themePath = basePath.string();
        skins.push_back(std::move(base));
        DEBUG_LOG("[SkinManager] Injected base theme: zentara\n");
    }
    std::sort(skins.begin(), skins.end(), skinOrderLess);
    DEBUG_LOG("[SkinManager] Found %zu skins\n", skins.size());
}

}  // namespace zentara::ui
