/*
 * Manages a folder of avatar pictures through the file system alone, keeping no state between
 * calls. An import checks file type and size, reads the bytes, decodes them once as proof, then
 * writes those same bytes under a name derived from the source path. Listing and removal share one
 * extension test, but listing follows links while removal refuses them.
 */
#include "ui/pages/contacts_avatar_files.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "ui/pages/contacts_rules.h"
#include "ui/render/image_decode.h"
#include "util/file_ops.h"
#include "util/paths.h"

namespace zentara::ui {

namespace fs = std::filesystem;

std::string ContactAvatarsFolder() { return util::getAppDataDir() + "contact-avatars"; }

// The hash covers the whole path, so a/me.png and b/me.png share a stem but normally differ in the
// suffix, while importing one path again gives the same name and replaces the earlier copy.
std::string AvatarImportName(const std::string& sourcePath) {
    const fs::path source(sourcePath);
    std::string stem = source.stem().string();
    if (stem.size() > 40) {
        // With a two-byte character at bytes 39 and 40, stem[40] is a continuation byte, so the
        // cut moves back to 39 and the whole character is dropped.
        std::size_t cut = 40;
        // Cut before the character that would cross 40 bytes.
        while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
        stem.resize(cut);
    }
    std::uint64_t hash = 0x14650FB0739D0383ULL;
    for (unsigned char byte : sourcePath) {
        hash ^= byte;
        hash *= 0x100000001B3ULL;
    }
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(hash & 0xFFFFFFFFu));
    return stem + "-" + hex + source.extension().string();
}

bool IsAvatarImageName(std::string name) {
    static const char* const kExtensions[] = {".png", ".jpg", ".jpeg", ".bmp", ".gif", ".webp", ".tga",
                                              ".psd", ".pnm", ".ppm", ".pgm", ".pic"};
    name = toLowerAscii(std::move(name));
    for (const char* extension : kExtensions) {
        const std::size_t n = std::strlen(extension);
        // The strict size test refuses a name that is nothing but an extension, such as ".png".
        if (name.size() > n && name.compare(name.size() - n, n, extension) == 0) return true;
    }
    return false;
}

std::vector<std::string> ListAvatarImages(const fs::path& folder) {
    std::vector<std::string> paths;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return paths;
    for (const auto& item : fs::directory_iterator(folder, ec)) {
        std::error_code typeError;
        if (item.is_regular_file(typeError) && IsAvatarImageName(item.path().filename().string())) {
            paths.push_back(fs::absolute(item.path(), typeError).string());
        }
    }
    // Directory order is unspecified; sorting keeps indexes stable between scans of an unchanged
    // folder.
    std::sort(paths.begin(), paths.end());
    return paths;
}

AvatarImport ImportAvatarFile(const fs::path& folder, const std::string& source) {
    AvatarImport result;
    std::error_code ec;
    // A pipe or a device would block the reader or never end: only regular files are opened.
    if (!fs::is_regular_file(source, ec)) return result;
    const std::uintmax_t size = fs::file_size(source, ec);
    // On failure file_size returns the largest value, so without the ec test an unknown size would
    // count as TooLarge.
    if (!ec && size > static_cast<std::uintmax_t>(kMaxImageFileBytes)) {
        result.outcome = AvatarImportOutcome::TooLarge;
        return result;
    }
    std::vector<unsigned char> bytes;
    if (!ReadFileBytes(source, bytes)) return result;
    int width = 0;
    int height = 0;
    unsigned char* pixels = DecodeImage(bytes.data(), bytes.size(), &width, &height);
    if (!pixels) return result;
    FreeImagePixels(pixels);

    const fs::path target = folder / AvatarImportName(source);
    if (!util::writeFileAtomic(target.string(), std::string(bytes.begin(), bytes.end()))) {
        result.outcome = AvatarImportOutcome::CopyFailed;
        return result;
    }
    result.outcome = AvatarImportOutcome::Imported;
    result.path = fs::absolute(target, ec).string();
    return result;
}

bool RemoveAvatarFile(const fs::path& folder, const std::string& path) {
    std::error_code ec;
    const fs::path file(path);
    if (!file.has_filename() || !IsAvatarImageName(file.filename().string())) return false;
    // Resolving both folders makes links and ".." compare by real location.
    const fs::path parent = fs::canonical(file.parent_path(), ec);
    if (ec) return false;
    const fs::path own = fs::canonical(folder, ec);
    if (ec || parent != own) return false;
    // The link itself is checked, not what it points to: a link may lead out of the folder.
    if (!fs::is_regular_file(fs::symlink_status(file, ec))) return false;
    return fs::remove(file, ec) && !ec;
}

}  // namespace zentara::ui
