#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zentara::ui {

// The nine built-in skin files the program carries, and their writing into a folder of
// built-in skins.
struct CarriedSkin {
    std::string_view fileName;  // "dark.toml"
    std::span<const unsigned char> bytes;
};

// In table order: color-pop-dark, color-pop-light, dark, dune, iridescent, jade, light, marble,
// vantor.
const std::vector<CarriedSkin>& carriedSkins();

// The carried background picture of a built-in skin or its gradient variant, by file name
// ("dark_bg.png", "gradient_dark_bg.png", "light_gradient.png"); the window background loader
// takes it when the skin's image folder lacks the file.
std::optional<std::span<const unsigned char>> carriedSkinImage(std::string_view fileName);

// Creates the folder (private to the user) and writes every skin file that is missing or
// differs from the carried bytes, each atomically. Returns the number of files written.
int extractBundledThemes(const std::string& folder);

// In an existing folder, rewrites the skin files that are missing or differ from the carried
// ones, each atomically. Returns the number rewritten; 0 when the folder does not exist.
int updateStaleThemes(const std::string& folder);

}  // namespace zentara::ui
