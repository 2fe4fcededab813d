/*
 * Prepares the user's configuration folder: it creates the skin folder and fills an example theme
 * from the built-in schema and images. defaultConfigDirLayout gathers the paths and built-in data
 * into a ConfigDirLayout, and initConfigDir then works from that layout alone. Folders come first,
 * because a failure there ends the work; theme.toml follows, and the images come last. File status
 * is checked before each write, so existing images stay and an existing theme.toml is replaced
 * only when the program file is newer.
 */
#include "util/config_setup.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

#include "embedded/res_base.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "util/logger.h"
#include "util/paths.h"

namespace zentara::util {

namespace {

namespace fs = std::filesystem;

// Greatest distance in bytes from the start of the key to the start of its value. It keeps
// replaceValue from changing the same text in an unrelated place further down.
constexpr std::size_t kValueSearchLimit = 79;

constexpr std::string_view kExampleHeader =
    "# === Zentara Wallet Theme File ===\n"
    "# Copy this entire folder into the 'themes' folder to use it.\n"
    "# The folder name becomes the theme ID.\n"
    "#\n"
    "# === Images ===\n"
    "# Place image files in the 'img' subfolder.\n"
    "# Specify custom filenames below, or use the defaults:\n"
    "#   backgrounds/gradient/dark_gradient.png    - background gradient overlay\n"
    "#   logos/logo_VantorMorvel_dark.png - sidebar logo (128x128 recommended)\n"
    "#\n"
    "# === Colors ===\n"
    "# Colors use CSS-style formats: #RRGGBB, #RRGGBBAA, or rgba(r,g,b,a)\n"
    "# Palette variables can be referenced elsewhere with var(--name)\n"
    "\n";

struct ExampleImage {
    const char* source;  // below the image source folder
    const char* target;  // in the example theme's img folder
};
// Each source name is looked up both in the image folder and among the carried files. The targets
// have no subfolder, because initConfigDir creates "img" and nothing below it.
constexpr ExampleImage kExampleImages[] = {
    {"backgrounds/gradient/dark_gradient.png", "dark_gradient.png"},
    {"logos/logo_VantorMorvel_dark.png", "logo_VantorMorvel_dark.png"},
    {"logos/logo_VantorMorvel_light.png", "logo_VantorMorvel_light.png"},
};

// Replaces `value` (quotes included) when it follows the first `key` within the search limit.
void replaceValue(std::string& text, std::string_view key, std::string_view value, std::string_view replacement) {
    const std::size_t keyAt = text.find(key);
    // An empty value must stop here: find would match it at the key itself, and the replacement
    // would be inserted in front of the key.
    if (keyAt == std::string::npos || value.empty()) return;
    const std::size_t valueAt = text.find(value, keyAt);
    if (valueAt == std::string::npos || valueAt - keyAt > kValueSearchLimit) return;
    text.replace(valueAt, value.size(), replacement);
}

// The quoted text right after the first "author = " of the base schema, quotes included.
std::string quotedValueAfter(std::string_view text, std::string_view key) {
    const std::size_t keyAt = text.find(key);
    if (keyAt == std::string_view::npos) return {};
    const std::size_t open = keyAt + key.size();
    if (open >= text.size() || text[open] != '"') return {};
    // With key "author = " at 0 and the text author = "X", open is 9 and close is 11, so three
    // bytes are returned, both quotes among them.
    const std::size_t close = text.find('"', open + 1);
    if (close == std::string_view::npos) return {};
    return std::string(text.substr(open, close - open + 1));
}

enum class Presence { Missing, Present, Unknown };

// Whether something exists at `path`; Unknown when its status cannot be read at all (a loop of
// symbolic links, a folder without access). Never throws.
Presence presenceOf(const fs::path& path, struct stat* st = nullptr) {
    // stat follows symbolic links, so a link whose target is gone counts as Missing. The caller's
    // `st` is filled only when the answer is Present.
    struct stat local {};
    if (::stat(path.c_str(), st ? st : &local) == 0) return Presence::Present;
    return errno == ENOENT ? Presence::Missing : Presence::Unknown;
}

bool newer(const struct timespec& a, const struct timespec& b) {
    // Nanoseconds decide only within the same second; equal times are not newer, so a tie leaves
    // the theme file alone.
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// Written when missing, and rewritten once after each update of the program; a theme file
// edited after the program was installed, or one whose status cannot be read, is left alone.
bool shouldWriteTheme(const fs::path& themeFile, const std::string& programFile) {
    struct stat theme {};
    switch (presenceOf(themeFile, &theme)) {
        case Presence::Missing:
            return true;
        case Presence::Unknown:
            return false;
        case Presence::Present:
            break;
    }
    struct stat program {};
    // Without a readable program file there is no sign of an update, so the existing theme stays.
    // A missing theme has already been answered with true above.
    if (programFile.empty() || ::stat(programFile.c_str(), &program) != 0) return false;
    return newer(program.st_mtim, theme.st_mtim);
}

}  // namespace

std::string_view builtInUiSchema() {
    const auto file = res::baseFile("themes/ui.toml");
    if (!file) return {};
    // The view borrows the embedded bytes; defaultConfigDirLayout makes its own copy of them.
    return std::string_view(reinterpret_cast<const char*>(file->data()), file->size());
}

ConfigDirLayout defaultConfigDirLayout() {
    ConfigDirLayout layout;
    layout.configDir = getConfigDir();
    layout.programFile = platform::executablePath().value_or("");
    layout.imageSourceDir = getExecutableDir() + "/res/img";
    layout.carriedImage = [](std::string_view name) { return res::baseFile("img/" + std::string(name)); };
    layout.baseSchema = std::string(builtInUiSchema());
    return layout;
}

std::string makeExampleTheme(std::string_view baseSchema) {
    std::string body(baseSchema);
    replaceValue(body, "name = ", "\"Zentara\"", "\"Example Theme\"");
    // The current author is read from the schema rather than fixed here; when none is found the
    // value is empty and replaceValue changes nothing.
    replaceValue(body, "author = ", quotedValueAfter(baseSchema, "author = "), "\"Your Name\"");
    // The header is joined after the edits, so its text can never be taken for a key.
    return std::string(kExampleHeader) + body;
}

void copyToExampleTheme(const ConfigDirLayout& layout, const std::string& sourceName, const std::string& targetName) {
    const fs::path target = fs::path(layout.configDir) / "example" / "example_theme" / "img" / targetName;
    // Unknown ends the copy as well, so a target that cannot be examined is not touched.
    if (presenceOf(target) != Presence::Missing) return;  // a user's own image stays

    std::optional<std::string> bytes = platform::readFile((fs::path(layout.imageSourceDir) / sourceName).string());
    // The file on disk is preferred and the carried copy is the fallback. The function is tested
    // first because calling an empty std::function throws.
    if (!bytes && layout.carriedImage) {
        if (const auto carried = layout.carriedImage(sourceName)) {
            bytes = std::string(reinterpret_cast<const char*>(carried->data()), carried->size());
        }
    }
    if (!bytes) return;

    std::error_code ec;
    if (platform::writeNewFile(target.string(), *bytes, ec)) {
        DEBUG_LOG("VantorMorvel: Copied %s to example theme\n", targetName.c_str());
    }
}

void initConfigDir(const ConfigDirLayout& layout) {
    const fs::path config(layout.configDir);
    const fs::path skins = config / "themes";
    const fs::path example = config / "example" / "example_theme";
    const fs::path images = example / "img";
    const fs::path themeFile = example / "theme.toml";

    // Both creations report into one error: the example folder's outcome decides.
    std::error_code ec;
    platform::makeDirectories(skins.string(), ec);
    platform::makeDirectories(images.string(), ec);
    if (ec) {
        DEBUG_LOG("Warning: Could not create VantorMorvel directories: %s\n", ec.message().c_str());
        return;
    }
    DEBUG_LOG("VantorMorvel: Config directory: %s\n", layout.configDir.c_str());

    if (shouldWriteTheme(themeFile, layout.programFile)) {
        std::string keptAs;
        const bool written =
            platform::replaceOwnFile(themeFile.string(), makeExampleTheme(layout.baseSchema), ec, &keptAs);
        // Logged apart from the result of the write, so a folder that was moved aside is reported
        // even if the new file could not be written.
        if (!keptAs.empty()) DEBUG_LOG("Kept the folder that stood at %s as %s\n", themeFile.c_str(), keptAs.c_str());
        if (written) DEBUG_LOG("VantorMorvel: Created example theme: %s\n", themeFile.c_str());
    }

    // This runs on every call, whether or not the theme was rewritten: a deleted image comes back,
    // while one already there is not refreshed by a program update.
    for (const ExampleImage& image : kExampleImages) copyToExampleTheme(layout, image.source, image.target);
}

void initConfigDir() {
    initConfigDir(defaultConfigDirLayout());
}

}  // namespace zentara::util
