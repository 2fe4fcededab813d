#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zentara::ui {

// The folder of imported avatar pictures.
std::string ContactAvatarsFolder();

// The name an imported picture gets: its stem cut to 40 bytes at a character boundary, "-", the
// low 32 bits of the path's FNV-1a hash in hex, the extension as it was.
std::string AvatarImportName(const std::string& sourcePath);

// Whether a file name ends, case aside, in one of the picture extensions the decoders read.
bool IsAvatarImageName(std::string name);

// The pictures of `folder` (regular files after following links, picture names), as sorted
// absolute paths; empty when the folder is missing.
std::vector<std::string> ListAvatarImages(const std::filesystem::path& folder);

enum class AvatarImportOutcome {
    Imported,
    NotAnImage,  // not a regular file, or bytes no decoder reads
    TooLarge,    // above kMaxImageFileBytes: refused before a byte is read
    CopyFailed,  // the copy could not be written; nothing of it is left in the folder
};

struct AvatarImport {
    AvatarImportOutcome outcome = AvatarImportOutcome::NotAnImage;
    std::string path;  // the copy's absolute path when imported
};

// Copies a picture into `folder` under AvatarImportName, replacing a copy made before in one
// rename. The source is read once, bounded, and decoded from those bytes, so what is checked is
// what is written.
AvatarImport ImportAvatarFile(const std::filesystem::path& folder, const std::string& source);

// Removes `path` only when it is a picture file directly inside `folder` (a link, a folder or a
// file anywhere else is left alone). True when it was removed.
bool RemoveAvatarFile(const std::filesystem::path& folder, const std::string& path);

}  // namespace zentara::ui
