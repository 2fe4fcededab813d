#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zentara::ui {

// The skin registry: the catalogue of built-in skins, the user's skins and the base skin
// ("zentara", the base ui.toml itself), and the activation, image, import and removal of
// skins. UI thread only; entry pointers are valid until the next refresh.
class SkinManager {
public:
    struct SkinEntry {
        std::string id;
        std::string name;
        std::string author;
        std::string themePath;
        std::string folder;           // user folder skins only
        std::string backgroundImage;  // full path when the file exists; rewritten on activation
        std::string logo;
        bool dark = true;
        bool builtIn = true;
        bool valid = true;
        std::string error;
    };

    struct ValidationResult {
        bool valid = false;
        std::string error;
    };

    // The process-wide registry; the first call connects it and the themes to the schema.
    static SkinManager& instance();

    // `resourceDir` is the folder holding the program's "res" tree, `configDir` the
    // application folder (the user skins are its "themes").
    SkinManager(std::string resourceDir, std::string configDir);

    std::vector<SkinEntry> skins;
    std::string activeSkinId = "zentara";
    bool gradientBackground = false;
    std::function<void(const std::string& background, const std::string& logo)> onImagesChanged;

    // Catalogue.
    void refresh();
    const SkinEntry* findSkin(const std::string& id) const;
    std::string builtInThemesDir() const;
    std::string userThemesDir() const;
    static ValidationResult validateThemeFile(const std::string& path);
    void scanDirectory(const std::string& folder, bool builtIn);
    std::string skinImageDir(const SkinEntry* entry) const;
    static bool skinOrderLess(const SkinEntry& a, const SkinEntry& b);

    // Activation and images.
    bool setActiveSkin(const std::string& id);
    // The skin the settings name, at start-up. When it cannot be activated (not found, invalid,
    // unreadable) the base skin serves for this run, logged once, and the result is false; the
    // caller tells the user and leaves the saved id alone until another skin is picked.
    bool activateSavedSkin(const std::string& id);
    void setGradientBackground(bool on);
    void reloadImages(const std::string& id);
    void resolveImages(SkinEntry* entry, const std::string& imageDir);
    std::string gradientBackgroundPath(const std::string& background, const std::string& imageDir, bool dark) const;

    // User skins.
    bool importSkin(const std::string& path);
    bool removeSkin(const std::string& id);

private:
    SkinEntry* findMutable(const std::string& id);

    std::string resourceDir_;
    std::string configDir_;
};

}  // namespace zentara::ui
