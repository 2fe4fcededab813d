#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <sys/types.h>

namespace zentara::platform {

// Files the program writes are private to the user, like the profile folder they live in on
// other systems; the default umask would leave them readable by everyone.
inline constexpr mode_t kPrivateFileMode = 0600;
inline constexpr mode_t kPrivateFolderMode = 0700;

// Makes sure `path` is a folder, creating it and its missing ancestors with `mode`.
// Folders that already exist are left as they are. On false `ec` holds the reason
// (an existing file at `path` gives "File exists").
bool makeDirectories(const std::string& path, std::error_code& ec, mode_t mode = kPrivateFolderMode);

// Replaces the content of `path` so that a reader sees the old or the new bytes, never a
// torn file: the bytes go to `path` + ".tmp" (mode 0600), are forced to disk, the temporary
// is renamed over the target and the folder entry is forced to disk too. Missing parent
// folders are created (0700). On failure the target is untouched and no temporary remains,
// except when the temporary itself could not be opened.
bool writeFileAtomic(const std::string& path, std::string_view content, std::error_code& ec);

// Opens `path` for writing (created 0600 when missing, emptied when present) and writes all
// bytes. `opened` tells whether the file could be opened at all, `written` whether every byte
// reached it.
struct WriteOutcome {
    bool opened = false;
    bool written = false;
};
WriteOutcome writeFile(const std::string& path, std::string_view content);

// Creates `path` (0600) holding `content` only when nothing exists at that name yet; a file
// that could not be written completely is removed again.
bool writeNewFile(const std::string& path, std::string_view content, std::error_code& ec);

// The whole content of a regular file; nothing when it cannot be read.
std::optional<std::string> readFile(const std::string& path);

// Forces a folder's entries (a rename into it) to disk.
bool syncDirectory(const std::string& path);

}  // namespace zentara::platform
