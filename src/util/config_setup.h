#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zentara::util {

// What the configuration folder set-up reads and where it writes.
struct ConfigDirLayout {
    std::string configDir;       // the application folder (getConfigDir())
    std::string programFile;     // the running program; a newer program rewrites the example theme
    std::string imageSourceDir;  // the "res/img" folder beside the program
    // The carried copy of an image (name relative to "res/img"), used when the folder lacks it.
    std::function<std::optional<std::span<const unsigned char>>(std::string_view)> carriedImage;
    std::string baseSchema;      // the built-in ui.toml text
};

// The layout of the running program: its application folder, program file and carried files.
ConfigDirLayout defaultConfigDirLayout();

// Prepares the application folder once per start: the skin folder "themes", and the example
// theme "example/example_theme" (theme.toml and its images) that users copy into "themes".
// Never fails the start-up: problems end in a log line or are passed over.
void initConfigDir();
void initConfigDir(const ConfigDirLayout& layout);

// Copies one image into the example theme's "img" folder when it is not there yet.
void copyToExampleTheme(const ConfigDirLayout& layout, const std::string& sourceName, const std::string& targetName);

// The example theme file: an explanatory comment block, then the base schema with the theme
// named "Example Theme" and authored by "Your Name".
std::string makeExampleTheme(std::string_view baseSchema);

// The program's built-in copy of the base UI schema.
std::string_view builtInUiSchema();

}  // namespace zentara::util
